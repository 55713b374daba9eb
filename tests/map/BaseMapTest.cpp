// The base map's pieces without a browser: MBTiles files read with the row
// flip, files that are not usable base maps refused with one message, the
// settings' choice of source, the online service's cache (one file for each
// service, the tiles' age, metadata GDAL takes, one limit for all writers),
// and the offline page's record.
#include "core/Settings.h"
#include "map/BaseMap.h"
#include "map/MbTiles.h"
#include "map/OfflineMapPage.h"
#include "map/TileCache.h"
#include "records/Record.h"
#include "support/MbTilesFixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// One number from the SQLite file at path, read as another program would.
qint64 SqlNumber(const QString& path, const QString& sql) {
    // Stays -1 when the file does not open, the query fails or it gives no row. An SQL NULL, which
    // SUM gives over an empty table, becomes 0 instead.
    qint64 value = -1;
    {
        // The inner block matters: db and q must be destroyed before removeDatabase, or Qt warns
        // that the connection is still in use. The name is fixed, so the connection has to be gone
        // before the next call adds it again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-sql-number"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next()) value = q.value(0).toLongLong();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-sql-number"));
    return value;
}

// What gdalinfo makes of a file; empty when it refuses it.
QJsonObject GdalInfo(const QString& path, QString* errors) {
    QProcess p;
    p.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), path});
    p.waitForFinished(60000);
    *errors = QString::fromUtf8(p.readAllStandardError());
    // A program that could not be started leaves no output, and empty output parses to an empty
    // object, so callers see that as a refusal too.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Each test gets a temporary folder of its own that is deleted with the fixture, so files written
// by one test are not seen by another and names may repeat.
class BaseMapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes the file on the first call and returns the same path afterwards, so a test may call
    // it freely.
    QString WorldFile() {
        const QString path = Path("world.mbtiles");
        if (!QFile::exists(path)) {
            EXPECT_TRUE(test::WriteMbTiles(path, test::WorldTiles()));
        }
        return path;
    }
    // Builds settings in memory, with no file behind them. Keys not named keep their defaults.
    static Settings With(std::initializer_list<std::pair<const char*, QString>> values) {
        Settings s;
        for (const auto& [key, value] : values) s.SetValue(QString::fromLatin1(key), value);
        return s;
    }
    QTemporaryDir dir_;
};

// Callers count y from the north, while MBTiles stores rows from the south. The four colours at
// zoom 1 would come out upside down if the flip were missing, and zoom 0 alone would not show it,
// having a single row. Zoom levels and columns the file lacks, even a negative one, give an empty
// tile and no error.
TEST_F(BaseMapTest, TilesAreAddressedFromTheNorthAndStoredFromTheSouth) {
    QString problem;
    const auto tiles = MbTiles::Open(WorldFile(), &problem);
    ASSERT_NE(tiles, nullptr) << problem.toStdString();
    const struct {
        int z, x, y;
        QColor colour;  // invalid: no tile
    } cases[] = {
        {0, 0, 0, Qt::gray},   {1, 0, 0, Qt::red},  {1, 1, 0, Qt::green}, {1, 0, 1, Qt::blue},
        {1, 1, 1, Qt::yellow}, {2, 0, 0, QColor()}, {1, 2, 0, QColor()},  {1, -1, 0, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.z).arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(test::TileColour(tiles->Tile(c.z, c.x, c.y)), c.colour);
    }
    const MbTilesInfo& info = tiles->info();
    EXPECT_EQ(info.name, QStringLiteral("测试底图"));
    EXPECT_EQ(info.format, "png");
    EXPECT_EQ(info.minZoom, 0);
    EXPECT_EQ(info.maxZoom, 1);
    ASSERT_TRUE(info.bounds.has_value());
    // QRectF has no idea of north: its top is the smaller y, so top holds the south edge, 15, and
    // bottom the north edge, 55. Left and right are west and east.
    EXPECT_EQ(*info.bounds, QRectF(QPointF(70, 15), QPointF(140, 55)));

    // Beijing lies in the north-east quarter; the file has tiles there, as
    // it has everywhere at zoom 0.
    EXPECT_EQ(TileOfPoint(116.4, 39.9, 1).x, 1);
    // Zoom 1 has two columns of 180 degrees: (116.4 + 180) / 180 is 1.65, so x is 1. The row is 0
    // because y counts from the north.
    EXPECT_EQ(TileOfPoint(116.4, 39.9, 1).y, 0);
    EXPECT_TRUE(tiles->HasTileAt(116.4, 39.9));
}

