#pragma once
// The DXF drawing of a record's outline: a fixed skeleton of tables and blocks
// (DXF version AC1015) and one LINE per point on the layer "mainlayer", in
// metres on a local plane around the first point, which lands at (100, 100).
#include "records/Record.h"

#include <QString>

namespace quenth {

// Drawing coordinates of p relative to the first point p0: east along the
// parallel, north up (the meridian offset with its sign turned), plus 100.
struct DrawingPoint {
    double x;
    double y;
};
DrawingPoint DxfDrawingPoint(const PointPair& p0, const PointPair& p);

// Writes the drawing of count points to path (UTF-8 file names work).
// false, with the console line "Cannot open file '.dxf' ... for writing."
// on standard output, when the file cannot be opened; nothing is written then.
[[nodiscard]] bool WriteDxfFile(const QString& path, const PointPair* points, int count);

// The same file through dxflib's stock writer, which flushes after every
// number (some 70,000 write calls for 10,000 points).  Kept as the yardstick
// the fast path must match byte for byte.
[[nodiscard]] bool WriteDxfFileStock(const QString& path, const PointPair* points, int count);

}  // namespace quenth
