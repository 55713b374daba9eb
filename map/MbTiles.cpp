/*
 * Reads raster map tiles out of an SQLite file and answers two questions about it: which image
 * lies at an address, and whether a point is covered at all. Open does the checking and fills in
 * the description once; Tile and HasTileAt then look up the connection by name and query the tiles
 * table. Callers count rows from the north, and TmsRow turns a row over just before it is bound.
 * The connection sits in Qt's global registry under a name of the reader's own, so the destructor
 * has to take it out again.
 */
#include "map/MbTiles.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenth {

namespace {

// Qt keeps connections by name for the whole process, and adding one under a name in use replaces
// the older, so each reader gets its own: quenth-mbtiles-0, then quenth-mbtiles-1 and so on.
QString NewConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("quenth-mbtiles-%1").arg(counter.fetchAndAddRelaxed(1));
}

// "west,south,east,north" in degrees, as MBTiles writes bounds.
std::optional<QRectF> ParseBounds(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    // Written as a negation so that a NaN, which fails every such comparison, is turned down along
    // with empty or reversed ranges.
    if (!(v[0] < v[2] && v[1] < v[3])) return std::nullopt;
    // South goes in as the rectangle's top: "73,18,135,54" gives left 73, top 18, right 135,
    // bottom 54.
    return QRectF(QPointF(v[0], v[1]), QPointF(v[2], v[3]));
}

}  // namespace

QString TileImageFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
    if (bytes.startsWith("\xff\xd8\xff")) return QStringLiteral("jpg");
    // RIFF is a container for other kinds of data too, so the tag at offset 8 decides; the four
    // bytes between hold a length and are passed over.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return QStringLiteral("webp");
    return {};
}

QByteArray TileMimeType(const QString& format) {
    if (format == QLatin1String("png")) return "image/png";
    if (format == QLatin1String("jpg") || format == QLatin1String("jpeg")) return "image/jpeg";
    if (format == QLatin1String("webp")) return "image/webp";
    return {};
}

bool IsTileAddress(int z, int x, int y) {
    if (z < 0 || z > kMaxTileZoom) return false;
    // The check on z has to come first, as it keeps this shift within an int: zoom 24 gives
    // 16777216.
    const int n = 1 << z;
    return x >= 0 && x < n && y >= 0 && y < n;
}

// Scales the point to a world of n by n tiles and rounds down. Longitude 116.4, latitude 39.9 at
// zoom 1 gives n = 2, fx about 1.65 and fy about 0.76, so tile 1/1/0. z must already be a valid
// zoom, since it is not checked here.
TileAddress TileOfPoint(double lon, double lat, int z) {
    constexpr double kMercatorEdge = 85.0511287798066;
    const double n = std::ldexp(1.0, z);
    const double clampedLat = std::clamp(lat, -kMercatorEdge, kMercatorEdge) * std::numbers::pi / 180.0;
    const double fx = (std::clamp(lon, -180.0, 180.0) + 180.0) / 360.0 * n;
    const double fy = (1.0 - std::asinh(std::tan(clampedLat)) / std::numbers::pi) / 2.0 * n;
    // Longitude 180 makes fx equal to n, one past the last column, so the results are clamped to
    // this index.
    const int last = (1 << z) - 1;
    return {z, std::clamp(static_cast<int>(std::floor(fx)), 0, last),
            std::clamp(static_cast<int>(std::floor(fy)), 0, last)};
}

MbTiles::MbTiles(const QString& path, const QString& connection) : path_(path), connection_(connection) {}

// The inner block ends the life of the local handle before removeDatabase runs; Qt warns that a
// connection is still in use when a handle to it is left.
MbTiles::~MbTiles() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

