// The report of a 1,000-point area and of a 200-point one beside the TXT
// export (a copy of the record file) of the same 1,000-point record.
#include "export/ExportFiles.h"
#include "report/ParcelReport.h"
#include "support/ExportFixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace quenth;

struct Fixture {
    QTemporaryDir dir;
    QString recordFile;
    Record record;
    explicit Fixture(int points) {
        QDir().mkpath(dir.path() + "/tmp");
        recordFile = test::WriteAreaRecord(dir.path(), 1, test::SamplePoints(points - 2));
        std::optional<Record> r = ReadRecordForReport(recordFile, nullptr);
        if (!r) std::abort();
        record = *r;
    }
};

void BM_ReportPdf(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    const QString out = f.dir.path() + "/report.pdf";
    for (auto _ : state) {
        // Reading the record file is part of making a report.
        std::optional<Record> r = ReadRecordForReport(f.recordFile, nullptr);
        if (!r || !WriteReportPdf({*r}, out, nullptr)) state.SkipWithError("cannot write");
    }
}
BENCHMARK(BM_ReportPdf)->Arg(1000)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_TextExport1000(benchmark::State& state) {
    Fixture f(1000);
    const QString out = f.dir.path() + "/record.txt";
    for (auto _ : state)
        if (!CopyFileReplacing(f.recordFile, out)) state.SkipWithError("cannot write");
}
BENCHMARK(BM_TextExport1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
