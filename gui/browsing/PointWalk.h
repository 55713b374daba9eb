#pragma once
// The walk through the points of the record on show: drawing the outline
// graph goes through them all, handing the map its calls stops at the last
// one, and a DXF drawing of them ends past the last.  The points are the
// record's own (Record::BrowsedPoints); what is drawn or written from them
// never depends on where a walk stopped.
#include "records/Record.h"

#include <span>

namespace quenth {

struct PointWalk {
    std::span<const PointPair> points;
    int cursor = 0;  // where the last walk stopped, from 0

    int pointCount() const { return int(points.size()); }
    // A record newly on show: its points, the walk at the first of them.
    void Start(std::span<const PointPair> shown) {
        points = shown;
        cursor = 0;
    }
};

}  // namespace quenth
