#pragma once
// The outline of a record measured again on the WGS84 ellipsoid (geodesic
// area and perimeter), to set beside the instrument's own figures.
#include "records/RecordDetail.h"

#include <optional>
#include <vector>

namespace quenth {

struct GeodesicFigures {
    double areaSquareMetres = 0;  // of the closed outline; 0 for a line
    double lengthMetres = 0;      // perimeter of the closed outline, or length of the open line
    bool selfCrossing = false;    // two edges cross: the area is meaningless and left at 0
};

// Area and perimeter of the outline closed back to its first point.  An
// outline that crosses itself is reported as such, with no area.  Nothing
// for fewer than three distinct points or coordinates off the globe.
std::optional<GeodesicFigures> GeodesicArea(const std::vector<PointPair>& outline);

// Length of a track through the points in order; nothing for fewer than two
// points or coordinates off the globe.
std::optional<double> GeodesicLength(const std::vector<PointPair>& track);

// What a record's points give: an area's GeodesicArea, a line's length
// (GeodesicLength as lengthMetres), nothing for a point.
std::optional<GeodesicFigures> GeodesicFiguresOf(RecordKind kind, const std::vector<PointPair>& points);

// (instrument − geodesic) / geodesic in per cent; nothing when geodesic is 0.
std::optional<double> PercentDifference(double instrument, double geodesic);

// True when two edges of the ring (closed back to its first point) that do
// not share a vertex cross or touch.  Repeated points are ignored.
bool RingCrossesItself(const std::vector<PointPair>& ring);

}  // namespace quenth
