// Areas measured twice in a GeoPackage archive of 100,000 fields: a grid of
// fields a few metres apart, some reaching over a neighbour, some touching
// one.  The pairs come from the archive's R-tree; beside that, every pair of
// 2,000 of the same fields intersected one by one, the time scaled up to
// 100,000 fields (pairs grow with the square) for the ratio.  Under
// bench/with_postgis.sh, the same fields in PostGIS too (pairs by the GiST
// index, intersected in the database).  The archives are made once (through
// ParcelArchive::Import) and kept under the build folder.
#include "archive/ParcelArchive.h"
#include "geo/OgrSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <ogr_geometry.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace quenth;
using Clock = std::chrono::steady_clock;

constexpr int kFields = 100'000;
constexpr int kColumns = 400;  // 250 rows
constexpr int kAllPairsFields = 2'000;
constexpr double kCell = 0.001;  // degrees, about 96 m by 111 m at 30° N
constexpr double kLat = 30.0, kLon = 114.0;

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "archive_overlaps_bench: %s\n", qUtf8Printable(what));
    std::exit(1);
}

// Field n of the grid: 12 points round a rectangle 90 % of its cell, the
// side points a little off the straight line.  One in 5 reaches about 10 m
// over its eastern neighbour, one in 11 about 15 m over its northern one,
// one in 13 to about its eastern neighbour's edge (a sliver or a gap).
std::vector<PointPair> FieldOutline(int n) {
    const int column = n % kColumns, row = n / kColumns;
    const double west = kLon + column * kCell + 0.05 * kCell, south = kLat + row * kCell + 0.05 * kCell;
    double east = west + 0.9 * kCell, north = south + 0.9 * kCell;
    if (n % 5 == 0)
        east += 0.2 * kCell;
    else if (n % 13 == 0)
        east += 0.1 * kCell;
    if (n % 11 == 0) north += 0.25 * kCell;
    const auto wobble = [n](int k) { return ((n * 7 + k * 3) % 5 - 2) * 0.01 * kCell; };
    std::vector<PointPair> points;
    for (int k = 0; k < 3; ++k) points.push_back({south + wobble(k), west + (east - west) * k / 3});
    for (int k = 0; k < 3; ++k) points.push_back({south + (north - south) * k / 3, east + wobble(k + 3)});
    for (int k = 0; k < 3; ++k) points.push_back({north + wobble(k + 6), east - (east - west) * k / 3});
    for (int k = 0; k < 3; ++k) points.push_back({north - (north - south) * k / 3, west + wobble(k + 9)});
    return points;
}

Record Field(int n) {
    static const QDateTime start(QDate(2025, 3, 1), QTime(6, 0));
    Record r;
    r.kind = kAreaRecord;
    r.timeLine = start.addSecs(n).toString(QStringLiteral("yyyy-MM-dd,hh:mm:ss")) + QLatin1Char('\r');
    r.vertices = FieldOutline(n);
    return r;
}

// Every field of the grid into the archive at location, through the program's own import.
void ImportGrid(const QString& location) {
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) Fail(error);
    constexpr int kBatch = 10'000;
    for (int first = 0; first < kFields; first += kBatch) {
        std::vector<Record> records;
        for (int n = first; n < first + kBatch; ++n) records.push_back(Field(n));
        const auto result = archive.Import(records, &error);
        if (!result || result->added != kBatch) Fail(QStringLiteral("import failed: ") + error);
    }
}

QString GridArchive() {
    const QString folder = QStringLiteral(QUENTH_BENCH_CACHE_DIR);
    const QString path = folder + QStringLiteral("/overlaps-100k-v1.gpkg");
    if (QFile::exists(path)) return path;
    std::fprintf(stderr, "archive_overlaps_bench: making %s (once)\n", qUtf8Printable(path));
    QElapsedTimer timer;
    timer.start();
    QDir().mkpath(folder);
    const QString part = path + QStringLiteral(".part.gpkg");
    QFile::remove(part);
    ImportGrid(part);
    if (!QFile::rename(part, path)) Fail(QStringLiteral("cannot rename ") + part);
    std::fprintf(stderr, "archive_overlaps_bench: made in %.1f s\n", double(timer.elapsed()) / 1000);
    return path;
}

