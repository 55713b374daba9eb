#pragma once
// The tiles of an online tile service kept on this computer, so that a map
// shows what it showed before when the service cannot be reached.  The cache
// is an MBTiles file (map/MbTiles.h reads it like any other) with one table
// of its own beside the standard ones: when each tile was last used.  When
// the tiles outgrow the limit, those used longest ago go first.
//
// Like MbTiles, a cache holds its own connection and is used on the thread
// that opened it.
#include <QByteArray>
#include <QString>

#include <memory>

namespace quenth {

// The cache's file: $XDG_CACHE_HOME/quenth/tiles.mbtiles, or
// ~/.cache/quenth/tiles.mbtiles.
QString DefaultTileCachePath();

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

    // The tile at z/x/y (XYZ rows), marked as used now; empty when absent.
    QByteArray Get(int z, int x, int y);
    // Keeps an image (PNG, JPEG or WebP; anything else is refused) at z/x/y,
    // then drops the least recently used tiles while the tiles exceed the
    // limit.  False when it was refused or could not be written.
    [[nodiscard]] bool Put(int z, int x, int y, const QByteArray& image);

    int TileCount() const;
    qint64 TileBytes() const { return bytes_; }

private:
    TileCache(const QString& path, const QString& connection, qint64 limitBytes);
    [[nodiscard]] bool Prepare(QString* problem);
    qint64 NextUse();
    void DropOldest();

    QString path_;
    QString connection_;
    qint64 limitBytes_;
    qint64 bytes_ = 0;
    qint64 lastUse_ = 0;  // uses are ordered even within one millisecond
};

}  // namespace quenth
