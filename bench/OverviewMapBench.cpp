// The overview map at the size of a large cooperative: 100,000 fields (a
// grid of ten-sided outlines, all in view once fitted), sent to the page in
// batches as the window does.  Timed: the batches' script text; one batch's
// hand-over and making (beside the same text as a comment: the hand-over
// alone); from the first batch to all drawn (the page's flag after the last
// batch and two animation frames); a pan by a screen width to the next
// frame; and, when
// LedgerBench's archive of 100,000 records is there (or QUENTH_OVERVIEW_GPKG
// names one), every feature of it read through ParcelArchive::LedgerFeatures.
#include "archive/ParcelArchive.h"
#include "gui/maps/OverviewMapWindow.h"
#include "map/OverviewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

namespace {

using namespace quenth;

constexpr int kFields = 100'000;

// Fields on a square grid, each a ten-sided outline about 150 m across.
std::vector<OverviewFeature> SyntheticFields() {
    std::vector<OverviewFeature> fields;
    fields.reserve(kFields);
    const int side = int(std::ceil(std::sqrt(double(kFields))));
    const char* customers[] = {"张三", "李四", "王五", "赵六", "合作社"};
    for (int i = 0; i < kFields; ++i) {
        const double lon = 116.0 + (i % side) * 0.002, lat = 39.5 + (i / side) * 0.0016;
        OverviewFeature f;
        f.parts = {0};
        for (int v = 0; v <= 10; ++v) {
            const double a = 2 * std::numbers::pi * (v % 10) / 10;
            f.xy.push_back(lon + 0.0008 * std::cos(a));
            f.xy.push_back(lat + 0.0006 * std::sin(a));
        }
        f.key = QString::number(i, 16).rightJustified(40, QLatin1Char('0'));
        f.customer = QString::fromUtf8(customers[i % 5]);
        f.workType = i % 2 ? QStringLiteral("收割") : QStringLiteral("旋耕");
        f.fieldName = QStringLiteral("地块%1").arg(i);
        f.time = QStringLiteral("2024-05-01 08:00:00");
        f.areaMu = 20 + i % 7;
        f.due = 50'000;
        f.paid = i % 3 ? 50'000 : 0;
        fields.push_back(std::move(f));
    }
    return fields;
}

std::vector<QString> Batches(const std::vector<OverviewFeature>& fields) {
    std::vector<QString> scripts;
    for (std::size_t from = 0; from < fields.size(); from += kOverviewBatch)
        scripts.push_back(OverviewAddScript(
            std::span(fields).subspan(from, std::min<std::size_t>(kOverviewBatch, fields.size() - from)), int(from)));
    return scripts;
}

// Waits without spinning: the bench has the machine's cores to share with the browser's own processes.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    QTimer wake;  // to look at the deadline now and then
    wake.start(20);
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A page of its own, loaded, at a desktop window's size.
struct Page {
    QWebEngineView view;
    OverviewWebPage* page = new OverviewWebPage(&view);
    bool loaded = false;
    QString lastType;
    QJsonObject last;

    Page() {
        view.setPage(page);
        view.resize(1280, 800);
        view.show();
        QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool ok) { loaded = ok; });
        QObject::connect(page, &OverviewWebPage::message, [this](const QJsonObject& m) {
            last = m;
            lastType = m.value(QStringLiteral("type")).toString();
        });
        OverviewBase grid;
        page->setHtml(OverviewPageHtml(grid), OverviewBaseUrl());
        if (!WaitFor([this] { return loaded; }, 30000)) {
            std::fprintf(stderr, "overview_map_bench: the page did not load\n");
            std::exit(1);
        }
    }
    void Expect(const char* type, int ms) {
        if (!WaitFor([&] { return lastType == QLatin1String(type); }, ms)) {
            std::fprintf(stderr, "overview_map_bench: no '%s' from the page\n", type);
            std::exit(1);
        }
        lastType.clear();
    }
};

void BM_BatchScripts(benchmark::State& state) {
    const std::vector<OverviewFeature> fields = SyntheticFields();
    for (auto _ : state) benchmark::DoNotOptimize(Batches(fields));
    state.counters["fields"] = kFields;
}

