#include "geo/EllipsoidOffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenth {
namespace {

struct OffsetCase {
    const char* what;
    double lat1, lon1, lat2, lon2;
    double parallel;  // expected ParallelOffset, metres
    double meridian;  // expected MeridianOffset, metres
    double tolerance;
};

TEST(GeodesyTest, OffsetsMatchKnownDistances) {
    const OffsetCase cases[] = {
        {"same point", 22.5, 114.0, 22.5, 114.0, 0.0, 0.0, 1e-9},
        {"0.001 deg east at 22.5", 22.5, 114.0, 22.5, 114.001, 102.896, 0.0, 5e-4},
        {"0.001 deg west at 22.5", 22.5, 114.0, 22.5, 113.999, -102.896, 0.0, 5e-4},
        {"0.001 deg south at 22.5", 22.5, 114.0, 22.499, 114.0, 0.0, 110.737, 5e-4},
        {"0.001 deg north at 22.5", 22.5, 114.0, 22.501, 114.0, 0.0, -110.737, 5e-4},
        // Southern hemisphere: farther from the equator plane is the positive
        // direction, so the outline comes out mirrored north to south.
        {"0.001 deg south at -22.5", -22.5, 114.0, -22.501, 114.0, 0.0, -110.737, 5e-4},
        // At the equator the parallel is the equator itself: a × Δλ.
        {"0.001 deg east at equator", 0.0, 10.0, 0.0, 10.001, 111.3195, 0.0, 5e-4},
        {"0.001 deg north of equator", 0.0, 10.0, 0.001, 10.0, 0.0, -110.574, 5e-3},
        // Longitudes play no part in the meridian offset, lat2 none in the parallel one.
        {"diagonal", 22.5, 114.0, 22.499, 114.001, 102.896, 110.737, 5e-4},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ParallelOffset(c.lat1, c.lon1, c.lat2, c.lon2), c.parallel, c.tolerance);
        EXPECT_NEAR(MeridianOffset(c.lat1, c.lon1, c.lat2, c.lon2), c.meridian, c.tolerance);
    }
}

TEST(GeodesyTest, LatitudeAndItsNegativeGiveMirroredOffsets) {
    for (double lat : {0.5, 22.5, 45.0, 67.0}) {
        SCOPED_TRACE(lat);
        EXPECT_DOUBLE_EQ(ParallelOffset(lat, 1.0, lat, 1.01), ParallelOffset(-lat, 1.0, -lat, 1.01));
        EXPECT_DOUBLE_EQ(MeridianOffset(lat, 0.0, lat + 0.01, 0.0), MeridianOffset(-lat, 0.0, -lat - 0.01, 0.0));
    }
}

// The outline graph's scale example: three corners and the start again.
TEST(GeodesyTest, AreaExtentGivesScaleThree) {
    const double pts[][2] = {
        {22.540691, 113.980986}, {22.541691, 113.980986}, {22.541691, 113.982986}, {22.540691, 113.980986}};
    double maxE = 0.0, maxN = 0.0;
    for (const auto& p : pts) {
        maxE = std::max(std::abs(ParallelOffset(pts[0][0], pts[0][1], p[0], p[1])), maxE);
        maxN = std::max(std::abs(MeridianOffset(pts[0][0], pts[0][1], p[0], p[1])), maxN);
    }
    EXPECT_NEAR(maxE, 205.73, 0.01);
    const int scale = static_cast<int>(std::max(maxE, maxN) / 100 + 1);
    EXPECT_EQ(scale, 3);
    // The pen positions of that example: (100, 63) and (168, 63).
    const double m = MeridianOffset(pts[0][0], pts[0][1], pts[2][0], pts[2][1]);
    const double e = ParallelOffset(pts[0][0], pts[0][1], pts[2][0], pts[2][1]);
    EXPECT_EQ(static_cast<int>(m / scale + 100), 63);
    EXPECT_EQ(static_cast<int>(e / scale + 100), 168);
}

TEST(GeodesyTest, EquatorAndPoleGiveFiniteResults) {
    EXPECT_TRUE(std::isfinite(MeridianOffset(0.0, 0.0, 0.0, 0.0)));
    EXPECT_DOUBLE_EQ(MeridianOffset(0.0, 0.0, 0.0, 0.0), 0.0);
    EXPECT_TRUE(std::isfinite(MeridianOffset(89.999, 0.0, 90.0, 0.0)));
    EXPECT_NEAR(ParallelOffset(90.0, 0.0, 90.0, 1.0), 0.0, 1e-6);
}

}  // namespace
}  // namespace quenth
