/*
 * Packs an export's inputs into a job whose body runs WriteGisFile and returns its outcome, error
 * text and written files together.
 */
#include "export/GisExportJob.h"

#include <QCoreApplication>

namespace quenth {

std::unique_ptr<Job<GisExportResult>> MakeGisExportJob(std::vector<Record> records, GisFormat format, QString path,
                                                       QStringList inputs, PlaneSettings plane) {
    // Built before the lambda takes the records: once they are moved from, size() could no longer
    // be relied on for the count.
    const QString title = QCoreApplication::translate("quenth::GisExport", "正在导出 %1 条记录…").arg(records.size());
    return std::make_unique<Job<GisExportResult>>(
        title, [records = std::move(records), format, path = std::move(path), inputs = std::move(inputs),
                plane = std::move(plane)](BackgroundJob& job) {
            GisExportResult result;
            result.ok = WriteGisFile(records, format, path, &result.error, &result.written, inputs, plane,
                                     [&job](int done, int total) { return job.ReportProgress(done, total); });
            return result;
        });
}

}  // namespace quenth
