/*
 * Compares the figures the instrument stored in one record file with geodesic ones worked out from
 * the same record. RunCheck goes from arguments to file to record kind and returns at the first
 * step that settles the outcome. Results go to standard output as UTF-8, refusals to standard
 * error in the local encoding. The exit status is kUsageExitCode for bad arguments, 1 for a file
 * or record that cannot be used, and 0 otherwise, even when there was nothing to compare.
 */
#include "cli/CheckCommand.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "export/GisFile.h"
#include "records/Record.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace quenth::cli {
namespace {

const QString kUsage = QStringLiteral("check RECORD_FILE");

void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

// An empty difference prints as "-", so the line keeps its number of fields; 0.12345 prints as
// "0.123%".
QString Percent(std::optional<double> difference) {
    return difference ? QStringLiteral("%1%").arg(*difference, 0, 'f', 3) : QStringLiteral("-");
}

}  // namespace

QString CheckUsage() { return kUsage; }

CommandLineSpec CheckSpec() {
    CommandLineSpec spec;
    spec.maxPlainArguments = 1;
    return spec;
}

int RunCheck(const QStringList& args) {
    const std::optional<CommandLine> line = ParseCommandArguments(QStringLiteral("check"), kUsage, args, CheckSpec());
    if (!line) return kUsageExitCode;
    if (line->plainArguments.size() != 1)
        return UsageError(QStringLiteral("check"), kUsage,
                          QCoreApplication::translate("quenth::cli", "需要一个记录文件"));
    const QString path = line->plainArguments[0];
    const QString name = QFileInfo(path).fileName();
    const std::optional<RecordKind> kind = KindOfRecordFile(path);
    std::optional<Record> r;
    // The anchors make the whole file name count: "A12.tmp" is read, "a12.tmp" and "A12.tmp.bak"
    // are not. As r is filled only here, a filled r also means that kind is set, which the later
    // uses of *kind rely on.
    if (kind && name.contains(QRegularExpression(QStringLiteral("^[ALP][0-9]+\\.tmp$"))))
        r = ReadRecordFile(path, *kind);
    // Covers an unknown kind, a name that does not fit and a failed read alike; only whether the
    // file exists decides which message is shown.
    if (!r) {
        std::fprintf(stderr, "quenth-cli check: %s\n",
                     (QFile::exists(path) ? QCoreApplication::translate(
                                                "quenth::cli", "“%1”不是记录文件（A<n>.tmp、L<n>.tmp 或 P<n>.tmp）")
                                                .arg(path)
                                          : messages::OpenFailed(path))
                         .toLocal8Bit()
                         .constData());
        return 1;
    }
    // Printed before the record is judged, so this line appears even when the exit status is 1.
    Out(QStringLiteral("record %1 %2").arg(name, r->MeasureTime()));
    if (const QString refused = UnmeasurableRecordMessage(*r); !refused.isEmpty()) {
        std::fprintf(stderr, "quenth-cli check: %s\n", refused.toLocal8Bit().constData());
        return 1;
    }
    if (*kind == kPointRecord) {
        Out(QCoreApplication::translate("quenth::cli", "点记录没有可核对的面积或长度"));
        return 0;
    }
    const std::optional<GeodesicFigures> geodesic = RecordGeodesic(*r);
    if (!geodesic) {
        Out(QCoreApplication::translate("quenth::cli", "点数太少，无法核对"));
        return 0;
    }
    if (*kind == kLineRecord) {
        Out(QStringLiteral("length_m instrument %1 geodesic %2 difference %3")
                .arg(r->TrackLengthMetres(), 0, 'f', 1)
                .arg(geodesic->lengthMetres, 0, 'f', 2)
                .arg(Percent(PercentDifference(r->TrackLengthMetres(), geodesic->lengthMetres))));
        return 0;
    }
    // A self-crossing outline gets "-" for its geodesic area and no difference, but its perimeter
    // is still compared below.
    if (geodesic->selfCrossing) {
        Out(QStringLiteral("area_m2 instrument %1 geodesic - %2")
                .arg(r->AreaSquareMetres(), 0, 'f', 1)
                .arg(QCoreApplication::translate("quenth::cli", "（轮廓自相交）")));
    } else {
        Out(QStringLiteral("area_m2 instrument %1 geodesic %2 difference %3")
                .arg(r->AreaSquareMetres(), 0, 'f', 1)
                .arg(geodesic->areaSquareMetres, 0, 'f', 2)
                .arg(Percent(PercentDifference(r->AreaSquareMetres(), geodesic->areaSquareMetres))));
    }
    Out(QStringLiteral("perimeter_m instrument %1 geodesic %2 difference %3")
            .arg(r->PerimeterMetres(), 0, 'f', 1)
            .arg(geodesic->lengthMetres, 0, 'f', 2)
            .arg(Percent(PercentDifference(r->PerimeterMetres(), geodesic->lengthMetres))));
    return 0;
}

}  // namespace quenth::cli
