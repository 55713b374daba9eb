// The map page in a real browser page, driven through the script bridge, with
// the map interface replaced by the recording stand-in served from 127.0.0.1.
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapView.h"
#include "map/MapPage.h"
#include "support/MapStandIn.h"
#include "support/RecordingPrompts.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

using test::Evaluate;
using test::MapStandInServer;
using test::StandInSummary;

// The coordinates are strings because that is how the bridge's callers pass them; the tests
// compare what reaches the map as numbers.
const QString kLat = QStringLiteral("22.540691");
const QString kLon = QStringLiteral("113.980986");

// A browser showing the map page, with the map host pointing at host.
struct ShownMap {
    // The settings are made before the body runs, so CurrentSettings() already holds this host and
    // the test key when the page text is built from it.
    explicit ShownMap(const QString& host) : settings(host, QString::fromLatin1(test::kTestMapKey)) {
        view.resize(800, 540);
        view.show();
        view.WriteDocument(MapPageText(CurrentSettings()));
        // The outcome is kept, not asserted: a fatal gtest assertion returns from its function and
        // cannot be used in a constructor. Each test checks loaded before it goes on.
        loaded = test::WaitForLoad(&view);
    }
    QWebEnginePage* Page() { return view.page(); }
    QVariant Eval(const QString& expression) { return Evaluate(Page(), expression).value_or(QVariant()); }

    // Declared before the view, the settings are set up first and put back last, so they stand for
    // as long as the browser lives.
    test::ScopedMapSettings settings;
    MapView view;
    bool loaded = false;
};

class MapBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // The server is a member, so it is already there to name its host when SetUp runs. A fatal
        // failure in SetUp keeps the test's body from running on a page that did not load.
        map = std::make_unique<ShownMap>(server.Host());
        ASSERT_TRUE(map->loaded);
        ASSERT_TRUE(bridge.AttachDocument(map->view.Document()));
    }
    // Gives an empty map unless the page made exactly one, so a second map made by mistake shows
    // up as missing values in the checks that follow.
    QVariantMap OnlyMap() {
        const QVariantList maps = StandInSummary(map->Page()).value(QStringLiteral("maps")).toList();
        return maps.size() == 1 ? maps[0].toMap() : QVariantMap();
    }

    // Members go in reverse order: the bridge first, then the page it is attached to, then the
    // prompts, and the server last.
    MapStandInServer server;
    test::RecordingPrompts prompts;
    std::unique_ptr<ShownMap> map;
    MapScriptBridge bridge;
};

TEST_F(MapBridge, InitCentresTheMapWithItsControls) {
    // The page fetched the interface while loading, before any call through the bridge, and did so
    // once, with the key in the tk parameter.
    EXPECT_EQ(server.requests, QStringList{QStringLiteral("/api?v=3.0&tk=%1").arg(test::kTestMapKey)});
    ASSERT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Init")));

    const QVariantMap m = OnlyMap();
    EXPECT_EQ(m.value("id").toString(), "RuvoMap");
    EXPECT_DOUBLE_EQ(m.value("center").toMap().value("lng").toDouble(), 114.088813);
    EXPECT_DOUBLE_EQ(m.value("center").toMap().value("lat").toDouble(), 22.564161);
    EXPECT_EQ(m.value("zoom").toInt(), 18);
    // The lists are compared in order, so this holds the page to the sequence in which it switches
    // the controls on.
    EXPECT_EQ(m.value("enabled").toStringList(),
              QStringList({"enableDrag", "enableHandleMouseScroll", "enableDoubleClickZoom", "enableHandleKeyboard"}));
    const QVariantList controls = m.value("controls").toList();
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0].toMap().value("kind").toString(), "navigation");
    EXPECT_EQ(controls[0].toMap().value("anchor").toString(), "TMAP_ANCHOR_TOP_LEFT");
    EXPECT_EQ(controls[0].toMap().value("type").toString(), "TMAP_NAVIGATION_CONTROL_LARGE");
    EXPECT_EQ(controls[1].toMap().value("kind").toString(), "scale");
    EXPECT_TRUE(m.value("overlays").toList().isEmpty());
    // FrstUse falls to 0 once a map has been made; MapOffline shows it staying at 1 when none can
    // be.
    EXPECT_EQ(map->Eval("FrstUse").toInt(), 0);
    // The map is drawn over the placeholder.
    EXPECT_FALSE(map->Eval("document.getElementById('RuvoMap').innerText").toString().contains("选中记录可在线浏览"));
}

