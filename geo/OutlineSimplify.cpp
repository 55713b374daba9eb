#include "geo/OutlineSimplify.h"

#include "geo/GeodesicCheck.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <numeric>
#include <queue>
#include <tuple>

namespace quenth {
namespace {

struct Planar {
    double x = 0, y = 0;
};

double Cross(const Planar& a, const Planar& b, const Planar& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double SegmentDistance(const Planar& p, const Planar& a, const Planar& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double SignedArea(const std::vector<Planar>& ring) {
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Planar& a = ring[i];
        const Planar& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// The geodesic area of the outer ring less its holes; nothing when one
// cannot be measured or crosses itself.
std::optional<double> PolygonArea(const std::vector<std::vector<PointPair>>& rings) {
    double area = 0;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const std::optional<GeodesicFigures> g = GeodesicArea(rings[r]);
        if (!g || g->selfCrossing) return std::nullopt;
        area += r == 0 ? g->areaSquareMetres : -g->areaSquareMetres;
    }
    return area;
}

// The rings in metres, in an azimuthal equidistant projection centred on
// the outer ring: at a field's size its distances and areas are those of
// the ground to well under a millimetre.
std::optional<std::vector<std::vector<Planar>>> Projected(const std::vector<std::vector<PointPair>>& rings) {
    double lat = 0, lon = 0;
    const std::vector<PointPair> outer = UnwrappedLongitudes(rings[0]);
    for (const PointPair& p : outer) {
        lat += p.lat;
        lon += p.lon;
    }
    lat /= double(outer.size());
    lon /= double(outer.size());
    OGRSpatialReference wgs84, local;
    wgs84.SetWellKnownGeogCS("WGS84");
    local.SetWellKnownGeogCS("WGS84");
    local.SetAE(lat, std::remainder(lon, 360.0), 0, 0);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    local.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> transform(OGRCreateCoordinateTransformation(&wgs84, &local));
    if (!transform) return std::nullopt;
    std::vector<std::vector<Planar>> planar;
    for (const std::vector<PointPair>& ring : rings) {
        std::vector<double> x, y;
        for (const PointPair& p : ring) {
            x.push_back(p.lon);
            y.push_back(p.lat);
        }
        if (!transform->Transform(int(x.size()), x.data(), y.data())) return std::nullopt;
        std::vector<Planar>& out = planar.emplace_back();
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return std::nullopt;
            out.push_back({x[i], y[i]});
        }
    }
    return planar;
}

struct Node {
    Planar at;
    int prev = 0, next = 0;
    int ring = 0;
    int index = 0;  // in its ring as archived
    bool alive = true;
    int version = 0;
};

// Visvalingam–Whyatt within the bounds, areaBudget in square metres of the
// plane.  The nodes left alive are the thinned outline.
std::vector<Node> Thinned(const std::vector<std::vector<Planar>>& rings, int maxVertices, double maxShift,
                          double areaBudget) {
    std::vector<Node> nodes;
    std::vector<int> first, alive;
    std::vector<double> orientation;  // +1 where a ring's signed area counts to the field, −1 where it is taken off
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const int start = int(nodes.size());
        const int n = int(rings[r].size());
        first.push_back(start);
        alive.push_back(n);
        const double sign = SignedArea(rings[r]) >= 0 ? 1.0 : -1.0;
        orientation.push_back(r == 0 ? sign : -sign);
        for (int i = 0; i < n; ++i)
            nodes.push_back(
                {rings[r][std::size_t(i)], start + (i + n - 1) % n, start + (i + 1) % n, int(r), i, true, 0});
    }
    int total = int(nodes.size());
    double areaChange = 0;
    using Entry = std::tuple<double, int, int>;  // (importance, node, version)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    const auto push = [&](int i) {
        Node& n = nodes[std::size_t(i)];
        ++n.version;
        const double importance =
            std::abs(Cross(nodes[std::size_t(n.prev)].at, n.at, nodes[std::size_t(n.next)].at)) / 2;
        queue.emplace(importance, i, n.version);
    };
    for (int i = 0; i < total; ++i) push(i);

