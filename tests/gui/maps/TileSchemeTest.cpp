// The tile addresses of the program's own map pages: answered from an
// MBTiles file, or from an online service through its own cache (which still
// answers once the service is gone, and fetches stale tiles again); anything
// else is not found; a service that fails leaves tiles blank and says so
// once.  And the main window's map
// without the service's script: the record over the base map of this
// computer.
#include "core/Settings.h"
#include "gui/maps/MapScriptWatch.h"
#include "gui/maps/MapView.h"
#include "gui/maps/TileSchemeHandler.h"
#include "map/Leaflet.h"
#include "map/MbTiles.h"
#include "map/TileCache.h"
#include "support/DialogAreaFixture.h"
#include "support/MapStandIn.h"
#include "support/MbTilesFixture.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenth {
namespace {

using Status = TileAnswer::Status;

// A tile service on 127.0.0.1: Tiles answers every GET with a PNG of one
// colour, Html with a web page and status 200, Hang never answers, Redirect
// sends the client to redirectTo.  Stopped, it refuses connections until
// started again on its port.
class TileServer : public QObject {
public:
    enum class Mode { Tiles, Html, Hang, Redirect };
    explicit TileServer(Mode mode, const QColor& colour = Qt::magenta) : png(test::TilePng(colour)), mode_(mode) {
        server_.listen(QHostAddress::LocalHost);
        port_ = server_.serverPort();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
            }
        });
    }
    QString Template() const { return QStringLiteral("http://127.0.0.1:%1/t/{z}/{x}/{y}.png?k={key}").arg(port_); }
    void Stop() { server_.close(); }
    bool Start() { return server_.listen(QHostAddress::LocalHost, port_); }
    QStringList requests;
    QByteArray redirectTo;
    QByteArray png;

