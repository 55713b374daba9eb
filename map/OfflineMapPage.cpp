/*
 * Turns a record and a base map into the HTML page shown in place of the online map.
 * SelectionPoints picks the coordinates to draw, RecordGeoJson shapes them, and OfflineMapPage
 * packs the result with the tile source and the note into one JSON object for the page template.
 * MiddleOf and OfflineMapNote stand apart: they give a centre for the points and the text to pass
 * as the note.
 */
#include "map/OfflineMapPage.h"

#include "map/PageFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>

namespace quenth {

namespace {

// GeoJSON puts longitude first, the reverse of the latitude-first order in which MiddleOf fills a
// PointPair.
QJsonArray Position(const PointPair& p) { return {p.lon, p.lat}; }

}  // namespace

// planePosition matters only for a point record that is not WGS84. A WGS84 point is drawn only
// when it has exactly one browsed point; otherwise the list stays empty.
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

// Takes the centre of the bounding box, not the mean, so crowded vertices do not pull it:
// longitudes 0, 1 and 10 give 5. An empty list gives a default PointPair.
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
               ? QCoreApplication::translate("quenth::Map",
                                             "连不上在线地图服务（可能没有网络），这里显示的是本机保存的底图。")
               : QCoreApplication::translate(
                     "quenth::Map", "在线地图服务没有给出地图（密钥或服务出了问题），这里显示的是本机保存的底图。");
}

QByteArray RecordGeoJson(RecordKind kind, const QList<PointPair>& points) {
    QJsonObject geometry;
    // The number of points is looked at before the kind: none gives an empty collection, which is
    // still valid GeoJSON, and one gives a Point even for an area. An area of two points falls
    // through to a LineString.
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
            // Three distinct corners become four positions; an outline already closed is left
            // alone, so its first corner is not doubled.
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
    // The GeoJSON is parsed back into an object so that it nests in the page's data as JSON, not
    // as a quoted string.
    QJsonObject values{
        {QStringLiteral("tiles"), base.tileUrlTemplate},
        {QStringLiteral("attribution"), base.attribution},
        {QStringLiteral("minZoom"), base.minZoom},
        {QStringLiteral("maxZoom"), base.maxZoom},
        {QStringLiteral("record"), QJsonDocument::fromJson(RecordGeoJson(kind, points)).object()},
        {QStringLiteral("note"), note},
        {QStringLiteral("mark"), QCoreApplication::translate("quenth::OfflineMapPage", "离线地图")},
    };
    // Without bounds the key is left out altogether, not set to null.
    if (base.bounds) {
        const QRectF& b = *base.bounds;
        values.insert(QStringLiteral("bounds"), QJsonArray{b.left(), b.top(), b.right(), b.bottom()});
    }
    return PageWithData(QStringLiteral("offline.html"), values);
}

}  // namespace quenth
