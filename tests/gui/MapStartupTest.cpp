// Start-up of the main window's map: the page is written, RuvoMap_Init runs
// when the engine reports the page loaded, and the window never waits for
// the map host.
#include "MapStandIn.h"
#include "gui/BrowsingController.h"
#include "gui/MainSession.h"
#include "gui/MainWindow.h"
#include "gui/MapScriptBridge.h"
#include "gui/MapView.h"
#include "gui/ReadOutController.h"
#include "gui/WaypointController.h"
#include "support/RecordingPrompts.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

TEST(MapStartup, InitRunsOnceThePageHasLoaded) {
    test::RecordingPrompts prompts;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    ASSERT_TRUE(test::WaitForLoad(dialog->window().mapView()));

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

TEST(MapStartup, UnreachableHostLeavesThePlaceholderAndNoMessage) {
    test::RecordingPrompts prompts;
    test::ScopedMapSettings settings(test::RefusingHost(), QString::fromLatin1(test::kTestMapKey));
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    dialog->window().show();
    ASSERT_TRUE(test::WaitForLoad(dialog->window().mapView()));
    EXPECT_EQ(test::Evaluate(dialog->window().mapView()->page(), "document.getElementById('RuvoMap').innerText.trim()")
                  .value_or(QVariant())
                  .toString(),
              "选中记录可在线浏览");
    MapScriptBridge bridge;
    ASSERT_TRUE(bridge.AttachDocument(dialog->window().mapView()->Document()));
    EXPECT_FALSE(bridge.CallScript(QStringLiteral("RuvoMap_Rst")));
    EXPECT_EQ(dialog->browsing().mapCallFailed(), false);  // the failed RuvoMap_Init is ignored
    EXPECT_TRUE(prompts.messages.isEmpty());
}

}  // namespace
}  // namespace quenth