TEST_F(BaseMapTest, ZoomLevelsMissingFromTheMetadataComeFromTheTiles) {
    const QString path = Path("bare.mbtiles");
    // WriteMbTiles takes rows as they are stored, from the south: row 4 of zoom 3 is y 3 from the
    // north (8 - 1 - 4), and row 19 of zoom 5 is y 12 (32 - 1 - 19). The metadata has a name and
    // nothing else, so zoom levels and format have to be found from the tiles, while bounds remain
    // unset.
    ASSERT_TRUE(test::WriteMbTiles(path, {{3, 6, 4, test::TilePng(Qt::red)}, {5, 26, 19, test::TilePng(Qt::red)}},
                                   {{"name", "bare"}}));
    const auto tiles = MbTiles::Open(path);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->info().minZoom, 3);
    EXPECT_EQ(tiles->info().maxZoom, 5);
    EXPECT_EQ(tiles->info().format, "png");  // of the first tile
    EXPECT_FALSE(tiles->info().bounds.has_value());
    // Only those two tiles: a point elsewhere is not covered.
    EXPECT_FALSE(tiles->HasTileAt(-70, -30));
}

// Every case goes through both entrances, MbTiles::Open and the settings, and both must give the
// same message with the path in it, so the user can tell which file is meant.
TEST_F(BaseMapTest, FilesThatAreNoBaseMapAreRefusedWithOneMessage) {
    const QString good = WorldFile();
    QFile original(good);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    // The file object closes when the lambda returns, so the data are written out before a case
    // opens the path.
    const auto write = [this](const QString& name, const QByteArray& data) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return Path(name);
    };
    // The length is given because the bytes contain zeros; taken as a plain C string they would
    // end at the first one.
    QByteArray gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
    gzip.append(200, 'v');
    // says is a piece of the message that must appear; the path is checked separately, so the rest
    // of the wording may change freely.
    const struct {
        const char* what;
        QString path;
        const char* says;
    } cases[] = {
        {"missing", Path("none.mbtiles"), "不存在"},
        {"a text file", write("notes.mbtiles", "just some notes\n"), "不是 SQLite 数据库"},
        {"cut short", write("cut.mbtiles", bytes.left(bytes.size() / 2)), "已损坏"},
        {"other tables",
         [&] {
             // The last argument leaves out the tables of a base map, so the file is a sound
             // SQLite database of another kind.
             test::WriteMbTiles(Path("other.mbtiles"), {}, {}, false);
             return Path("other.mbtiles");
         }(),
         "没有 metadata 和 tiles 表"},
        {"no tiles",
         [&] {
             test::WriteMbTiles(Path("empty.mbtiles"), {});
             return Path("empty.mbtiles");
         }(),
         "没有瓦片"},
        {"vector tiles",
         [&] {
             test::WriteMbTiles(Path("vector.mbtiles"), {{0, 0, 0, gzip}}, {{"format", "pbf"}});
             return Path("vector.mbtiles");
         }(),
         "不是 PNG、JPEG 或 WebP 图片"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        EXPECT_EQ(MbTiles::Open(c.path, &problem), nullptr);
        EXPECT_TRUE(problem.contains(c.path)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.says))) << problem.toStdString();
        // With no service set there is nothing to fall back on, so the kind is None and the
        // reader's message is passed on unchanged.
        const BaseMapSource source = ConfiguredBaseMap(With({{"basemap/mbtiles", c.path}}));
        EXPECT_EQ(source.kind, BaseMapSource::Kind::None);
        EXPECT_EQ(source.problem, problem);
    }
}

