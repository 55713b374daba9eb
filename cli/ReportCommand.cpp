/*
 * Builds one PDF from stored record files. Arguments are checked first, then the input files are
 * listed and read, and a job does the PDF work on the calling thread. The first record that cannot
 * be read ends the run before that job is made. Arguments that do not parse give kUsageExitCode,
 * later failures 1, and success prints the written path.
 */
#include "cli/ReportCommand.h"

#include "cli/CommandArguments.h"
#include "records/RecordPaths.h"
#include "report/ParcelReport.h"
#include "report/ReportJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace quenth::cli {
namespace {

const QString kUsage = QStringLiteral("report (RECORD_FILE | --all --workdir DIR) OUT.pdf");

int Fail(const QString& message) {
    std::fprintf(stderr, "quenth-cli report: %s\n", message.toLocal8Bit().constData());
    return 1;
}

}  // namespace

QString ReportUsage() { return kUsage; }

CommandLineSpec ReportSpec() {
    CommandLineSpec spec;
    spec.flags = {QStringLiteral("--all")};
    spec.valueOptions = {QStringLiteral("--workdir")};
    spec.maxPlainArguments = 2;
    return spec;
}

int RunReport(const QStringList& args) {
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("report"), kUsage, args, ReportSpec());
    if (!line) return kUsageExitCode;
    const bool all = line->Has(QStringLiteral("--all"));
    // --all and --workdir are valid only together, and --all leaves just the output as a plain
    // argument: "--all OUT.pdf" is refused.
    if (all != line->Has(QStringLiteral("--workdir")) || line->plainArguments.size() != (all ? 1 : 2))
        return UsageError(
            QStringLiteral("report"), kUsage,
            QCoreApplication::translate("quenth::cli", "需要一个记录文件（或 --all --workdir DIR）和一个输出文件"));
    QStringList files;
    if (all) {
        const QString folder = QFileInfo(line->Value(QStringLiteral("--workdir"))).absoluteFilePath();
        // Numbering starts at 1 and ends at the first gap: with files 1, 2 and 4, only 1 and 2 are
        // reported.
        for (int n = 1; QFile::exists(RecordFilePath(folder, kAreaRecord, n)); ++n)
            files << RecordFilePath(folder, kAreaRecord, n);
        if (files.isEmpty())
            return Fail(QCoreApplication::translate("quenth::cli", "“%1/tmp”中没有面记录").arg(folder));
    } else {
        files << line->plainArguments[0];
    }
    std::vector<Record> records;
    for (const QString& file : files) {
        QString error;
        std::optional<Record> r = ReadRecordForReport(file, &error);
        if (!r) return Fail(error);
        records.push_back(std::move(*r));
    }
    QStringList inputs;
    for (const QString& file : files) inputs << QFileInfo(file).absoluteFilePath();
    const auto job =
        MakeReportPdfJob(std::move(records), QFileInfo(line->plainArguments.last()).absoluteFilePath(), inputs);
    // RunToEnd returns a reference into the job, so job has to live until the error or path has
    // been printed.
    const ReportPdfResult& result = job->RunToEnd();
    if (!result.ok) return Fail(result.error);
    std::printf("%s\n", QFile::encodeName(result.writtenPath).constData());
    return 0;
}

}  // namespace quenth::cli
