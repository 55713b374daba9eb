#include "map/TileCache.h"

#include "core/SettingsTable.h"
#include "map/MbTiles.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace quenth {

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;

// Qt finds connections by name, so each cache needs a name of its own. The atomic counter keeps
// names distinct even when caches are opened on several threads at once.
QString NewConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("quenth-tile-cache-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The standard tables, and what the cache adds: when each tile was fetched
// and last used, and the bytes of all tiles, kept by the file itself so that
// every window and program writing to it counts against one limit.  A tool
// that knows MBTiles only reads the first two.  The zoom levels and bounds
// of the metadata are written from the tiles.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS metadata (name TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER NOT NULL, tile_column INTEGER NOT NULL, "
    "tile_row INTEGER NOT NULL, tile_data BLOB NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS tile_index ON tiles (zoom_level, tile_column, tile_row)",
    "CREATE TABLE IF NOT EXISTS quenth_tile_use (zoom_level INTEGER NOT NULL, tile_column INTEGER NOT NULL, "
    "tile_row INTEGER NOT NULL, last_used INTEGER NOT NULL, fetched INTEGER NOT NULL DEFAULT 0, "
    "PRIMARY KEY (zoom_level, tile_column, tile_row))",
    "CREATE INDEX IF NOT EXISTS quenth_tile_use_order ON quenth_tile_use (last_used)",
    "CREATE TABLE IF NOT EXISTS quenth_tile_bytes (total INTEGER NOT NULL)",
    "CREATE TRIGGER IF NOT EXISTS quenth_tile_added AFTER INSERT ON tiles BEGIN "
    "UPDATE quenth_tile_bytes SET total = total + LENGTH(NEW.tile_data); END",
    "CREATE TRIGGER IF NOT EXISTS quenth_tile_changed AFTER UPDATE OF tile_data ON tiles BEGIN "
    "UPDATE quenth_tile_bytes SET total = total - LENGTH(OLD.tile_data) + LENGTH(NEW.tile_data); END",
    "CREATE TRIGGER IF NOT EXISTS quenth_tile_removed AFTER DELETE ON tiles BEGIN "
    "UPDATE quenth_tile_bytes SET total = total - LENGTH(OLD.tile_data); END",
    "INSERT OR IGNORE INTO metadata (name, value) VALUES ('name', 'quenth tile cache'), ('type', 'baselayer'), "
    "('version', '1'), ('description', 'Tiles of an online service kept by quenth'), ('format', 'png')",
};

// Tiles deeper than the cache keeps (an earlier cache kept them), and the
// use times of tiles another tool put in without one: those count as the
// oldest, and as stale.
constexpr const char* kRepair[] = {
    "DELETE FROM tiles WHERE zoom_level > %1",
    "DELETE FROM quenth_tile_use WHERE zoom_level > %1",
    ("INSERT OR IGNORE INTO quenth_tile_use (zoom_level, tile_column, tile_row, last_used, fetched) "
     "SELECT zoom_level, tile_column, tile_row, 0, 0 FROM tiles"),
    // Counted once from the tiles: a tool that replaced tiles without
    // the triggers seeing it leaves the total wrong until then.
    "DELETE FROM quenth_tile_bytes",
    "INSERT INTO quenth_tile_bytes SELECT COALESCE(SUM(LENGTH(tile_data)), 0) FROM tiles",
};

// West, south, east, north in degrees.
struct Extent {
    double west, south, east, north;
    void Add(const Extent& e) {
        west = std::min(west, e.west);
        south = std::min(south, e.south);
        east = std::max(east, e.east);
        north = std::max(north, e.north);
    }
};

double LatitudeOfRow(double xyzRow, double n) {
    return std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * xyzRow / n))) * 180.0 / std::numbers::pi;
}

// The extent of tiles from column x0 to x1 and TMS row r0 to r1 at zoom z.
Extent TilesExtent(int z, int x0, int x1, int r0, int r1) {
    const double n = std::ldexp(1.0, z);
    return {x0 / n * 360.0 - 180.0, LatitudeOfRow(n - r0, n), (x1 + 1) / n * 360.0 - 180.0,
            LatitudeOfRow(n - 1 - r1, n)};
}

