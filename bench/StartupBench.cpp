// Start-up beside the toolkit's floor, each pair started alternately in one
// run: quenth-cli (decode of a store image, version) beside a bare QtCore
// program, from the start to the end; quenth's window (--simulator
// --quit-when-shown) beside a bare Qt Widgets program that shows a window
// of the same size, from the start to the line each prints once its window
// is shown.  Medians of the rounds, their ratio and the peak memory of each
// (the programs end as soon as they are shown).  With caches
// dropped before every start as well, where the machine lets this process
// write /proc/sys/vm/drop_caches.
//
// The programs are those beside this one (the build's bin/), or those of
// QUENTH_BENCH_PROGRAMS (e.g. /usr/bin for the installed package); the bare
// ones always beside this one.  QUENTH_BENCH_ROUNDS sets the rounds (9).
#include "support/FixtureStore.h"

#include "records/StoreImage.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quenth {
namespace {

QString ThisFolder() { return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath(); }

QString ProgramFolder() {
    const QString given = qEnvironmentVariable("QUENTH_BENCH_PROGRAMS");
    return given.isEmpty() ? ThisFolder() : given;
}

int Rounds() {
    return std::max(7, qEnvironmentVariableIntValue("QUENTH_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("QUENTH_BENCH_ROUNDS")
                           : 9);
}

struct Start {
    double ms = 0;
    double peakMiB = 0;
    QByteArray out;
    bool ok = false;
};

// Drops the page cache (and the dentries and inodes); false when not allowed here.
bool DropCaches() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return ok;
}

// Starts program with args and waits for its end: the time from the start
// to the end (or, untilFirstLine, to its first line of output: a window's
// "shown"), its peak resident memory and what it printed.
Start Run(const QString& program, const QStringList& args, bool untilFirstLine = false) {
    Start s;
    int out[2];
    if (::pipe(out) != 0) return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<QByteArray> storage = {QFile::encodeName(program)};
    for (const QString& a : args) storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        // What it prints, to its end; the moment its first line is complete.
        std::optional<std::chrono::steady_clock::time_point> firstLine;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
            s.out.append(buffer, n);
            if (!firstLine && s.out.contains('\n')) firstLine = std::chrono::steady_clock::now();
        }
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            const auto end = untilFirstLine && firstLine ? *firstLine : std::chrono::steady_clock::now();
            s.ms = std::chrono::duration<double, std::milli>(end - begin).count();
            s.peakMiB = double(usage.ru_maxrss) / 1024.0;
            s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && (!untilFirstLine || firstLine);
        }
    }
    ::close(out[0]);
    return s;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Pair {
    QString program;
    QStringList args;
    QByteArray expect;  // what the program prints when it did its work
    QString bare;
    QStringList bareArgs;
    bool untilFirstLine = false;  // timed to the first line printed, not to the end
};

// Both programs alternately, Rounds() times each; medians and ratio as counters.
void SideBySide(benchmark::State& state, const Pair& pair, bool cold) {
    if (cold && !DropCaches()) {
        state.SkipWithError("this machine does not let the page cache be dropped here");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        std::vector<double> ms, bareMs, peak, barePeak;
        for (int round = 0; round < Rounds(); ++round) {
            // Each first in turn, so that neither always finds the caches the other warmed.
            for (int which : round % 2 == 0 ? std::vector{0, 1} : std::vector{1, 0}) {
                if (cold) DropCaches();
                const Start s = which == 0 ? Run(pair.program, pair.args, pair.untilFirstLine)
                                           : Run(pair.bare, pair.bareArgs, pair.untilFirstLine);
                if (!s.ok || (which == 0 && !s.out.contains(pair.expect))) {
                    state.SkipWithError(
                        QStringLiteral("%1 failed").arg(which == 0 ? pair.program : pair.bare).toStdString().c_str());
                    return;
                }
                (which == 0 ? ms : bareMs).push_back(s.ms);
                (which == 0 ? peak : barePeak).push_back(s.peakMiB);
            }
        }
        state.SetIterationTime(Median(ms) / 1000);
        state.counters["ms"] = Median(ms);
        state.counters["bare_ms"] = Median(bareMs);
        state.counters["x_bare"] = Median(ms) / Median(bareMs);
        state.counters["peak_MiB"] = Median(peak);
        state.counters["bare_peak_MiB"] = Median(barePeak);
    }
}

}  // namespace
}  // namespace quenth

int main(int argc, char** argv) {
    using namespace quenth;
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    // Nothing of the user's: settings, archive and caches in the run's folder.
    qputenv("HOME", QFile::encodeName(dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The store image the decode reads: the fixture's hand-built store.
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    {
        auto store = std::make_unique<StoreImage>();
        QFile file(image);
        if (!test::FixtureStore().BuildImage(store->Image(), kImageSize) || !file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(store->Image()), kImageSize) != kImageSize)
            return 1;
    }
    // A copy for looking into the decode by hand.
    if (const QString keep = qEnvironmentVariable("QUENTH_BENCH_KEEP_IMAGE"); !keep.isEmpty()) QFile::copy(image, keep);
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);

    const QString programs = ProgramFolder(), here = ThisFolder();
    const Pair decode{programs + "/quenth-cli", {"decode", image, "--workdir", work}, " ", here + "/bare_core", {}};
    const Pair version{programs + "/quenth-cli", {"version"}, "quenth-cli ", here + "/bare_core", {}};
    // The bare window takes the program's own size, as it reports it.
    QStringList windowArgs = {"--simulator", "--quit-when-shown", "--workdir", work};
    QStringList size = {"800", "600"};
    const Start probe = Run(programs + "/quenth", windowArgs);
    if (const qsizetype comma = probe.out.lastIndexOf(", "); probe.ok && comma > 0) {
        const QList<QByteArray> wh = probe.out.mid(comma + 2).trimmed().split('x');
        if (wh.size() == 2) size = {QString::fromLatin1(wh[0]), QString::fromLatin1(wh[1])};
    }
    // Both windows are timed to their line "window shown", not to the end of
    // their programs: the window is what the user waits for.
    const Pair window{programs + "/quenth", windowArgs, "window shown", here + "/bare_window", size, true};

    for (const auto& [name, pair] :
         {std::pair{"cli_decode", &decode}, std::pair{"cli_version", &version}, std::pair{"window", &window}}) {
        for (const bool cold : {false, true}) {
            benchmark::RegisterBenchmark((std::string(name) + (cold ? "_cold" : "_warm")).c_str(),
                                         [pair, cold](benchmark::State& s) { SideBySide(s, *pair, cold); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(1);
        }
    }
    std::printf("window size %s x %s; programs from %s\n", qPrintable(size[0]), qPrintable(size[1]),
                qPrintable(programs));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
