// The parcel archive: a read-out of 100 areas × 1,000 points archived into a
// new GeoPackage beside a bare SQLite insert of the same coordinates in one
// transaction (one row a point, and one blob a record); and the ledger's
// queries over 10,000 archived records (open with totals, re-filter).
#include "archive/ParcelArchive.h"
#include "support/ArchiveOracle.h"
#include "support/LargeReadOut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace quenth;

// Built on the first call and kept for the whole run, so the benchmarks that share it write and
// parse the working folder once. The folder is deleted when the lambda returns; only the records
// read from it stay. Callers fetch the reference before their timing loop, which keeps this work
// out of the figures.
const std::vector<Record>& LargeReadOut() {
    static const std::vector<Record> records = [] {
        QTemporaryDir dir;
        // The literal 100 in the item counts below relies on this check.
        if (test::WriteLargeReadOut(dir.path(), 100, 1000) != 100) std::abort();
        return ReadWorkingFolderRecords(dir.path());
    }();
    return records;
}

// Times the whole life of an archive: creating the file, importing, and the destructor at the end
// of each round.
void BM_ArchiveReadOut100x1000(benchmark::State& state) {
    const std::vector<Record>& records = LargeReadOut();
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        // A new name each round (a0.gpkg, a1.gpkg, ...) makes Open start from no file. Numbering
        // may restart at 0 on the next call because that call has a temporary folder of its own.
        const QString location = dir.path() + QStringLiteral("/a%1.gpkg").arg(round++);
        ParcelArchive archive;
        QString error;
        if (!archive.Open(location, &error) || !archive.Import(records, &error)) state.SkipWithError("archive failed");
    }
    // Items are records, not points, so the rate reads as records per second.
    state.SetItemsProcessed(state.iterations() * 100);
}