private:
    void OnReadable(QTcpSocket* socket) {
        pending_[socket] += socket->readAll();
        if (!pending_[socket].contains("\r\n\r\n")) return;
        requests << QString::fromLatin1(pending_[socket].split(' ').value(1));
        pending_.remove(socket);
        if (mode_ == Mode::Hang) return;
        if (mode_ == Mode::Redirect) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + redirectTo +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const bool tile = mode_ == Mode::Tiles;
        const QByteArray body = tile ? png : QByteArray("<html><body>请先登录</body></html>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(tile ? "image/png" : "text/html") +
                      "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                      body);
        socket->disconnectFromHost();
    }
    Mode mode_;
    QTcpServer server_;
    quint16 port_ = 0;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The handler's answer to url, waited for.
std::optional<TileAnswer> AnswerOf(TileSchemeHandler& handler, const QString& url, int timeoutMs = 15000) {
    auto answer = std::make_shared<std::optional<TileAnswer>>();
    handler.Answer(QUrl(url), [answer](const TileAnswer& a) { *answer = a; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs);
    return *answer;
}

class TileScheme : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The cache goes where the settings of a user would put it: here.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
        world_ = dir_.filePath("world.mbtiles");
        ASSERT_TRUE(test::WriteMbTiles(world_, test::WorldTiles()));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", previousCache_); }
    Settings Online(const TileServer& server) const {
        Settings s;
        s.SetValue("basemap/url", server.Template());
        s.SetValue("basemap/key", "SECRET-KEY");
        return s;
    }

    QTemporaryDir dir_;
    QByteArray previousCache_;
    QString world_;
};

TEST_F(TileScheme, TheFileAnswersItsTilesAndNothingElse) {
    Settings settings;
    settings.SetValue("basemap/mbtiles", world_);
    TileSchemeHandler handler(settings);
    const struct {
        const char* url;
        Status status;
        QColor colour;
    } cases[] = {
        {"quenth-tile://base/0/0/0", Status::Found, Qt::gray},
        {"quenth-tile://base/1/0/1", Status::Found, Qt::blue},  // the south-west, stored as row 0
        {"quenth-tile://base/1/1/0", Status::Found, Qt::green},
        {"quenth-tile://base/2/0/0", Status::NotFound, {}},  // not in the file
        {"quenth-tile://base/1/2/0", Status::NotFound, {}},  // not in the world
        {"quenth-tile://base/30/0/0", Status::NotFound, {}},
        {"quenth-tile://base/1/0/-1", Status::NotFound, {}},
        {"quenth-tile://base/1/0", Status::NotFound, {}},
        {"quenth-tile://base/1/0/0/0", Status::NotFound, {}},
        {"quenth-tile://base/1/x/0", Status::NotFound, {}},
        {"quenth-tile://base/1/../1/0/0", Status::NotFound, {}},
        {"quenth-tile://base/1/0/0?z=2", Status::NotFound, {}},
        {"quenth-tile://other/1/0/0", Status::NotFound, {}},
        {"http://base/1/0/0", Status::NotFound, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::optional<TileAnswer> answer = AnswerOf(handler, c.url);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->status, c.status);
        if (c.status == Status::Found) {
            EXPECT_EQ(answer->mimeType, "image/png");
            EXPECT_EQ(test::TileColour(answer->image), c.colour);
        }
    }
}

TEST_F(TileScheme, ServiceTilesAreKeptAndShownWhenTheServiceIsGone) {
    auto server = std::make_unique<TileServer>(TileServer::Mode::Tiles);
    const Settings settings = Online(*server);
    {
        TileSchemeHandler handler(settings);
        QSignalSpy problems(&handler, &TileSchemeHandler::problem);
        const std::optional<TileAnswer> first = AnswerOf(handler, "quenth-tile://base/1/0/0");
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->status, Status::Found);
        EXPECT_EQ(first->image, server->png);
        ASSERT_EQ(server->requests.size(), 1);
        EXPECT_EQ(server->requests[0], "/t/1/0/0.png?k=SECRET-KEY");
        EXPECT_EQ(AnswerOf(handler, "quenth-tile://base/1/0/0")->image, server->png);
        EXPECT_EQ(server->requests.size(), 1);  // the second from the cache
        EXPECT_EQ(problems.count(), 0);
    }
    server.reset();
    TileSchemeHandler handler(settings);
    QSignalSpy problems(&handler, &TileSchemeHandler::problem);
    EXPECT_EQ(AnswerOf(handler, "quenth-tile://base/1/0/0")->image, test::TilePng(Qt::magenta));
    for (const char* url : {"quenth-tile://base/1/1/1", "quenth-tile://base/1/1/0", "quenth-tile://base/2/0/0"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(AnswerOf(handler, url)->status, Status::Failed);  // blank, not "no such tile"
    }
    ASSERT_EQ(problems.count(), 1);
    const QString text = problems.at(0).at(0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("连不上底图服务 127.0.0.1"))) << text.toStdString();
    EXPECT_FALSE(text.contains("SECRET"));
    // The cache is the file a user would find, readable as a base map.
    const auto cache = MbTiles::Open(DefaultTileCachePath(settings.Value("basemap/url")));
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(DefaultTileCachePath(settings.Value("basemap/url")).startsWith(dir_.filePath("cache")));
    EXPECT_EQ(cache->Tile(1, 0, 0), test::TilePng(Qt::magenta));
}

TEST_F(TileScheme, AServiceThatGivesNoTilesLeavesThemBlankAndSaysSoOnce) {
    const struct {
        const char* what;
        TileServer::Mode mode;
        QString says;
    } cases[] = {
        {"a login page", TileServer::Mode::Html, QStringLiteral("的应答不是图片")},
        {"no answer", TileServer::Mode::Hang, QStringLiteral("秒内没有给出瓦片")},
        {"sent elsewhere", TileServer::Mode::Redirect, QStringLiteral("转到了别处")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TileServer server(c.mode);
        TileServer elsewhere(TileServer::Mode::Tiles);  // another port: another origin
        server.redirectTo = ServiceTileUrl(elsewhere.Template(), "", 3, 1, 2).toLatin1();
        TileSchemeHandler handler(Online(server));
        handler.fetchTimeoutMs = 300;
        QSignalSpy problems(&handler, &TileSchemeHandler::problem);
        for (const char* url : {"quenth-tile://base/3/1/2", "quenth-tile://base/3/2/2"}) {
            const std::optional<TileAnswer> answer = AnswerOf(handler, url, 5000);
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->status, Status::Failed);
        }
        ASSERT_EQ(problems.count(), 1);
        EXPECT_TRUE(problems.at(0).at(0).toString().contains(c.says)) << problems.at(0).at(0).toString().toStdString();
        EXPECT_FALSE(problems.at(0).at(0).toString().contains("SECRET"));
        EXPECT_EQ(server.requests.size(), 2);
        EXPECT_TRUE(elsewhere.requests.isEmpty());
    }
    // Nothing of theirs was kept.
    const QDir caches(dir_.filePath("cache/quenth/tiles"));
    for (const QString& name : caches.entryList({"*.mbtiles"})) {
        SCOPED_TRACE(name.toStdString());
        const auto cache = TileCache::Open(caches.filePath(name), 1 << 20);
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->TileCount(), 0);
    }
}

