#include "cli/ExportCommand.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "export/ExportFiles.h"
#include "records/RecordDetail.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace quenth {
namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "quenth-cli export: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Kind from the record file's name: A<n>.tmp, L<n>.tmp, P<n>.tmp.
int KindOfRecordFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.startsWith(QLatin1Char('A'))) return kAreaRecord;
    if (name.startsWith(QLatin1Char('L'))) return kLineRecord;
    if (name.startsWith(QLatin1Char('P'))) return kPointRecord;
    return 0;
}

}  // namespace

int RunExportCommand(const QStringList& arguments) {
    const QString usage = QStringLiteral("export RECORD_FILE (--txt|--gpx|--dxf) OUT");
    const QStringList formats = {QStringLiteral("--txt"), QStringLiteral("--gpx"), QStringLiteral("--dxf")};
    CommandLineSpec spec;
    spec.flags = formats;
    spec.maxPlainArguments = 2;
    const std::optional<CommandLine> line =
        cli::ParseCommandArguments(QStringLiteral("export"), usage, arguments, spec);
    if (!line) return cli::kUsageExitCode;
    if (line->options.size() != 1 || line->plainArguments.size() != 2)
        return cli::UsageError(
            QStringLiteral("export"), usage,
            QStringLiteral("one record file, one of --txt, --gpx, --dxf and one output file are needed"));
    const QStringList args = {line->plainArguments[0], line->options.keys().first(), line->plainArguments[1]};
    const QString record = QFileInfo(args[0]).absoluteFilePath();
    const QString format = args[1];
    // Absolute, so an OUT that starts with '-' reaches the converter as a file name.
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    const int kind = KindOfRecordFile(record);
    if (kind == 0)
        return Fail(QStringLiteral("'%1' is not a record file (A<n>.tmp, L<n>.tmp or P<n>.tmp)").arg(args[0]));
    if (!QFileInfo(record).isFile()) return Fail(QStringLiteral("cannot read '%1'").arg(args[0]));

    if (format == QLatin1String("--txt")) {
        if (!CopyFileReplacing(record, out)) return Fail(QStringLiteral("cannot write '%1'").arg(args[2]));
        return 0;
    }
    if (format == QLatin1String("--gpx")) {
        const QString pointFile = PointFileOf(record);
        if (!QFileInfo(pointFile).isFile()) return Fail(QStringLiteral("point file '%1' is missing").arg(pointFile));
        const QString program = ConverterProgram(ProgramFolder(), CurrentSettings());
        const int status = RunConverter(program, ConverterArguments(kind, pointFile, out));
        if (status != 0 || !QFileInfo(out).isFile())
            return Fail(
                QStringLiteral("the converter '%1' did not write '%2' (status %3)").arg(program, args[2]).arg(status));
        return 0;
    }
    auto detail = std::make_unique<RecordDetail>();
    if (!detail->LoadRecordFile(record, static_cast<RecordKind>(kind))) return Fail(messages::OpenFailed(record));
    if (!WriteDxfFile(out, detail->points, detail->pointCount))
        return Fail(QStringLiteral("cannot write '%1'").arg(args[2]));
    return 0;
}

}  // namespace quenth
