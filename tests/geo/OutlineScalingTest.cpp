#include "geo/EllipsoidOffsets.h"
#include "geo/OutlineScaling.h"
#include "records/RecordNaming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenth {
namespace {

// A longitude east of (0, 0) whose parallel offset is the smallest double
// at or above metres: the scale edges are then hit exactly.
double LongitudeAtLeast(double metres) {
    double lon = metres / kEquatorialAxis * 360.0 / (2.0 * kPi) * (1 - 1e-12);
    while (ParallelOffset(0, 0, 0, lon) < metres) lon = std::nextafter(lon, 1.0);
    return lon;
}

TEST(OutlineTest, ScaleEdges) {
    struct Case {
        double metres;
        int scale;
        int x;  // pixel of the far point
    };
    const Case cases[] = {{0.0, 1, 100}, {99.9, 1, 199}, {100.0, 2, 150}, {199.99, 2, 199}, {250.0, 3, 183}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        const PointPair pts[] = {{0, 0}, {0, LongitudeAtLeast(c.metres)}};
        EXPECT_EQ(OutlineScale(pts, 2), c.scale);
        EXPECT_EQ(OutlinePixelOf(pts[0], pts[1], c.scale), (OutlinePixel{c.x, 100}));
    }
    // The meridian counts the same as the parallel.
    const PointPair north[] = {{22.5, 114.0}, {22.5009, 114.0}};  // 99.7 m north
    EXPECT_EQ(OutlineScale(north, 2), 1);
    EXPECT_EQ(OutlinePixelOf(north[0], north[1], 1), (OutlinePixel{100, 0}));  // 0.34 → 0
    const PointPair none[] = {{22.5, 114.0}};
    EXPECT_EQ(OutlineScale(none, 0), 1);
}

TEST(OutlineTest, TruncatesTowardZeroAndSurvivesBrokenNumbers) {
    // 10.5 m west at scale 1: 89.5 → 89; 10.5 m east: 110.5 → 110.
    const PointPair o{0, 0};
    const double west = -LongitudeAtLeast(10.5), east = LongitudeAtLeast(10.5);
    EXPECT_EQ(OutlinePixelOf(o, {0, west}, 1).x, 89);
    EXPECT_EQ(OutlinePixelOf(o, {0, east}, 1).x, 110);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const PointPair broken[] = {{22.5, 114.0}, {nan, 114.0}, {22.5, inf}, {22.5, 1e300}};
    const int scale = OutlineScale(broken, 4);
    EXPECT_GE(scale, 1);
    for (const PointPair& p : broken) OutlinePixelOf(broken[0], p, scale);  // defined results, no trap
}

TEST(SelectedRecordTest, NameAndPathFromTheItemTexts) {
    struct Case {
        RecordKind kind;
        QString number, time, path, name;
    };
    const Case cases[] = {
        {kAreaRecord, "3", "2024-05-01,10:15:30\r", "/w/tmp/A3.tmp", "面_20240501_101530"},
        {kLineRecord, "12", "2021-04-01,07:08:09\r\n", "/w/tmp/L12.tmp", "线_20210401_070809"},
        {kPointRecord, "1", "", "/w/tmp/P1.tmp", "点_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectedRecordPath("/w", c.kind, c.number), c.path);
        EXPECT_EQ(SelectedRecordName(c.kind, c.time), c.name);
    }
}

}  // namespace
}  // namespace quenth
