#pragma once
// The base map the program's own map pages draw on, as the settings choose
// it ([basemap]): an MBTiles file on this computer, or an online tile
// service whose tiles are kept in a cache.  The pages see one tile address,
// our own scheme, whatever the source; the browser's scheme handler
// (gui/TileSchemeHandler.h) answers it.
#include "core/SettingsTable.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace quenth {

class Settings;
struct PointPair;

// The scheme of the pages' tile addresses: quenth-tile://base/{z}/{x}/{y}.
inline constexpr char kTileScheme[] = "quenth-tile";
inline constexpr char kTileHost[] = "base";

// Default size limit of the online service's tile cache.
inline constexpr int kDefaultTileCacheMb = static_cast<int>(setting::kBaseMapCacheMb.defaultNumber);

// [basemap] as written, paths resolved and numbers checked.
struct BaseMapSettings {
    QString mbtiles;      // path of the MBTiles file, empty when none
    QString urlTemplate;  // the service's tile address, empty when none
    QString key;          // the service's key: a secret, never shown or logged
    QString attribution;
    int cacheMb = kDefaultTileCacheMb;
    int cacheDays = static_cast<int>(setting::kBaseMapCacheDays.defaultNumber);  // a tile's maximum age
    QString cachePath;  // DefaultTileCachePath(urlTemplate): the service's own
};
BaseMapSettings ReadBaseMapSettings(const Settings& settings);

struct BaseMapSource {
    enum class Kind { None, MbTiles, Online } kind = Kind::None;
    QString tileUrlTemplate;  // what the map's tile layer loads, e.g. "quenth-tile://base/{z}/{x}/{y}"
    QString attribution;      // plain text, shown on the map as the service or file requires
    int minZoom = 0, maxZoom = 18;
    std::optional<QRectF> bounds;  // x = lon, y = lat, when known
    // Why the chosen source could not be used: with kind None, why there is
    // no base map; with Online, the MBTiles file that was passed over.
    QString problem;
};

// The base map of the settings: the MBTiles file when set and usable, else
// the online service when its address is usable, else None.
BaseMapSource ConfiguredBaseMap(const Settings& settings);

// True when the tile address template is one the handler can fill: http or
// https with a plain host, and {z} {x} {y} (or a WMTS request's
// {TileMatrix} {TileCol} {TileRow}).  why, when given, says what is wrong
// without repeating the address (it may hold the key).
bool IsUsableTileTemplate(const QString& urlTemplate, QString* why = nullptr);

// The address of tile z/x/y of the service: the template with the numbers
// and the key (percent-encoded) put in.
QString ServiceTileUrl(const QString& urlTemplate, const QString& key, int z, int x, int y);

// True when the base map has tiles at the point: the MBTiles file, or for
// an online service the tiles its cache holds.
bool BaseMapCovers(const Settings& settings, const BaseMapSource& source, const PointPair& point);

}  // namespace quenth
