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
#include <memory>

namespace quenth {
namespace {

// Perimeter and (unsigned) area from the Planimeter tool.
std::pair<double, double> Planimeter(const std::vector<PointPair>& ring) {
    QProcess p;
    p.start("Planimeter", {"-p", "9"});
    if (!p.waitForStarted()) return {NAN, NAN};
    for (const PointPair& pt : ring)
        p.write(QByteArray::number(pt.lat, 'g', 17) + ' ' + QByteArray::number(pt.lon, 'g', 17) + '\n');
    p.closeWriteChannel();
    p.waitForFinished(10000);
    const QList<QByteArray> fields = p.readAllStandardOutput().simplified().split(' ');
    if (fields.size() < 3) return {NAN, NAN};
    return {fields[1].toDouble(), std::abs(fields[2].toDouble())};
}

// A rectangle of w × h metres (east × north) at lat, lon, corners counter-clockwise.
std::vector<PointPair> Rectangle(double lat, double lon, double w, double h) {
    const double dLat = h / 110574.0, dLon = w / (111320.0 * std::cos(lat * M_PI / 180.0));
    return {{lat, lon}, {lat, lon + dLon}, {lat + dLat, lon + dLon}, {lat + dLat, lon}};
}

TEST(GeodesicCheckTest, AreasAndPerimetersAgreeWithPlanimeter) {
    std::vector<PointPair> strip = Rectangle(45.0, 125.0, 1000.0, 1.0);  // 1 km × 1 m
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
        EXPECT_NEAR(g->areaSquareMetres, area, 1e-6 * area + 1e-3);
        EXPECT_NEAR(g->lengthMetres, perimeter, 1e-6);
        // The same ring given closed, clockwise, or with a repeated point.
        std::vector<PointPair> other(c.ring.rbegin(), c.ring.rend());
        other.push_back(other.front());
        other.insert(other.begin() + 1, other[1]);
        EXPECT_NEAR(GeodesicArea(other)->areaSquareMetres, g->areaSquareMetres, 1e-6);
    }
}

TEST(GeodesicCheckTest, OutlinesThatCrossThemselvesGetNoArea) {
    const std::vector<PointPair> bowTie = {{30.0, 110.0}, {30.001, 110.001}, {30.001, 110.0}, {30.0, 110.001}};
    const std::optional<GeodesicFigures> g = GeodesicArea(bowTie);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->selfCrossing);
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
    EXPECT_FALSE(PercentDifference(10, 0));
    EXPECT_DOUBLE_EQ(*PercentDifference(101, 100), 1.0);
}

TEST(GeodesicCheckTest, TheDemoStoreAreasAreCloseToTheInstrumentsFigures) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/tmp");
    QDir().mkpath(dir.path() + "/nmea");
    auto image = std::make_unique<StoreImage>();
    const QByteArray store = DemoStore();
    // The store's data pages are the image; its areas carry figures that fit their outlines.
    ASSERT_GE(size_t(store.size()), kFirstImagePage * kPageSize + kImageSize);
    std::memcpy(image->Image(), store.constData() + kFirstImagePage * kPageSize, kImageSize);
    const DecodedRecords d = image->DecodeAllRecords(dir.path(), nullptr);
    ASSERT_GT(d.areas.count, 0);
    for (int n = 1; n <= d.areas.count; ++n) {
        SCOPED_TRACE(n);
        auto detail = std::make_unique<RecordDetail>();
        ASSERT_TRUE(detail->LoadRecordFile(dir.path() + QStringLiteral("/tmp/A%1.tmp").arg(n), kAreaRecord));
        const std::vector<PointPair> outline(detail->points, detail->points + detail->pointCount);
        const std::optional<GeodesicFigures> g = GeodesicArea(outline);
        ASSERT_TRUE(g);
        const double instrument = TextToDouble(detail->areaSquareMetres);
        EXPECT_LT(std::abs(*PercentDifference(instrument, g->areaSquareMetres)), 2.0)
            << instrument << " vs " << g->areaSquareMetres;
    }
}

}  // namespace
}  // namespace quenth
