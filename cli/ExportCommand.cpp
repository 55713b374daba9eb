#include "cli/ExportCommand.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "export/ExportFiles.h"
#include "export/GisFile.h"
#include "records/Record.h"
#include "records/RecordPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace quenth {
namespace {

int Fail(const QString& message) {
    std::fprintf(stderr, "quenth-cli export: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Every record file of a working folder's tmp/, areas, lines, then points.
std::vector<std::pair<RecordKind, QString>> WorkingFolderRecordFiles(const QString& folder) {
    // Numbers start at 1 for each kind and the search stops at the first gap: with A1, A2 and A4
    // present, only A1 and A2 are taken. A kind without a number 1 adds nothing.
    std::vector<std::pair<RecordKind, QString>> files;
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord})
        for (int n = 1; QFile::exists(RecordFilePath(folder, kind, n)); ++n)
            files.emplace_back(kind, RecordFilePath(folder, kind, n));
    return files;
}

// --txt, --gpx, --dxf, then the GIS formats.
QStringList ExportFormatFlags() {
    // The parser's flags, the usage text and the choice of format are all drawn from this list, so
    // a GIS flag that CliFlags returns needs no further entry here.
    return QStringList{QStringLiteral("--txt"), QStringLiteral("--gpx"), QStringLiteral("--dxf")} +
           CliFlags(&OutputFormatSpec::records);
}

std::optional<GisFormat> GisFormatOf(const QString& option) {
    // Has to select by the same member as ExportFormatFlags, or a flag that is offered would not
    // resolve to a format. --txt, --gpx and --dxf give no value.
    return FormatOfCliFlag(option, &OutputFormatSpec::records);
}

int WriteGis(const std::vector<std::pair<RecordKind, QString>>& files, GisFormat format, const QString& out) {
    // All records are read before anything is written, so one unreadable file ends the export with
    // no output started.
    std::vector<Record> records;
    for (const auto& [kind, path] : files) {
        QString error;
        std::optional<Record> record = ReadRecordFile(path, kind, &error);
        if (!record) return Fail(error);
        records.push_back(std::move(*record));
    }
    QString error;
    QStringList inputs, written;
    for (const auto& file : files) inputs << file.second;
    if (!WriteGisFile(records, format, out, &error, &written, inputs, PlaneSettings::FromSettings(CurrentSettings())))
        return Fail(error);
    // One export may write several files; each gets its own line, in the encoding used for file
    // names.
    for (const QString& file : written) std::printf("%s\n", QFile::encodeName(file).constData());
    return 0;
}

}  // namespace

CommandLineSpec ExportSpec() {
    CommandLineSpec spec;
    spec.flags = ExportFormatFlags() + QStringList{QStringLiteral("--all")};
    spec.valueOptions = {QStringLiteral("--workdir")};
    // Two plain arguments serve the single form, RECORD_FILE and OUT; RunExportCommand narrows
    // this to one for --all.
    spec.maxPlainArguments = 2;
    return spec;
}

QString ExportUsage() {
    return QStringLiteral("export (RECORD_FILE | --all --workdir DIR) (%1) OUT")
        .arg(ExportFormatFlags().join(QLatin1Char('|')));
}

int RunExportCommand(const QStringList& arguments) {
    const QStringList formats = ExportFormatFlags();
    const QString usage = ExportUsage();
    const std::optional<CommandLine> line =
        cli::ParseCommandArguments(QStringLiteral("export"), usage, arguments, ExportSpec());
    if (!line) return cli::kUsageExitCode;
    QStringList chosen;
    for (const QString& f : formats)
        if (line->Has(f)) chosen << f;
    const bool all = line->Has(QStringLiteral("--all"));
    if (all) {
        const std::optional<GisFormat> gis = chosen.size() == 1 ? GisFormatOf(chosen[0]) : std::nullopt;
        if (!gis || line->plainArguments.size() != 1 || line->Value(QStringLiteral("--workdir")).isEmpty())
            return cli::UsageError(
                QStringLiteral("export"), usage,
                QCoreApplication::translate("quenth::cli", "--all 需要 --workdir DIR、%1 之一和一个输出文件")
                    .arg(CliFlags(&OutputFormatSpec::records).join(QStringLiteral(", "))));
        const QString folder = QFileInfo(line->Value(QStringLiteral("--workdir"))).absoluteFilePath();
        const auto files = WorkingFolderRecordFiles(folder);
        if (files.empty())
            return Fail(QCoreApplication::translate("quenth::cli", "“%1/tmp”中没有记录文件").arg(folder));
        return WriteGis(files, *gis, QFileInfo(line->plainArguments[0]).absoluteFilePath());
    }
    if (chosen.size() != 1 || line->plainArguments.size() != 2 || line->Has(QStringLiteral("--workdir")))
        return cli::UsageError(QStringLiteral("export"), usage,
                               QCoreApplication::translate("quenth::cli", "需要一个记录文件、一种格式和一个输出文件"));
    const QStringList args = {line->plainArguments[0], chosen[0], line->plainArguments[1]};
    const QString record = QFileInfo(args[0]).absoluteFilePath();
    const QString format = args[1];
    // Absolute, so an OUT that starts with '-' reaches the converter as a file name.
    const QString out = QFileInfo(args[2]).absoluteFilePath();
    const std::optional<RecordKind> kind = KindOfRecordFile(record);
    if (!kind)
        return Fail(QCoreApplication::translate("quenth::cli", "“%1”不是记录文件（A<n>.tmp、L<n>.tmp 或 P<n>.tmp）")
                        .arg(args[0]));
    if (!QFileInfo(record).isFile())
        return Fail(QCoreApplication::translate("quenth::cli", "无法读取“%1”").arg(args[0]));
    if (const std::optional<GisFormat> gis = GisFormatOf(format)) return WriteGis({{*kind, record}}, *gis, out);

    if (const std::optional<QString> refused = OutputRefusal(out, {record})) return Fail(*refused);
    if (format == QLatin1String("--txt")) {
        if (!CopyFileReplacing(record, out))
            return Fail(QCoreApplication::translate("quenth::cli", "无法写入“%1”").arg(args[2]));
        return 0;
    }
    if (format == QLatin1String("--gpx")) {
        const QString pointFile = PointFileOf(record);
        if (!QFileInfo(pointFile).isFile())
            return Fail(QCoreApplication::translate("quenth::cli", "缺少点文件“%1”").arg(pointFile));
        const QString program = ConverterProgram(ProgramFolder(), CurrentSettings());
        // The converter writes beside the target; the file replaces it once whole.
        StagingFolder staging(QFileInfo(out).absolutePath());
        if (!staging.isValid())
            return Fail(
                QCoreApplication::translate("quenth::cli", "无法写入“%1”：%2").arg(args[2], staging.errorString()));
        const QString made = staging.FilePath(QFileInfo(out).fileName());
        const int status = RunConverter(program, ConverterArguments(*kind, pointFile, made));
        QString error;
        if (status != 0 || !QFileInfo(made).isFile())
            return Fail(QCoreApplication::translate("quenth::cli", "转换程序“%1”未写出“%2”（退出状态 %3）")
                            .arg(program, args[2])
                            .arg(status));
        if (!staging.Publish(nullptr, &error)) return Fail(error);
        return 0;
    }
    QString error;
    const std::optional<Record> read = ReadRecordFile(record, *kind, &error);
    if (!read) return Fail(error);
    if (!WriteDxfFile(out, read->vertices.data(), int(read->vertices.size())))
        return Fail(QCoreApplication::translate("quenth::cli", "无法写入“%1”").arg(args[2]));
    return 0;
}

}  // namespace quenth
