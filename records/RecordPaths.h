#pragma once
// Names of the files the decoders write under the working folder.  Paths are
// plain concatenations of the folder (no trailing separator) and a relative
// part starting with "/", so an empty folder gives paths from the root.
#include "records/ImageLayout.h"

#include <QString>

namespace quenth {

enum RecordKind : int { kAreaRecord = 1, kLineRecord = 2, kPointRecord = 3 };

// "A", "L" or "P".
QChar RecordLetter(RecordKind kind);
// folder/tmp/A<r>.tmp (L, P by kind); r counts from 1.
QString RecordFilePath(const QString& folder, RecordKind kind, int r);
// folder/tmp/A<r>.poi
QString PointFilePath(const QString& folder, RecordKind kind, int r);
// folder/nmea/TRACK-001_AREA_2021-03-03_090507.nmea (DISTANCE for lines).
QString TrackFilePath(const QString& folder, RecordKind kind, int r, const RecordTime& time);
QString AllPointsGpxPath(const QString& folder);
QString AllPointsTxtPath(const QString& folder);

}  // namespace quenth