// One selection cycle: the first text is the latitude, the polyline is red,
// weight 4, opacity 0.5, and the map centres on the first point.
TEST_F(MapBridge, CycleDrawsThePolylineAndCentresOnItsFirstPoint) {
    ASSERT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Init")));
    // A cycle has a fixed order: RuvoMap_Rst starts it, RuvoMap_PopPoints adds one point a call,
    // and RuvoMap_Stack2PolyLine draws what has been gathered.
    EXPECT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Rst")));
    EXPECT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_PopPoints"), kLat, kLon));
    EXPECT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Stack2PolyLine")));

    const QVariantMap m = OnlyMap();
    const QVariantList overlays = m.value("overlays").toList();
    ASSERT_EQ(overlays.size(), 1);
    const QVariantMap line = overlays[0].toMap();
    EXPECT_EQ(line.value("strokeColor").toString(), "red");
    EXPECT_EQ(line.value("strokeWeight").toInt(), 4);
    EXPECT_DOUBLE_EQ(line.value("strokeOpacity").toDouble(), 0.5);
    const QVariantList points = line.value("points").toList();
    ASSERT_EQ(points.size(), 1);
    EXPECT_DOUBLE_EQ(points[0].toMap().value("lng").toDouble(), 113.980986);
    EXPECT_DOUBLE_EQ(points[0].toMap().value("lat").toDouble(), 22.540691);
    // The centre has moved here from the one set by RuvoMap_Init, 114.088813 and 22.564161.
    EXPECT_DOUBLE_EQ(m.value("center").toMap().value("lng").toDouble(), 113.980986);
    EXPECT_DOUBLE_EQ(m.value("center").toMap().value("lat").toDouble(), 22.540691);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// The batched form must leave the page exactly as the calls one by one do,
// over two cycles (the second replaces the first polyline).
TEST_F(MapBridge, BatchedCallsLeaveThePageAsCallsOneByOne) {
    // RuvoMap_Init is left out on both sides, as RuvoMap_Rst makes the map when there is none. The
    // first cycle has three points (longitudes 113.98, 114.98 and 115.98) and the second has two,
    // so the point count tells which line is left at the end.
    QList<ScriptCall> calls{{QStringLiteral("RuvoMap_Rst"), {}}};
    for (int i = 0; i < 3; ++i)
        calls.append({QStringLiteral("RuvoMap_PopPoints"), {kLat, QString::number(113.98 + i)}});
    calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});
    calls.append({QStringLiteral("RuvoMap_Rst"), {}});
    calls.append({QStringLiteral("RuvoMap_PopPoints"), {QStringLiteral("22.5"), QStringLiteral("114.1")}});
    calls.append({QStringLiteral("RuvoMap_PopPoints"), {QStringLiteral("22.6"), QStringLiteral("114.2")}});
    calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});

    // Each call must succeed, or the state kept for comparison would not be that of the whole
    // list.
    for (const ScriptCall& c : calls) ASSERT_TRUE(bridge.CallScript(c.name, c.arguments)) << c.name.toStdString();
    const QVariantMap oneByOne = StandInSummary(map->Page());

    // The batch gets a page of its own, because the first one already carries the state left by
    // the single calls.
    ShownMap other(server.Host());
    ASSERT_TRUE(other.loaded);
    MapScriptBridge batched;
    ASSERT_TRUE(batched.AttachDocument(other.view.Document()));
    // The result is the number of calls that succeeded, here all nine.
    EXPECT_EQ(batched.CallScripts(calls), calls.size());
    const QVariantMap together = StandInSummary(other.Page());

    // The whole summaries are compared as JSON. Keys come out sorted, so equal states give equal
    // text, and a failure prints both.
    EXPECT_EQ(QJsonDocument::fromVariant(together).toJson(), QJsonDocument::fromVariant(oneByOne).toJson());
    const QVariantList overlays = together.value("maps").toList().value(0).toMap().value("overlays").toList();
    // Two pages could agree and both be wrong, so the result is also checked by itself: one line,
    // with the second cycle's two points.
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays[0].toMap().value("points").toList().size(), 2);
}