// From the first batch sent to the flag after the last batch's frame.
void DrawAll(benchmark::State& state, const std::vector<QString>& scripts) {
    for (auto _ : state) {
        Page page;
        const auto start = std::chrono::steady_clock::now();
        for (const QString& script : scripts) page.page->runJavaScript(script);
        page.page->runJavaScript(OverviewFinishScript(true));
        page.Expect("drawn", 120000);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        state.counters["drawn"] = page.last.value(QStringLiteral("count")).toInt();
        // Where the page spent it: making fields of the batches, drawing them.
        bool told = false;
        page.page->runJavaScript(QStringLiteral("[overview.timing.add, overview.timing.draw, overview.timing.draws]"),
                                 [&](const QVariant& v) {
                                     const QVariantList t = v.toList();
                                     state.counters["add_ms"] = t.value(0).toDouble();
                                     state.counters["draw_ms"] = t.value(1).toDouble();
                                     state.counters["draws"] = t.value(2).toDouble();
                                     told = true;
                                 });
        WaitFor([&] { return told; }, 10000);
    }
}

void BM_DrawAll(benchmark::State& state) { DrawAll(state, Batches(SyntheticFields())); }

// One batch from the call to the page's answer after it: what the hand-over costs.
void BM_OneBatch(benchmark::State& state) {
    const std::vector<OverviewFeature> fields = SyntheticFields();
    QString script = Batches(fields).front();
    // 1: the same text as a comment: the hand-over alone.
    if (state.range(0) == 1) script = QStringLiteral("/*") + script + QStringLiteral("*/");
    const QString told = QStringLiteral("console.log('%1' + JSON.stringify({type: 'added'}));")
                             .arg(QLatin1String(kOverviewMessagePrefix));
    Page page;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.page->runJavaScript(script + told);
        page.Expect("added", 60000);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["script_chars"] = double(script.size());
}

// A pan by a screen width with all fields in view, to the next frame on screen.
void BM_Pan(benchmark::State& state) {
    const std::vector<QString> scripts = Batches(SyntheticFields());
    Page page;
    for (const QString& script : scripts) page.page->runJavaScript(script);
    page.page->runJavaScript(OverviewFinishScript(true));
    page.Expect("drawn", 120000);
    // Right and back, so the view stays over the fields.
    const auto pan = [](int direction) {
        return QStringLiteral(
                   "overview.map.panBy([%1 * overview.map.getSize().x, 0], {animate: false});"
                   "requestAnimationFrame(function () { requestAnimationFrame(function () {"
                   "console.log('%2' + JSON.stringify({type: 'panned'})); }); });")
            .arg(direction)
            .arg(QLatin1String(kOverviewMessagePrefix));
    };
    int direction = 1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        page.page->runJavaScript(pan(direction));
        page.Expect("panned", 60000);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        direction = -direction;
    }
}

// Every feature of an archive of 100,000 records, a page at a time as the window reads them.
void BM_LedgerFeatures(benchmark::State& state, QString location) {
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        int features = 0;
        LedgerFeatureCursor cursor;
        for (;;) {
            std::optional<LedgerFeaturePage> page = archive.LedgerFeatures({}, cursor, kOverviewBatch, &error);
            if (!page) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            features += int(page->features.size());
            if (!page->more) break;
            cursor = page->next;
        }
        state.counters["features"] = features;
    }
}

QtMessageHandler g_nextHandler = nullptr;
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints"))) return;
    if (g_nextHandler) g_nextHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QApplication app(argc, argv);
    g_nextHandler = qInstallMessageHandler(QuietOffscreenNotes);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("overview/batch_scripts_100k", BM_BatchScripts)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview/one_batch_5000", BM_OneBatch)
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview/draw_all_100k", BM_DrawAll)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overview/pan_screen_width_100k", BM_Pan)
        ->UseManualTime()
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
    QString gpkg = qEnvironmentVariable("QUENTH_OVERVIEW_GPKG");
    if (gpkg.isEmpty()) gpkg = QStringLiteral(QUENTH_BENCH_CACHE_DIR "/ledger-100k-v1.gpkg");
    if (QFileInfo::exists(gpkg)) {
        benchmark::RegisterBenchmark("overview/ledger_features_gpkg_100k", BM_LedgerFeatures, gpkg)
            ->Unit(benchmark::kMillisecond);
    } else
        std::fprintf(stderr,
                     "overview_map_bench: no archive of 100,000 records at %s (run ledger_bench once, or set "
                     "QUENTH_OVERVIEW_GPKG): its case is skipped\n",
                     qPrintable(gpkg));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