TEST_F(BaseMapTest, TheFileWinsOverTheServiceAndTheKeyStaysSecret) {
    const QString world = WorldFile();
    // The key has its own setting and is put in for {key}. The cases place the word SECRET in that
    // setting as well as in unusable addresses, so that a message quoting the address would be
    // caught.
    const QString service = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png?k={key}");
    using Kind = BaseMapSource::Kind;
    // A problem does not mean that there is no map: the broken file with a service beside it gives
    // an online map and still reports what was wrong with the file.
    const struct {
        const char* what;
        Settings settings;
        Kind kind;
        bool problem;
    } cases[] = {
        {"nothing set", Settings(), Kind::None, false},
        {"service", With({{"basemap/url", service}, {"basemap/key", "SECRET"}}), Kind::Online, false},
        {"file and service", With({{"basemap/mbtiles", world}, {"basemap/url", service}}), Kind::MbTiles, false},
        {"broken file, service", With({{"basemap/mbtiles", Path("none.mbtiles")}, {"basemap/url", service}}),
         Kind::Online, true},
        {"address without numbers", With({{"basemap/url", "https://tiles.example.org/SECRET.png"}}), Kind::None, true},
        {"address of another scheme", With({{"basemap/url", "ftp://x.org/{z}/{x}/{y}?SECRET"}}), Kind::None, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BaseMapSource source = ConfiguredBaseMap(c.settings);
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(!source.problem.isEmpty(), c.problem) << source.problem.toStdString();
        EXPECT_FALSE(source.problem.contains("SECRET"));
        EXPECT_FALSE(source.attribution.contains("SECRET"));
        if (c.kind != Kind::None) {
            // File and service give the page the same internal template, so the service's address
            // and key do not appear in it.
            EXPECT_EQ(source.tileUrlTemplate, "quenth-tile://base/{z}/{x}/{y}");
        }
    }
    // The file's own values, its attribution as text.
    const BaseMapSource file = ConfiguredBaseMap(With({{"basemap/mbtiles", world}}));
    EXPECT_EQ(file.attribution, QStringLiteral("测绘局 2024"));
    EXPECT_EQ(file.maxZoom, 1);
    EXPECT_TRUE(file.bounds.has_value());
    // With no attribution set, the host name of the service is used.
    EXPECT_EQ(ConfiguredBaseMap(With({{"basemap/url", service}})).attribution, "tiles.example.org");

    // A relative path is the settings file's folder's.
    const Settings relative = Settings::Parse("[basemap]\nmbtiles=world.mbtiles\n", Path("settings.ini"));
    // The file was written by WorldFile at the top of the test. The settings file itself does not
    // exist; Parse takes the text directly and its path serves as the place to look from.
    EXPECT_EQ(ConfiguredBaseMap(relative).kind, Kind::MbTiles);
}

// The cache's limit as the dialog takes it: a whole number of MB from 1 to
// 100000; anything else keeps the default.
TEST_F(BaseMapTest, TheCacheLimitOutsideItsRangeKeepsTheDefault) {
    // Both ends of the range are taken, one step beyond either gives the default of 200, and
    // blanks around a number do not matter.
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {"100000", 100000}, {" 50 ", 50}, {"0", 200}, {"100001", 200}, {"-3", 200}, {"big", 200},
    };
    for (const auto& [text, mb] : cases) {
        EXPECT_EQ(ReadBaseMapSettings(With({{"basemap/cache_mb", text}})).cacheMb, mb) << text;
    }
    EXPECT_EQ(ReadBaseMapSettings(Settings()).cacheMb, 200);
}