// Two services on one host: each map gets its own service's tiles, from the
// service and then from its cache.
TEST_F(TileScheme, EachServiceIsAnsweredWithItsOwnTiles) {
    TileServer first(TileServer::Mode::Tiles, Qt::magenta), second(TileServer::Mode::Tiles, Qt::cyan);
    const Settings firstSettings = Online(first), secondSettings = Online(second);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "from the caches" : "from the services");
        TileSchemeHandler firstMap(firstSettings), secondMap(secondSettings);
        EXPECT_EQ(test::TileColour(AnswerOf(firstMap, "quenth-tile://base/2/1/1")->image), QColor(Qt::magenta));
        EXPECT_EQ(test::TileColour(AnswerOf(secondMap, "quenth-tile://base/2/1/1")->image), QColor(Qt::cyan));
        EXPECT_EQ(first.requests.size(), 1);
        EXPECT_EQ(second.requests.size(), 1);
    }
    EXPECT_NE(DefaultTileCachePath(first.Template()), DefaultTileCachePath(second.Template()));
}

// A tile older than the settings' maximum age shows while the service is
// down, and is fetched again and replaced once it is back.
TEST_F(TileScheme, AStaleTileIsShownOfflineAndReplacedOnline) {
    TileServer server(TileServer::Mode::Tiles, Qt::magenta);
    Settings settings = Online(server);
    settings.SetValue("basemap/cache_days", "10");
    const QString cachePath = DefaultTileCachePath(server.Template());
    const auto age = [&](int days) {
        return test::ExecSql(cachePath, {QStringLiteral("UPDATE quenth_tile_use SET fetched = %1")
                                             .arg(QDateTime::currentMSecsSinceEpoch() - days * 24LL * 3600 * 1000)});
    };
    {
        TileSchemeHandler handler(settings);
        EXPECT_EQ(AnswerOf(handler, "quenth-tile://base/3/6/3")->image, server.png);
    }
    // Younger than the age: from the cache, the service not asked.
    ASSERT_TRUE(age(9));
    {
        TileSchemeHandler handler(settings);
        EXPECT_EQ(AnswerOf(handler, "quenth-tile://base/3/6/3")->image, server.png);
        EXPECT_EQ(server.requests.size(), 1);
    }
    ASSERT_TRUE(age(11));
    server.Stop();
    {
        TileSchemeHandler handler(settings);
        QSignalSpy problems(&handler, &TileSchemeHandler::problem);
        const std::optional<TileAnswer> offline = AnswerOf(handler, "quenth-tile://base/3/6/3");
        ASSERT_TRUE(offline.has_value());
        EXPECT_EQ(offline->status, Status::Found);
        EXPECT_EQ(test::TileColour(offline->image), QColor(Qt::magenta));
        ASSERT_EQ(problems.count(), 1);
        EXPECT_TRUE(problems.at(0).at(0).toString().contains(QStringLiteral("连不上底图服务")));
    }
    server.png = test::TilePng(Qt::cyan);
    ASSERT_TRUE(server.Start());
    TileSchemeHandler handler(settings);
    EXPECT_EQ(test::TileColour(AnswerOf(handler, "quenth-tile://base/3/6/3")->image), QColor(Qt::cyan));
    EXPECT_EQ(server.requests.size(), 2);
    // The new tile is kept, and new: the service is not asked again.
    EXPECT_EQ(test::TileColour(AnswerOf(handler, "quenth-tile://base/3/6/3")->image), QColor(Qt::cyan));
    EXPECT_EQ(server.requests.size(), 2);
}

