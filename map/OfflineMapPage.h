#pragma once
// The page the main window's map area shows when the online map service's
// script does not arrive but a base map on this computer (map/BaseMap.h)
// has the record's place: the record over that base map, drawn by Leaflet
// from the system's package (map/Leaflet.h), marked as the offline map.
#include "map/BaseMap.h"
#include "map/MapMessage.h"
#include "records/Record.h"

#include <QList>
#include <QString>

#include <optional>

namespace quenth {

// The points the map draws for a record, as the online map's calls take
// them (map/SelectionMapCalls.h): an area's or a line's outline, a WGS84
// point's position, a plane point's converted position; none for a plane
// point that could not be converted.
QList<PointPair> SelectionPoints(const Record& record, const std::optional<PointPair>& planePosition = std::nullopt);

// The middle of the points' extent.
PointPair MiddleOf(const QList<PointPair>& points);

// One line under the map: why the online map is not shown.
QString OfflineMapNote(MapScriptFailure failure);

// The record as GeoJSON: an area a polygon, a line a line string, a point a
// point (fewer points than the shape needs give the shape they can).
QByteArray RecordGeoJson(RecordKind kind, const QList<PointPair>& points);

// The whole page, UTF-8 HTML: the base map's tiles, the record filled (an
// area), stroked (a line) or marked (a point), the view fitted to it, the
// mark "离线地图" and the note (map/pages/offline.*, given these as its one
// JSON object).  It loads Leaflet by its files' names, so the browser must be
// given Leaflet's folder (LeafletFolder()) as its file:// base address.
QString OfflineMapPage(const BaseMapSource& base, RecordKind kind, const QList<PointPair>& points, const QString& note);

}  // namespace quenth
