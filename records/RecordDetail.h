#pragma once
// The record on show in the value panel, the outline graph and the map: the
// value texts of a Record and its points in a holder of fixed room, with the
// cursor that walking the points moves.
#include "records/Record.h"

#include <QByteArray>
#include <QString>

namespace quenth {

struct RecordDetail {
    PointPair points[kMaxRecordPoints]{};
    int cursor = 0;
    int pointCount = 0;
    QString slope;
    QString perimeter;
    QString unitPrice;
    QString areaSquareMetres;
    QString areaMu;
    QString totalPrice;
    QString areaBigMu;
    QString areaHectares;
    QString unitName;
    QString trackLength;
    QString lonOrY;
    QString latOrX;
    QString altitude;
    QString longSide;
    QString shortSide;
    // From the file's first line: an area's or a line's MeasureMode, a
    // point's CoordinateSystem.
    int mode = kAreaAutoTrack;

    // An area measured by length and width (its sides, not its perimeter, are shown).
    bool IsLengthWidthArea() const { return mode == kAreaLengthWidth; }
    // A point in latitude and longitude rather than plane coordinates.
    bool IsWgs84Point() const { return mode == static_cast<int>(kWgs84); }

    // Takes the record's texts and points (at most kMaxRecordPoints; a
    // point record always one); the cursor goes back to 0.
    void Assign(const Record& record);
    // Reads a record file of the given kind with ReadRecordFile.  Value
    // strings keep the CR that ends each record-file line; strings the kind
    // does not fill hold one space.  A file that cannot be opened gives
    // false and leaves the holder empty (no points, mode 2).
    bool LoadRecordFile(const QString& path, RecordKind kind);
    // The same for bytes that a record file would hold.
    void LoadRecordBytes(const QByteArray& bytes, RecordKind kind);

    // The point at cursor; (0, 0) when cursor lies outside the array.
    PointPair CurrentPoint() const { return cursor >= 0 && cursor < kMaxRecordPoints ? points[cursor] : PointPair{}; }

    // Back to the empty holder: no points, mode 2, every string one space.
    void Clear();
};

}  // namespace quenth
