/*
 * Wraps the writing of the report's PDF in a job whose closure owns the moved records, paths and
 * billings, so the caller's own need not outlive the call.
 */
#include "report/ReportJob.h"

#include <QCoreApplication>

namespace quenth {

std::unique_ptr<Job<ReportPdfResult>> MakeReportPdfJob(std::vector<Record> records, QString path, QStringList inputs,
                                                       std::vector<Billing> billings) {
    return std::make_unique<Job<ReportPdfResult>>(
        QCoreApplication::translate("quenth::Report", "正在生成报告…"),
        [records = std::move(records), path = std::move(path), inputs = std::move(inputs),
         billings = std::move(billings)](BackgroundJob&) {
            // Success, message and written path travel back together.
            ReportPdfResult result;
            result.ok = WriteReportPdf(records, path, &result.error, &result.writtenPath, inputs, billings);
            return result;
        });
}

}  // namespace quenth
