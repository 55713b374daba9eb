// A read-out through the simulated instrument at full-speed USB pace (1 ms per
// report) against its floor: the waits the read-out must make (20 ms after
// every fetch, 1000 ms with the bar full) plus one millisecond per report.
#include "device/InstrumentCommands.h"
#include "device/ReadOut.h"
#include "records/StoreImage.h"
#include "simulator/SimulatedInstrument.h"
#include "support/HandStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace quenth {
namespace {

// 20 areas and 5 lines of 500 delta words each, and 100 points.
QByteArray BenchStore() {
    test::HandStore s;
    std::uint16_t page = 600;
    for (int i = 0; i < 20; ++i, page += 3) s.Area(i, page, static_cast<std::uint16_t>(page + 1), 500);
    for (int i = 0; i < 5; ++i, page += 3) s.Line(i, page, static_cast<std::uint16_t>(page + 1), 500);
    for (int i = 0; i < 100; ++i) s.Point(i, static_cast<std::uint16_t>(20000 + i));
    return s.bytes;
}

void BM_ReadOutAtFullSpeed(benchmark::State& state) {
    const QByteArray store = BenchStore();
    auto data = std::make_unique<StoreImage>();
    for (auto _ : state) {
        SimulatorOptions options;
        options.pacePerReport = std::chrono::milliseconds(1);
        auto sim = std::make_shared<SimulatedInstrument>(store, options);
        ScopedSimulatedInstrument scope(sim);
        ReadOut readOut(*data);
        readOut.Reset();
        // The diagnostic lines would swamp the report.
        std::fflush(stdout);
        const int savedStdout = ::dup(1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        const auto start = std::chrono::steady_clock::now();
        const int result = readOut.Run();
        const double elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::fflush(stdout);
        ::dup2(savedStdout, 1);
        ::close(devNull);
        ::close(savedStdout);
        if (result != 0) state.SkipWithError("read-out failed");
        const auto reads = sim->ReadFrames();
        std::int64_t blocks = 0;
        for (const ReceivedFrame& f : reads) blocks += f.count;
        const double floorMs = kReaderFinalWaitMs + kReadPauseMs * double(reads.size()) + 4.0 * double(blocks);
        state.counters["fetches"] = double(reads.size());
        state.counters["reports"] = 4.0 * double(blocks);
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio_to_floor"] = elapsedMs / floorMs;
    }
}
BENCHMARK(BM_ReadOutAtFullSpeed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace quenth

BENCHMARK_MAIN();