TEST_F(MapBridge, PolylineWithoutPointsAlertsThroughThePrompts) {
    ASSERT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Rst")));  // creates the map first
    // The call counts as a success: the page ran the function, and the alert is part of what it
    // does.
    EXPECT_TRUE(bridge.CallScript(QStringLiteral("RuvoMap_Stack2PolyLine")));
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].text, "当前轨迹点无效");
    EXPECT_EQ(prompts.messages[0].caption, "提示");
    EXPECT_TRUE(OnlyMap().value("overlays").toList().isEmpty());

    // In a batch the alert comes in its place and the run goes on after it.
    EXPECT_EQ(bridge.CallScripts({{QStringLiteral("RuvoMap_Stack2PolyLine"), {}},
                                  {QStringLiteral("StandIn_Record"), {QStringLiteral("after")}}}),
              2);
    // One message from the single call and one from the batch.
    EXPECT_EQ(prompts.messages.size(), 2);
    // StandIn.received holds one list of arguments for each recorded call, so the call after the
    // alert shows as a list within a list.
    EXPECT_EQ(map->Eval("JSON.stringify(StandIn.received)").toString(), "[[\"after\"]]");
}

TEST_F(MapBridge, FailedCallsReturnFalseAndKeepLastError) {
    MapScriptBridge fresh;
    EXPECT_FALSE(fresh.AttachDocument(nullptr));
    ASSERT_TRUE(fresh.AttachDocument(map->view.Document()));  // success leaves the old text
    // Neither an unknown function nor one that throws writes lastError, so the text from the null
    // document is still there below.
    EXPECT_FALSE(fresh.CallScript(QStringLiteral("RuvoMap_NoSuchFunction")));
    EXPECT_FALSE(fresh.CallScript(QStringLiteral("StandIn_Throw")));
    EXPECT_EQ(fresh.lastError, "NULL pointer");
    // A function that returns a value: the value is dropped, the call succeeds.
    EXPECT_TRUE(fresh.CallScript(QStringLiteral("StandIn_Record"), QStringLiteral("x"), QStringLiteral("y")));

    // A batch stops at its first failing call and says how many ran.
    struct Case {
        const char* failing;
        int succeeded;
    };
    // In both cases the point before the failing call is added and the one after it is not, hence
    // one success.
    for (const Case c : {Case{"RuvoMap_NoSuchFunction", 1}, Case{"StandIn_Throw", 1}}) {
        // Starts the point count afresh. Without it the second case would count the first case's
        // point too and end at 2.
        ASSERT_TRUE(fresh.CallScript(QStringLiteral("RuvoMap_Rst")));
        EXPECT_EQ(fresh.CallScripts({{QStringLiteral("RuvoMap_PopPoints"), {kLat, kLon}},
                                     {QString::fromLatin1(c.failing), {}},
                                     {QStringLiteral("RuvoMap_PopPoints"), {kLat, kLon}}}),
                  c.succeeded)
            << c.failing;
        EXPECT_EQ(map->Eval("GPSPointCnt").toInt(), 1) << c.failing;
    }
    EXPECT_EQ(fresh.lastError, "NULL pointer");
}

TEST_F(MapBridge, ArgumentsArriveUnchangedAndRunNothing) {
    // Each text would break out of, or be changed by, a script put together carelessly: a closing
    // quote with a call, a closing script tag, escapes and a template, line breaks including
    // U+2028 and U+2029, a character that takes two UTF-16 units, and a null string. Any that ran
    // would set window.injected.
    const QStringList texts{
        QStringLiteral("\");window.injected=1;(\""),
        QStringLiteral("'</script><script>window.injected=1</script>"),
        QStringLiteral("back\\slash \\u0041 ${window.injected=1}"),
        QStringLiteral("line\nbreak\r\ttab") + QChar(0x2028) + QChar(0x2029),
        QStringLiteral("面_20240501_101530 ") + QString::fromUtf16(u"\U0001F600"),
        QString(),
    };
    // A list is spread over the function's arguments, one text each, while the next call passes
    // two strings directly; both forms must deliver the same texts.
    ASSERT_TRUE(bridge.CallScript(QStringLiteral("StandIn_Record"), texts));
    ASSERT_TRUE(bridge.CallScript(QStringLiteral("StandIn_Record"), texts[0], texts[1]));
    const QVariantList received = map->Eval("StandIn.received").toList();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].toStringList(), texts);
    EXPECT_EQ(received[1].toStringList(), texts.mid(0, 2));
    EXPECT_EQ(map->Eval("typeof window.injected").toString(), "undefined");
    // A name is a name, not script text.
    EXPECT_FALSE(bridge.CallScript(QStringLiteral("StandIn_Record();window.injected=1;//")));
    // Had the name been pasted into a script, the part after its first semicolon would have set
    // this.
    EXPECT_EQ(map->Eval("typeof window.injected").toString(), "undefined");
}

