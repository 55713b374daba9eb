/*
 * Stores map tiles in an SQLite file and evicts the least recently used ones when their total size
 * passes a limit. Open runs Prepare, which makes the tables and measures what is already there;
 * Get and Put then stamp each tile they touch with a rising use time. DropOldest follows that
 * order when it evicts. The running total in bytes_ is changed only after a commit, so it stays in
 * step with the table.
 */
#include "map/TileCache.h"

#include "map/MbTiles.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace quenth {

namespace {

// Qt finds connections by name, so each cache needs a name of its own. The atomic counter keeps
// names distinct even when caches are opened on several threads at once.
QString NewConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("quenth-tile-cache-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The standard tables, and the use times the cache adds; a tool that
// knows MBTiles only reads the first two.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS metadata (name TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS tiles (zoom_level INTEGER NOT NULL, tile_column INTEGER NOT NULL, "
    "tile_row INTEGER NOT NULL, tile_data BLOB NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS tile_index ON tiles (zoom_level, tile_column, tile_row)",
    "CREATE TABLE IF NOT EXISTS quenth_tile_use (zoom_level INTEGER NOT NULL, tile_column INTEGER NOT NULL, "
    "tile_row INTEGER NOT NULL, last_used INTEGER NOT NULL, PRIMARY KEY (zoom_level, tile_column, tile_row))",
    "CREATE INDEX IF NOT EXISTS quenth_tile_use_order ON quenth_tile_use (last_used)",
    "INSERT OR IGNORE INTO metadata (name, value) VALUES ('name', 'quenth tile cache'), ('type', 'baselayer'), "
    "('version', '1'), ('description', 'Tiles of an online service kept by quenth'), ('format', 'png'), "
    "('bounds', '-180,-85.0511,180,85.0511'), ('minzoom', '0'), ('maxzoom', '24')",
};

}  // namespace

QString DefaultTileCachePath() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is treated like an unset one, because it would change with the working
    // directory.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/quenth/tiles.mbtiles");
}

TileCache::TileCache(const QString& path, const QString& connection, qint64 limitBytes)
    : path_(path), connection_(connection), limitBytes_(limitBytes) {}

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

