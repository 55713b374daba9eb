#pragma once
// Plane coordinates of a point record (Gauss-Krüger Y and X in metres of
// Beijing 1954, Xi'an 1980 or CGCS2000, as the record file gives them) to
// latitude and longitude, for the map and the exports.  PROJ does the work.
//
// Y is the easting: zone × 1,000,000 + 500,000 + easting for a Y that carries
// its zone number, 500,000 + easting for one that does not.  Zones 13-23 are
// 6° zones (central meridian zone × 6 − 3), zones 25-45 are 3° zones (central
// meridian zone × 3).  A Y without a zone number needs the central meridian
// from the settings.  X is the northing.
//
// CGCS2000 is taken as WGS84 for the map and the exports: the two differ by a
// few centimetres, far below what either shows.  Beijing 1954 and Xi'an 1980
// sit on their own datums, tens of metres off; only the seven parameters of
// the region put them in the right place, so they are converted only when the
// settings hold those parameters.
#include "records/Record.h"
#include "records/RecordPaths.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace quenth {

class Settings;

// The [plane] group of the settings.
struct PlaneSettings {
    // [plane] central_meridian: degrees east (-180 to 180) of the zone used
    // for a Y without a zone number.
    std::optional<double> centralMeridian;
    // [plane] beijing54_towgs84 and xian80_towgs84: "dx,dy,dz,rx,ry,rz,ds" as
    // PROJ's +towgs84 takes them (metres, arc seconds in the position-vector
    // sense, parts per million); three values are a shift without rotation
    // or scale.
    std::optional<std::array<double, 7>> beijing54ToWgs84;
    std::optional<std::array<double, 7>> xian80ToWgs84;

    // A value that is missing or is not what the key above describes leaves
    // its member empty.
    static PlaneSettings FromSettings(const Settings& settings);
};

// Y and X (metres) of the given coordinate system code (kBeijing54, kXian80,
// kCgcs2000) to latitude and longitude in degrees on WGS84.  Nothing when the
// code is not a plane system, Y or X is not a finite number, the zone number
// of Y is neither 13-23 nor 25-45, a Y without zone number has no central
// meridian in the settings, a Beijing 1954 or Xi'an 1980 point has no datum
// parameters, PROJ gives no position on the globe, or the position lies
// outside the zone's strip (more than half the zone's width and the 0.5° the
// zones overlap from its central meridian; a 6° zone's width for a Y
// without zone number).  Safe from any thread.
[[nodiscard]] std::optional<PointPair> PlaneToWgs84(std::uint32_t system, double y, double x,
                                                    const PlaneSettings& plane);

// Where a plane-coordinate point goes, or why it has no place: the note, in
// the user's words, for whatever PlaneToWgs84 refuses.
struct PlanePlacement {
    std::optional<PointPair> position;
    QString note;  // empty with a position, and for records that are no plane point
};
PlanePlacement PlacePlanePoint(std::uint32_t system, double y, double x, const PlaneSettings& plane);

// The same for a plane-coordinate point record (its mode code is the system,
// its Y and X the coordinates).  No position and no note for areas, lines
// and WGS84 points.
PlanePlacement PlacePlanePoint(const Record& record, const PlaneSettings& plane);

// PlacePlanePoint's position alone.
std::optional<PointPair> PlanePointPosition(const Record& record, const PlaneSettings& plane);

}  // namespace quenth
