/*
 * Measures outlines and tracks on the WGS84 ellipsoid with GeographicLib, and finds rings that
 * cross themselves. GeodesicFiguresOf picks GeodesicArea or GeodesicLength by record kind, and
 * both refuse coordinates that OnGlobe rejects. GeodesicArea drops repeated points, measures the
 * ring and then asks RingCrossesItself whether the area means anything. That test is planar: it
 * unwraps longitudes first, or projects about a pole when the ring winds round one.
 * FirstUnmeasurableVertex and UnmeasurableVertexMessage use the same OnGlobe limits to say which
 * point stands in the way.
 */
#include "geo/GeodesicCheck.h"

#include "records/RecordNaming.h"

#include <QCoreApplication>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenth {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The limits themselves are allowed, so a pole and the 180° meridian can be measured.
bool OnGlobe(const PointPair& p) {
    return std::isfinite(p.lat) && std::isfinite(p.lon) && std::abs(p.lat) <= 90.0 && std::abs(p.lon) <= 180.0;
}

// The points without consecutive repeats (and without a last point that
// repeats the first).
std::vector<PointPair> Distinct(const std::vector<PointPair>& points, bool ring) {
    std::vector<PointPair> out;
    out.reserve(points.size());
    // The comparison is exact, so points that differ by the smallest rounding stay separate
    // vertices.
    for (const PointPair& p : points)
        if (out.empty() || p.lat != out.back().lat || p.lon != out.back().lon) out.push_back(p);
    if (ring && out.size() > 1 && out.front().lat == out.back().lat && out.front().lon == out.back().lon)
        out.pop_back();
    return out;
}

// Twice the signed area of triangle o, a, b with longitude as x and latitude as y: positive when b
// lies left of the direction from o to a, zero when the three are in line.
double Cross(const PointPair& o, const PointPair& a, const PointPair& b) {
    return (a.lon - o.lon) * (b.lat - o.lat) - (a.lat - o.lat) * (b.lon - o.lon);
}

// Tests only the bounding box of a and b, so the answer holds only for a p already known to be in
// line with them; SegmentsMeet checks for a zero Cross first.
bool OnSegment(const PointPair& p, const PointPair& a, const PointPair& b) {
    return std::min(a.lon, b.lon) <= p.lon && p.lon <= std::max(a.lon, b.lon) && std::min(a.lat, b.lat) <= p.lat &&
           p.lat <= std::max(a.lat, b.lat);
}

// The step from one longitude to the next the short way round, -180 to 180.
double LongitudeStep(double from, double to) {
    double step = to - from;
    // From 170 to -170 the raw difference is -340, which becomes 20 degrees eastward. A step of
    // exactly 180 either way is left as it is.
    if (step > 180.0) step -= 360.0;
    if (step < -180.0) step += 360.0;
    return step;
}

// Azimuthal equidistant about the pole the ring winds round: one piece,
// and the pole inside, where longitude and latitude would cut the ring open.
// x and y go into lon and lat for the planar test.
std::vector<PointPair> AroundPole(const std::vector<PointPair>& ring) {
    double latitudes = 0;
    for (const PointPair& p : ring) latitudes += p.lat;
    // The sum of the latitudes decides which pole is meant; the projection is then centred on that
    // one.
    const bool north = latitudes >= 0;
    std::vector<PointPair> out;
    out.reserve(ring.size());
    for (const PointPair& p : ring) {
        // The radius is the distance from the pole in degrees: latitude 80 in the north gives 10.
        // Longitudes unwrapped past 180 do no harm, since sine and cosine repeat every 360
        // degrees.
        const double r = north ? 90.0 - p.lat : 90.0 + p.lat;
        const double a = p.lon * kDegree;
        out.push_back({r * std::sin(a), r * std::cos(a)});
    }
    return out;
}

