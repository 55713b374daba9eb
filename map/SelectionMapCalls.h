#pragma once
// The map page calls that draw a selected record: the map is reset, then an
// area or a line is drawn as a polyline through its points, a WGS84 point
// as a polyline of one point.  A plane-coordinate point is drawn the same way
// at the position it was converted to; one that could not be converted
// leaves the map reset and empty.
#include "map/ScriptText.h"
#include "records/Record.h"

#include <optional>

namespace quenth {

// RuvoMap_Rst; then for areas and lines RuvoMap_PopPoints(lat, lon) for
// each of its BrowsedPoints in order and RuvoMap_Stack2PolyLine; for a WGS84
// point (IsWgs84Point) with its one point the same; for any other point the same with
// planePosition when it is given, otherwise nothing more.  Coordinates are
// written "%f" (six decimals, full stop).
QList<ScriptCall> SelectionMapCalls(const Record& record, const std::optional<PointPair>& planePosition = std::nullopt);

// The same calls as one script, BatchedCallScript(SelectionMapCalls(...))
// to the character, written directly (a click on a large area hands it
// over within a frame); with the number of calls in it.
struct SelectionScript {
    QString text;
    qsizetype calls = 0;
};
SelectionScript SelectionMapScript(const Record& record, const std::optional<PointPair>& planePosition = std::nullopt);

}  // namespace quenth
