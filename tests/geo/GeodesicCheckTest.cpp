// Geodesic area and perimeter against GeographicLib's own Planimeter tool,
// self-crossing outlines, and the demo store's areas beside the
// instrument's figures.
#include "geo/GeodesicCheck.h"
#include "records/StoreImage.h"
#include "simulator/DemoStore.h"
#include "simulator/InstrumentChoice.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

namespace quenth {
namespace {

// Perimeter and (unsigned) area from the Planimeter tool.
std::pair<double, double> Planimeter(const std::vector<PointPair>& ring) {
    QProcess p;
    p.start("Planimeter", {"-p", "9"});
    if (!p.waitForStarted()) return {NAN, NAN};
    // One "lat lon" line per vertex; 17 significant digits carry a double over without loss, so
    // both sides measure the same ring.
    for (const PointPair& pt : ring)
        p.write(QByteArray::number(pt.lat, 'g', 17) + ' ' + QByteArray::number(pt.lon, 'g', 17) + '\n');
    // Planimeter reads until its input ends, so without this it would keep waiting for more
    // vertices.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    const QList<QByteArray> fields = p.readAllStandardOutput().simplified().split(' ');
    // The fields are vertex count, perimeter and area. Fewer than three means the tool gave no
    // result; the NAN pair then fails any EXPECT_NEAR it reaches.
    if (fields.size() < 3) return {NAN, NAN};
    // The sign of the area only tells which way round the ring runs.
    return {fields[1].toDouble(), std::abs(fields[2].toDouble())};
}

// A rectangle of w × h metres (east × north) at lat, lon, corners counter-clockwise.
std::vector<PointPair> Rectangle(double lat, double lon, double w, double h) {
    // Metres per degree are approximate: 1000 m east at latitude 45 becomes about 0.0127 degrees.
    // That is enough, because the expected figures come from measuring the same ring, not from w ×
    // h. Near a pole the cosine goes to zero and the longitude step grows without bound.
    const double dLat = h / 110574.0, dLon = w / (111320.0 * std::cos(lat * M_PI / 180.0));
    return {{lat, lon}, {lat, lon + dLon}, {lat + dLat, lon + dLon}, {lat + dLat, lon}};
}

TEST(GeodesicCheckTest, AreasAndPerimetersAgreeWithPlanimeter) {
    std::vector<PointPair> strip = Rectangle(45.0, 125.0, 1000.0, 1.0);  // 1 km × 1 m
    // The north edge has a V-shaped notch reaching halfway down, to 30.0005.
    std::vector<PointPair> concave = {{30.0, 110.0},      {30.0, 110.002},    {30.001, 110.002}, {30.001, 110.0015},
                                      {30.0005, 110.001}, {30.001, 110.0005}, {30.001, 110.0}};
    struct Case {
        const char* name;
        std::vector<PointPair> ring;
    } cases[] = {
        {"100 m x 96 m near 34.8 N", Rectangle(34.8, 113.6, 100.0, 96.0)},
        {"1 km square on the equator", Rectangle(0.0, 30.0, 1000.0, 1000.0)},
        {"long thin strip", strip},
        {"concave outline", concave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [perimeter, area] = Planimeter(c.ring);
        ASSERT_TRUE(std::isfinite(area));
        const std::optional<GeodesicFigures> g = GeodesicArea(c.ring);
        ASSERT_TRUE(g);
        EXPECT_FALSE(g->selfCrossing);
        // The relative part covers large rings and the fixed part small ones: for about 9600
        // square metres the allowance is roughly 0.011.
        EXPECT_NEAR(g->areaSquareMetres, area, 1e-6 * area + 1e-3);
        EXPECT_NEAR(g->lengthMetres, perimeter, 1e-6);
        // The same ring given closed, clockwise, or with a repeated point.
        std::vector<PointPair> other(c.ring.rbegin(), c.ring.rend());
        // Corners A B C D, already reversed to D C B A, become D C B A D here and D C C B A D
        // after the insert. Closing point, duplicate and direction must all leave the area
        // unchanged.
        other.push_back(other.front());
        other.insert(other.begin() + 1, other[1]);
        EXPECT_NEAR(GeodesicArea(other)->areaSquareMetres, g->areaSquareMetres, 1e-6);
    }
}

TEST(GeodesicCheckTest, OutlinesThatCrossThemselvesGetNoArea) {
    // The two diagonals cross in the middle, making two lobes that run in opposite directions, so
    // a signed area would nearly cancel out.
    const std::vector<PointPair> bowTie = {{30.0, 110.0}, {30.001, 110.001}, {30.001, 110.0}, {30.0, 110.001}};
    const std::optional<GeodesicFigures> g = GeodesicArea(bowTie);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->selfCrossing);
    // Zero stands for "no area" here and has to be read together with selfCrossing; the length is
    // still given.
    EXPECT_EQ(g->areaSquareMetres, 0.0);
    EXPECT_GT(g->lengthMetres, 0.0);
    // A vertex touching another edge counts too; a plain square does not.
    EXPECT_TRUE(RingCrossesItself({{0, 0}, {0, 2}, {2, 2}, {1, 0}, {2, -1}, {0, -1}, {1, 0}}));
    EXPECT_FALSE(RingCrossesItself(Rectangle(10, 10, 50, 50)));
    // Too few points, or points off the globe: nothing to say.
    EXPECT_FALSE(GeodesicArea({{30, 110}, {30.001, 110}, {30, 110}}));
    EXPECT_FALSE(GeodesicArea({{30, 110}, {95, 110}, {30, 111}}));
    EXPECT_FALSE(GeodesicArea({{30, 110}, {NAN, 110}, {30, 111}}));
    EXPECT_FALSE(GeodesicLength({{30, 110}}));
    // The second argument is the base, so a zero there yields no value, and 101 against 100 is
    // exactly 1 percent.
    EXPECT_FALSE(PercentDifference(10, 0));
    EXPECT_DOUBLE_EQ(*PercentDifference(101, 100), 1.0);
}

// The same outlines moved onto the 180° meridian, and rings round a pole:
// measured as anywhere else, and crossing themselves only when they do.
TEST(GeodesicCheckTest, OutlinesAcrossTheMeridianAndRoundAPoleAreMeasuredWhole) {
    const std::vector<PointPair> concave = {{30.0, 110.0},      {30.0, 110.002},    {30.001, 110.002},
                                            {30.001, 110.0015}, {30.0005, 110.001}, {30.001, 110.0005},
                                            {30.001, 110.0}};
    const std::vector<PointPair> bowTie = {{30.0, 110.0}, {30.001, 110.001}, {30.001, 110.0}, {30.0, 110.001}};
    // Onto the meridian by shifting every longitude alike, written in -180..180.
    const auto across = [](std::vector<PointPair> ring, double shift) {
        // With a shift of 69.999, longitude 110.002 becomes 180.001 and is written as -179.999,
        // while 110.0005 stays at 179.9995. Latitudes are untouched, so the shape and its area are
        // those of the original.
        for (PointPair& p : ring) p.lon = std::remainder(p.lon + shift, 360.0);
        return ring;
    };
    const auto round = [](double lat, const std::vector<int>& order) {
        std::vector<PointPair> ring;
        // Eight vertices 45 degrees apart, from -170 to 145; the closing step from 145 back to
        // -170 is the one over the 180 meridian. The order list sets the direction and can swap
        // vertices to force a crossing.
        for (int i : order) ring.push_back({lat, -170.0 + 45.0 * i});
        return ring;
    };
    struct Case {
        const char* name;
        std::vector<PointPair> ring, reference;  // reference: the same shape away from the meridian
        bool crossing;
    } cases[] = {
        {"rectangle across", across(Rectangle(-16.5, 110.0, 200.0, 100.0), 69.9991),
         Rectangle(-16.5, 110.0, 200.0, 100.0), false},
        {"concave outline across", across(concave, 69.999), concave, false},
        {"concave outline, one vertex on 180", across(concave, 69.9985), concave, false},
        {"bow tie across", across(bowTie, 69.9995), bowTie, true},
        {"round the north pole", round(89.9, {0, 1, 2, 3, 4, 5, 6, 7}), {}, false},
        {"round the south pole, clockwise", round(-89.5, {7, 6, 5, 4, 3, 2, 1, 0}), {}, false},
        {"round the north pole, two vertices swapped", round(89.9, {0, 1, 3, 2, 4, 5, 6, 7}), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<GeodesicFigures> g = GeodesicArea(c.ring);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->selfCrossing, c.crossing);
        // The flag in the figures and the separate check must agree.
        EXPECT_EQ(RingCrossesItself(c.ring), c.crossing);
        const auto [perimeter, area] = Planimeter(c.ring);
        EXPECT_NEAR(g->lengthMetres, perimeter, 1e-6);
        // A crossing ring reports zero area, so only its perimeter can be compared with the tool.
        if (c.crossing) continue;
        EXPECT_NEAR(g->areaSquareMetres, area, 1e-6 * area);
        // The pole rings have no counterpart elsewhere and leave the reference empty.
        if (!c.reference.empty()) {
            EXPECT_NEAR(g->areaSquareMetres, GeodesicArea(c.reference)->areaSquareMetres, 1e-6 * area);
        }
    }
    // Unwrapped, the steps between neighbours stay small.
    const std::vector<PointPair> unwrapped = UnwrappedLongitudes({{0, 179.5}, {0, -179.5}, {0, -178.0}, {0, 179.0}});
    // The first longitude is kept and each later one takes the turn nearest its predecessor:
    // -179.5 becomes 180.5 and -178 becomes 182, while 179 is already within half a turn of 182.
    // Results may therefore lie beyond 180.
    const double lons[] = {179.5, 180.5, 182.0, 179.0};
    for (size_t i = 0; i < unwrapped.size(); ++i) EXPECT_DOUBLE_EQ(unwrapped[i].lon, lons[i]) << i;
}

// The first vertex that cannot be measured, counted from 1 in the one
// message every consumer gives.
TEST(GeodesicCheckTest, UnmeasurableVerticesAreNamedWithWhy) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const PointPair good{30.0, 110.0};
    struct Case {
        std::vector<PointPair> points;
        // Counted from 0, unlike the message; no value means that every vertex can be measured.
        // The limits themselves, ±90 and ±180, are allowed, and of several bad vertices the
        // earliest is named.
        std::optional<size_t> index;
        const char* why;
    } cases[] = {
        {{good, {90.0, 180.0}, {-90.0, -180.0}}, {}, ""},
        {{good, good, {95.0, 110.0}, {nan, 110.0}}, 2, "纬度 95 超出 ±90°"},
        {{good, {30.0, -180.25}}, 1, "经度 -180.25 超出 ±180°"},
        {{{30.0, nan}, {95.0, 110.0}}, 0, "坐标不是数字"},
        {{good, good, good, {inf, 110.0}}, 3, "坐标为无穷大"},
        {{good, {30.0, -inf}}, 1, "坐标为无穷大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<UnmeasurableVertex> bad = FirstUnmeasurableVertex(c.points);
        // Must stop the test on a mismatch, since both optionals are dereferenced below.
        ASSERT_EQ(bad.has_value(), c.index.has_value());
        if (!bad) continue;
        EXPECT_EQ(bad->index, *c.index);
        // The comma between date and time in the record's text comes out as a space.
        EXPECT_EQ(UnmeasurableVertexMessage(kAreaRecord, "A1", "2024-05-01,10:15:30", *bad),
                  QStringLiteral("面记录 A1（2024-05-01 10:15:30）的第 %1 个点无法量算：%2。")
                      .arg(*c.index + 1)
                      .arg(QString::fromUtf8(c.why)));
    }
    // An empty name leaves no gap before the bracket, and index 4 is reported as the fifth point.
    EXPECT_EQ(UnmeasurableVertexMessage(kLineRecord, "", "2024-05-01 10:15:30", {4, VertexFault::NotANumber, {}}),
              QStringLiteral("线记录（2024-05-01 10:15:30）的第 5 个点无法量算：坐标不是数字。"));
}

TEST(GeodesicCheckTest, TheDemoStoreAreasAreCloseToTheInstrumentsFigures) {
    QTemporaryDir dir;
    // Both folders are made before decoding; the decoded area records are read back from tmp.
    QDir().mkpath(dir.path() + "/tmp");
    QDir().mkpath(dir.path() + "/nmea");
    auto image = std::make_unique<StoreImage>();
    const QByteArray store = DemoStore();
    // The store's data pages are the image; its areas carry figures that fit their outlines.
    ASSERT_GE(size_t(store.size()), kFirstImagePage * kPageSize + kImageSize);
    // Skips the pages ahead of the image; the size check above keeps this copy inside the store.
    std::memcpy(image->Image(), store.constData() + kFirstImagePage * kPageSize, kImageSize);
    const DecodedRecords d = image->DecodeAllRecords(dir.path(), nullptr);
    ASSERT_GT(d.areas.count, 0);
    // Record files are numbered from 1, so the last one is A followed by the count itself.
    for (int n = 1; n <= d.areas.count; ++n) {
        SCOPED_TRACE(n);
        const std::optional<Record> read =
            ReadRecordFile(dir.path() + QStringLiteral("/tmp/A%1.tmp").arg(n), kAreaRecord);
        ASSERT_TRUE(read);
        // The span does not own its points; they are copied into a vector for GeodesicArea.
        const std::span<const PointPair> points = read->BrowsedPoints();
        const std::vector<PointPair> outline(points.begin(), points.end());
        const std::optional<GeodesicFigures> g = GeodesicArea(outline);
        ASSERT_TRUE(g);
        const double instrument = TextToDouble(read->Text(RecordField::AreaSquareMetres));
        // The geodesic area is the base: against 1000 square metres, an instrument figure of 1015
        // differs by 1.5 percent and passes, while 1021 fails.
        EXPECT_LT(std::abs(*PercentDifference(instrument, g->areaSquareMetres)), 2.0)
            << instrument << " vs " << g->areaSquareMetres;
    }
}

}  // namespace
}  // namespace quenth
