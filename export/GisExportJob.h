#pragma once
// A GIS export as a job: the window shows it with its progress and a cancel
// button, quenth-cli runs it to the end.
#include "core/BackgroundJob.h"
#include "export/GisFile.h"

#include <memory>

namespace quenth {

struct [[nodiscard]] GisExportResult {
    bool ok = false;
    QString error;        // what WriteGisFile said when not ok
    QStringList written;  // the files written
};

std::unique_ptr<Job<GisExportResult>> MakeGisExportJob(std::vector<Record> records, GisFormat format, QString path,
                                                       QStringList inputs = {}, PlaneSettings plane = {});

}  // namespace quenth