    // Whether taking b out keeps every bound.
    const auto removable = [&](int b, double* change) {
        const Node& nb = nodes[std::size_t(b)];
        if (alive[std::size_t(nb.ring)] <= 3) return false;
        const Node& na = nodes[std::size_t(nb.prev)];
        const Node& nc = nodes[std::size_t(nb.next)];
        const double cross = Cross(na.at, nb.at, nc.at);
        *change = -cross / 2 * orientation[std::size_t(nb.ring)];
        if (std::abs(areaChange + *change) > areaBudget) return false;
        // Every archived vertex from a to c lies near the new edge.
        const std::vector<Planar>& ring = rings[std::size_t(nb.ring)];
        const int n = int(ring.size());
        for (int i = (na.index + 1) % n; i != nc.index; i = (i + 1) % n)
            if (SegmentDistance(ring[std::size_t(i)], na.at, nc.at) > maxShift) return false;
        // No vertex of any ring within the triangle cut off: the rings
        // then neither cross themselves nor each other.
        if (cross == 0) return true;
        const double o = cross > 0 ? 1.0 : -1.0;
        const auto same = [](const Planar& p, const Planar& q) { return p.x == q.x && p.y == q.y; };
        const double minX = std::min({na.at.x, nb.at.x, nc.at.x}), maxX = std::max({na.at.x, nb.at.x, nc.at.x});
        const double minY = std::min({na.at.y, nb.at.y, nc.at.y}), maxY = std::max({na.at.y, nb.at.y, nc.at.y});
        for (const Node& p : nodes) {
            if (!p.alive || p.at.x < minX || p.at.x > maxX || p.at.y < minY || p.at.y > maxY) continue;
            if (same(p.at, na.at) || same(p.at, nb.at) || same(p.at, nc.at)) continue;
            if (Cross(na.at, nb.at, p.at) * o >= 0 && Cross(nb.at, nc.at, p.at) * o >= 0 &&
                Cross(nc.at, na.at, p.at) * o >= 0)
                return false;
        }
        return true;
    };

    while (total > maxVertices && !queue.empty()) {
        const auto [importance, b, version] = queue.top();
        queue.pop();
        Node& nb = nodes[std::size_t(b)];
        if (!nb.alive || nb.version != version) continue;
        // One that cannot go now is looked at again when a neighbour goes.
        double change = 0;
        if (!removable(b, &change)) continue;
        nb.alive = false;
        nodes[std::size_t(nb.prev)].next = nb.next;
        nodes[std::size_t(nb.next)].prev = nb.prev;
        --alive[std::size_t(nb.ring)];
        --total;
        areaChange += change;
        push(nb.prev);
        push(nb.next);
    }
    return nodes;
}

}  // namespace

std::optional<SimplifiedOutline> SimplifyOutline(const std::vector<std::vector<PointPair>>& archived,
                                                 const OutlineBounds& bounds) {
    std::vector<std::vector<PointPair>> rings = archived;
    for (std::vector<PointPair>& ring : rings) {
        if (ring.size() > 1 && ring.front().lat == ring.back().lat && ring.front().lon == ring.back().lon)
            ring.pop_back();
        if (ring.size() < 3 || FirstUnmeasurableVertex(ring)) return std::nullopt;
    }
    if (rings.empty()) return std::nullopt;
    const std::optional<double> area = PolygonArea(rings);
    if (!area || *area <= 0) return std::nullopt;
    const std::optional<std::vector<std::vector<Planar>>> planar = Projected(rings);
    if (!planar) return std::nullopt;

    double planarArea = std::abs(SignedArea((*planar)[0]));
    for (std::size_t r = 1; r < planar->size(); ++r) planarArea -= std::abs(SignedArea((*planar)[r]));
    // A little inside the bounds, for what the plane and the ellipsoid differ;
    // should the geodesic area still be off, it is done again more tightly.
    const double maxShift = bounds.maxShiftMetres * 0.999;
    double budget = std::abs(planarArea) * bounds.maxAreaChangePercent / 100 * 0.98;
    for (int attempt = 0;; ++attempt) {
        const std::vector<Node> nodes = Thinned(*planar, bounds.maxVertices, maxShift, budget);
        SimplifiedOutline out;
        std::vector<std::vector<Planar>> kept(rings.size());
        for (std::size_t r = 0; r < rings.size(); ++r) {
            std::vector<PointPair>& ring = out.rings.emplace_back();
            for (const Node& n : nodes) {
                if (!n.alive || std::size_t(n.ring) != r) continue;
                ring.push_back(rings[r][std::size_t(n.index)]);
                kept[r].push_back(n.at);
            }
            out.vertices += int(ring.size());
        }
        out.withinMaxVertices = out.vertices <= bounds.maxVertices;
        const std::optional<double> thinnedArea = PolygonArea(out.rings);
        if (!thinnedArea) return std::nullopt;
        out.areaChangePercent = std::abs(*thinnedArea - *area) / *area * 100;
        if (out.areaChangePercent > bounds.maxAreaChangePercent && budget > 0) {
            budget = attempt < 3 ? budget / 2 : 0.0;
            continue;
        }
        // Each archived vertex's distance to the nearest edge of the thinned outline.
        for (const std::vector<Planar>& ring : *planar) {
            for (const Planar& p : ring) {
                double nearest = std::numeric_limits<double>::infinity();
                for (const std::vector<Planar>& k : kept)
                    for (std::size_t i = 0; i < k.size(); ++i)
                        nearest = std::min(nearest, SegmentDistance(p, k[i], k[(i + 1) % k.size()]));
                out.largestShiftMetres = std::max(out.largestShiftMetres, nearest);
            }
        }
        return out;
    }
}

}  // namespace quenth
