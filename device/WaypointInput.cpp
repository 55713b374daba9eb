#include "device/WaypointInput.h"

#include <cmath>

namespace quenth {

bool MillionthsInRange(double degrees, std::uint32_t maxMillionths) {
    const double t = std::trunc(degrees * 1'000'000.0);
    return t >= 0.0 && t <= static_cast<double>(maxMillionths);  // false for NaN
}

std::uint32_t TruncatedMillionths(double degrees) {
    const double t = std::trunc(degrees * 1'000'000.0);
    if (std::isnan(t)) return 0;
    // Clamp first: converting a double outside the integer's range is undefined.
    constexpr double kLimit = 9.2e18;
    const double clamped = t < -kLimit ? -kLimit : (t > kLimit ? kLimit : t);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(clamped));
}

}  // namespace quenth
