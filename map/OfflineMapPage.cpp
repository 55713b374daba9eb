#include "map/OfflineMapPage.h"

#include "map/Leaflet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace quenth {

namespace {

// %1 style, %2 script, %3 note, %4 the page's values as one JSON object.
// The map code reads only those values; nothing else of the page is built
// from data.
constexpr char kPage[] = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<link rel="stylesheet" href="%1">
<script src="%2"></script>
<style>
html, body {width: 100%; height: 100%; margin: 0;}
body {font-family: "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif; background-color: #f0f0f0;}
#OfflineMap {position: absolute; top: 0; left: 0; right: 0; bottom: 0;}
#OfflineMark {position: absolute; z-index: 1000; top: 8px; right: 8px; padding: 2px 8px; font-size: 13px;
              color: #ffffff; background-color: rgba(160, 60, 18, 0.85); border-radius: 3px;}
#OfflineNote {position: absolute; z-index: 1000; left: 8px; bottom: 22px; max-width: 70%; padding: 2px 6px;
              font-size: 12px; color: #333333; background-color: rgba(255, 255, 255, 0.85); border-radius: 3px;}
</style>
</head>
<body>
<div id="OfflineMap"></div>
<div id="OfflineMark">离线地图</div>
<div id="OfflineNote">%3</div>
<script>
var OfflineMap = null;
(function () {
  var page = %4;
  if (typeof L !== 'object') return;
  var map = L.map('OfflineMap', {minZoom: page.minZoom, maxZoom: page.maxZoom + 2, zoomControl: true});
  map.attributionControl.setPrefix(false);
  var tileOptions = {minZoom: page.minZoom, maxZoom: page.maxZoom + 2, maxNativeZoom: page.maxZoom,
                     attribution: page.attribution.replace(/&/g, '&amp;').replace(/</g, '&lt;')};
  if (page.bounds) tileOptions.bounds = L.latLngBounds([page.bounds[1], page.bounds[0]],
                                                       [page.bounds[3], page.bounds[2]]);
  L.tileLayer(page.tiles, tileOptions).addTo(map);
  var shape = L.geoJSON(page.record, {
    style: {color: '#e0301e', weight: 3, opacity: 0.9, fillColor: '#e0301e', fillOpacity: 0.25},
    pointToLayer: function (feature, at) {
      return L.circleMarker(at, {radius: 7, color: '#ffffff', weight: 2, fillColor: '#e0301e', fillOpacity: 1});
    }
  }).addTo(map);
  var extent = shape.getBounds();
  if (extent.isValid()) map.fitBounds(extent, {padding: [24, 24], maxZoom: page.maxZoom});
  else map.setView([39.915, 116.404], page.minZoom);
  OfflineMap = {map: map, shape: shape};
})();
</script>
</body>
</html>
)";

QJsonArray Position(const PointPair& p) { return {p.lon, p.lat}; }

QString HtmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

QList<PointPair> SelectionPoints(const Record& record, const std::optional<PointPair>& planePosition) {
    QList<PointPair> points;
    const std::span<const PointPair> browsed = record.BrowsedPoints();
    if (record.kind != kPointRecord) {
        points.reserve(qsizetype(browsed.size()));
        for (const PointPair& p : browsed) points.append(p);
    } else if (record.IsWgs84Point()) {
        if (browsed.size() == 1) points.append(browsed[0]);
    } else if (planePosition) {
        points.append(*planePosition);
    }
    return points;
}

PointPair MiddleOf(const QList<PointPair>& points) {
    if (points.isEmpty()) return {};
    double west = points[0].lon, east = west, south = points[0].lat, north = south;
    for (const PointPair& p : points) {
        west = std::min(west, p.lon);
        east = std::max(east, p.lon);
        south = std::min(south, p.lat);
        north = std::max(north, p.lat);
    }
    return {(south + north) / 2, (west + east) / 2};
}

QString OfflineMapNote(MapScriptFailure failure) {
    return ServiceUnreachable(failure)
               ? QStringLiteral("连不上在线地图服务（可能没有网络），这里显示的是本机保存的底图。")
               : QStringLiteral("在线地图服务没有给出地图（密钥或服务出了问题），这里显示的是本机保存的底图。");
}

QByteArray RecordGeoJson(RecordKind kind, const QList<PointPair>& points) {
    QJsonObject geometry;
    if (points.isEmpty()) {
        geometry = {{QStringLiteral("type"), QStringLiteral("GeometryCollection")},
                    {QStringLiteral("geometries"), QJsonArray()}};
    } else if (points.size() == 1) {
        geometry = {{QStringLiteral("type"), QStringLiteral("Point")},
                    {QStringLiteral("coordinates"), Position(points[0])}};
    } else {
        QJsonArray line;
        for (const PointPair& p : points) line.append(Position(p));
        if (kind == kAreaRecord && points.size() >= 3) {
            // A ring ends where it starts.
            const PointPair& first = points.first();
            const PointPair& last = points.last();
            if (first.lat != last.lat || first.lon != last.lon) line.append(Position(first));
            geometry = {{QStringLiteral("type"), QStringLiteral("Polygon")},
                        {QStringLiteral("coordinates"), QJsonArray{line}}};
        } else {
            geometry = {{QStringLiteral("type"), QStringLiteral("LineString")}, {QStringLiteral("coordinates"), line}};
        }
    }
    const QJsonObject feature{{QStringLiteral("type"), QStringLiteral("Feature")},
                              {QStringLiteral("properties"), QJsonObject()},
                              {QStringLiteral("geometry"), geometry}};
    return QJsonDocument(feature).toJson(QJsonDocument::Compact);
}

QString OfflineMapPage(const BaseMapSource& base, RecordKind kind, const QList<PointPair>& points,
                       const QString& note) {
    QJsonObject values{
        {QStringLiteral("tiles"), base.tileUrlTemplate},
        {QStringLiteral("attribution"), base.attribution},
        {QStringLiteral("minZoom"), base.minZoom},
        {QStringLiteral("maxZoom"), base.maxZoom},
        {QStringLiteral("record"), QJsonDocument::fromJson(RecordGeoJson(kind, points)).object()},
    };
    if (base.bounds) {
        const QRectF& b = *base.bounds;
        values.insert(QStringLiteral("bounds"), QJsonArray{b.left(), b.top(), b.right(), b.bottom()});
    }
    // JSON inside a script element: no "<" at all, so that nothing in it can
    // end the element or change how the browser reads it.  "<" occurs only
    // within strings, where \u003c means the same.
    QString json = QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    json.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    return QString::fromUtf8(kPage).arg(LeafletStyleUrl().toString(QUrl::FullyEncoded),
                                        LeafletScriptUrl().toString(QUrl::FullyEncoded), HtmlEscaped(note), json);
}

}  // namespace quenth