TEST_F(MapBridge, WithoutADocumentEveryCallFails) {
    struct Case {
        QObject* document;
        const char* attachError;
    };
    // A valid object that is not a page's document, to tell this case from a null pointer.
    QObject notAPage;
    for (const Case c : {Case{nullptr, "NULL pointer"}, Case{&notAPage, "Failed to get HTML document COM object"}}) {
        MapScriptBridge page;
        EXPECT_FALSE(page.AttachDocument(c.document));
        EXPECT_EQ(page.lastError, c.attachError);
        EXPECT_FALSE(page.CallScript(QStringLiteral("RuvoMap_Init")));
        EXPECT_EQ(page.CallScripts({{QStringLiteral("RuvoMap_Init"), {}}}), 0);
        // Without a document a call does write lastError, unlike a call that fails inside an
        // attached page.
        EXPECT_EQ(page.lastError, "Cannot GetScript");
        // Cleared so that the same text below can only come from PostScript.
        page.lastError.clear();
        EXPECT_FALSE(page.PostScript(QStringLiteral("RuvoMap_Init")));
        EXPECT_EQ(page.lastError, "Cannot GetScript");
    }
    // A page that was attached and then re-attached to something else is let go.
    EXPECT_FALSE(bridge.AttachDocument(&notAPage));
    // The bridge was attached to the real page in SetUp. The failed attach must drop that page, or
    // this call would still reach it.
    EXPECT_FALSE(bridge.CallScript(QStringLiteral("StandIn_Record")));
    EXPECT_EQ(bridge.lastError, "Cannot GetScript");
    // A browser that was never given a page has no document.
    MapView blank;
    EXPECT_EQ(blank.Document(), nullptr);
    // A page that went away with its browser.
    MapScriptBridge orphan;
    ASSERT_TRUE(orphan.AttachDocument(map->view.Document()));
    // Destroys the browser while orphan is still attached. The bridge has to notice that its
    // document is gone and fail as if it had never had one.
    map.reset();
    EXPECT_FALSE(orphan.CallScript(QStringLiteral("RuvoMap_Init")));
    EXPECT_EQ(orphan.lastError, "Cannot GetScript");
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// No route to the map host: the placeholder stays and the calls fail quietly.
TEST(MapOffline, PlaceholderStaysAndCallsFailWithoutMessages) {
    test::RecordingPrompts prompts;
    // Only the map interface is out of reach. The page's own text is written straight into the
    // view, so loading still succeeds.
    ShownMap map(test::RefusingHost());
    ASSERT_TRUE(map.loaded);
    MapScriptBridge bridge;
    ASSERT_TRUE(bridge.AttachDocument(map.view.Document()));
    EXPECT_FALSE(bridge.CallScript(QStringLiteral("RuvoMap_Init")));
    EXPECT_FALSE(bridge.CallScript(QStringLiteral("RuvoMap_Rst")));
    EXPECT_EQ(bridge.CallScripts({{QStringLiteral("RuvoMap_PopPoints"), {kLat, kLon}},
                                  {QStringLiteral("RuvoMap_Stack2PolyLine"), {}}}),
              0);  // even a point needs the map interface
    // Still 1, so neither RuvoMap_Init nor RuvoMap_Rst got as far as making a map.
    EXPECT_EQ(map.Eval("FrstUse").toInt(), 1);
    // This is the text that RuvoMap_Init draws over when the interface is there; trim() drops the
    // white space around it.
    EXPECT_EQ(map.Eval("document.getElementById('RuvoMap').innerText.trim()").toString(), "选中记录可在线浏览");
    EXPECT_TRUE(prompts.messages.isEmpty());
}

}  // namespace
}  // namespace quenth