std::optional<Extent> ParseBounds(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i])) return std::nullopt;
    }
    return Extent{v[0], v[1], v[2], v[3]};
}

QString BoundsText(const Extent& e) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(e.west, 0, 'f', 8)
        .arg(e.south, 0, 'f', 8)
        .arg(e.east, 0, 'f', 8)
        .arg(e.north, 0, 'f', 8);
}

// BEGIN IMMEDIATE: the write lock is taken before the first read, so that
// what is read (the bytes, the bounds) holds until the commit however many
// others write to the file.  Rolled back unless committed.
class WriteTransaction {
public:
    explicit WriteTransaction(const QSqlDatabase& db) : db_(db) {
        open_ = QSqlQuery(db_).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~WriteTransaction() {
        if (open_) QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    bool open() const { return open_; }
    [[nodiscard]] bool Commit() {
        if (!open_ || !QSqlQuery(db_).exec(QStringLiteral("COMMIT"))) return false;
        open_ = false;
        return true;
    }

private:
    QSqlDatabase db_;
    bool open_ = false;
};

}  // namespace

QString DefaultTileCachePath(const QString& urlTemplate) {
    if (urlTemplate.trimmed().isEmpty()) return {};
    const QUrl url(urlTemplate.trimmed());
    const QString host = url.host().toLower();
    const QString service = url.port() < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(url.port());
    const QByteArray hash =
        QCryptographicHash::hash((service + url.path(QUrl::FullyEncoded)).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    static const QRegularExpression unsafe(QStringLiteral("[^a-z0-9.-]"));
    QString name = service;
    name.replace(unsafe, QStringLiteral("_"));
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
    return QStringLiteral("%1/quenth/tiles/%2-%3.mbtiles").arg(base, name.left(64), QString::fromLatin1(hash));
}

TileCache::TileCache(const QString& path, const QString& connection, qint64 limitBytes)
    : path_(path),
      connection_(connection),
      limitBytes_(limitBytes),
      maxAgeMs_(qint64(setting::kBaseMapCacheDays.defaultNumber) * kDayMs) {}

TileCache::~TileCache() {
    {
        // The handle lives in an inner block because removeDatabase wants no copy of it left.
        // Passing false avoids reopening the connection just to close it, and the handle is
        // invalid when Prepare failed before adding it.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<TileCache> TileCache::Open(const QString& path, qint64 limitBytes, QString* problem) {
    // The constructor is private, so std::make_unique cannot reach it. When Prepare fails, the
    // destructor still removes the connection.
    std::unique_ptr<TileCache> cache(new TileCache(path, NewConnectionName(), limitBytes));
    if (!cache->Prepare(problem)) return nullptr;
    return cache;
}

void TileCache::SetMaxAgeDays(int days) { maxAgeMs_ = qint64(days) * kDayMs; }

bool TileCache::Prepare(QString* problem) {
    const auto fail = [&](const QString& what) {
        if (problem) *problem = what.arg(path_);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return fail(QCoreApplication::translate("quenth::Map", "无法创建瓦片缓存 %1 所在的文件夹。"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) return fail(QCoreApplication::translate("quenth::Map", "瓦片缓存 %1 无法打开。"));
    QSqlQuery query(db);
    // A new file shrinks again after tiles are dropped; write-ahead logging
    // keeps the many small writes of a map's tiles cheap.
    query.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        return fail(QCoreApplication::translate("quenth::Map", "瓦片缓存 %1 不是 SQLite 数据库，或者已损坏。"));
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    const QString unwritable =
        QCoreApplication::translate("quenth::Map", "瓦片缓存 %1 无法写入，或者不是本程序的瓦片缓存。");
    {
        WriteTransaction transaction(db);
        if (!transaction.open()) return fail(unwritable);
        for (const char* statement : kSchema) {
            if (!query.exec(QString::fromLatin1(statement))) return fail(unwritable);
        }
        // A cache of an earlier version has no fetch times: its tiles are stale.
        if (!query.exec(QStringLiteral("SELECT fetched FROM quenth_tile_use LIMIT 0")) &&
            !query.exec(QStringLiteral("ALTER TABLE quenth_tile_use ADD COLUMN fetched INTEGER NOT NULL DEFAULT 0")))
            return fail(unwritable);
        for (const char* statement : kRepair) {
            if (!query.exec(QString::fromLatin1(statement).arg(kMaxCachedZoom)))
                return fail(QCoreApplication::translate("quenth::Map", "瓦片缓存 %1 已损坏。"));
        }
        if (!DropOldest() || !WriteExtent(true, 0, 0, 0) || !transaction.Commit())
            return fail(QCoreApplication::translate("quenth::Map", "瓦片缓存 %1 已损坏。"));
    }
    if (query.exec(QStringLiteral("SELECT COALESCE(MAX(last_used), 0) FROM quenth_tile_use")) && query.next())
        lastUse_ = query.value(0).toLongLong();
    return true;
}

qint64 TileCache::NextUse() {
    // With lastUse_ at 1000 and the clock also at 1000 the result is 1001; if the clock then falls
    // back to 900, the next is 1002.
    lastUse_ = std::max(QDateTime::currentMSecsSinceEpoch(), lastUse_ + 1);
    return lastUse_;
}

QByteArray TileCache::Get(int z, int x, int y, bool* stale) {
    if (stale) *stale = false;
    if (!IsTileAddress(z, x, y)) return {};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT t.tile_data, COALESCE(u.fetched, 0) FROM tiles t LEFT JOIN quenth_tile_use u "
                       "USING (zoom_level, tile_column, tile_row) "
                       "WHERE t.zoom_level = ? AND t.tile_column = ? AND t.tile_row = ?"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(TmsRow(z, y));
    if (!query.exec() || !query.next()) return {};
    const QByteArray image = query.value(0).toByteArray();
    if (stale) *stale = QDateTime::currentMSecsSinceEpoch() - query.value(1).toLongLong() > maxAgeMs_;
    query.finish();
    QSqlQuery use(db);
    use.prepare(
        QStringLiteral("INSERT INTO quenth_tile_use (zoom_level, tile_column, tile_row, last_used) VALUES (?, ?, ?, ?) "
                       "ON CONFLICT (zoom_level, tile_column, tile_row) DO UPDATE SET last_used = excluded.last_used"));
    use.addBindValue(z);
    use.addBindValue(x);
    use.addBindValue(TmsRow(z, y));
    use.addBindValue(NextUse());
    use.exec();
    return image;
}

bool TileCache::Put(int z, int x, int y, const QByteArray& image) {
    if (!IsTileAddress(z, x, y) || z > kMaxCachedZoom || TileImageFormat(image).isEmpty()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const int row = TmsRow(z, y);
    WriteTransaction transaction(db);
    if (!transaction.open()) return false;
    QSqlQuery query(db);
    // An update, not a replacement, so that the file's count of bytes sees
    // the old tile go.
    query.prepare(
        QStringLiteral("INSERT INTO tiles VALUES (?, ?, ?, ?) ON CONFLICT (zoom_level, tile_column, tile_row) "
                       "DO UPDATE SET tile_data = excluded.tile_data"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(row);
    query.addBindValue(image);
    bool ok = query.exec();
    const qint64 now = NextUse();
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO quenth_tile_use VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(row);
    query.addBindValue(now);
    query.addBindValue(now);
    ok = ok && query.exec();
    // The file says which kind of image its tiles are: the last one kept.
    query.prepare(QStringLiteral("UPDATE metadata SET value = ? WHERE name = 'format'"));
    query.addBindValue(TileImageFormat(image));
    ok = ok && query.exec();
    return ok && WriteExtent(false, z, x, row) && DropOldest() && transaction.Commit();
}

// Within the caller's write transaction.
bool TileCache::DropOldest() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery total(db);
    if (!total.exec(QStringLiteral("SELECT total FROM quenth_tile_bytes")) || !total.next()) return false;
    qint64 bytes = total.value(0).toLongLong();
    total.finish();
    if (bytes <= limitBytes_) return true;
    QSqlQuery oldest(db);
    if (!oldest.exec(
            QStringLiteral("SELECT u.zoom_level, u.tile_column, u.tile_row, LENGTH(t.tile_data) FROM quenth_tile_use u "
                           "JOIN tiles t USING (zoom_level, tile_column, tile_row) ORDER BY u.last_used")))
        return false;
    struct Dropped {
        int z, x, row;
    };
    QList<Dropped> dropped;
    while (bytes > limitBytes_ && oldest.next()) {
        dropped.append({oldest.value(0).toInt(), oldest.value(1).toInt(), oldest.value(2).toInt()});
        bytes -= oldest.value(3).toLongLong();
    }
    oldest.finish();
    QSqlQuery remove(db);
    for (const char* table : {"tiles", "quenth_tile_use"}) {
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?")
                           .arg(QLatin1String(table)));
        for (const Dropped& d : dropped) {
            remove.bindValue(0, d.z);
            remove.bindValue(1, d.x);
            remove.bindValue(2, d.row);
            if (!remove.exec()) return false;
        }
    }
    // The zoom levels follow the tiles at once; the bounds only grow until
    // the cache is opened again, which saves reading every tile's place here.
    if (!dropped.isEmpty() && !WriteExtent(false, -1, 0, 0)) return false;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA incremental_vacuum"));
    return true;
}

// The metadata's zoom levels and bounds: from all tiles when fromAllTiles,
// else grown by tile z/x/row (TMS), or with z < 0 the zoom levels only.
// Within the caller's write transaction.
bool TileCache::WriteExtent(bool fromAllTiles, int z, int x, int row) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT (SELECT MIN(zoom_level) FROM tiles), (SELECT MAX(zoom_level) FROM tiles)")) ||
        !query.next())
        return false;
    if (query.value(0).isNull())
        return query.exec(QStringLiteral("DELETE FROM metadata WHERE name IN ('minzoom', 'maxzoom', 'bounds')"));
    const int minZoom = query.value(0).toInt(), maxZoom = query.value(1).toInt();
    std::optional<Extent> bounds;
    if (!fromAllTiles) {
        if (!query.exec(QStringLiteral("SELECT value FROM metadata WHERE name = 'bounds'"))) return false;
        if (query.next()) bounds = ParseBounds(query.value(0).toString());
        if (bounds && z >= 0) bounds->Add(TilesExtent(z, x, x, row, row));
    }
    if (!bounds) {
        if (!query.exec(QStringLiteral("SELECT zoom_level, MIN(tile_column), MAX(tile_column), MIN(tile_row), "
                                       "MAX(tile_row) FROM tiles GROUP BY zoom_level")))
            return false;
        while (query.next()) {
            const Extent e = TilesExtent(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                                         query.value(3).toInt(), query.value(4).toInt());
            if (bounds)
                bounds->Add(e);
            else
                bounds = e;
        }
        if (!bounds) return false;
    }
    // Each name once, also in a file whose metadata table does not say so.
    if (!query.exec(QStringLiteral("DELETE FROM metadata WHERE name IN ('minzoom', 'maxzoom', 'bounds')")))
        return false;
    query.prepare(QStringLiteral("INSERT INTO metadata (name, value) VALUES (?, ?)"));
    const std::pair<const char*, QString> values[] = {
        {"minzoom", QString::number(minZoom)}, {"maxzoom", QString::number(maxZoom)}, {"bounds", BoundsText(*bounds)}};
    for (const auto& [name, value] : values) {
        query.bindValue(0, QString::fromLatin1(name));
        query.bindValue(1, value);
        if (!query.exec()) return false;
    }
    return true;
}

int TileCache::TileCount() const {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A failed query gives 0, the same as an empty cache.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM tiles")) || !query.next()) return 0;
    return query.value(0).toInt();
}

qint64 TileCache::TileBytes() const {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("SELECT total FROM quenth_tile_bytes")) || !query.next()) return 0;
    return query.value(0).toLongLong();
}

}  // namespace quenth
