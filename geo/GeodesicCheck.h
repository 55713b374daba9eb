#pragma once
// The outline of a record measured again on the WGS84 ellipsoid (geodesic
// area and perimeter), to set beside the instrument's own figures.
#include "records/Record.h"

#include <QString>

#include <cstddef>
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
[[nodiscard]] std::optional<GeodesicFigures> GeodesicArea(const std::vector<PointPair>& outline);

// Length of a track through the points in order; nothing for fewer than two
// points or coordinates off the globe.
[[nodiscard]] std::optional<double> GeodesicLength(const std::vector<PointPair>& track);

// What a record's points give: an area's GeodesicArea, a line's length
// (GeodesicLength as lengthMetres), nothing for a point.
[[nodiscard]] std::optional<GeodesicFigures> GeodesicFiguresOf(RecordKind kind, const std::vector<PointPair>& points);
// GeodesicFiguresOf a record's kind and vertices.
[[nodiscard]] std::optional<GeodesicFigures> RecordGeodesic(const Record& record);

// (instrument − geodesic) / geodesic in per cent; nothing when geodesic is 0.
[[nodiscard]] std::optional<double> PercentDifference(double instrument, double geodesic);

// True when two edges of the ring (closed back to its first point) that do
// not share a vertex cross or touch.  Repeated points are ignored.  Edges
// across the 180° meridian are taken the short way; a ring that winds round
// a pole is tested in a polar projection.
bool RingCrossesItself(const std::vector<PointPair>& ring);

// The points with each longitude shifted by a multiple of 360° so that no
// step between neighbours exceeds 180°: an outline across the 180° meridian
// stays in one piece for planar work.  Longitudes may then pass ±180.
std::vector<PointPair> UnwrappedLongitudes(const std::vector<PointPair>& points);

// Why a vertex cannot be measured.
enum class VertexFault { NotANumber, Infinite, LatitudeOffGlobe, LongitudeOffGlobe };

struct UnmeasurableVertex {
    std::size_t index = 0;  // into the points given, from 0
    VertexFault fault = VertexFault::NotANumber;
    PointPair point;
};

// The first point that is not a number, infinite, or off the globe
// (|lat| > 90, |lon| > 180); nothing when every point can be measured.
std::optional<UnmeasurableVertex> FirstUnmeasurableVertex(const std::vector<PointPair>& points);

// The one text every export, check, report and the archive give for such a
// vertex: the record (kind, number when known, time) and the vertex, counted
// from 1, with why.  "面记录 A1（2024-05-01 10:15:30）的第 3 个点无法量算：纬度 95
// 超出 ±90°。"
QString UnmeasurableVertexMessage(RecordKind kind, const QString& number, const QString& time,
                                  const UnmeasurableVertex& vertex);

}  // namespace quenth
