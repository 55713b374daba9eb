// Drawing a 10,000-point outline on the map page: the bridge's batched form
// (one round trip) against one round trip per call, side by side in one run.
// Run with QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1.
#include "core/Settings.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapView.h"
#include "map/MapPage.h"
#include "support/MapStandIn.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace quenth {
namespace {

constexpr int kPoints = 10000;

struct MapFixture {
    MapFixture() : settings(server.Host(), QString::fromLatin1(test::kTestMapKey)) {
        view.resize(800, 540);
        view.show();
        view.WriteDocument(MapPageText(CurrentSettings()));
        ready = test::WaitForLoad(&view);
        bridge.AttachDocument(view.Document());
        // A failed load short-circuits this call and leaves ready false.
        ready = ready && bridge.CallScript(QStringLiteral("RuvoMap_Init"));
        // An outline the way the selection sends it: "%f" texts, latitude first.
        calls.reserve(kPoints + 1);
        for (int i = 0; i < kPoints; ++i) {
            // A grid of 100 by 100 points: i = 250 gives lat 22.540691 + 0.0050 = 22.545691 and
            // lon 113.980986 + 0.0002 = 113.981186.
            const double lat = 22.540691 + 0.0001 * (i % 100);
            const double lon = 113.980986 + 0.0001 * (i / 100);
            calls.append(
                {QStringLiteral("RuvoMap_PopPoints"), {QString::asprintf("%f", lat), QString::asprintf("%f", lon)}});
        }
        calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});
    }

    // Construction follows this order: settings takes the server's host, so the server comes
    // first. Destruction runs in reverse, so the bridge goes before the view whose document it was
    // given.
    test::MapStandInServer server;
    test::ScopedMapSettings settings;
    MapView view;
    MapScriptBridge bridge;
    QList<ScriptCall> calls;
    bool ready = false;
};

std::unique_ptr<MapFixture> fixture;

// The clock is stopped here, so the reset's own round trip stays out of both results.
void Reset(benchmark::State& state) {
    state.PauseTiming();
    if (!fixture->bridge.CallScript(QStringLiteral("RuvoMap_Rst"))) state.SkipWithError("RuvoMap_Rst failed");
    state.ResumeTiming();
}

void BM_OutlineOneByOne(benchmark::State& state) {
    if (!fixture->ready) return state.SkipWithError("map page not ready");
    for (auto _ : state) {
        Reset(state);
        int succeeded = 0;
        for (const ScriptCall& c : fixture->calls) succeeded += fixture->bridge.CallScript(c.name, c.arguments) ? 1 : 0;
        if (succeeded != fixture->calls.size()) state.SkipWithError("a call failed");
    }
    state.counters["calls"] = static_cast<double>(fixture->calls.size());
}

void BM_OutlineBatched(benchmark::State& state) {
    if (!fixture->ready) return state.SkipWithError("map page not ready");
    for (auto _ : state) {
        Reset(state);
        if (fixture->bridge.CallScripts(fixture->calls) != fixture->calls.size()) state.SkipWithError("a call failed");
    }
    state.counters["calls"] = static_cast<double>(fixture->calls.size());
}

// Real time counts the waiting for the page, which this thread's CPU time would leave out.
BENCHMARK(BM_OutlineOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OutlineBatched)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
}  // namespace quenth

int main(int argc, char** argv) {
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // Must be set before the QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    quenth::fixture = std::make_unique<quenth::MapFixture>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the view while app still exists; static destruction would come too late.
    quenth::fixture.reset();
    return 0;
}