bool TileCache::Prepare(QString* problem) {
    // Each message holds %1 for the path. The lambda returns false so that a failing step can
    // return its result directly.
    const auto fail = [&](const QString& what) {
        if (problem) *problem = what.arg(path_);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return fail(QStringLiteral("无法创建瓦片缓存 %1 所在的文件夹。"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path_);
    // Another connection may hold the file's lock; statements then wait up to 2000 ms before they
    // fail.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open()) return fail(QStringLiteral("瓦片缓存 %1 无法打开。"));
    // The order of the statements below matters: SQLite can switch auto_vacuum on only while the
    // file has no tables yet.
    QSqlQuery query(db);
    // A new file shrinks again after tiles are dropped; write-ahead logging
    // keeps the many small writes of a map's tiles cheap.
    query.exec(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL"));
    // SQLite reads the file lazily, so open() can succeed on something that is no database; the
    // error first shows in a statement like this one.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        return fail(QStringLiteral("瓦片缓存 %1 不是 SQLite 数据库，或者已损坏。"));
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // Each statement tolerates what exists already, so the same list serves a new file and an old
    // one.
    for (const char* statement : kSchema) {
        if (!query.exec(QString::fromLatin1(statement)))
            return fail(QStringLiteral("瓦片缓存 %1 无法写入，或者不是本程序的瓦片缓存。"));
    }
    // Tiles another tool put in without a use time count as the oldest.
    query.exec(
        QStringLiteral("INSERT OR IGNORE INTO quenth_tile_use SELECT zoom_level, tile_column, tile_row, 0 "
                       "FROM tiles"));
    // SUM over no rows is NULL, which COALESCE turns into 0. The full sum is taken only here;
    // later changes adjust bytes_ by differences.
    if (!query.exec(QStringLiteral("SELECT COALESCE(SUM(LENGTH(tile_data)), 0) FROM tiles")) || !query.next())
        return fail(QStringLiteral("瓦片缓存 %1 已损坏。"));
    bytes_ = query.value(0).toLongLong();
    // Continuing from the highest stored time keeps new uses later than old ones even if the clock
    // was set back between runs.
    if (query.exec(QStringLiteral("SELECT COALESCE(MAX(last_used), 0) FROM quenth_tile_use")) && query.next())
        lastUse_ = query.value(0).toLongLong();
    // The file may already exceed the limit, for instance when it was last opened with a larger
    // one.
    DropOldest();
    return true;
}

qint64 TileCache::NextUse() {
    // With lastUse_ at 1000 and the clock also at 1000 the result is 1001; if the clock then falls
    // back to 900, the next is 1002.
    lastUse_ = std::max(QDateTime::currentMSecsSinceEpoch(), lastUse_ + 1);
    return lastUse_;
}

QByteArray TileCache::Get(int z, int x, int y) {
    if (!IsTileAddress(z, x, y)) return {};
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
    query.addBindValue(z);
    query.addBindValue(x);
    // MBTiles counts rows from the south and XYZ from the north: at zoom 2, y 0 is row 3. Get and
    // Put must convert alike to meet at the same row.
    query.addBindValue(TmsRow(z, y));
    if (!query.exec() || !query.next()) return {};
    const QByteArray image = query.value(0).toByteArray();
    // Ends the read before the write that follows on the same connection.
    query.finish();
    QSqlQuery use(db);
    use.prepare(QStringLiteral("INSERT OR REPLACE INTO quenth_tile_use VALUES (?, ?, ?, ?)"));
    use.addBindValue(z);
    use.addBindValue(x);
    use.addBindValue(TmsRow(z, y));
    use.addBindValue(NextUse());
    // The result is ignored: when the use time cannot be written, the image is still returned and
    // the tile keeps its earlier place in the order.
    use.exec();
    return image;
}

bool TileCache::Put(int z, int x, int y, const QByteArray& image) {
    if (!IsTileAddress(z, x, y) || TileImageFormat(image).isEmpty()) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const int row = TmsRow(z, y);
    // The size of the tile being overwritten, 0 when there is none. Without it a replacement would
    // be counted twice.
    qint64 replaced = 0;
    {
        QSqlQuery old(db);
        old.prepare(QStringLiteral(
            "SELECT LENGTH(tile_data) FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
        old.addBindValue(z);
        old.addBindValue(x);
        old.addBindValue(row);
        if (old.exec() && old.next()) replaced = old.value(0).toLongLong();
    }
    // The tile, its use time and the format entry go in together or not at all.
    if (!db.transaction()) return false;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO tiles VALUES (?, ?, ?, ?)"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(row);
    query.addBindValue(image);
    // Once ok is false, the && below skips the remaining statements and the transaction is rolled
    // back.
    bool ok = query.exec();
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO quenth_tile_use VALUES (?, ?, ?, ?)"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(row);
    query.addBindValue(NextUse());
    ok = ok && query.exec();
    // The file says which kind of image its tiles are: the last one kept.
    query.prepare(QStringLiteral("UPDATE metadata SET value = ? WHERE name = 'format'"));
    query.addBindValue(TileImageFormat(image));
    ok = ok && query.exec();
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // Replacing 30000 bytes with 20000 lowers the total by 10000.
    bytes_ += image.size() - replaced;
    // The new tile has the latest use time and so is last in line, but a tile larger than the
    // whole limit is dropped as well.
    DropOldest();
    return true;
}

void TileCache::DropOldest() {
    if (bytes_ <= limitBytes_) return;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery oldest(db);
    // The join supplies each tile's size. It also leaves out tiles without a use time, which is
    // why Prepare gives them one and Put writes both rows.
    if (!oldest.exec(
            QStringLiteral("SELECT u.zoom_level, u.tile_column, u.tile_row, LENGTH(t.tile_data) FROM quenth_tile_use u "
                           "JOIN tiles t USING (zoom_level, tile_column, tile_row) ORDER BY u.last_used")))
        return;
    struct Dropped {
        int z, x, row;
    };
    QList<Dropped> dropped;
    // Counted in a local copy, so a failed delete leaves bytes_ as it was. With 100 bytes, a limit
    // of 70 and oldest tiles of 20, 20 and 30, the first two go and 60 remain.
    qint64 bytes = bytes_;
    while (bytes > limitBytes_ && oldest.next()) {
        dropped.append({oldest.value(0).toInt(), oldest.value(1).toInt(), oldest.value(2).toInt()});
        bytes -= oldest.value(3).toLongLong();
    }
    // The choice is complete, so the read is closed before the deletes change the tables it walks.
    oldest.finish();
    if (!db.transaction()) return;
    QSqlQuery remove(db);
    for (const char* table : {"tiles", "quenth_tile_use"}) {
        // A table name cannot be a bound value, so it is put into the text; one prepared statement
        // then serves all the dropped tiles.
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?")
                           .arg(QLatin1String(table)));
        for (const Dropped& d : dropped) {
            remove.bindValue(0, d.z);
            remove.bindValue(1, d.x);
            remove.bindValue(2, d.row);
            if (!remove.exec()) {
                db.rollback();
                return;
            }
        }
    }
    if (!db.commit()) return;
    bytes_ = bytes;
    QSqlQuery(db).exec(QStringLiteral("PRAGMA incremental_vacuum"));
}

int TileCache::TileCount() const {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // A failed query gives 0, the same as an empty cache.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM tiles")) || !query.next()) return 0;
    return query.value(0).toInt();
}

}  // namespace quenth
