#include "records/RecordPaths.h"

namespace quenth {
namespace {

QString TmpFile(const QString& folder, RecordKind kind, int r, const char* extension) {
    return folder + QStringLiteral("/tmp/") + RecordLetter(kind) + QString::number(r) + QLatin1String(extension);
}

}  // namespace

QChar RecordLetter(RecordKind kind) {
    switch (kind) {
    case kAreaRecord: return QLatin1Char('A');
    case kLineRecord: return QLatin1Char('L');
    case kPointRecord: break;
    }
    return QLatin1Char('P');
}

QString RecordFilePath(const QString& folder, RecordKind kind, int r) { return TmpFile(folder, kind, r, ".tmp"); }

QString PointFilePath(const QString& folder, RecordKind kind, int r) { return TmpFile(folder, kind, r, ".poi"); }

QString TrackFilePath(const QString& folder, RecordKind kind, int r, const RecordTime& t) {
    return folder + QString::asprintf("/nmea/TRACK-%03d_%s_20%02d-%02d-%02d_%02d%02d%02d.nmea", r,
                                      kind == kAreaRecord ? "AREA" : "DISTANCE", t.year, t.month, t.day, t.hour,
                                      t.minute, t.second);
}

QString AllPointsGpxPath(const QString& folder) { return folder + QStringLiteral("/tmp/all_points.gpx"); }
QString AllPointsTxtPath(const QString& folder) { return folder + QStringLiteral("/tmp/all_points.txt"); }

}  // namespace quenth
