#include "geo/EllipsoidOffsets.h"

#include <cmath>

namespace quenth {
namespace {

constexpr double kA2 = kEquatorialAxis * kEquatorialAxis;
constexpr double kB2 = kPolarAxis * kPolarAxis;

// Distance of the ellipse point at latitude phi from the polar axis: the
// radius of the parallel circle.
double AxisDistance(double phi) {
    const double t = std::tan(phi);
    return kA2 / std::sqrt(kB2 * (t * t) + kA2);
}

// Distance of the ellipse point at latitude phi from the equator plane.  At
// the equator 1/tan is infinite and the result is 0, as it should be.
double EquatorDistance(double phi) {
    const double c = 1.0 / std::tan(phi);
    return kB2 / std::sqrt(kA2 * (c * c) + kB2);
}

}  // namespace

double DegreesToRadians(double degrees) { return degrees * 2.0 * kPi / 360.0; }

double ParallelOffset(double lat1, double lon1, double /*lat2*/, double lon2) {
    const double n = AxisDistance(DegreesToRadians(lat1));
    return n * (DegreesToRadians(lon2) - DegreesToRadians(lon1));
}

double MeridianOffset(double lat1, double /*lon1*/, double lat2, double /*lon2*/) {
    const double phi1 = DegreesToRadians(lat1);
    const double phi2 = DegreesToRadians(lat2);
    const double x1 = AxisDistance(phi1), x2 = AxisDistance(phi2);
    const double z1 = EquatorDistance(phi1), z2 = EquatorDistance(phi2);
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + (z2 - z1) * (z2 - z1));
    return z1 >= z2 ? d : -d;
}

}  // namespace quenth
