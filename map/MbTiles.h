#pragma once
// Base-map tiles in an MBTiles file: an SQLite file with a `metadata` table
// of name/value pairs and a `tiles` table (or view) of images by zoom level,
// column and row, rows counted from the south (TMS).  The program asks for
// tiles as the map does, rows from the north (XYZ); the flip happens here.
//
// A reader holds its own Qt SQL connection, opened read-only, and is used
// on the thread that opened it (the browser asks for tiles on the GUI
// thread).
#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace quenth {

// What an MBTiles file says about itself, with the gaps filled from its tiles.
struct MbTilesInfo {
    QString name;
    QString format;       // "png", "jpg", "webp": as the file says, else of its first tile
    QString attribution;  // as written; may hold HTML
    int minZoom = 0, maxZoom = 0;
    std::optional<QRectF> bounds;  // west, south to east, north in degrees: x = lon, y = lat
};

// "png", "jpg" or "webp" by the image's first bytes; empty for anything else.
QString TileImageFormat(const QByteArray& bytes);
// The MIME type of such a format ("image/png", ...); empty for an unknown one.
QByteArray TileMimeType(const QString& format);

// The deepest zoom level a tile address may have.
inline constexpr int kMaxTileZoom = 24;

// True when z/x/y names a tile of the world: 0 <= z <= kMaxTileZoom and x, y < 2^z.
bool IsTileAddress(int z, int x, int y);

// The XYZ tile at zoom z holding the point (Web Mercator; latitudes beyond
// its reach are clamped to its edge).
struct TileAddress {
    int z = 0, x = 0, y = 0;
};
TileAddress TileOfPoint(double lon, double lat, int z);

// MBTiles counts rows from the south.
inline int TmsRow(int z, int y) { return (1 << z) - 1 - y; }

class MbTiles {
public:
    // Opens the file read-only and checks that it is a base map: the tables,
    // at least one tile, and a first tile that is a PNG, JPEG or WebP image.
    // nullptr and, in problem, one sentence that names the file and what is
    // wrong with it.
    [[nodiscard]] static std::unique_ptr<MbTiles> Open(const QString& path, QString* problem = nullptr);
    ~MbTiles();
    MbTiles(const MbTiles&) = delete;
    MbTiles& operator=(const MbTiles&) = delete;

    const QString& path() const { return path_; }
    const MbTilesInfo& info() const { return info_; }

    // The image at z/x/y (XYZ rows); empty when the file has none there or
    // the address is not a tile's.
    QByteArray Tile(int z, int x, int y) const;

    // True when the file has a tile under the point at any of its zoom levels.
    bool HasTileAt(double lon, double lat) const;

private:
    MbTiles(const QString& path, const QString& connection);

    QString path_;
    QString connection_;
    MbTilesInfo info_;
};

}  // namespace quenth
