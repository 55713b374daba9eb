#pragma once
// Placement of a record's points in the outline graph: metres from the first
// point, one scale for both axes so the outline keeps its shape, and the
// graph's centre (100, 100) for the first point.
#include "records/Record.h"

namespace quenth {

inline constexpr int kOutlineSize = 200;    // the square, in pixels
inline constexpr int kOutlineCentre = 100;  // where the first point lands

struct OutlinePixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const OutlinePixel&, const OutlinePixel&) = default;
};

// Metres per pixel: the integer part of (largest east or meridian offset of
// any point from points[0]) / 100 + 1, so the farthest point stays within
// 100 pixels of the centre.  At least 1; 1 for no points.
int OutlineScale(const PointPair* points, int count);

// Pixel of p for an outline starting at origin, each coordinate truncated
// toward zero; y grows southward in the northern hemisphere.
OutlinePixel OutlinePixelOf(const PointPair& origin, const PointPair& p, int scale);

}  // namespace quenth
