// Start-up of the main window's map: the page is written, RuvoMap_Init runs
// when the engine reports the page loaded, and the window never waits for
// the map host.  When the map service's script does not arrive, the map
// area says why and what to do.
#include "gui/browsing/BrowsingController.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapScriptWatch.h"
#include "gui/maps/MapView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/waypoints/WaypointController.h"
#include "support/MapStandIn.h"
#include "support/RecordingPrompts.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenth {
namespace {

// The text of whatever document the map view holds.
QString MapText(MainSession& session) {
    return test::Evaluate(session.window().mapView()->page(), "document.body ? document.body.innerText : ''")
        .value_or(QVariant())
        .toString();
}

// Ticks every 20 ms while it lives; the longest gap between two ticks shows
// whether anything held the GUI thread.
class Ticker {
public:
    Ticker() {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longestGapMs = std::max(longestGapMs, clock_.restart());
            ++ticks;
        });
        timer_.start(20);
    }
    qint64 longestGapMs = 0;
    int ticks = 0;

private:
    QTimer timer_;
    QElapsedTimer clock_;
};

TEST(MapStartup, InitRunsOnceThePageHasLoaded) {
    test::RecordingPrompts prompts;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    auto* watch = dialog->window().mapView()->findChild<MapScriptWatch*>();
    ASSERT_NE(watch, nullptr);
    QSignalSpy settled(watch, &MapScriptWatch::settled);
    ASSERT_TRUE(test::WaitForLoad(dialog->window().mapView()));
    // The script arrived: the watch lets the map page be.
    ASSERT_TRUE(settled.count() == 1 || settled.wait(5000));
    EXPECT_EQ(settled.at(0).at(0).toBool(), true);

    const QVariantList maps = test::StandInSummary(dialog->window().mapView()->page()).value("maps").toList();
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps[0].toMap().value("zoom").toInt(), 18);
    EXPECT_EQ(test::Evaluate(dialog->window().mapView()->page(), "FrstUse").value_or(-1).toInt(), 0);
    EXPECT_EQ(dialog->browsing().mapLatitude, "39.915");
    EXPECT_EQ(dialog->browsing().mapLongitude, "116.404");
    EXPECT_EQ(dialog->browsing().mapZoom, "11");
    EXPECT_EQ(dialog->browsing().mapCallFailed(), false);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The map host accepts the connection and never answers: the window is up
// and the page is still waiting for the map interface.
TEST(MapStartup, WindowIsShownWhileTheMapHostHangs) {
    test::MapStandInServer server(test::MapStandInServer::Mode::Hang);
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    QSignalSpy connected(&server, &test::MapStandInServer::connectionAccepted);
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    QSignalSpy loaded(dialog->window().mapView(), &QWebEngineView::loadFinished);
    dialog->window().show();
    ASSERT_TRUE(connected.wait(20000));
    EXPECT_TRUE(dialog->window().isVisible());
    EXPECT_EQ(loaded.count(), 0);
}

// Every way the service's script can fail to arrive: the map area says what
// happened and points to the network or to the key, within seconds, while
// the window goes on working.  Map calls fail quietly; only a selection's
// failing call switches the map off (BrowsingMapTest).
TEST(MapStartup, MissingScriptIsExplainedInTheMapArea) {
    using Mode = test::MapStandInServer::Mode;
    struct Case {
        const char* what;
        std::optional<Mode> mode;  // none: nobody listens on the port
        QString says;
        bool network;  // the remedy is the network, not the key
        int withinMs;
    };
    const Case cases[] = {
        {"connection refused", std::nullopt, QStringLiteral("服务器拒绝了连接"), true, 3000},
        {"no answer", Mode::Hang, QStringLiteral("秒内没有应答"), true, kMapScriptTimeoutMs + 2000},
        {"key refused", Mode::Forbidden, QStringLiteral("拒绝了设置中的地图密钥（HTTP 403）"), false, 3000},
        {"server error", Mode::ServerError, QStringLiteral("返回了错误（HTTP 500）"), false, 3000},
        {"a web page instead", Mode::NotScript, QStringLiteral("应答的不是地图脚本"), false, 3000},
        {"script that does not parse", Mode::BrokenScript, QStringLiteral("应答的不是地图脚本"), false, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingPrompts prompts;
        std::optional<test::MapStandInServer> server;
        if (c.mode) server.emplace(*c.mode);
        test::ScopedMapSettings settings(server ? server->Host() : test::RefusingHost(),
                                         QString::fromLatin1(test::kTestMapKey));
        QElapsedTimer clock;
        clock.start();
        auto dialog = std::make_unique<MainSession>(CurrentSettings());
        dialog->window().show();
        Ticker ticker;

        ASSERT_TRUE(QTest::qWaitFor([&] { return MapText(*dialog).contains(QStringLiteral("在线地图无法显示")); },
                                    c.withinMs + 10000));
        EXPECT_LT(clock.elapsed(), c.withinMs);
        EXPECT_LT(ticker.longestGapMs, 1000) << ticker.ticks << " ticks";
        const QString text = MapText(*dialog);
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("连接到互联网")), c.network);
        EXPECT_EQ(text.contains(QStringLiteral("开发者控制台")), !c.network);
        EXPECT_TRUE(text.contains(QStringLiteral("“设置…”")));

        MapScriptBridge bridge;
        ASSERT_TRUE(bridge.AttachDocument(dialog->window().mapView()->Document()));
        EXPECT_FALSE(bridge.CallScript(QStringLiteral("RuvoMap_Rst")));
        EXPECT_EQ(dialog->browsing().mapCallFailed(), false);
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

}  // namespace
}  // namespace quenth
