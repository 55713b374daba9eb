// Outlines thinned for drone planners, measured again independently: the
// distances by GEOS in UTM (both ways: each thinned vertex from the archived
// outline, each archived vertex from the thinned one), the areas by
// GeographicLib's Planimeter tool.
#include "geo/OutlineSimplify.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <memory>

namespace quenth {
namespace {

constexpr double kLat = 34.75, kLon = 113.62;

// A ring of n vertices round (kLat, kLon) + offset: an ellipse of a × b
// metres with a wobble of the radius, as a hand-walked outline has.
std::vector<PointPair> Wobbly(int n, double a, double b, double wobble, double eastOffset = 0) {
    std::vector<PointPair> ring;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double r = 1 + wobble * std::sin(37 * t) * std::cos(11 * t);
        const double east = eastOffset + a * r * std::cos(t), north = b * r * std::sin(t);
        ring.push_back({kLat + north / 110940.0, kLon + east / (111320.0 * std::cos(kLat * M_PI / 180))});
    }
    return ring;
}

// A saw of teeth 6 m deep along the north side of a 300 m × 100 m strip:
// no tooth can go without moving the outline more than a metre.
std::vector<PointPair> Saw(int teeth) {
    std::vector<PointPair> ring;
    const auto at = [](double east, double north) {
        return PointPair{kLat + north / 110940.0, kLon + east / (111320.0 * std::cos(kLat * M_PI / 180))};
    };
    ring.push_back(at(0, 0));
    ring.push_back(at(300, 0));
    for (int i = 0; i < teeth; ++i) {
        const double east = 300 - 300.0 * i / teeth;
        ring.push_back(at(east, 100));
        ring.push_back(at(east - 150.0 / teeth, 106));
    }
    ring.push_back(at(0, 100));
    return ring;
}

double PlanimeterArea(const std::vector<PointPair>& ring) {
    QProcess p;
    p.start("Planimeter", {"-p", "9"});
    if (!p.waitForStarted()) return NAN;
    for (const PointPair& pt : ring)
        p.write(QByteArray::number(pt.lat, 'g', 17) + ' ' + QByteArray::number(pt.lon, 'g', 17) + '\n');
    p.closeWriteChannel();
    p.waitForFinished(10000);
    const QList<QByteArray> fields = p.readAllStandardOutput().simplified().split(' ');
    return fields.size() < 3 ? NAN : std::abs(fields[2].toDouble());
}

double FieldArea(const std::vector<std::vector<PointPair>>& rings) {
    double area = 0;
    for (std::size_t r = 0; r < rings.size(); ++r) area += (r == 0 ? 1 : -1) * PlanimeterArea(rings[r]);
    return area;
}

// The rings as closed line strings in UTM zone 49N.
std::vector<std::unique_ptr<OGRLineString>> Utm(const std::vector<std::vector<PointPair>>& rings) {
    OGRSpatialReference wgs84, utm;
    wgs84.importFromEPSG(4326);
    utm.importFromEPSG(32649);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&wgs84, &utm));
    std::vector<std::unique_ptr<OGRLineString>> out;
    for (const std::vector<PointPair>& ring : rings) {
        auto line = std::make_unique<OGRLineString>();
        for (const PointPair& p : ring) line->addPoint(p.lon, p.lat);
        line->addPoint(ring.front().lon, ring.front().lat);
        line->transform(t.get());
        out.push_back(std::move(line));
    }
    return out;
}

// The largest distance of a vertex of from to the nearest ring of to.
double LargestDistance(const std::vector<std::vector<PointPair>>& from, const std::vector<std::vector<PointPair>>& to) {
    const auto a = Utm(from), b = Utm(to);
    double largest = 0;
    for (const auto& line : a) {
        for (int i = 0; i < line->getNumPoints(); ++i) {
            const OGRPoint p(line->getX(i), line->getY(i));
            double nearest = INFINITY;
            for (const auto& ring : b) nearest = std::min(nearest, p.Distance(ring.get()));
            largest = std::max(largest, nearest);
        }
    }
    return largest;
}

int Vertices(const std::vector<std::vector<PointPair>>& rings) {
    int n = 0;
    for (const auto& r : rings) n += int(r.size());
    return n;
}

TEST(OutlineSimplifyTest, ThinsAFieldWithAHoleWithinTheBounds) {
    // 1,700 outer vertices and a pond of 300; each ring closed as a file would close it.
    std::vector<std::vector<PointPair>> field{Wobbly(1700, 300, 180, 0.004), Wobbly(300, 30, 20, 0.01, 80)};
    for (auto& ring : field) ring.push_back(ring.front());
    ASSERT_EQ(Vertices(field), 2002);

    const std::optional<SimplifiedOutline> thin = SimplifyOutline(field);
    ASSERT_TRUE(thin);
    ASSERT_EQ(thin->rings.size(), 2u);
    EXPECT_LE(Vertices(thin->rings), 255);
    EXPECT_EQ(thin->vertices, Vertices(thin->rings));
    EXPECT_TRUE(thin->withinMaxVertices);
    EXPECT_GE(thin->rings[1].size(), 3u);  // the pond stays a pond

    EXPECT_LE(LargestDistance(field, thin->rings), 1.0);
    EXPECT_LE(LargestDistance(thin->rings, field), 1.0);
    EXPECT_NEAR(thin->largestShiftMetres, LargestDistance(field, thin->rings), 0.01);
    const double before = FieldArea(field), after = FieldArea(thin->rings);
    ASSERT_TRUE(std::isfinite(before) && std::isfinite(after));
    EXPECT_LE(std::abs(after - before) / before * 100, 0.5);
    EXPECT_NEAR(thin->areaChangePercent, std::abs(after - before) / before * 100, 1e-4);

    // A closer limit is kept too, and a field already under it is left as it is.
    const std::optional<SimplifiedOutline> closer = SimplifyOutline(field, {100, 1.0, 0.5});
    ASSERT_TRUE(closer);
    EXPECT_LE(closer->vertices, 100);
    EXPECT_LE(LargestDistance(field, closer->rings), 1.0);
    const std::optional<SimplifiedOutline> same = SimplifyOutline(thin->rings);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->vertices, thin->vertices);
    EXPECT_EQ(same->areaChangePercent, 0);
}

TEST(OutlineSimplifyTest, StopsAtTheBoundsAboveTheLimit) {
    const std::vector<std::vector<PointPair>> saw{Saw(200)};
    const std::optional<SimplifiedOutline> thin = SimplifyOutline(saw);
    ASSERT_TRUE(thin);
    EXPECT_FALSE(thin->withinMaxVertices);
    EXPECT_GT(thin->vertices, 255);
    EXPECT_LE(LargestDistance(saw, thin->rings), 1.0);
    EXPECT_LE(thin->areaChangePercent, 0.5);
    EXPECT_LE(std::abs(FieldArea(thin->rings) - FieldArea(saw)) / FieldArea(saw) * 100, 0.5);
}

TEST(OutlineSimplifyTest, RefusesWhatCannotBeMeasured) {
    const std::vector<PointPair> crossing{{34.0, 113.0}, {34.001, 113.001}, {34.0, 113.001}, {34.001, 113.0}};
    const std::vector<PointPair> offGlobe{{34.0, 113.0}, {95.0, 113.001}, {34.001, 113.0}};
    for (const auto& rings :
         {std::vector<std::vector<PointPair>>{crossing}, {offGlobe}, {{{34.0, 113.0}, {34.1, 113.0}}}, {}})
        EXPECT_FALSE(SimplifyOutline(rings));
}

}  // namespace
}  // namespace quenth