TEST_F(BaseMapTest, ServiceAddressesAreFilledIn) {
    // The key is percent-encoded when it is filled in. Put in as it stands, the ampersand of "a
    // b&c" would begin another query parameter and cut the key short.
    EXPECT_EQ(ServiceTileUrl("https://t.example.org/{z}/{x}/{y}.png?tk={key}", "a b&c", 3, 5, 2),
              "https://t.example.org/3/5/2.png?tk=a%20b%26c");
    // The WMTS names are a second spelling of the same three numbers: TileMatrix is the zoom,
    // TileCol the column and TileRow the row.
    EXPECT_EQ(ServiceTileUrl("http://w.example.org/wmts?TileMatrix={TileMatrix}&TileCol={TileCol}&TileRow={TileRow}",
                             "", 7, 100, 50),
              "http://w.example.org/wmts?TileMatrix=7&TileCol=100&TileRow=50");
    // Refused in turn are an address without {y}, a scheme that is not HTTP, one with a user name,
    // one whose host has invalid characters, and one with neither scheme nor host. Each refusal
    // has to give a reason.
    for (const char* bad : {"https://x.org/{z}/{x}.png", "file:///tmp/{z}/{x}/{y}", "https://user@x.org/{z}/{x}/{y}",
                            "https://x<y>.org/{z}/{x}/{y}", "{z}/{x}/{y}"}) {
        SCOPED_TRACE(bad);
        QString why;
        EXPECT_FALSE(IsUsableTileTemplate(bad, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

TEST_F(BaseMapTest, TheCacheIsAnMbTilesFileThatDropsTheLeastRecentlyUsedFirst) {
    const QByteArray red = test::TilePng(Qt::red), green = test::TilePng(Qt::green), blue = test::TilePng(Qt::blue);
    const QString path = Path("cache/quenth/tiles.mbtiles");
    {
        // Room for two of these tiles, not three.
        const auto cache = TileCache::Open(path, red.size() + green.size() + blue.size() - 1);
        ASSERT_NE(cache, nullptr);
        // Data that is not an image is refused, so a login page sent in place of a tile does not
        // get into the cache.
        EXPECT_FALSE(cache->Put(1, 0, 0, "<html>login</html>"));
        // Zoom 1 has columns 0 and 1, so column 2 names no tile.
        EXPECT_FALSE(cache->Put(1, 2, 0, red));
        ASSERT_TRUE(cache->Put(1, 0, 0, red));
        ASSERT_TRUE(cache->Put(1, 1, 0, green));
        EXPECT_EQ(test::TileColour(cache->Get(1, 0, 0)), QColor(Qt::red));  // red is now the more recent
        // The three tiles exceed the limit by one byte, so one must go. The Get above counts as a
        // use of red, which leaves green as the one used longest ago although red was stored
        // first.
        ASSERT_TRUE(cache->Put(1, 1, 1, blue));
        EXPECT_EQ(cache->TileCount(), 2);
        EXPECT_TRUE(cache->Get(1, 1, 0).isEmpty());
        EXPECT_EQ(test::TileColour(cache->Get(1, 0, 0)), QColor(Qt::red));
        EXPECT_EQ(test::TileColour(cache->Get(1, 1, 1)), QColor(Qt::blue));
        EXPECT_LE(cache->TileBytes(), red.size() + blue.size());
    }
    // Another reader sees a base map with the rows as MBTiles stores them.
    const auto file = MbTiles::Open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(test::TileColour(file->Tile(1, 1, 1)), QColor(Qt::blue));
    EXPECT_TRUE(file->HasTileAt(-90, 45));  // red: the north-west quarter
    // This is the quarter where green was, so the dropped tile is gone from the file and not just
    // from the cache's own count.
    EXPECT_FALSE(file->HasTileAt(90, 45));
    // Opened again with a smaller limit, the older of the two goes.
    const auto smaller = TileCache::Open(path, blue.size());
    ASSERT_NE(smaller, nullptr);
    // The limit is applied on opening, before any Put. The last reads through the cache were red
    // and then blue, so blue stays.
    EXPECT_EQ(smaller->TileCount(), 1);
    EXPECT_FALSE(smaller->Get(1, 1, 1).isEmpty());
}

TEST_F(BaseMapTest, EachServiceHasACacheFileOfItsOwn) {
    const QString a = QStringLiteral("https://tiles.example.org/img/{z}/{x}/{y}.png?tk={key}");
    // Scheme, letter case of the host, blanks around the address and the key parameter make no
    // difference to the file; path, port and host do. Tiles of two services must not mix, while a
    // changed key should not throw away a full cache.
    const struct {
        const char* other;
        bool same;
    } cases[] = {
        {"https://tiles.example.org/img/{z}/{x}/{y}.png?tk=SECRET", true},  // the key is no part of it
        {"http://TILES.example.org/img/{z}/{x}/{y}.png", true},
        {" https://tiles.example.org/img/{z}/{x}/{y}.png?tk={key} ", true},
        {"https://tiles.example.org/vec/{z}/{x}/{y}.png?tk={key}", false},
        {"https://tiles.example.org:8443/img/{z}/{x}/{y}.png?tk={key}", false},
        {"https://maps.example.org/img/{z}/{x}/{y}.png?tk={key}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        EXPECT_EQ(DefaultTileCachePath(a) == DefaultTileCachePath(c.other), c.same);
        EXPECT_FALSE(DefaultTileCachePath(c.other).contains("SECRET"));
    }
    EXPECT_EQ(ReadBaseMapSettings(With({{"basemap/url", a}})).cachePath, DefaultTileCachePath(a));
    // The host name is in the file name, so a person looking at the folder can tell the caches
    // apart. An empty address gives an empty path.
    EXPECT_TRUE(DefaultTileCachePath(a).contains("/quenth/tiles/tiles.example.org-"));
    EXPECT_TRUE(DefaultTileCachePath(a).endsWith(".mbtiles"));
    EXPECT_EQ(DefaultTileCachePath(""), "");
}

// A tile older than the maximum age is still given, marked stale; the age
// is the settings' (30 days unless set, from 1 to 3650).
TEST_F(BaseMapTest, TilesOlderThanTheMaximumAgeAreStale) {
    const QString path = Path("aged.mbtiles");
    const auto cache = TileCache::Open(path, 1 << 20);
    ASSERT_NE(cache, nullptr);
    const QByteArray red = test::TilePng(Qt::red);
    // 64-bit because of the product below: 31 days are 2,678,400,000 milliseconds, more than a
    // 32-bit int holds.
    const qint64 day = 24LL * 60 * 60 * 1000;
    const struct {
        int x;
        int ageDays;
        bool stale;
    } cases[] = {{0, 0, false}, {1, 29, false}, {2, 31, true}};
    // Put stamps a tile with the present time, so the age is set by changing the row in the file
    // behind the open cache. The column alone finds the row because each case has an x of its own.
    for (const auto& c : cases) {
        ASSERT_TRUE(cache->Put(2, c.x, 0, red));
        ASSERT_TRUE(
            test::ExecSql(path, {QStringLiteral("UPDATE quenth_tile_use SET fetched = %1 WHERE tile_column = %2")
                                     .arg(QDateTime::currentMSecsSinceEpoch() - c.ageDays * day)
                                     .arg(c.x)}));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ageDays);
        // Starts as the opposite of what is expected, so the check fails if Get leaves it
        // untouched.
        bool stale = !c.stale;
        EXPECT_EQ(cache->Get(2, c.x, 0, &stale), red);
        EXPECT_EQ(stale, c.stale);
    }
    // The new age applies at once to tiles already stored: the one of 29 days, fresh under the
    // default of 30, is now stale, and the one fetched today is not.
    cache->SetMaxAgeDays(7);
    bool stale = false;
    EXPECT_FALSE(cache->Get(2, 0, 0, &stale).isEmpty());
    EXPECT_FALSE(stale);
    EXPECT_FALSE(cache->Get(2, 1, 0, &stale).isEmpty());
    EXPECT_TRUE(stale);
    // Kept again, it is new.
    ASSERT_TRUE(cache->Put(2, 2, 0, red));
    EXPECT_FALSE(cache->Get(2, 2, 0, &stale).isEmpty());
    EXPECT_FALSE(stale);

    // Both ends of the range that matter here are tested: 3650 is taken, while 0, 3651 and text
    // fall back to 30.
    const std::pair<const char*, int> days[] = {{"7", 7}, {"3650", 3650}, {"0", 30}, {"3651", 30}, {"x", 30}};
    for (const auto& [text, value] : days) {
        EXPECT_EQ(ReadBaseMapSettings(With({{"basemap/cache_days", text}})).cacheDays, value) << text;
    }
}

// GDAL reads the cache as the base map it is: the zoom levels and bounds of
// the tiles it holds, following them as tiles come and go.  A cache of an
// earlier version (deeper tiles, "maxzoom=24" and the world) is mended when
// opened.
TEST_F(BaseMapTest, GdalOpensTheCacheWithTheZoomLevelsAndBoundsOfItsTiles) {
    const QByteArray red = test::TilePng(Qt::red);
    const QString path = Path("gdal.mbtiles");
    {
        // Room for exactly two tiles, so the third one stored below pushes one out.
        const auto cache = TileCache::Open(path, 2 * red.size());
        ASSERT_NE(cache, nullptr);
        // Zoom 3 has columns of 45 degrees, so column 6 runs from 6 * 45 - 180 = 90 to 135. The
        // zoom-5 tile is inside it, since 26 / 4 is 6 and 12 / 4 is 3 in whole numbers, and so it
        // raises the highest zoom level without widening the bounds.
        ASSERT_TRUE(cache->Put(3, 6, 3, red));    // 90 to 135 east, the equator to 41 north
        ASSERT_TRUE(cache->Put(5, 26, 12, red));  // inside it
        EXPECT_FALSE(cache->Put(kMaxCachedZoom + 1, 0, 0, red));
        QString errors;
        // The cache is still open here, so its metadata must already be in the file after a Put
        // and not be left until it closes.
        const QJsonObject info = GdalInfo(path, &errors);
        ASSERT_FALSE(info.isEmpty()) << errors.toStdString();
        EXPECT_EQ(info["driverShortName"].toString(), "MBTiles");
        const QJsonObject metadata = info["metadata"].toObject()[""].toObject();
        EXPECT_EQ(metadata["minzoom"].toString(), "3");
        EXPECT_EQ(metadata["maxzoom"].toString(), "5");
        // At zoom 5, 4 tiles each way.
        EXPECT_EQ(info["size"].toArray(), QJsonArray({1024, 1024}));
        const QJsonArray corners = info["wgs84Extent"].toObject()["coordinates"].toArray()[0].toArray();
        // Each edge starts at the opposite extreme, so the first corner replaces it and the order
        // of the corners does not matter.
        double west = 180, south = 90, east = -180, north = -90;
        for (const QJsonValue& corner : corners) {
            west = std::min(west, corner[0].toDouble());
            east = std::max(east, corner[0].toDouble());
            south = std::min(south, corner[1].toDouble());
            north = std::max(north, corner[1].toDouble());
        }
        EXPECT_NEAR(west, 90, 1e-6);
        EXPECT_NEAR(east, 135, 1e-6);
        EXPECT_NEAR(south, 0, 1e-6);
        // Rows are not evenly spaced in latitude. In Web Mercator the top of row 3 at zoom 3 is
        // atan(sinh(pi / 4)), about 40.98 degrees. The tolerance is wider because the number is
        // written to four places.
        EXPECT_NEAR(north, 40.9799, 1e-4);

        // A tile of zoom 1 (the north-west quarter) widens both; the limit
        // then drops the zoom-5 tile, used longest ago.
        EXPECT_FALSE(cache->Get(3, 6, 3).isEmpty());
        // Without the Get above, the zoom-3 tile would be the oldest and go instead, and the
        // levels expected below would be 1 and 5.
        ASSERT_TRUE(cache->Put(1, 0, 0, red));
        EXPECT_TRUE(cache->Get(5, 26, 12).isEmpty());
    }
    const auto file = MbTiles::Open(path);
    ASSERT_NE(file, nullptr);
    // Tiles 1/0/0 and 3/6/3 remain. The highest level has come down from 5 to 3 with the dropped
    // tile, and the bounds are one box round both, from the west edge of the first to the east
    // edge of the second.
    EXPECT_EQ(file->info().minZoom, 1);
    EXPECT_EQ(file->info().maxZoom, 3);
    ASSERT_TRUE(file->info().bounds.has_value());
    EXPECT_NEAR(file->info().bounds->left(), -180, 1e-6);
    EXPECT_NEAR(file->info().bounds->right(), 135, 1e-6);

    // As an earlier version left it.
    const QString old = Path("old.mbtiles");
    ASSERT_TRUE(test::WriteMbTiles(old, {{2, 3, 2, red}, {23, 5, 7, red}},
                                   {{"name", "quenth tile cache"},
                                    {"format", "png"},
                                    {"bounds", "-180,-85.0511,180,85.0511"},
                                    {"minzoom", "0"},
                                    {"maxzoom", "24"}}));
    // This table has last_used but no fetched column, so opening the file must cope with a missing
    // column as well as with wrong metadata.
    ASSERT_TRUE(test::ExecSql(old, {"CREATE TABLE quenth_tile_use (zoom_level INTEGER NOT NULL, tile_column INTEGER "
                                    "NOT NULL, tile_row INTEGER NOT NULL, last_used INTEGER NOT NULL, "
                                    "PRIMARY KEY (zoom_level, tile_column, tile_row))",
                                    "INSERT INTO quenth_tile_use VALUES (2, 3, 2, 5), (23, 5, 7, 6)"}));
    QString errors;
    // Shows that the file really is refused before it is mended; otherwise the success further
    // down would prove nothing.
    EXPECT_TRUE(GdalInfo(old, &errors).isEmpty());
    EXPECT_TRUE(errors.contains("zoom_level > 22")) << errors.toStdString();
    {
        const auto cache = TileCache::Open(old, 1 << 20);
        ASSERT_NE(cache, nullptr);
        // The tile at zoom 23 is removed on opening and the byte count follows; the one at zoom 2
        // is kept.
        EXPECT_EQ(cache->TileCount(), 1);
        EXPECT_EQ(cache->TileBytes(), red.size());
        bool stale = false;
        EXPECT_EQ(cache->Get(2, 3, 1, &stale), red);  // TMS row 2 at zoom 2
        // The old table holds no time of fetching, so the tile is handed out but marked stale.
        EXPECT_TRUE(stale);
    }
    const QJsonObject mended = GdalInfo(old, &errors);
    ASSERT_FALSE(mended.isEmpty()) << errors.toStdString();
    const QJsonObject metadata = mended["metadata"].toObject()[""].toObject();
    EXPECT_EQ(metadata["minzoom"].toString(), "2");
    EXPECT_EQ(metadata["maxzoom"].toString(), "2");
    // The bounds of the one tile left, 2/3/1: columns are 90 degrees wide, so 3 * 90 - 180 = 90 to
    // 180 east. It reaches from the equator to atan(sinh(pi / 2)), about 66.513 north. The text is
    // compared whole, so the eight decimals count.
    EXPECT_EQ(metadata["bounds"].toString(), "90.00000000,0.00000000,180.00000000,66.51326044");
}

// Two windows, each with its cache on one file: the file's tiles stay within
// the limit after every tile either keeps, and each counts the other's.
TEST_F(BaseMapTest, TwoCachesOnOneFileKeepOneLimit) {
    const QByteArray red = test::TilePng(Qt::red);
    const QString path = Path("shared.mbtiles");
    // All tiles here are the same bytes, so the limit is exactly three tiles.
    const qint64 limit = 3 * red.size();
    const auto first = TileCache::Open(path, limit), second = TileCache::Open(path, limit);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        // Even columns go through the first cache and odd ones through the second, so each Put
        // meets a file the other has just changed.
        ASSERT_TRUE((x % 2 ? second : first)->Put(8, x, 0, red));
        // Read through a connection of its own, so the sum covers what has been committed to the
        // file. Both caches must report the same figure, including the one that did not store the
        // tile.
        const qint64 bytes = SqlNumber(path, "SELECT SUM(LENGTH(tile_data)) FROM tiles");
        EXPECT_LE(bytes, limit);
        EXPECT_EQ(first->TileBytes(), bytes);
        EXPECT_EQ(second->TileBytes(), bytes);
    }
    EXPECT_EQ(first->TileCount(), 3);
    // The newest three, whichever window kept them.
    for (int x = 7; x < 10; ++x) EXPECT_FALSE(first->Get(8, x, 0).isEmpty());
}

// The writer the next test starts in programs of its own; it does nothing
// in a run of the tests.
TEST(TileCacheWriter, KeepsTilesWhenStartedAsAnotherProgram) {
    // Four parts: path, limit, first column and number of tiles. A last pair of 100 and 40 stores
    // columns 100 to 139. An unset variable splits into a single empty part, so a normal run skips
    // the test.
    const QStringList job = qEnvironmentVariable("QUENTH_TEST_TILE_WRITER").split(QLatin1Char('|'));
    if (job.size() != 4) GTEST_SKIP() << "started by TwoProgramsOnOneCacheKeepOneLimit";
    const auto cache = TileCache::Open(job[0], job[1].toLongLong());
    ASSERT_NE(cache, nullptr);
    const QByteArray red = test::TilePng(Qt::red);
    for (int i = 0; i < job[3].toInt(); ++i) ASSERT_TRUE(cache->Put(10, job[2].toInt() + i, 0, red));
}

TEST_F(BaseMapTest, TwoProgramsOnOneCacheKeepOneLimit) {
    const QByteArray red = test::TilePng(Qt::red);
    const QString path = Path("programs.mbtiles");
    const qint64 limit = 5 * red.size();
    // Creates the file and closes it again at the end of the statement, so that both programs find
    // the tables ready.
    ASSERT_NE(TileCache::Open(path, limit), nullptr);
    QProcess writers[2];
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The second program starts 100 columns further on, so the two store different tiles: 0 to
        // 39 and 100 to 139, all within the 1024 columns of zoom 10.
        env.insert("QUENTH_TEST_TILE_WRITER", QStringLiteral("%1|%2|%3|40").arg(path).arg(limit).arg(i * 100));
        writers[i].setProcessEnvironment(env);
        // Runs this same executable with a filter for the writer alone. Both are started before
        // either is waited for, so that their writes can overlap.
        writers[i].start(QCoreApplication::applicationFilePath(),
                         {"--gtest_filter=TileCacheWriter.KeepsTilesWhenStartedAsAnotherProgram"});
    }
    for (QProcess& writer : writers) {
        ASSERT_TRUE(writer.waitForFinished(120000));
        // A skipped test also exits with 0, so this does not prove that anything was stored; the
        // count of 5 at the end does.
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardOutput().toStdString();
    }
    EXPECT_LE(SqlNumber(path, "SELECT SUM(LENGTH(tile_data)) FROM tiles"), limit);
    // The cache keeps a running total in a table of its own. If two writers lost an update to it,
    // the total would drift from the real sum and the limit would be applied to a wrong figure.
    EXPECT_EQ(SqlNumber(path, "SELECT SUM(LENGTH(tile_data)) FROM tiles"),
              SqlNumber(path, "SELECT total FROM quenth_tile_bytes"));
    // 80 tiles were stored and five of this size fit.
    EXPECT_EQ(SqlNumber(path, "SELECT COUNT(*) FROM tiles"), 5);
}

TEST_F(BaseMapTest, TheOfflinePageDrawsTheRecordAsItsKindIs) {
    // PointPair holds latitude first, the reverse of GeoJSON.
    const QList<PointPair> three{{39.90, 116.40}, {39.91, 116.40}, {39.91, 116.42}};
    // An area of three points gives 4 positions because a polygon's ring repeats its first point
    // at the end. Two points enclose nothing and become a line, and no points at all give an empty
    // collection. A positions value of 0 means that the number is not checked.
    const struct {
        RecordKind kind;
        QList<PointPair> points;
        const char* type;
        int positions;  // of a polygon's ring or a line
    } cases[] = {
        {kAreaRecord, three, "Polygon", 4},         {kAreaRecord, three.mid(0, 2), "LineString", 2},
        {kLineRecord, three, "LineString", 3},      {kPointRecord, three.mid(0, 1), "Point", 0},
        {kAreaRecord, {}, "GeometryCollection", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QJsonObject geometry =
            QJsonDocument::fromJson(RecordGeoJson(c.kind, c.points)).object()["geometry"].toObject();
        EXPECT_EQ(geometry["type"].toString(), c.type);
        QJsonArray positions = geometry["coordinates"].toArray();
        // A polygon's coordinates are a list of rings, one level deeper than a line's, so the
        // outer ring is taken out before counting.
        if (geometry["type"] == "Polygon") positions = positions[0].toArray();
        if (c.positions) {
            EXPECT_EQ(positions.size(), c.positions);
        }
    }
    // GeoJSON is longitude first.
    const QJsonObject pointFeature = QJsonDocument::fromJson(RecordGeoJson(kPointRecord, three.mid(0, 1))).object();
    const QJsonArray point = pointFeature["geometry"].toObject()["coordinates"].toArray();
    EXPECT_EQ(point[0].toDouble(), 116.40);

    BaseMapSource base;
    base.kind = BaseMapSource::Kind::MbTiles;
    base.tileUrlTemplate = "quenth-tile://base/{z}/{x}/{y}";
    // Put into the page as it stands, this text would end the page's own script element early. The
    // count of closing tags and the missing comment opener below show that it does not.
    base.attribution = "<!--</script><script>alert(1)</script>";
    const QString page = OfflineMapPage(base, kAreaRecord, three, "没有网络 <b>");
    EXPECT_TRUE(page.contains(QStringLiteral("离线地图")));
    EXPECT_TRUE(page.contains("leaflet.js"));
    // The message is shown as text, so its angle brackets must arrive as entities.
    EXPECT_TRUE(page.contains("没有网络 &lt;b&gt;"));
    EXPECT_EQ(page.count("</script>"), 2);  // the two of the page itself
    EXPECT_FALSE(page.contains("<!--"));
    // The middle is that of the extent, (116.40 + 116.42) / 2. The mean of the three points would
    // be about 116.407.
    EXPECT_EQ(MiddleOf(three).lon, 116.41);
}

}  // namespace
}  // namespace quenth
