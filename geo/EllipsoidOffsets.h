#pragma once
// Offsets between two positions on the ellipsoid, in metres.  The outline
// graph and the DXF export both place points on a local plane with these, so
// the constants and the order of the arithmetic must stay exactly as they are:
// both drawings depend on the same rounding.
namespace quenth {

inline constexpr double kEquatorialAxis = 6378137.0;  // a, metres
inline constexpr double kPolarAxis = 6356752.0;       // b, metres (cut to whole metres)
inline constexpr double kPi = 3.141592653589793;

// Degrees to radians as d × 2 × π / 360, evaluated left to right.
double DegreesToRadians(double degrees);

// East-west offset of point 2 from point 1 along the parallel of point 1;
// positive when point 2 lies east.  lat2 is not used.  Degrees in, metres out.
double ParallelOffset(double lat1, double lon1, double lat2, double lon2);

// Signed chord between the meridian-ellipse points at the two latitudes:
// positive when point 1 lies at least as far from the equator plane as
// point 2 (in the north: point 2 south of point 1, the way screen y grows).
// The longitudes are not used.  Degrees in, metres out.
double MeridianOffset(double lat1, double lon1, double lat2, double lon2);

}  // namespace quenth
