#pragma once
// The record on show, as read back from its record file.
#include "records/ImageLayout.h"
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QString>

namespace quenth {

class GbkTextFile;

struct PointPair {
    double lat = 0.0;
    double lon = 0.0;
};

inline constexpr int kMaxRecordPoints = 10'000;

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

    // Reads a record file of the given kind by line position.  Value strings
    // keep the CR that ends each record-file line; strings the kind does not
    // fill hold one space.  A file that cannot be opened gives false and
    // leaves the holder empty (no points, mode 2).
    bool LoadRecordFile(const QString& path, RecordKind kind);
    // The same for bytes that a record file would hold.
    void LoadRecordBytes(const QByteArray& bytes, RecordKind kind);

    // The point at cursor; (0, 0) when cursor lies outside the array.
    PointPair CurrentPoint() const { return cursor >= 0 && cursor < kMaxRecordPoints ? points[cursor] : PointPair{}; }

    // Back to the empty holder: no points, mode 2, every string one space.
    void Clear();

private:
    void Parse(GbkTextFile& file, RecordKind kind);
};

// Number conversions of the reader: leading white space skipped, the longest
// valid prefix converted, 0 when there is none; integers clamp to int.
int TextToInt(const QString& text);
double TextToDouble(const QString& text);

}  // namespace quenth
