/*
 * Chooses the map background from the settings and checks that its source can be used.
 * ConfiguredBaseMap tries the MBTiles file first and the online service second, collecting in
 * problem why a source was passed over. Pages get the same internal tile address for both;
 * ServiceTileUrl builds the real service address for one tile. BaseMapCovers looks in the file or
 * the service's cache to see whether a point has tiles.
 */
#include "map/BaseMap.h"

#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "map/MapPage.h"
#include "map/MbTiles.h"
#include "map/TileCache.h"
#include "records/Record.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace quenth {

namespace {

// An XYZ template names {z} {x} {y}; a WMTS KVP request names the same
// numbers {TileMatrix} {TileCol} {TileRow}.
bool HasTilePlaceholders(const QString& t) {
    // One family must be complete: a template that mixes {z} with {TileCol} and {TileRow} is
    // refused.
    const auto all = [&t](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (!t.contains(QLatin1String(n))) return false;
        return true;
    };
    return all({"{z}", "{x}", "{y}"}) || all({"{TileMatrix}", "{TileCol}", "{TileRow}"});
}

QString FillTemplate(QString t, const QString& key, int z, int x, int y) {
    const QString zs = QString::number(z), xs = QString::number(x), ys = QString::number(y);
    t.replace(QLatin1String("{z}"), zs).replace(QLatin1String("{x}"), xs).replace(QLatin1String("{y}"), ys);
    t.replace(QLatin1String("{TileMatrix}"), zs)
        .replace(QLatin1String("{TileCol}"), xs)
        .replace(QLatin1String("{TileRow}"), ys);
    // The key goes in last, so nothing in it can be taken for a tile placeholder. Encoding keeps
    // it a single value: "a&b" becomes "a%26b".
    t.replace(QLatin1String("{key}"), QString::fromLatin1(QUrl::toPercentEncoding(key)));
    return t;
}

// Attributions come from files and settings and are shown as text: markup
// is dropped, not interpreted.
QString PlainText(const QString& text) {
    // Turns "<b>Map</b>  data" into "Map data": the tags go, and simplified then trims the ends
    // and folds runs of white space.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString plain = text;
    plain.remove(tags);
    return plain.simplified();
}

}  // namespace

BaseMapSettings ReadBaseMapSettings(const Settings& settings) {
    BaseMapSettings s;
    s.mbtiles = settings.PathValue(setting::kBaseMapMbTiles.Key());
    s.urlTemplate = setting::kBaseMapUrl.Value(settings).trimmed();
    s.key = setting::kBaseMapKey.Value(settings).trimmed();
    s.attribution = setting::kBaseMapAttribution.Value(settings).trimmed();
    s.cacheMb = setting::kBaseMapCacheMb.Integer(settings);
    s.cacheDays = setting::kBaseMapCacheDays.Integer(settings);
    // Derived from the trimmed template, so stray spaces around the address in the settings do not
    // lead to another cache.
    s.cachePath = DefaultTileCachePath(s.urlTemplate);
    return s;
}

bool IsUsableTileTemplate(const QString& urlTemplate, QString* why) {
    const auto refuse = [why](const QString& what) {
        if (why) *why = what;
        return false;
    };
    if (!HasTilePlaceholders(urlTemplate))
        return refuse(QCoreApplication::translate(
            "quenth::Map", "底图服务地址中应有 {z}、{x}、{y}（或 {TileMatrix}、{TileCol}、{TileRow}）。"));
    // The template is judged with sample values filled in, since the braces of the placeholders
    // are not valid in a strict URL.
    const QUrl url(FillTemplate(urlTemplate, QStringLiteral("k"), 0, 0, 0), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return refuse(QCoreApplication::translate("quenth::Map", "底图服务地址应以 http:// 或 https:// 开头。"));
    // port() is -1 when the address names none; otherwise the host is checked together with its
    // port, as in "host:8080".
    const QString host = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    if (url.host().isEmpty() || !IsPlainMapHost(host) || !url.userInfo().isEmpty())
        return refuse(QCoreApplication::translate("quenth::Map", "底图服务地址中的服务器名无效。"));
    return true;
}

QString ServiceTileUrl(const QString& urlTemplate, const QString& key, int z, int x, int y) {
    return FillTemplate(urlTemplate, key, z, x, y);
}

BaseMapSource ConfiguredBaseMap(const Settings& settings) {
    const BaseMapSettings s = ReadBaseMapSettings(settings);
    BaseMapSource source;
    // Both sources give the page this address, so the service's template and key are not part of
    // tileUrlTemplate.
    const QString tiles =
        QStringLiteral("%1://%2/{z}/{x}/{y}").arg(QLatin1String(kTileScheme), QLatin1String(kTileHost));
    if (!s.mbtiles.isEmpty()) {
        // A file that does not open is not the end: the code goes on to the online service, and
        // problem keeps the reason for the user.
        if (const std::unique_ptr<MbTiles> file = MbTiles::Open(s.mbtiles, &source.problem)) {
            const MbTilesInfo& info = file->info();
            source.kind = BaseMapSource::Kind::MbTiles;
            source.tileUrlTemplate = tiles;
            // An attribution in the settings takes precedence over the file's own; either one
            // loses its markup.
            source.attribution = PlainText(s.attribution.isEmpty() ? info.attribution : s.attribution);
            source.minZoom = info.minZoom;
            source.maxZoom = info.maxZoom;
            source.bounds = info.bounds;
            return source;
        }
    }
    // Without a service the kind stays None; problem is empty if no file was set either.
    if (s.urlTemplate.isEmpty()) return source;
    QString why;
    if (!IsUsableTileTemplate(s.urlTemplate, &why)) {
        // With both sources unusable, the two reasons are joined by a space, the file's first.
        source.problem = source.problem.isEmpty() ? why : source.problem + QLatin1Char(' ') + why;
        return source;
    }
    source.kind = BaseMapSource::Kind::Online;
    source.tileUrlTemplate = tiles;
    source.attribution = PlainText(s.attribution);
    // The fallback names the service's host. The template is filled with an empty key, and only
    // the host is taken from the result.
    if (source.attribution.isEmpty()) source.attribution = QUrl(FillTemplate(s.urlTemplate, QString(), 0, 0, 0)).host();
    return source;
}

bool BaseMapCovers(const Settings& settings, const BaseMapSource& source, const PointPair& point) {
    const BaseMapSettings s = ReadBaseMapSettings(settings);
    QString path;
    if (source.kind == BaseMapSource::Kind::MbTiles)
        path = s.mbtiles;
    else if (source.kind == BaseMapSource::Kind::Online)
        path = s.cachePath;
    // Kind None leaves the path empty and so covers nothing.
    if (path.isEmpty()) return false;
    // The cache is an MBTiles file like any other; one without tiles does not open.
    const std::unique_ptr<MbTiles> file = MbTiles::Open(path);
    return file && file->HasTileAt(point.lon, point.lat);
}

}  // namespace quenth
