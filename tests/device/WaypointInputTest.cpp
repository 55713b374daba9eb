// The range rule and the 32-bit value of a typed position, for the values
// that must never reach an undefined conversion.
#include "device/WaypointInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenth {
namespace {

TEST(WaypointInput, RangeIsDecidedOnTheTruncatedProduct) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double degrees;
        std::uint32_t max;
        bool inRange;
    } const cases[] = {
        {0.0, kMaxLongitudeMillionths, true},         {180.0, kMaxLongitudeMillionths, true},
        {180.000001, kMaxLongitudeMillionths, false}, {180.0000009, kMaxLongitudeMillionths, true},
        {90.0, kMaxLatitudeMillionths, true},         {90.000001, kMaxLatitudeMillionths, false},
        {-0.0000001, kMaxLongitudeMillionths, true},  {-0.000001, kMaxLongitudeMillionths, false},
        {-0.5, kMaxLatitudeMillionths, false},        {1e300, kMaxLongitudeMillionths, false},
        {-1e300, kMaxLongitudeMillionths, false},     {inf, kMaxLongitudeMillionths, false},
        {-inf, kMaxLatitudeMillionths, false},        {nan, kMaxLatitudeMillionths, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MillionthsInRange(c.degrees, c.max), c.inRange) << c.degrees;
}

TEST(WaypointInput, TruncatedValueIsDefinedForEveryDouble) {
    EXPECT_EQ(TruncatedMillionths(113.980986), 113980986u);
    EXPECT_EQ(TruncatedMillionths(-0.0000001), 0u);
    EXPECT_EQ(TruncatedMillionths(180.0000009), 180000000u);
    // Out of range values are only remembered, never sent; they just must
    // not be undefined behaviour (the sanitizer build checks that).
    EXPECT_EQ(TruncatedMillionths(-0.5), static_cast<std::uint32_t>(-500000));
    EXPECT_EQ(TruncatedMillionths(std::numeric_limits<double>::quiet_NaN()), 0u);
    (void)TruncatedMillionths(1e300);
    (void)TruncatedMillionths(-std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace quenth
