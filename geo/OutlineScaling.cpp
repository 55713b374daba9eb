/*
 * Fits an outline into the graph: OutlineScale finds one scale from the offsets to the first
 * point, and OutlinePixelOf then places each point with it.
 */
#include "geo/OutlineScaling.h"

#include "geo/EllipsoidOffsets.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quenth {
namespace {

// The integer part, saturated: a broken record file (a huge or "nan"
// coordinate) must not make the conversion undefined.
int Truncate(double v) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

}  // namespace

int OutlineScale(const PointPair* points, int count) {
    if (count <= 0) return 1;
    double maxE = 0.0, maxN = 0.0;
    const PointPair& p0 = points[0];
    for (int i = 0; i < count; ++i) {
        const PointPair& p = points[i];
        maxE = std::max(std::abs(ParallelOffset(p0.lat, p0.lon, p.lat, p.lon)), maxE);
        maxN = std::max(std::abs(MeridianOffset(p0.lat, p0.lon, p.lat, p.lon)), maxN);
    }
    // With a largest offset of 250 m, 250 / 100 + 1 = 3.5 gives 3 metres per pixel. The outer max
    // keeps the divisor in OutlinePixelOf from being 0.
    return std::max(Truncate(std::max(maxE, maxN) / 100 + 1), 1);
}

OutlinePixel OutlinePixelOf(const PointPair& origin, const PointPair& p, int scale) {
    return {Truncate(ParallelOffset(origin.lat, origin.lon, p.lat, p.lon) / scale + kOutlineCentre),
            Truncate(MeridianOffset(origin.lat, origin.lon, p.lat, p.lon) / scale + kOutlineCentre)};
}

}  // namespace quenth
