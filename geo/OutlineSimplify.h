#pragma once
// An area's outline thinned for drone planners and partners, who take a few
// hundred vertices at most, without moving it further from the archived
// outline than the bounds allow.
#include "records/Record.h"

#include <optional>
#include <vector>

namespace quenth {

// The vertices drone planners accept in one field, over all its rings.
inline constexpr int kDefaultMaxOutlineVertices = 255;

struct OutlineBounds {
    int maxVertices = kDefaultMaxOutlineVertices;  // over all rings, each ring's closing point not counted
    double maxShiftMetres = 1.0;                   // of each archived vertex from the thinned outline
    double maxAreaChangePercent = 0.5;             // of the geodesic area, holes taken off
};

struct SimplifiedOutline {
    // The outer ring first, then the holes; each open (no closing point),
    // each vertex one of the archived ones.
    std::vector<std::vector<PointPair>> rings;
    int vertices = 0;               // over all rings
    double areaChangePercent = 0;   // |thinned − archived| / archived geodesic area × 100
    double largestShiftMetres = 0;  // of an archived vertex from the thinned outline
    bool withinMaxVertices = true;  // false: the bounds stopped it above maxVertices
};

// The rings (outer first, then holes; a closing point repeating the first
// is dropped) with the least important vertices (Visvalingam–Whyatt, by
// area in an azimuthal equidistant projection centred on the field) taken
// out until maxVertices is reached, as long as every archived vertex stays
// within maxShiftMetres of the outline, the geodesic area within
// maxAreaChangePercent, and no ring crosses itself or another.  When the
// bounds stop it first, what is left is kept, above maxVertices.  Nothing
// for an outline that cannot be measured (off the globe, crossing itself,
// a ring of fewer than three vertices).
[[nodiscard]] std::optional<SimplifiedOutline> SimplifyOutline(const std::vector<std::vector<PointPair>>& rings,
                                                               const OutlineBounds& bounds = {});

}  // namespace quenth
