// DXF export of the largest record (10,000 points) beside a plain text file of
// the same coordinates, and the screenshot file of a 1000 × 600 window.
#include "export/BitmapFile.h"
#include "export/DxfFile.h"
#include "export/GisFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using quenth::PointPair;

// Lays the points out in rows of 500, so that no two coincide.
std::vector<PointPair> LargestRecord() {
    std::vector<PointPair> pts(quenth::kMaxRecordPoints);
    // The remainder moves the first member and the whole-number quotient the second. Point 1234 is
    // step 234 of row 2, giving 22.50234 and 114.00002. The quotient must be taken before the
    // conversion to double, or the rows would become a slope.
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = {22.5 + 1e-5 * double(i % 500), 114.0 + 1e-5 * double(i / 500)};
    return pts;
}

void BM_DxfExport10k(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<PointPair> pts = LargestRecord();
    // The non-ASCII character in the name takes the writer through a path that plain ASCII
    // handling would not cover.
    const QString path = dir.path() + "/面_bench.dxf";
    for (auto _ : state) {
        if (!quenth::WriteDxfFile(path, pts.data(), int(pts.size()))) state.SkipWithError("cannot write");
    }
    // Items are points here, so the DXF, text and GIS rates can be compared with one another.
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_DxfExport10k)->Unit(benchmark::kMillisecond);

// dxflib's stock writer, which flushes the file after every number.
void BM_DxfExport10kStockWriter(benchmark::State& state) {
    // Same points and same file name as the benchmark above, which leaves the writer as the only
    // difference.
    QTemporaryDir dir;
    const std::vector<PointPair> pts = LargestRecord();
    const QString path = dir.path() + "/面_bench.dxf";
    for (auto _ : state) {
        if (!quenth::WriteDxfFileStock(path, pts.data(), int(pts.size()))) state.SkipWithError("cannot write");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_DxfExport10kStockWriter)->Unit(benchmark::kMillisecond);

// The yardstick: the same coordinates as "lon,lat" lines.
void BM_TextFile10k(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<PointPair> pts = LargestRecord();
    const QByteArray path = (dir.path() + "/bench.txt").toUtf8();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.constData(), "w");
        if (!f) {
            state.SkipWithError("cannot write");
            // Leaves the loop at once, since the lines below would use a null FILE pointer.
            break;
        }
        // Six decimals are enough to keep neighbouring points apart, as they differ by 0.00001.
        for (const PointPair& p : pts) std::fprintf(f, "%.6f,%.6f\r\n", p.lon, p.lat);
        // Closing flushes what stdio still buffers, so that write is part of the timed work.
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(pts.size()));
}
BENCHMARK(BM_TextFile10k)->Unit(benchmark::kMillisecond);

// The same record as a KML and as a GeoPackage through GDAL/OGR, its
// geodesic figures worked out by the writer; the DXF export above is the
// yardstick.
void GisExport10k(benchmark::State& state, quenth::GisFormat format) {
    QTemporaryDir dir;
    quenth::Record record;
    record.kind = quenth::kAreaRecord;
    record.timeLine = QStringLiteral("2024-05-01,10:15:30\r");
    record.vertices = LargestRecord();
    // The extension follows the format, so one body serves both the KML and the GeoPackage case.
    const QString path = dir.path() + "/面_bench." + quenth::GisFormatExtension(format);
    for (auto _ : state) {
        QString error;
        if (!quenth::WriteGisFile({record}, format, path, &error)) state.SkipWithError("cannot write");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(record.vertices.size()));
}
void BM_KmlExport10k(benchmark::State& state) { GisExport10k(state, quenth::GisFormat::Kml); }
void BM_GeoPackageExport10k(benchmark::State& state) { GisExport10k(state, quenth::GisFormat::GeoPackage); }
BENCHMARK(BM_KmlExport10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPackageExport10k)->Unit(benchmark::kMillisecond);

void BM_BitmapFile1000x600(benchmark::State& state) {
    QTemporaryDir dir;
    std::vector<std::uint32_t> pixels(1000 * 600);
    // The product is shifted first and then cut to 32 bits; the OR sets the top byte to FF
    // whatever the shift left there. Pixel 0 is 0xFF000000 and pixel 1 is 0xFF9E3779, so the image
    // is not one flat colour.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    const QString path = dir.path() + "/shot.bmp";
    // The bit depth comes from the Arg values at the registration below.
    const int depth = int(state.range(0));
    for (auto _ : state) {
        if (!quenth::SaveBitmapFile(path, {pixels.data(), 1000, 600, 1000}, depth)) state.SkipWithError("cannot write");
    }
}
// Each Arg is a run of its own, at 32, 24 and 8 bits, and all three start from the same 32-bit
// pixels.
BENCHMARK(BM_BitmapFile1000x600)->Arg(32)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