// Into an archive that exists already, as every read-out but the first.
void BM_ArchiveImportOnly100x1000(benchmark::State& state) {
    const std::vector<Record>& records = LargeReadOut();
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        // Creating and opening the file is kept off the clock. The archive is destroyed at the end
        // of the loop body, after timing has resumed, so closing it still counts.
        state.PauseTiming();
        const QString location = dir.path() + QStringLiteral("/i%1.gpkg").arg(round++);
        ParcelArchive archive;
        QString error;
        if (!archive.Open(location, &error)) state.SkipWithError("cannot open");
        state.ResumeTiming();
        if (!archive.Import(records, &error)) state.SkipWithError("archive failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

// A read-out into the archive of every read-out but the first: open the
// existing file (checked to be ours first) and import.
void BM_ArchiveOpenExistingAndImport(benchmark::State& state) {
    const std::vector<Record>& records = LargeReadOut();
    QTemporaryDir dir;
    const QString location = dir.path() + QStringLiteral("/existing.gpkg");
    {
        // This scope closes the new archive before the loop, so each round opens a file that is
        // already on disk. It is left empty here: the first round adds the records and later
        // rounds meet them again.
        ParcelArchive archive;
        QString error;
        if (!archive.Open(location, &error)) std::abort();
    }
    for (auto _ : state) {
        ParcelArchive archive;
        QString error;
        // The same records each time: found already, as a read-out read again.
        if (!archive.Open(location, &error) || !archive.Import(records, &error)) state.SkipWithError("archive failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// The same coordinates with plain SQLite: a new file, one table, one
// transaction, a prepared insert; per point or per record.
void BareSqlite(benchmark::State& state, bool rowPerPoint) {
    const std::vector<Record>& records = LargeReadOut();
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/s%1.sqlite").arg(round++));
        sqlite3* db = nullptr;
        if (sqlite3_open(path.constData(), &db) != SQLITE_OK) std::abort();
        Exec(db, rowPerPoint ? "CREATE TABLE points(record INTEGER, seq INTEGER, lon REAL, lat REAL)"
                             : "CREATE TABLE records(record INTEGER, outline BLOB)");
        // Without an explicit transaction SQLite would commit after each insert, which is 100,000
        // commits in the row-per-point case.
        Exec(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        // Prepared once per file and then only rebound, so the SQL is not parsed again for each
        // row.
        sqlite3_prepare_v2(db,
                           rowPerPoint ? "INSERT INTO points VALUES (?, ?, ?, ?)" : "INSERT INTO records VALUES (?, ?)",
                           -1, &insert, nullptr);
        for (size_t r = 0; r < records.size(); ++r) {
            const std::vector<PointPair>& pts = records[r].vertices;
            if (rowPerPoint) {
                for (size_t i = 0; i < pts.size(); ++i) {
                    sqlite3_bind_int64(insert, 1, sqlite3_int64(r));
                    sqlite3_bind_int64(insert, 2, sqlite3_int64(i));
                    sqlite3_bind_double(insert, 3, pts[i].lon);
                    sqlite3_bind_double(insert, 4, pts[i].lat);
                    sqlite3_step(insert);
                    // A statement that has been stepped must be reset before new values can be
                    // bound. The old bindings survive the reset and are overwritten on the next
                    // pass.
                    sqlite3_reset(insert);
                }
            } else {
                sqlite3_bind_int64(insert, 1, sqlite3_int64(r));
                // SQLITE_STATIC makes SQLite use the vector's memory without copying it. That
                // holds because the records outlive the step and are not changed. The blob is the
                // raw memory of the PointPair array, so its layout follows that struct.
                sqlite3_bind_blob(insert, 2, pts.data(), int(pts.size() * sizeof(PointPair)), SQLITE_STATIC);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        // The statement has to be finalized before sqlite3_close, which otherwise refuses with
        // SQLITE_BUSY and leaves the connection open.
        sqlite3_finalize(insert);
        Exec(db, "COMMIT");
        sqlite3_close(db);
    }
    // Counted in records for both table layouts, so the rates compare directly with those of the
    // archive benchmarks.
    state.SetItemsProcessed(state.iterations() * 100);
}
void BM_BareSqliteRowPerPoint(benchmark::State& state) { BareSqlite(state, true); }
void BM_BareSqliteBlobPerRecord(benchmark::State& state) { BareSqlite(state, false); }

// An archive of 10,000 records over 100 days, made once.
const QString& LedgerArchive() {
    static QTemporaryDir dir;
    static const QString location = [] {
        const QString path = dir.path() + QStringLiteral("/ledger.gpkg");
        QTemporaryDir work;
        if (test::WriteLargeReadOut(work.path(), 1, 50) != 1) std::abort();
        const Record base = ReadWorkingFolderRecords(work.path()).at(0);
        std::vector<Record> records;
        for (int i = 0; i < 10000; ++i) {
            Record r = base;
            r.kind = i % 10 == 9 ? kPointRecord : i % 10 == 8 ? kLineRecord : kAreaRecord;
            // A time of its own (one second apart within the day) gives each its own key.
            r.timeLine = QDate(2026, 3, 1).addDays(i / 100).toString(Qt::ISODate) +
                         QStringLiteral(",10:%1:%2")
                             .arg(i % 100 / 60, 2, 10, QLatin1Char('0'))
                             .arg(i % 100 % 60, 2, 10, QLatin1Char('0'));
            r.SetText(RecordField::AreaSquareMetres, QString::number(1000 + i));
            if (r.kind == kPointRecord) {
                r.modeCode = int(kWgs84);
                r.vertices.resize(1);
            }
            records.push_back(r);
        }
        ParcelArchive archive;
        if (!archive.Open(path, nullptr) || !archive.Import(records, nullptr)) std::abort();
        return path;
    }();
    return location;
}

void BM_LedgerOpenWithTotals10000(benchmark::State& state) {
    const QString& location = LedgerArchive();
    for (auto _ : state) {
        ParcelArchive archive;
        if (!archive.Open(location, nullptr)) state.SkipWithError("cannot open");
        const std::vector<ArchiveRow> rows = test::ListArchiveRows(location);
        benchmark::DoNotOptimize(test::SumArchiveRows(rows));
        if (rows.size() != 10000) state.SkipWithError("wrong count");
    }
}

void BM_LedgerRefilter10000(benchmark::State& state) {
    ParcelArchive archive;
    if (!archive.Open(LedgerArchive(), nullptr)) state.SkipWithError("cannot open");
    test::ArchiveFilter filter;
    filter.kind = kAreaRecord;
    filter.from = QDate(2026, 3, 20);
    filter.to = QDate(2026, 5, 1);
    for (auto _ : state) benchmark::DoNotOptimize(test::SumArchiveRows(test::ListArchiveRows(LedgerArchive(), filter)));
}

}  // namespace

// Registration happens before main runs. The shared data sits in function-local statics, so a run
// filtered to some benchmarks builds only what those use.
BENCHMARK(BM_ArchiveReadOut100x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveImportOnly100x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveOpenExistingAndImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteRowPerPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteBlobPerRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerOpenWithTotals10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerRefilter10000)->Unit(benchmark::kMillisecond);
// The main supplied here creates no Qt application object, so code timed in this program must
// manage without one.
BENCHMARK_MAIN();