// Every pair of the first fields intersected, as a check without an index
// would; milliseconds, and how many pairs overlap at all.
double AllPairsMs(int fields, int* overlapping) {
    OutlineSet outlines;
    std::vector<unsigned char> wkb;
    for (int n = 0; n < fields; ++n) {
        const std::unique_ptr<OGRGeometry> g = OutlineGeometry(kAreaRecord, FieldOutline(n));
        wkb.resize(std::size_t(g->WkbSize()));
        g->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso);
        if (!outlines.Add(wkb.data(), wkb.size())) Fail(QStringLiteral("unreadable outline"));
    }
    const auto start = Clock::now();
    *overlapping = 0;
    for (std::size_t a = 0; a < outlines.Size(); ++a)
        for (std::size_t b = a + 1; b < outlines.Size(); ++b)
            if (outlines.SharedArea(a, b) > 0) ++*overlapping;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_Overlaps100kBesideAllPairs(benchmark::State& state) {
    const QString location = GridArchive();
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) Fail(error);
    double totalMs = 0;
    std::size_t pairs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto overlaps = archive.Overlaps(OverlapThreshold{}, &error);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!overlaps) {
            state.SkipWithError(qUtf8Printable(error));
            return;
        }
        pairs = overlaps->size();
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
    }
    int overlapping = 0;
    const double allPairsMs = AllPairsMs(kAllPairsFields, &overlapping);
    // The same fields' pairs as the index finds them, with no threshold: as many.
    QSet<QString> first;
    for (int n = 0; n < kAllPairsFields; ++n) first.insert(ArchiveKey(Field(n)));
    const auto all = archive.Overlaps(OverlapThreshold{0, 0}, &error);
    if (!all) Fail(error);
    int indexed = 0;
    for (const AreaOverlap& o : *all) indexed += first.contains(o.keyA) && first.contains(o.keyB);
    if (indexed != overlapping)
        std::fprintf(stderr, "archive_overlaps_bench: the index found %d of the %d overlapping pairs\n", indexed,
                     overlapping);
    const double scale = double(kFields) * kFields / (double(kAllPairsFields) * kAllPairsFields);
    const double indexedMs = totalMs / double(state.iterations());
    state.counters["pairs"] = double(pairs);
    state.counters["ms"] = indexedMs;
    state.counters["all_pairs_2k_ms"] = allPairsMs;
    state.counters["all_pairs_2k_overlapping"] = overlapping;
    state.counters["indexed_2k_overlapping"] = indexed;
    state.counters["all_pairs_100k_est_s"] = allPairsMs * scale / 1000;
    state.counters["x_faster"] = allPairsMs * scale / indexedMs;
}
BENCHMARK(BM_Overlaps100kBesideAllPairs)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same fields in a database of their own on the cluster of
// bench/with_postgis.sh ("PG:host=<socket> dbname=quenth user=quenth"), made
// when it does not hold them yet; its location.
QString PostgisGridArchive(const QString& cluster) {
    const auto exec = [](QSqlDatabase& db, const QString& sql) {
        QSqlQuery q(db);
        if (!q.exec(sql)) Fail(q.lastError().text() + QStringLiteral(" in: ") + sql);
        return q.next() ? q.value(0) : QVariant();
    };
    const auto connect = [&](const QString& name, const QString& database) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        for (const QString& part : cluster.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host")) db.setHostName(value);
            if (key == QLatin1String("user")) db.setUserName(value);
        }
        db.setDatabaseName(database);
        if (!db.open()) Fail(QStringLiteral("cannot connect: ") + db.lastError().text());
        return db;
    };
    const QString database = QStringLiteral("quenth_overlaps");
    {
        QSqlDatabase db = connect(QStringLiteral("overlaps-bench-cluster"), QStringLiteral("quenth"));
        if (!exec(db, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(database)).isValid())
            exec(db, QStringLiteral("CREATE DATABASE %1").arg(database));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("overlaps-bench-cluster"));
    QString location = cluster;
    location.replace(QStringLiteral("dbname=quenth"), QStringLiteral("dbname=") + database);
    bool complete = false;
    {
        QSqlDatabase db = connect(QStringLiteral("overlaps-bench-db"), database);
        exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS postgis"));
        complete = exec(db, QStringLiteral("SELECT to_regclass('areas') IS NOT NULL")).toBool() &&
                   exec(db, QStringLiteral("SELECT count(*) FROM areas")).toInt() == kFields;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("overlaps-bench-db"));
    if (complete) return location;
    std::fprintf(stderr, "archive_overlaps_bench: making the PostGIS archive (once)\n");
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db = connect(QStringLiteral("overlaps-bench-db"), database);
        exec(db, QStringLiteral("DROP TABLE IF EXISTS areas, lines, points CASCADE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("overlaps-bench-db"));
    ImportGrid(location);
    std::fprintf(stderr, "archive_overlaps_bench: made in %.1f s\n", double(timer.elapsed()) / 1000);
    return location;
}

void BM_OverlapsPostgis100k(benchmark::State& state, const QString& location) {
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) Fail(error);
    std::size_t pairs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto overlaps = archive.Overlaps(OverlapThreshold{}, &error);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!overlaps) {
            state.SkipWithError(qUtf8Printable(error));
            return;
        }
        pairs = overlaps->size();
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
    }
    state.counters["pairs"] = double(pairs);
    state.counters["ms"] = totalMs / double(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const QByteArray pg = qgetenv("QUENTH_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr,
                     "archive_overlaps_bench: no PostgreSQL cluster (QUENTH_BENCH_PG unset): the PostGIS case is "
                     "skipped; run under bench/with_postgis.sh for it\n");
    } else {
        const QString location = PostgisGridArchive(QString::fromUtf8(pg));
        benchmark::RegisterBenchmark("BM_OverlapsPostgis100k", BM_OverlapsPostgis100k, location)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
