#pragma once
// What the GDAL/OGR writers (the archive and the GIS exports) share: the
// drivers registered once, GDAL's last message, and a record's outline as an
// OGR geometry in longitude/latitude order.
#include "records/RecordDetail.h"

#include <QString>

#include <memory>
#include <vector>

class OGRGeometry;

namespace quenth {

// Registers GDAL's drivers once per process and keeps GDAL's own messages
// off standard error (the callers report GDAL's last message in their own).
void RegisterGdalDriversOnce();

// GDAL's last error message.
QString LastGdalError();

// An area as a polygon closed back to its first point, a line as a line
// string, a point as a point; nothing for no points.
std::unique_ptr<OGRGeometry> OutlineGeometry(RecordKind kind, const std::vector<PointPair>& points);

}  // namespace quenth