std::unique_ptr<MbTiles> MbTiles::Open(const QString& path, QString* problem) {
    // Fills the path into the message's %1 and yields the null result, so a failing check can
    // report and return in one statement.
    const auto fail = [&](const QString& what) {
        if (problem) *problem = what.arg(path);
        return nullptr;
    };
    const QFileInfo file(path);
    if (!file.exists()) return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 不存在。"));
    if (!file.isFile() || !file.isReadable())
        return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 无法读取。"));

    // Declared before db and query so that it is destroyed after them: on an early return both
    // handles are gone by the time the destructor removes the connection.
    std::unique_ptr<MbTiles> tiles(new MbTiles(path, NewConnectionName()));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), tiles->connection_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    const QString notMbTiles = QCoreApplication::translate("quenth::Map", "底图文件 %1 不是 MBTiles 文件：");
    if (!db.open()) return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 无法打开。"));

    // SQLite reads the file's header only now: a file that is not a database,
    // or one cut short, fails here.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                   "AND name IN ('metadata', 'tiles')")))
        return fail(notMbTiles +
                    QCoreApplication::translate("quenth::Map", "它不是 SQLite 数据库，或者已损坏、不完整。"));
    QStringList tables;
    while (query.next()) tables << query.value(0).toString();
    if (!tables.contains(QLatin1String("tiles")) || !tables.contains(QLatin1String("metadata")))
        return fail(notMbTiles + QCoreApplication::translate("quenth::Map", "其中没有 metadata 和 tiles 表。"));

    if (!query.exec(QStringLiteral("SELECT tile_data FROM tiles LIMIT 1")))
        return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 已损坏或不完整：瓦片无法读取。"));
    if (!query.next()) return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 中没有瓦片。"));
    // One tile stands for the whole file: its leading bytes decide whether the file is accepted,
    // and its format is kept as the fallback for the metadata.
    const QString firstFormat = TileImageFormat(query.value(0).toByteArray());
    if (firstFormat.isEmpty())
        return fail(QCoreApplication::translate(
            "quenth::Map", "底图文件 %1 中的瓦片不是 PNG、JPEG 或 WebP 图片（矢量瓦片不能用作底图）。"));

    MbTilesInfo& info = tiles->info_;
    if (!query.exec(QStringLiteral("SELECT name, value FROM metadata")))
        return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 已损坏或不完整：metadata 表无法读取。"));
    bool hasMinZoom = false, hasMaxZoom = false;
    // Names match in any case and with stray spaces, and a repeated name keeps the last value
    // read. A zoom that is not a number leaves its flag false, so it counts as not given.
    while (query.next()) {
        const QString name = query.value(0).toString().trimmed().toLower();
        const QString value = query.value(1).toString().trimmed();
        bool ok = false;
        if (name == QLatin1String("name"))
            info.name = value;
        else if (name == QLatin1String("format"))
            info.format = value.toLower();
        else if (name == QLatin1String("attribution"))
            info.attribution = value;
        else if (name == QLatin1String("bounds"))
            info.bounds = ParseBounds(value);
        else if (name == QLatin1String("minzoom")) {
            info.minZoom = value.toInt(&ok);
            hasMinZoom = ok;
        } else if (name == QLatin1String("maxzoom")) {
            info.maxZoom = value.toInt(&ok);
            hasMaxZoom = ok;
        }
    }
    // A missing or unknown format gives way to what the first tile turned out to be; "jpeg" is
    // known and stays as written.
    if (TileMimeType(info.format).isEmpty()) info.format = firstFormat;
    // Asks the tiles themselves only when a zoom level is lacking, and replaces just the lacking
    // one.
    if (!hasMinZoom || !hasMaxZoom) {
        if (!query.exec(QStringLiteral("SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles")) || !query.next())
            return fail(QCoreApplication::translate("quenth::Map", "底图文件 %1 已损坏或不完整：瓦片无法读取。"));
        if (!hasMinZoom) info.minZoom = query.value(0).toInt();
        if (!hasMaxZoom) info.maxZoom = query.value(1).toInt();
    }
    // The lower end is settled first because it bounds the upper: a stated 5 to 3 becomes 5 to 5,
    // and 30 to 40 becomes 24 to 24.
    info.minZoom = std::clamp(info.minZoom, 0, kMaxTileZoom);
    info.maxZoom = std::clamp(info.maxZoom, info.minZoom, kMaxTileZoom);
    return tiles;
}

QByteArray MbTiles::Tile(int z, int x, int y) const {
    // Must precede TmsRow, whose shift is defined only for a sensible zoom.
    if (!IsTileAddress(z, x, y)) return {};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
    query.addBindValue(z);
    query.addBindValue(x);
    query.addBindValue(TmsRow(z, y));
    if (!query.exec() || !query.next()) return {};
    return query.value(0).toByteArray();
}

bool MbTiles::HasTileAt(double lon, double lat) const {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("SELECT 1 FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
    // Tries the levels from the coarsest down and stops at the first hit, rebinding the one
    // prepared statement each time. A query that fails counts as no tile at that level.
    for (int z = info_.minZoom; z <= info_.maxZoom; ++z) {
        const TileAddress t = TileOfPoint(lon, lat, z);
        query.bindValue(0, z);
        query.bindValue(1, t.x);
        query.bindValue(2, TmsRow(z, t.y));
        if (query.exec() && query.next()) return true;
    }
    return false;
}

}  // namespace quenth
