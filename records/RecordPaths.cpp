/*
 * Builds the paths of a record's files inside a working folder; nothing here creates folders or
 * checks that a file exists. The relative part is assembled in a stack buffer by Put-style helpers
 * that each return the new end, and UnderFolder then joins it to the folder.
 */
#include "records/RecordPaths.h"

#include "records/RecordText.h"

#include <algorithm>
#include <string_view>

namespace quenth {
namespace {

// The folder and a relative part, made in one allocation: the decoders name
// three files for every record.
QString UnderFolder(const QString& folder, const char* relative, const char* end) {
    QString path;
    path.reserve(folder.size() + (end - relative));
    path.append(folder);
    path.append(QLatin1StringView(relative, end));
    return path;
}

// Writes no terminating zero and checks no room: the caller sizes the buffer and passes the
// returned end on.
char* Put(char* p, std::string_view text) { return std::copy(text.begin(), text.end(), p); }

QString TmpFile(const QString& folder, RecordKind kind, int r, std::string_view extension) {
    // The fixed characters come to 10, as in \"/tmp/\", \"A\" and \".tmp\", which leaves a margin
    // beside the number.
    char relative[16 + kMaxNumberText];
    char* p = Put(relative, "/tmp/");
    *p++ = char(RecordLetter(kind).unicode());
    p = PutInt(p, r);
    p = Put(p, extension);
    return UnderFolder(folder, relative, p);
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
    // "/nmea/TRACK-%03d_%s_20%02d-%02d-%02d_%02d%02d%02d.nmea"
    char relative[48 + 7 * kMaxNumberText];
    // Seven numbers go in: r, three for the date and three for the clock. The fixed text needs at
    // most 32 of the 48 characters, with \"_DISTANCE_\" the longer word.
    char* p = Put(relative, "/nmea/TRACK-");
    p = PutPadded(p, r, 3);
    p = Put(p, kind == kAreaRecord ? "_AREA_" : "_DISTANCE_");
    p = PutDate(p, t.year, t.month, t.day);
    *p++ = '_';
    for (int field : {t.hour, t.minute, t.second}) p = PutPadded(p, field, 2);
    p = Put(p, ".nmea");
    return UnderFolder(folder, relative, p);
}

QString AllPointsGpxPath(const QString& folder) { return folder + QStringLiteral("/tmp/all_points.gpx"); }
QString AllPointsTxtPath(const QString& folder) { return folder + QStringLiteral("/tmp/all_points.txt"); }

}  // namespace quenth