bool SegmentsMeet(const PointPair& a, const PointPair& b, const PointPair& c, const PointPair& d) {
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // A proper crossing has the ends of each segment strictly on opposite sides of the other. The
    // return below adds the touching cases, where an end lies on the other segment, including
    // overlap in one line.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) || (d3 == 0 && OnSegment(c, a, b)) ||
           (d4 == 0 && OnSegment(d, a, b));
}

}  // namespace

bool RingCrossesItself(const std::vector<PointPair>& points) {
    // Repeats must go first: a zero-length edge would separate two edges that share a point, and
    // their touching would then count as a crossing.
    std::vector<PointPair> ring = UnwrappedLongitudes(Distinct(points, true));
    const size_t n = ring.size();
    // In a triangle each pair of edges shares a vertex, so there is nothing to test.
    if (n < 4) return false;
    // Round a pole the longitudes add up to ±360° on the way back to the start.
    const double winding = ring.back().lon - ring.front().lon + LongitudeStep(ring.back().lon, ring.front().lon);
    // An ordinary ring adds up to about 0. Longitudes 0, 90, 180, -90 unwrap to 0, 90, 180, 270,
    // and the closing step of 90 makes 360, so that ring is projected.
    if (std::abs(winding) > 180.0) ring = AroundPole(ring);
    // Edges sorted by their western end; an edge meets only edges that start
    // before its eastern end (a sweep from west to east).
    struct Edge {
        size_t index;
        double west, east;
    };
    std::vector<Edge> edges(n);
    for (size_t i = 0; i < n; ++i) {
        const PointPair& a = ring[i];
        const PointPair& b = ring[(i + 1) % n];
        edges[i] = {i, std::min(a.lon, b.lon), std::max(a.lon, b.lon)};
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.west < y.west; });
    for (size_t i = 0; i < n; ++i) {
        const size_t e = edges[i].index;
        const PointPair& a = ring[e];
        const PointPair& b = ring[(e + 1) % n];
        // The sort lets the scan stop at the first edge that starts east of this one's end.
        // Equality stays in, so edges that meet at a single longitude are still compared.
        for (size_t j = i + 1; j < n && edges[j].west <= edges[i].east; ++j) {
            const size_t f = edges[j].index;
            // Neighbouring edges share a vertex and always touch there.
            if (f == (e + 1) % n || e == (f + 1) % n) continue;
            if (SegmentsMeet(a, b, ring[f], ring[(f + 1) % n])) return true;
        }
    }
    return false;
}

std::vector<PointPair> UnwrappedLongitudes(const std::vector<PointPair>& points) {
    std::vector<PointPair> out(points);
    double shift = 0;
    for (size_t i = 1; i < out.size(); ++i) {
        // Steps are taken between the original longitudes while the shift accumulates: 179, -179
        // has a step of -358, so the shift becomes 360 and the second point 181. Stepping back
        // across the meridian takes the shift off again.
        const double step = points[i].lon - points[i - 1].lon;
        if (step > 180.0) shift -= 360.0;
        if (step < -180.0) shift += 360.0;
        out[i].lon += shift;
    }
    return out;
}

std::optional<UnmeasurableVertex> FirstUnmeasurableVertex(const std::vector<PointPair>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        const PointPair& p = points[i];
        if (OnGlobe(p)) continue;
        // The order matters: NaN is looked for first, then infinity, then latitude. As OnGlobe has
        // already failed, what remains must be the longitude, and a point with several faults is
        // reported by the first.
        const VertexFault fault = std::isnan(p.lat) || std::isnan(p.lon)   ? VertexFault::NotANumber
                                  : std::isinf(p.lat) || std::isinf(p.lon) ? VertexFault::Infinite
                                  : std::abs(p.lat) > 90.0                 ? VertexFault::LatitudeOffGlobe
                                                                           : VertexFault::LongitudeOffGlobe;
        return UnmeasurableVertex{i, fault, p};
    }
    return std::nullopt;
}

