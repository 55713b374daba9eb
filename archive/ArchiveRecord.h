#pragma once
// One record as the archive keeps it: every value of its record file, its
// outline, and an identity that is the same whenever the same record is read
// again (kind, measure time and the record file's bytes).
#include "geo/GeodesicCheck.h"
#include "records/RecordDetail.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quenth {

struct ArchiveRecord {
    RecordKind kind = kAreaRecord;
    QString key;     // hex SHA-1 of kind, time and file bytes
    QString number;  // "A1", from the record file's name, for messages
    QString header;  // first line: kind and measuring mode or coordinate system
    QString time;    // "2024-05-01,10:15:30"
    QString slope, unit, unitPrice, perimeter, trackLength, straightDistance, longSide, shortSide;
    QString areaSquareMetres, areaMu, totalPrice, altitude, lonOrY, latOrX;
    bool planeCoordinates = false;  // a point in plane coordinates: no geometry
    std::vector<PointPair> points;
    QByteArray fileBytes;                     // the record file as read, to open the record again
    std::optional<GeodesicFigures> geodesic;  // of an area's outline
};

// Reads the record file at path; nothing (and a message) when it cannot be read.
std::optional<ArchiveRecord> ReadArchiveRecord(const QString& path, RecordKind kind, QString* error = nullptr);

// Every record file of a working folder's tmp/ (A1.tmp, A2.tmp, ... until
// the first missing number, then L and P).
std::vector<ArchiveRecord> ReadWorkingFolderRecords(const QString& folder, QStringList* errors = nullptr);

}  // namespace quenth