// Through the browser: a page of this computer shows the file's tiles, and
// gets nothing for the addresses the handler does not know.
TEST_F(TileScheme, APageLoadsTheTilesThroughTheScheme) {
    Settings settings;
    settings.SetValue("basemap/mbtiles", world_);
    QObject owner;
    auto* profile = new QWebEngineProfile(&owner);
    InstallTileScheme(profile, Settings());
    InstallTileScheme(profile, settings);  // in place of the first
    QWebEnginePage page(profile);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<html><body>"
                                "<img id='tile' src='quenth-tile://base/1/1/0'>"
                                "<img id='outside' src='quenth-tile://base/1/5/0'>"
                                "<img id='host' src='quenth-tile://elsewhere/1/1/0'>"
                                "<img id='up' src='quenth-tile://base/1/../../world.mbtiles'>"
                                "</body></html>"),
                 QUrl::fromLocalFile(LeafletFolder() + "/"));
    ASSERT_TRUE(loaded.wait(30000));
    const auto width = [&](const char* id) {
        return test::Evaluate(&page, QStringLiteral("document.getElementById('%1').naturalWidth").arg(id))
            .value_or(-1)
            .toInt();
    };
    EXPECT_EQ(width("tile"), 256);
    for (const char* id : {"outside", "host", "up"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(width(id), 0);
    }
}

class OfflineMainMap : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        world_ = dir_.filePath("world.mbtiles");
        ASSERT_TRUE(test::WriteMbTiles(world_, test::WorldTiles()));
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
        test::DialogAreaFixture::SetUp();
    }
    // A new window whose map service refuses the connection, with base as
    // the settings' base map.
    void Start(const QString& base, const QString& key = "basemap/mbtiles") {
        mapSettings_.reset();
        mapSettings_.emplace(test::RefusingHost(), QString::fromLatin1(test::kTestMapKey));
        Settings settings = CurrentSettings();
        if (!base.isEmpty()) settings.SetValue(key, base);
        SetCurrentSettings(settings);
        NewSession();
        auto* watch = window().mapView()->findChild<MapScriptWatch*>();
        ASSERT_NE(watch, nullptr);
        QSignalSpy settled(watch, &MapScriptWatch::settled);
        ASSERT_TRUE(settled.wait(20000));
        ASSERT_FALSE(settled.at(0).at(0).toBool());
    }
    void TearDown() override {
        test::DialogAreaFixture::TearDown();
        mapSettings_.reset();
        qputenv("XDG_CACHE_HOME", previousCache_);
    }
    void Show(double lat, double lon) {
        Record r;
        r.kind = kAreaRecord;
        r.number = 1;
        r.SetBlankTexts();
        r.vertices = {{lat, lon}, {lat + 0.01, lon}, {lat + 0.01, lon + 0.02}, {lat, lon}};
        browsing().ShowRecord(r, Tmp("A1.tmp"), QStringLiteral("A1"));
    }
    QString MapText() {
        return test::Evaluate(window().mapView()->page(), "document.body ? document.body.innerText : ''")
            .value_or(QVariant())
            .toString();
    }
    int LoadedTiles() {
        return test::Evaluate(window().mapView()->page(), "document.querySelectorAll('img.leaflet-tile-loaded').length")
            .value_or(0)
            .toInt();
    }

    QTemporaryDir dir_;
    QString world_;
    QByteArray previousCache_;
    std::optional<test::ScopedMapSettings> mapSettings_;
};

