#include "cli/CheckCommand.h"

#include "cli/CommandArguments.h"
#include "core/Messages.h"
#include "export/GisFile.h"
#include "records/Record.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace quenth::cli {
namespace {

const QString kUsage = QStringLiteral("check RECORD_FILE");

void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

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
        return UsageError(QStringLiteral("check"), kUsage, QStringLiteral("one record file is needed"));
    const QString path = line->plainArguments[0];
    const QString name = QFileInfo(path).fileName();
    const std::optional<RecordKind> kind = KindOfRecordFile(path);
    std::optional<Record> r;
    if (kind && name.contains(QRegularExpression(QStringLiteral("^[ALP][0-9]+\\.tmp$"))))
        r = ReadRecordFile(path, *kind);
    if (!r) {
        std::fprintf(stderr, "quenth-cli check: %s\n",
                     (QFile::exists(path)
                          ? QStringLiteral("'%1' is not a record file (A<n>.tmp, L<n>.tmp or P<n>.tmp)").arg(path)
                          : messages::OpenFailed(path))
                         .toLocal8Bit()
                         .constData());
        return 1;
    }
    Out(QStringLiteral("record %1 %2").arg(name, r->MeasureTime()));
    if (const QString refused = UnmeasurableRecordMessage(*r); !refused.isEmpty()) {
        std::fprintf(stderr, "quenth-cli check: %s\n", refused.toLocal8Bit().constData());
        return 1;
    }
    if (*kind == kPointRecord) {
        Out(QStringLiteral("a point has no area or length to check"));
        return 0;
    }
    const std::optional<GeodesicFigures> geodesic = RecordGeodesic(*r);
    if (!geodesic) {
        Out(QStringLiteral("too few points to check"));
        return 0;
    }
    if (*kind == kLineRecord) {
        Out(QStringLiteral("length_m instrument %1 geodesic %2 difference %3")
                .arg(r->TrackLengthMetres(), 0, 'f', 1)
                .arg(geodesic->lengthMetres, 0, 'f', 2)
                .arg(Percent(PercentDifference(r->TrackLengthMetres(), geodesic->lengthMetres))));
        return 0;
    }
    if (geodesic->selfCrossing) {
        Out(QStringLiteral("area_m2 instrument %1 geodesic - (the outline crosses itself)")
                .arg(r->AreaSquareMetres(), 0, 'f', 1));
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
