// The map calls of a selection, against the map interface stand-in served
// from 127.0.0.1.  A recorder wrapped around the page's RuvoMap_ functions
// logs what the page sees; a wrapped function can also be made to throw.
#include "support/BrowsingFixture.h"
#include "support/MapStandIn.h"

#include "core/WorkingFolder.h"
#include "gui/browsing/OutlineView.h"
#include "gui/browsing/RecordListView.h"
#include "gui/maps/MapView.h"
#include "gui/shell/DialogArea.h"
#include "support/DialogAreaFixture.h"
#include "support/RecordingPrompts.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// Wraps each RuvoMap_ function: the call and its arguments go to MapLog;
// the function throws instead of running once its countdown in MapFail
// reaches zero.
constexpr char kRecorder[] = R"(
(function () {
  window.MapLog = [];
  window.MapFail = {};
  ['RuvoMap_Rst', 'RuvoMap_PopPoints', 'RuvoMap_Stack2PolyLine'].forEach(function (name) {
    var real = window[name];
    window[name] = function () {
      window.MapLog.push([name].concat(Array.prototype.slice.call(arguments)));
      if (name in window.MapFail && window.MapFail[name]-- === 0) throw new Error('refused');
      return real.apply(window, arguments);
    };
  });
  return true;
})())";

// Starts each test with the decoded record store open, the map page loaded and the recorder in
// place, so that Log() holds the calls the page got and Evaluate() can arm a failure through
// MapFail.
class BrowseMapTest : public test::DialogAreaFixture {
protected:
    // The order matters: the records are decoded into the folder before the base SetUp, and
    // window() and browsing() are used after it. The recorder goes in last, because it replaces
    // functions that exist once the page has loaded; wrapped earlier, real would be undefined.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const test::DecodedCounts counts = test::DecodeInto(test::BrowseStore(), folder_.path());
        // The tests select area rows 0 to 2, so a store with fewer areas stops here.
        ASSERT_EQ(counts.areas, 3);
        DialogAreaFixture::SetUp();
        browsing().SetCounts({counts.areas, counts.lines, counts.points});
        ASSERT_TRUE(test::WaitForLoad(window().mapView()));
        ASSERT_EQ(Evaluate(kRecorder).toBool(), true);
    }

    // A script that gives no result yields an invalid QVariant, which reads as false, an empty
    // string or an empty list.
    QVariant Evaluate(const QString& script) {
        return test::Evaluate(window().mapView()->page(), script).value_or(QVariant());
    }
    // The log as lines "name arg1 arg2".
    QStringList Log() {
        QStringList lines;
        // The log crosses from the page as one JSON string and is parsed back into a list of
        // calls, each with the function name first; a call without arguments becomes the bare
        // name.
        const QVariantList log =
            QJsonDocument::fromJson(Evaluate("JSON.stringify(MapLog)").toString().toUtf8()).toVariant().toList();
        for (const QVariant& call : log) lines << call.toStringList().join(' ');
        return lines;
    }
    void ClearLog() { Evaluate("MapLog.length = 0"); }
    // The list is filled first, since the row counts within the list of that kind.
    void Select(RecordKind kind, int row) {
        browsing().FillRecordList(kind);
        browsing().ShowSelectedRecord(row);
    }
    QVariantList Overlays() {
        const QVariantList maps = test::StandInSummary(window().mapView()->page()).value("maps").toList();
        return maps.isEmpty() ? QVariantList{} : maps[0].toMap().value("overlays").toList();
    }

    // Must stay above settings_, whose initializer asks it for the host: members are built in the
    // order declared and destroyed in reverse.
    test::MapStandInServer server_;
    test::ScopedMapSettings settings_{server_.Host(), QString::fromLatin1(test::kTestMapKey)};
};