TEST_F(OfflineMainMap, TheRecordIsShownOverTheBaseMapOfThisComputer) {
    Start(world_);
    Show(39.90, 116.40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapText().contains(QStringLiteral("离线地图")); }, 20000))
        << MapText().toStdString();
    EXPECT_TRUE(MapText().contains(QStringLiteral("服务器拒绝了连接")) || MapText().contains(QStringLiteral("连不上")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return LoadedTiles() > 0; }, 20000));
    // The record, fitted: an area is one filled shape around its place.
    const QString shape =
        test::Evaluate(window().mapView()->page(),
                       "(function(){var b = OfflineMap.shape.getBounds(); var c = OfflineMap.map.getCenter();"
                       "return OfflineMap.shape.getLayers().length + ' ' + b.contains(c);})()")
            .value_or(QVariant())
            .toString();
    EXPECT_EQ(shape, "1 true");
    // Zoomed to the field (the base map's own tiles stop at zoom 1), and the
    // heading says which map this is.
    const int zoom =
        test::Evaluate(window().mapView()->page(), "OfflineMap.map.getZoom()").value_or(QVariant(-1)).toInt();
    EXPECT_GE(zoom, 12);
    EXPECT_EQ(window().MapHeading(), QStringLiteral("离线地图"));
    // The record gone with a new read-out: the map says why it is not the
    // online one again, under the table's heading.
    browsing().ClearShownRecord();
    EXPECT_TRUE(QTest::qWaitFor([&] { return MapText().contains(QStringLiteral("在线地图无法显示")); }, 20000));
    EXPECT_EQ(window().MapHeading(), QStringLiteral("在线地图（需要连接网络）"));

    // A record the base map does not have: the message again.
    {
        const QString path = dir_.filePath("asia.mbtiles");
        ASSERT_TRUE(test::WriteMbTiles(path, {{1, 1, 1, test::TilePng(Qt::green)}}));
        Start(path);
        Show(-33.9, 18.4);  // the south-east quarter
        QTest::qWait(500);
        EXPECT_TRUE(MapText().contains(QStringLiteral("在线地图无法显示"))) << MapText().toStdString();
        EXPECT_TRUE(browsing().mapCallFailed());
        Show(39.90, 116.40);
        EXPECT_TRUE(QTest::qWaitFor([&] { return MapText().contains(QStringLiteral("离线地图")); }, 20000));
        Show(-33.9, 18.4);
        EXPECT_TRUE(QTest::qWaitFor([&] { return MapText().contains(QStringLiteral("在线地图无法显示")); }, 20000));
    }
}

// An online tile service that cannot be reached either: the tiles it gave
// before show, and the status bar hears of the rest once.
TEST_F(OfflineMainMap, TheTilesKeptFromAServiceServeAsTheBaseMap) {
    const QString service = QStringLiteral("http://%1/{z}/{x}/{y}.png").arg(test::RefusingHost());
    {
        const auto cache = TileCache::Open(DefaultTileCachePath(service), 1 << 20);
        ASSERT_NE(cache, nullptr);
        // The record's tile at every zoom the map may fit it to; not its neighbours.
        const QByteArray green = test::TilePng(Qt::green);
        for (int z = 0; z <= 18; ++z) {
            const TileAddress t = TileOfPoint(116.41, 39.905, z);
            ASSERT_TRUE(cache->Put(z, t.x, t.y, green));
        }
    }
    Start(service, "basemap/url");
    QSignalSpy problems(&browsing(), &BrowsingController::mapProblem);
    Show(39.90, 116.40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MapText().contains(QStringLiteral("离线地图")); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return LoadedTiles() > 0; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return problems.count() > 0; }, 20000));
    QTest::qWait(500);
    ASSERT_EQ(problems.count(), 1);
    EXPECT_TRUE(problems.at(0).at(0).toString().contains(QStringLiteral("连不上底图服务")));
}

TEST_F(OfflineMainMap, WithoutABaseMapTheMessageStays) {
    Start(QString());
    Show(39.90, 116.40);
    QTest::qWait(500);
    EXPECT_TRUE(MapText().contains(QStringLiteral("在线地图无法显示")));
    EXPECT_FALSE(MapText().contains(QStringLiteral("离线地图")));
    EXPECT_TRUE(browsing().mapCallFailed());
}

}  // namespace
}  // namespace quenth
