// A click on a 10,000-point area record, in its parts and whole: loading the
// record file, the click as the user makes it (load, value panel, graph
// paint, the map handed its calls for the map stand-in), the map drawing
// alone and the graph paint alone.  Each reports its share of its goal (one
// frame, 16 ms, for the click; 10 ms for the paint) as of_goal, so the
// figures of one run compare directly.  The clicks also report
// until_map_answered: the click and the page's answer to its calls.
#include "support/BrowsingFixture.h"
#include "support/MapStandIn.h"

#include "core/Prompts.h"
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/OutlineView.h"
#include "gui/browsing/RecordListView.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/waypoints/WaypointController.h"
#include "map/SelectionMapCalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace quenth;

namespace {

constexpr double kClickGoalMs = 16.0;
constexpr double kPaintGoalMs = 10.0;

class QuietPrompts final : public IPrompts {
public:
    void Message(const QString&, const QString&, PromptOwner) override {}
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

// The main window over a working folder with one 10,000-point area listed,
// its map page served by the map stand-in.
struct Scene {
    QTemporaryDir folder;
    QuietPrompts prompts;
    test::MapStandInServer server;
    test::ScopedMapSettings settings{server.Host(), QString::fromLatin1(test::kTestMapKey)};
    std::unique_ptr<MainSession> window;
    DecodedRecords decoded;

    Scene() {
        SetPrompts(&prompts);
        sim::RecordStoreBuilder store;
        store.AddArea(test::LargeArea(10'000));
        if (test::DecodeInto(store, folder.path(), &decoded).areas != 1) std::abort();
        SetWorkingFolderOverride(folder.path());
        window = std::make_unique<MainSession>(CurrentSettings());
        window->browsing().SetCounts({1, 0, 0});
        window->window().show();
        if (!test::WaitForLoad(window->window().mapView())) std::abort();
        window->browsing().FillRecordList(kAreaRecord);
        QApplication::processEvents();
    }
    ~Scene() {
        window.reset();
        SetWorkingFolderOverride({});
        SetPrompts(nullptr);
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Scene> theScene;
Scene& TheScene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

template <class Fn>
void Timed(benchmark::State& state, double goalMs, Fn&& fn) {
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        fn();
        totalMs += double(t.nsecsElapsed()) / 1e6;
    }
    const double ms = totalMs / double(state.iterations());
    state.counters["ms"] = ms;
    if (goalMs > 0) state.counters["of_goal"] = ms / goalMs;
}

// The click alone (timed), then the wait for the map page's answer (timed
// apart, so that no click waits for the one before).
template <class Click>
void TimedClick(benchmark::State& state, Click&& click) {
    Scene& s = TheScene();
    double clickMs = 0, answeredMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        click();
        clickMs += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (s.window->browsing().mapCallFailed()) std::abort();
        answeredMs += double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["ms"] = clickMs / n;
    state.counters["of_goal"] = clickMs / n / kClickGoalMs;
    state.counters["until_map_answered_ms"] = answeredMs / n;
}

void BM_LoadRecordFile(benchmark::State& state) {
    Scene& s = TheScene();
    const QString path = RecordFilePath(s.folder.path(), kAreaRecord, 1);
    std::optional<Record> record;
    Timed(state, 0, [&] { record = ReadRecordFile(path, kAreaRecord); });
    if (record->vertices.size() != 10'000) std::abort();
}
BENCHMARK(BM_LoadRecordFile)->Unit(benchmark::kMillisecond);

void BM_ClickOnLargeArea(benchmark::State& state) {
    Scene& s = TheScene();
    TimedClick(state, [&] {
        s.window->browsing().ShowSelectedRecord(0);
        // The paint of whatever the click left to paint.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    });
    // A failed map call would leave later clicks without map drawing.
    if (s.window->browsing().walk().pointCount() != 10'000 || s.window->browsing().mapCallFailed()) std::abort();
}
BENCHMARK(BM_ClickOnLargeArea)->Unit(benchmark::kMillisecond);

// The same click after a read-out: the record decoded then is shown while
// its file is unchanged, without reading the file again.
void BM_ClickOnDecodedLargeArea(benchmark::State& state) {
    Scene& s = TheScene();
    s.window->browsing().SetDecodedRecords(s.decoded);
    TimedClick(state, [&] {
        s.window->browsing().ShowSelectedRecord(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    });
    s.window->browsing().SetDecodedRecords({});
    if (s.window->browsing().walk().pointCount() != 10'000 || s.window->browsing().mapCallFailed()) std::abort();
}
BENCHMARK(BM_ClickOnDecodedLargeArea)->Unit(benchmark::kMillisecond);

// The map part of the click alone: the 10,002 calls in one round trip.
void BM_MapDrawing(benchmark::State& state) {
    Scene& s = TheScene();
    s.window->browsing().ShowSelectedRecord(0);
    const QList<ScriptCall> calls = SelectionMapCalls(s.window->browsing().shownRecord());
    Timed(state, 0, [&] {
        MapScriptBridge bridge;
        bridge.AttachDocument(s.window->window().mapView()->Document());
        if (bridge.CallScripts(calls) != calls.size()) std::abort();
    });
}
BENCHMARK(BM_MapDrawing)->Unit(benchmark::kMillisecond);

void BM_GraphPaint(benchmark::State& state) {
    Scene& s = TheScene();
    s.window->browsing().ShowSelectedRecord(0);
    Timed(state, kPaintGoalMs, [&] { s.window->window().outlineView()->repaint(); });
}
BENCHMARK(BM_GraphPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theScene.reset();
    return 0;
}
