#pragma once
// What the GDAL/OGR writers (the archive and the GIS exports) share: the
// drivers registered once, GDAL's last message, the layer of each record kind
// and a record's outline as an OGR geometry in longitude/latitude order.
#include "records/Record.h"

#include <QString>

#include <ogr_core.h>

#include <memory>
#include <vector>

class OGRGeometry;

namespace quenth {

// Registers GDAL's drivers once per process and keeps GDAL's own messages
// off standard error (the callers report GDAL's last message in their own).
void RegisterGdalDriversOnce();

// GDAL's last error message.
QString LastGdalError();

// The layer of each record kind, named alike in the archive and the GIS files.
struct KindLayer {
    RecordKind kind;
    const char* name;
    OGRwkbGeometryType geometry;
};
inline constexpr KindLayer kKindLayers[] = {
    {kAreaRecord, "areas", wkbPolygon}, {kLineRecord, "lines", wkbLineString}, {kPointRecord, "points", wkbPoint}};

// An area as a polygon closed back to its first point, a line as a line
// string, a point as a point; nothing for no points.
std::unique_ptr<OGRGeometry> OutlineGeometry(RecordKind kind, const std::vector<PointPair>& points);

}  // namespace quenth
