#pragma once
// The tiles of an online tile service kept on this computer, so that a map
// shows what it showed before when the service cannot be reached.  Each
// service has a cache file of its own, so that one service is never answered
// with another's tiles.  The cache is an MBTiles file (map/MbTiles.h, GDAL
// and other tools read it like any other: its metadata says the zoom levels
// and bounds of the tiles it holds) with tables of its own beside the
// standard ones: when each tile was fetched and last used, and the bytes of
// all its tiles.  Tiles older than the maximum age are stale: shown when the
// service cannot give them again, replaced when it can.  When the tiles
// outgrow the limit, those used longest ago go first; the limit holds for
// the file, whichever windows and programs write to it.
//
// Like MbTiles, a cache holds its own connection and is used on the thread
// that opened it.
#include <QByteArray>
#include <QString>

#include <memory>

namespace quenth {

// The cache file of the tile service whose address is urlTemplate, one for
// each host, port and path (the query, which may hold the key, is left
// out): $XDG_CACHE_HOME/quenth/tiles/<host>-<hash>.mbtiles, or under
// ~/.cache.  Empty for an empty template.
QString DefaultTileCachePath(const QString& urlTemplate);

// The deepest zoom level the cache keeps: tools reading MBTiles refuse files
// with deeper ones.
inline constexpr int kMaxCachedZoom = 22;

class TileCache {
public:
    // Opens the cache at path, making the file (and its folder) when it is
    // not there.  limitBytes bounds the tiles' bytes.  nullptr and a
    // sentence naming the file when it cannot be opened or is not a cache.
    [[nodiscard]] static std::unique_ptr<TileCache> Open(const QString& path, qint64 limitBytes,
                                                         QString* problem = nullptr);
    ~TileCache();
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    const QString& path() const { return path_; }

    // Tiles fetched longer ago than this are stale; 30 days unless set.
    void SetMaxAgeDays(int days);

    // The tile at z/x/y (XYZ rows), marked as used now; empty when absent.
    // stale, when given, says whether it is older than the maximum age.
    QByteArray Get(int z, int x, int y, bool* stale = nullptr);
    // Keeps an image (PNG, JPEG or WebP; anything else is refused) at z/x/y
    // as fetched now, then drops the least recently used tiles while the
    // file's tiles exceed the limit.  False when it was refused (also deeper
    // than kMaxCachedZoom) or could not be written.
    [[nodiscard]] bool Put(int z, int x, int y, const QByteArray& image);

    int TileCount() const;
    // The bytes of the file's tiles, whoever wrote them.
    qint64 TileBytes() const;

private:
    TileCache(const QString& path, const QString& connection, qint64 limitBytes);
    [[nodiscard]] bool Prepare(QString* problem);
    qint64 NextUse();
    [[nodiscard]] bool DropOldest();
    [[nodiscard]] bool WriteExtent(bool fromAllTiles, int z, int x, int y);

    QString path_;
    QString connection_;
    qint64 limitBytes_;
    qint64 maxAgeMs_;
    qint64 lastUse_ = 0;  // uses are ordered even within one millisecond
};

}  // namespace quenth