QString UnmeasurableVertexMessage(RecordKind kind, const QString& number, const QString& time,
                                  const UnmeasurableVertex& vertex) {
    QString record = KindRecordName(kind);
    if (!number.isEmpty()) record += QLatin1Char(' ') + number;
    // The record file writes its time with a comma between date and clock.
    if (!time.trimmed().isEmpty())
        record += QCoreApplication::translate("quenth::Geo", "（%1）")
                      .arg(QString(time).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed());
    QString why;
    switch (vertex.fault) {
    case VertexFault::NotANumber: why = QCoreApplication::translate("quenth::Geo", "坐标不是数字"); break;
    case VertexFault::Infinite: why = QCoreApplication::translate("quenth::Geo", "坐标为无穷大"); break;
    case VertexFault::LatitudeOffGlobe:
        // Twelve significant digits keep a slight excess visible: 90.0000001 would print as 90
        // with the default six, and the message would contradict itself.
        why = QCoreApplication::translate("quenth::Geo", "纬度 %1 超出 ±90°")
                  .arg(QString::number(vertex.point.lat, 'g', 12));
        break;
    case VertexFault::LongitudeOffGlobe:
        why = QCoreApplication::translate("quenth::Geo", "经度 %1 超出 ±180°")
                  .arg(QString::number(vertex.point.lon, 'g', 12));
        break;
    }
    return QCoreApplication::translate("quenth::Geo", "%1的第 %2 个点无法量算：%3。")
        .arg(record)
        .arg(vertex.index + 1)
        .arg(why);
}

std::optional<GeodesicFigures> GeodesicArea(const std::vector<PointPair>& outline) {
    // An empty outline passes this check and is turned away by the count of distinct points below.
    if (!std::all_of(outline.begin(), outline.end(), OnGlobe)) return std::nullopt;
    const std::vector<PointPair> ring = Distinct(outline, true);
    if (ring.size() < 3) return std::nullopt;
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
    for (const PointPair& p : ring) polygon.AddPoint(p.lat, p.lon);
    double perimeter = 0, area = 0;
    // Asking for a signed area makes a clockwise ring come out negative rather than as the rest of
    // the globe, so the absolute value below is the same for either direction of travel.
    polygon.Compute(false, true, perimeter, area);
    GeodesicFigures figures;
    figures.lengthMetres = perimeter;
    figures.selfCrossing = RingCrossesItself(ring);
    figures.areaSquareMetres = figures.selfCrossing ? 0.0 : std::abs(area);
    return figures;
}

std::optional<double> GeodesicLength(const std::vector<PointPair>& track) {
    if (track.size() < 2 || !std::all_of(track.begin(), track.end(), OnGlobe)) return std::nullopt;
    // The true makes this an open polyline: no closing edge is added to the length and no area is
    // computed. Repeated points need no removal, as they add zero length.
    GeographicLib::PolygonArea line(GeographicLib::Geodesic::WGS84(), true);
    for (const PointPair& p : track) line.AddPoint(p.lat, p.lon);
    double length = 0, unused = 0;
    line.Compute(false, true, length, unused);
    return length;
}

std::optional<GeodesicFigures> GeodesicFiguresOf(RecordKind kind, const std::vector<PointPair>& points) {
    if (kind == kAreaRecord) return GeodesicArea(points);
    if (kind != kLineRecord) return std::nullopt;
    const std::optional<double> length = GeodesicLength(points);
    if (!length) return std::nullopt;
    GeodesicFigures g;
    g.lengthMetres = *length;
    return g;
}

std::optional<GeodesicFigures> RecordGeodesic(const Record& record) {
    return GeodesicFiguresOf(record.kind, record.vertices);
}

// Positive when the instrument reads more: 1010 against 1000 gives 1. Infinite or NaN figures give
// nothing, as does a geodesic figure of zero, which would be the divisor.
std::optional<double> PercentDifference(double instrument, double geodesic) {
    if (geodesic == 0 || !std::isfinite(geodesic) || !std::isfinite(instrument)) return std::nullopt;
    return (instrument - geodesic) / geodesic * 100.0;
}

}  // namespace quenth
