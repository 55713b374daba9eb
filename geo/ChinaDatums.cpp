/*
 * Moves a position from WGS84 into a shifted map datum and back. Forward composes the shift from
 * closed formulas, chaining WgsToGcj and GcjToBd for Bd09, and Wgs84ToDatum applies it once.
 * DatumToWgs84 has no inverse formula and instead runs Forward repeatedly on a guess. Both entry
 * points return the position unchanged for Wgs84 or outside the box, and no state is kept between
 * calls.
 */
#include "geo/ChinaDatums.h"

#include <cmath>
#include <numbers>

namespace quenth {
namespace {

constexpr double kPi = std::numbers::pi;
// Krasovsky 1940, which the GCJ-02 formula is written on.
constexpr double kA = 6378245.0;
constexpr double kEe = 0.00669342162296594323;
constexpr double kBdPi = kPi * 3000.0 / 180.0;

// Northward shift in metres, from x degrees east of 105 and y degrees north of 35. At x = y = 0
// the sines vanish and -100 remains. The abs keeps the root real west of 105.
double ShiftLat(double x, double y) {
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

// Eastward counterpart of ShiftLat with the same inputs and unit; it gives 300 metres at x = y =
// 0.
double ShiftLon(double x, double y) {
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

PointPair WgsToGcj(PointPair p) {
    double dLat = ShiftLat(p.lon - 105.0, p.lat - 35.0);
    double dLon = ShiftLon(p.lon - 105.0, p.lat - 35.0);
    const double radLat = p.lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1 - kEe * magic * magic;
    const double sqrtMagic = std::sqrt(magic);
    // Metres become degrees here: the latitude shift is divided by the meridian's radius of
    // curvature, the longitude shift by the radius of the parallel. The cosine stays well above
    // zero because callers admit latitudes only up to 55.8271.
    dLat = (dLat * 180.0) / ((kA * (1 - kEe)) / (magic * sqrtMagic) * kPi);
    dLon = (dLon * 180.0) / (kA / sqrtMagic * std::cos(radLat) * kPi);
    return {p.lat + dLat, p.lon + dLon};
}

PointPair GcjToBd(PointPair p) {
    // Works on longitude and latitude as plane polar coordinates: radius and angle get a small
    // ripple, then fixed offsets in degrees are added.
    const double z = std::sqrt(p.lon * p.lon + p.lat * p.lat) + 0.00002 * std::sin(p.lat * kBdPi);
    const double theta = std::atan2(p.lat, p.lon) + 0.000003 * std::cos(p.lon * kBdPi);
    return {z * std::sin(theta) + 0.006, z * std::cos(theta) + 0.0065};
}

PointPair Forward(MapDatum datum, PointPair p) {
    switch (datum) {
    case MapDatum::Wgs84: return p;
    case MapDatum::Gcj02: return WgsToGcj(p);
    case MapDatum::Bd09: return GcjToBd(WgsToGcj(p));
    }
    return p;
}

}  // namespace

// A NaN fails these comparisons, so such a position is passed through unshifted.
bool InChinaOffsetArea(double lat, double lon) {
    return lon >= 72.004 && lon <= 137.8347 && lat >= 0.8293 && lat <= 55.8271;
}

PointPair Wgs84ToDatum(MapDatum datum, PointPair wgs84) {
    if (datum == MapDatum::Wgs84 || !InChinaOffsetArea(wgs84.lat, wgs84.lon)) return wgs84;
    return Forward(datum, wgs84);
}

PointPair DatumToWgs84(MapDatum datum, PointPair shifted) {
    if (datum == MapDatum::Wgs84 || !InChinaOffsetArea(shifted.lat, shifted.lon)) return shifted;
    // The shift changes slowly with position: stepping back by the shift at
    // the last guess converges by a factor of about 10^-5 per step.
    PointPair guess = shifted;
    for (int i = 0; i < 30; ++i) {
        const PointPair there = Forward(datum, guess);
        const double dLat = there.lat - shifted.lat;
        const double dLon = there.lon - shifted.lon;
        guess.lat -= dLat;
        guess.lon -= dLon;
        // The guess has already been corrected when this is tested. 1e-10 degrees is about a
        // hundredth of a millimetre on the ground, and the cap of 30 bounds the loop if that is
        // not reached.
        if (std::abs(dLat) < 1e-10 && std::abs(dLon) < 1e-10) break;
    }
    return guess;
}

}  // namespace quenth