TEST_F(BrowseMapTest, EachKindMakesItsCalls) {
    struct Case {
        const char* what;
        RecordKind kind;
        int row;
        QStringList calls;
    };
    // The area sends five points for its four corners, the fifth repeating the first to close the
    // ring; the line sends its three and stays open. The Beijing 1954 point gets the reset alone,
    // with no point and no polyline.
    const Case cases[] = {
        {"WGS84 point",
         kPointRecord,
         0,
         {"RuvoMap_Rst", "RuvoMap_PopPoints 22.540691 113.980986", "RuvoMap_Stack2PolyLine"}},
        {"Beijing 1954 point", kPointRecord, 1, {"RuvoMap_Rst"}},
        {"area with three stream points",
         kAreaRecord,
         2,
         {"RuvoMap_Rst", "RuvoMap_PopPoints 22.540691 113.980986", "RuvoMap_PopPoints 22.541091 113.980986",
          "RuvoMap_PopPoints 22.541091 113.981586", "RuvoMap_PopPoints 22.540691 113.981586",
          "RuvoMap_PopPoints 22.540691 113.980986", "RuvoMap_Stack2PolyLine"}},
        {"line",
         kLineRecord,
         0,
         {"RuvoMap_Rst", "RuvoMap_PopPoints 22.540691 113.980986", "RuvoMap_PopPoints 22.540791 113.981086",
          "RuvoMap_PopPoints 22.540991 113.981036", "RuvoMap_Stack2PolyLine"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        Select(c.kind, c.row);
        EXPECT_EQ(Log(), c.calls);
        EXPECT_FALSE(browsing().mapCallFailed());
    }
    // The stand-in holds the line's polyline, drawn red.
    const QVariantList overlays = Overlays();
    // Three of the four selections ended in a polyline, yet one overlay is left: earlier shapes do
    // not pile up.
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays[0].toMap().value("strokeColor").toString(), "red");
    EXPECT_EQ(overlays[0].toMap().value("points").toList().size(), 3);
    EXPECT_EQ(browsing().walk().cursor, 2) << "the last point sent";
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseMapTest, FailingResetSwitchesTheMapOffForGood) {
    // The wrapper compares the countdown before lowering it, so 0 makes the first call throw and
    // leaves -1. A second reset would run normally and be logged, which is how the checks below
    // can tell that none was made.
    Evaluate("MapFail.RuvoMap_Rst = 0");
    Select(kAreaRecord, 2);
    EXPECT_TRUE(browsing().mapCallFailed());
    EXPECT_EQ(Log(), QStringList{"RuvoMap_Rst"});

    // Later selections leave the page alone; panel and graph still follow.
    Select(kAreaRecord, 1);
    EXPECT_EQ(Log(), QStringList{"RuvoMap_Rst"});
    EXPECT_EQ(window().ControlText(ControlId::LongSideField), "51.4\r");
    Select(kAreaRecord, 0);
    EXPECT_EQ(Log(), QStringList{"RuvoMap_Rst"});
    // Row 1 left 51.4 in this field, so the blank shows that the panel was filled again for row 0.
    EXPECT_EQ(window().ControlText(ControlId::LongSideField), " \r");
    EXPECT_EQ(browsing().walk().pointCount(), 4);
    EXPECT_TRUE(browsing().mapCallFailed());
    // The image has the view's own size, so pixel coordinates are those of the widget.
    QImage graph(window().outlineView()->size(), QImage::Format_RGB32);
    window().outlineView()->render(&graph);
    EXPECT_EQ(graph.pixel(100, 80), qRgb(255, 0, 0));
}

TEST_F(BrowseMapTest, FirstFailingPointStopsTheRest) {
    Evaluate("MapFail.RuvoMap_PopPoints = 2");  // the third point throws
    Select(kAreaRecord, 2);
    const QStringList log = Log();
    // The reset and three points: the countdown goes 2, 1, 0, and the wrapper logs a call before
    // it throws. The last two points and the polyline call are missing.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.first(), "RuvoMap_Rst");
    EXPECT_TRUE(log.last().startsWith("RuvoMap_PopPoints 22.541091 113.981586"));
    EXPECT_TRUE(browsing().mapCallFailed());
    // The cursor counts from zero, so 4 is the fifth, closing point, although the call for index 2
    // threw: the failure ends the map calls, not the walk.
    EXPECT_EQ(browsing().walk().cursor, 4);
}

// The map service refuses the key: the map area shows its message, and the
// first selection's map call fails and switches the map off; the message
// stays and the panel follows every selection.
class BrowseWithoutScriptTest : public test::DialogAreaFixture {
protected:
    // No recorder is installed here, so the test goes by the failure flag and the text on the
    // page.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const test::DecodedCounts counts = test::DecodeInto(test::BrowseStore(), folder_.path());
        DialogAreaFixture::SetUp();
        browsing().SetCounts({counts.areas, counts.lines, counts.points});
    }
    // The body may not exist while the page loads; that gives an empty string, and a caller that
    // polls simply tries again.
    QString MapText() {
        return test::Evaluate(window().mapView()->page(), "document.body ? document.body.innerText : ''")
            .value_or(QVariant())
            .toString();
    }

    test::MapStandInServer server_{test::MapStandInServer::Mode::Forbidden};
    test::ScopedMapSettings settings_{server_.Host(), QString::fromLatin1(test::kTestMapKey)};
};

TEST_F(BrowseWithoutScriptTest, FirstSelectionSwitchesTheMapOffAndTheMessageStays) {
    // The message has to be up before the first selection, or the last check could not show that
    // it stayed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapText().contains("HTTP 403"); }, 10000));
    browsing().FillRecordList(kAreaRecord);
    browsing().ShowSelectedRecord(1);
    EXPECT_TRUE(browsing().mapCallFailed());
    EXPECT_EQ(window().ControlText(ControlId::LongSideField), "51.4\r");
    browsing().ShowSelectedRecord(0);
    EXPECT_TRUE(browsing().mapCallFailed());
    EXPECT_EQ(browsing().walk().pointCount(), 4);
    EXPECT_TRUE(MapText().contains("HTTP 403"));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

}  // namespace
}  // namespace quenth
