// Decoding a large record store against writing the same bytes plainly, and
// reading back a 10,000-point area file.  Compare the figures of one run.
#include "core/Prompts.h"
#include "records/GbkTextFile.h"
#include "records/Record.h"
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace quenth;

namespace {

// Stands in for the user during decoding: messages are dropped and both questions come back
// without an answer, so nothing waits for input inside a timed loop.
class QuietPrompts final : public IPrompts {
public:
    void Message(const QString&, const QString&, PromptOwner) override {}
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return std::nullopt; }
};

sim::MeasureSpec Outline(std::uint8_t mode, int deltas) {
    sim::MeasureSpec m;
    m.header.mode = mode;
    m.header.time = {21, 6, 1, 12, 0, 0};
    m.header.unitCode = 4;
    m.header.area = 123456;
    m.header.startLat = 39'916'527;
    m.header.startLon = 116'397'128;
    // The steps run from -3 to 3 and from -5 to 5: i = 8 gives (-2, 3). Each full run of 77 deltas
    // sums to zero in both, so a long outline stays near its start however many deltas are asked
    // for.
    for (int i = 0; i < deltas; ++i) m.deltas.push_back(sim::Delta(i % 7 - 3, (i % 11) - 5));
    return m;
}

// 100 areas and 20 lines of 2,000 delta words each, 992 points.
std::unique_ptr<StoreImage> LargeStore() {
    // The counts 100, 20 and 992 are repeated in DecodeAll, which aborts when the decoders report
    // others; change both together.
    sim::RecordStoreBuilder b;
    for (int i = 0; i < 100; ++i) b.AddArea(Outline(2, 2000));
    for (int i = 0; i < 20; ++i) b.AddLine(Outline(7, 2000));
    for (int i = 0; i < 992; ++i) {
        sim::PointSpec p;
        // Every fifth point, from i = 0, is in the other system: 199 of the 992.
        p.record.system = i % 5 == 0 ? kXian80 : kWgs84;
        p.record.lat = 30'000'000 + std::uint32_t(i);
        p.record.lon = 110'000'000 + std::uint32_t(i);
        b.AddPoint(p);
    }
    auto data = std::make_unique<StoreImage>();
    if (!b.BuildImage(data->Image(), kImageSize)) std::abort();
    return data;
}

// A temporary folder with the subfolders tmp and nmea already made. It is removed with its
// contents when the object goes, so it must outlive whatever still reads files in it.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
        QDir(dir.path()).mkpath(QStringLiteral("nmea"));
    }
    QString Path() const { return dir.path(); }
};

void DecodeAll(StoreImage& data, const QString& folder) {
    QuietPrompts prompts;
    // The prompts object is local, so the previous one has to be put back before returning, or the
    // global setting would point at a dead object.
    IPrompts* previous = SetPrompts(&prompts);
    if (data.DecodeAreaRecords(folder).Code() != 100 || data.DecodeLineRecords(folder).Code() != 20 ||
        data.DecodePointRecords(folder).Code() != 992)
        std::abort();
    SetPrompts(previous);
}

void BM_DecodeLargeStore(benchmark::State& state) {
    auto data = LargeStore();
    Folder folder;
    std::int64_t bytes = 0;
    for (auto _ : state) DecodeAll(*data, folder.Path());
    // The files are measured once, after the timed loop. The byte count is therefore what one pass
    // leaves in the folder, and it is multiplied by the number of passes for the throughput.
    QDirIterator it(folder.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) bytes += QFileInfo(it.next()).size();
    state.SetBytesProcessed(bytes * std::int64_t(state.iterations()));
}
BENCHMARK(BM_DecodeLargeStore)->Unit(benchmark::kMillisecond);

// The same files with the same bytes, written with plain stdio.
void BM_WriteSameBytesPlainly(benchmark::State& state) {
    auto data = LargeStore();
    Folder folder;
    // Decoding and reading the files back happen before the timed loop, so only opening, writing
    // and closing count. The contents stay in memory for all passes.
    DecodeAll(*data, folder.Path());
    std::vector<std::pair<QByteArray, QByteArray>> files;  // path, contents
    std::int64_t bytes = 0;
    QDirIterator it(folder.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.emplace_back(QFile::encodeName(path), f.readAll());
        bytes += files.back().second.size();
    }
    for (auto _ : state) {
        for (const auto& [path, contents] : files) {
            std::FILE* f = std::fopen(path.constData(), "wb");
            std::fwrite(contents.constData(), 1, std::size_t(contents.size()), f);
            std::fclose(f);
        }
    }
    state.SetBytesProcessed(bytes * std::int64_t(state.iterations()));
}
BENCHMARK(BM_WriteSameBytesPlainly)->Unit(benchmark::kMillisecond);

void BM_LoadRecordFile10000Points(benchmark::State& state) {
    sim::RecordStoreBuilder b;
    b.AddArea(Outline(2, 9998));  // n + 2 = 10,000 point lines
    auto data = std::make_unique<StoreImage>();
    if (!b.BuildImage(data->Image(), kImageSize)) {
        state.SkipWithError("the store does not fit the image");
        return;
    }
    Folder folder;
    QuietPrompts prompts;
    IPrompts* previous = SetPrompts(&prompts);
    data->DecodeAreaRecords(folder.Path()).Code();
    SetPrompts(previous);
    // Declared outside the loop so that the last record read is still there for the size check
    // after timing.
    std::optional<Record> record;
    const QString path = RecordFilePath(folder.Path(), kAreaRecord, 1);
    for (auto _ : state) {
        record = ReadRecordFile(path, kAreaRecord);
        benchmark::DoNotOptimize(record->vertices.data());
    }
    if (record->vertices.size() != 10'000) std::abort();
}
BENCHMARK(BM_LoadRecordFile10000Points)->Unit(benchmark::kMillisecond);

// The lines of a file that is Chinese throughout, as the details dialog and
// the fuzzers read them: every line needs the GBK decoder.
void BM_ReadGbkLines10000(benchmark::State& state) {
    Folder folder;
    const QString path = folder.Path() + QStringLiteral("/tmp/gbk.tmp");
    {
        GbkTextFile f;
        if (!f.Create(path)) std::abort();
        for (int i = 0; i < 10'000; ++i) f.WriteString(QStringLiteral("面积（平方米）：%1\n").arg(i));
    }
    for (auto _ : state) {
        GbkTextFile f;
        if (!f.OpenRead(path)) std::abort();
        QString line;
        // The count starts again with each pass, and a pass that does not yield all 10,000 lines
        // aborts the run, so a reader that stops early can't look fast.
        int lines = 0;
        while (f.ReadString(line)) ++lines;
        if (lines != 10'000) std::abort();
    }
}
BENCHMARK(BM_ReadGbkLines10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
