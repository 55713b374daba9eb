#include "cli/ImportFieldsCommand.h"

#include "archive/ParcelArchive.h"
#include "core/Settings.h"
#include "geo/PlaneCoordinates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace quenth::cli {
namespace {

void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }
void Err(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

}  // namespace

std::optional<FieldImportOptions> ReadFieldImportOptions(const CommandLine& line, QString* fault) {
    FieldImportOptions options;
    options.centralMeridian = PlaneSettings::FromSettings(CurrentSettings()).centralMeridian;
    const auto value = [&](const char* option) { return line.Value(QString::fromLatin1(option)); };
    const auto has = [&](const char* option) { return line.Has(QString::fromLatin1(option)); };
    if (has("--datum")) {
        const QString datum = value("--datum");
        if (datum == QLatin1String("auto"))
            options.datum = ImportDatum::Auto;
        else if (datum == QLatin1String("wgs84"))
            options.datum = ImportDatum::Wgs84;
        else if (datum == QLatin1String("gcj02"))
            options.datum = ImportDatum::Gcj02;
        else if (datum == QLatin1String("bd09"))
            options.datum = ImportDatum::Bd09;
        else {
            *fault = QCoreApplication::translate("quenth::cli", "--datum 应为 auto、wgs84、gcj02 或 bd09，而不是“%1”")
                         .arg(datum);
            return std::nullopt;
        }
    }
    if (has("--crs") && value("--crs") != QLatin1String("auto")) {
        const QString crs = value("--crs");
        bool ok = false;
        const int code = crs.startsWith(QLatin1String("EPSG:"), Qt::CaseInsensitive) ? crs.mid(5).toInt(&ok) : 0;
        if (!ok || code <= 0) {
            *fault = QCoreApplication::translate("quenth::cli", "--crs 应为 auto 或 EPSG:N，而不是“%1”").arg(crs);
            return std::nullopt;
        }
        options.epsg = code;
    }
    if (has("--encoding")) {
        const QString encoding = value("--encoding").toLower();
        if (encoding == QLatin1String("auto"))
            options.encoding = ImportEncoding::Auto;
        else if (encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8"))
            options.encoding = ImportEncoding::Utf8;
        else if (encoding == QLatin1String("gbk") || encoding == QLatin1String("gb18030"))
            options.encoding = ImportEncoding::Gbk;
        else {
            *fault = QCoreApplication::translate("quenth::cli", "--encoding 应为 auto、utf-8 或 gbk，而不是“%1”")
                         .arg(value("--encoding"));
            return std::nullopt;
        }
    }
    if (has("--zone")) {
        // A zone number: 13-23 are 6° zones, 25-45 3° zones.
        bool ok = false;
        const int zone = value("--zone").toInt(&ok);
        if (ok && zone >= 13 && zone <= 23)
            options.centralMeridian = zone * 6 - 3;
        else if (ok && zone >= 25 && zone <= 45)
            options.centralMeridian = zone * 3;
        else {
            *fault =
                QCoreApplication::translate("quenth::cli", "--zone 应为 6° 带号 13-23 或 3° 带号 25-45，而不是“%1”")
                    .arg(value("--zone"));
            return std::nullopt;
        }
    }
    if (has("--map")) {
        for (const QString& pair : value("--map").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            const std::optional<BillingField> field =
                eq > 0 ? BillingFieldNamed(pair.mid(eq + 1).trimmed()) : std::nullopt;
            if (!field) {
                *fault = QCoreApplication::translate(
                             "quenth::cli",
                             "--map 应为 属性=字段（字段：customer、phone、field_name、place、work_type、note "
                             "或其中文名称），而不是“%1”")
                             .arg(pair);
                return std::nullopt;
            }
            options.map.emplace_back(pair.left(eq).trimmed(), *field);
        }
    }
    return options;
}

int ImportFields(ParcelArchive& archive, const QStringList& files, const FieldImportOptions& options) {
    bool allTaken = true;
    for (const QString& file : files) {
        QString error;
        const std::optional<FieldImportResult> result =
            ImportFieldFile(archive, QDir().absoluteFilePath(file), options, &error);
        if (!result) {
            Err(error);
            allTaken = false;
            continue;
        }
        for (const QString& problem : result->problems) Err(problem);
        allTaken = allTaken && result->AllTaken();
        Out(QCoreApplication::translate("quenth::cli", "%1：新增 %2 条，%3 条原已在档案中；%4；%5")
                .arg(QFileInfo(file).fileName())
                .arg(result->added)
                .arg(result->known)
                .arg(result->coordinateNote, result->datumNote));
    }
    return allTaken ? 0 : 1;
}

}  // namespace quenth::cli
