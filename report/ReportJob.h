#pragma once
// The report's PDF as a job: the window shows it while it is written,
// quenth-cli runs it to the end.
#include "core/BackgroundJob.h"
#include "report/ParcelReport.h"

#include <memory>

namespace quenth {

struct [[nodiscard]] ReportPdfResult {
    bool ok = false;
    QString error;        // what WriteReportPdf said when not ok
    QString writtenPath;  // the file written
};

// billings as for PaintReport.
std::unique_ptr<Job<ReportPdfResult>> MakeReportPdfJob(std::vector<Record> records, QString path,
                                                       QStringList inputs = {}, std::vector<Billing> billings = {});

}  // namespace quenth
