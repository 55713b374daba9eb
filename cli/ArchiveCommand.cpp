#include "cli/ArchiveCommand.h"

#include "archive/ArchiveLocation.h"
#include "archive/ParcelArchive.h"
#include "cli/CommandArguments.h"
#include "core/Settings.h"
#include "records/AreaUnits.h"

#include <QDir>

#include <cstdio>

namespace quenth::cli {
namespace {

const QString kUsage = QStringLiteral(
                           "archive (import --workdir DIR | list [--csv] | totals | export (%1) OUT) [--from DATE] "
                           "[--to DATE] [--kind area|line|point] [--archive URL]")
                           .arg(CliFlags(&OutputFormatSpec::archive).join(QLatin1Char('|')));

void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }
void Err(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

const char* KindWord(RecordKind kind) { return kind == kAreaRecord ? "area" : kind == kLineRecord ? "line" : "point"; }

// A CSV field: quoted when it holds a separator, a quote or a line break.
QString Csv(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString CommandArchiveLocation(const CommandLine& line, QString* whyOff) {
    if (!line.Has(QStringLiteral("--archive"))) return ParcelArchive::ConfiguredLocation(CurrentSettings(), whyOff);
    const QString given = line.Value(QStringLiteral("--archive"));
    if (LocationHasPassword(given))
        Err(
            QStringLiteral("警告：--archive 中的密码可被本机其他用户在进程列表中看到；请改用 ~/.pgpass 或 "
                           "pg_service.conf（见 README“你的数据和密码”）。"));
    return ArchiveLocationArgument(given);
}

int RunArchive(const QStringList& args) {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir"), QStringLiteral("--from"), QStringLiteral("--to"),
                         QStringLiteral("--kind"), QStringLiteral("--archive")};
    spec.flags = CliFlags(&OutputFormatSpec::archive);  // --csv is also list's
    spec.maxPlainArguments = 2;
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("archive"), kUsage, args, spec);
    if (!line) return kUsageExitCode;
    const QString action = line->plainArguments.value(0);
    if (action != QLatin1String("import") && action != QLatin1String("list") && action != QLatin1String("totals") &&
        action != QLatin1String("export"))
        return UsageError(QStringLiteral("archive"), kUsage,
                          QStringLiteral("import, list, totals or export is needed"));
    const bool exporting = action == QLatin1String("export");
    if (line->plainArguments.size() != (exporting ? 2 : 1))
        return UsageError(QStringLiteral("archive"), kUsage,
                          exporting ? QStringLiteral("export needs one output file")
                                    : QStringLiteral("unexpected argument '%1'").arg(line->plainArguments.last()));
    std::optional<ParcelArchive::ExportFormat> format;
    for (const ParcelArchive::ExportFormat f : FormatsFor(&OutputFormatSpec::archive)) {
        if (!exporting || !line->Has(OutputCliFlag(f))) continue;
        if (format) return UsageError(QStringLiteral("archive"), kUsage, QStringLiteral("one format only"));
        format = f;
    }
    if (exporting && !format) {
        QStringList flags = CliFlags(&OutputFormatSpec::archive);
        const QString last = flags.takeLast();
        return UsageError(QStringLiteral("archive"), kUsage,
                          QStringLiteral("%1 or %2 is needed").arg(flags.join(QStringLiteral(", ")), last));
    }

    ArchiveFilter filter;
    for (const auto& [option, target] :
         {std::pair{QStringLiteral("--from"), &filter.from}, std::pair{QStringLiteral("--to"), &filter.to}}) {
        if (!line->Has(option)) continue;
        const QDate date = QDate::fromString(line->Value(option), Qt::ISODate);
        if (!date.isValid())
            return UsageError(QStringLiteral("archive"), kUsage,
                              QStringLiteral("'%1' is not a date (YYYY-MM-DD)").arg(line->Value(option)));
        *target = date;
    }
    if (line->Has(QStringLiteral("--kind"))) {
        const QString kind = line->Value(QStringLiteral("--kind"));
        if (kind == QLatin1String("area"))
            filter.kind = kAreaRecord;
        else if (kind == QLatin1String("line"))
            filter.kind = kLineRecord;
        else if (kind == QLatin1String("point"))
            filter.kind = kPointRecord;
        else
            return UsageError(QStringLiteral("archive"), kUsage, QStringLiteral("unknown kind '%1'").arg(kind));
    }

    QString error;
    const QString location = CommandArchiveLocation(*line, &error);
    if (location.isEmpty()) {
        Err(error);
        return 1;
    }
    ParcelArchive archive;
    if (!archive.Open(location, &error, CurrentSettings())) {
        Err(error);
        return 1;
    }

    if (action == QLatin1String("import")) {
        const QString workdir = line->Value(QStringLiteral("--workdir"));
        if (workdir.isEmpty())
            return UsageError(QStringLiteral("archive"), kUsage, QStringLiteral("--workdir DIR is needed"));
        QStringList problems;
        const std::vector<Record> records = ReadWorkingFolderRecords(QDir(workdir).absolutePath(), &problems);
        for (const QString& p : problems) Err(p);
        const std::optional<ParcelArchive::ImportResult> result = archive.Import(records, &error);
        if (!result) {
            Err(error);
            return 1;
        }
        for (const QString& note : result->notes) Err(note);
        Out(QStringLiteral("%1 added, %2 already archived").arg(result->added).arg(result->known));
        // A record kept without its geometry is archived all the same.
        return problems.isEmpty() ? 0 : 1;
    }

    const std::vector<ArchiveRow> rows = archive.List(filter);
    if (exporting) {
        QString written;
        if (!archive.Export(rows, *format, line->plainArguments[1], &error, &written)) {
            Err(error);
            return 1;
        }
        Out(QStringLiteral("%1 records exported to %2").arg(rows.size()).arg(written));
        return 0;
    }
    if (action == QLatin1String("totals")) {
        const ArchiveTotals t = ParcelArchive::Totals(rows);
        Out(QStringLiteral("records %1").arg(t.records));
        Out(QStringLiteral("area_m2 %1").arg(t.areaSquareMetres, 0, 'f', kCliAreaDecimals.squareMetres));
        Out(QStringLiteral("area_mu %1").arg(t.areaMu, 0, 'f', kCliAreaDecimals.mu));
        Out(QStringLiteral("area_ha %1").arg(t.areaHectares, 0, 'f', kCliAreaDecimals.hectares));
        Out(QStringLiteral("total_price %1").arg(t.totalPrice, 0, 'f', 0));
        return 0;
    }
    const QString separator = line->Has(QStringLiteral("--csv")) ? QStringLiteral(",") : QStringLiteral("\t");
    Out(QStringList{QStringLiteral("time"), QStringLiteral("kind"), QStringLiteral("area_m2"),
                    QStringLiteral("area_mu"), QStringLiteral("perimeter_m"), QStringLiteral("unit"),
                    QStringLiteral("unit_price"), QStringLiteral("total_price")}
            .join(separator));
    for (const ArchiveRow& r : rows) {
        Out(QStringList{Csv(r.time), QString::fromLatin1(KindWord(r.kind)), QString::number(r.areaSquareMetres),
                        QString::number(r.areaMu, 'f', kCliAreaDecimals.mu), QString::number(r.perimeter, 'f', 1),
                        Csv(r.unit), QString::number(r.unitPrice), QString::number(r.totalPrice)}
                .join(separator));
    }
    return 0;
}

}  // namespace quenth::cli
