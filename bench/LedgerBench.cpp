// The ledger at the size of a large cooperative: a GeoPackage of 100,000
// records and, under bench/with_postgis.sh, a PostGIS archive of 1,000,000,
// each queried as the ledger window does (first screen, re-filter, deep
// pages, totals by customer), every case beside a bare count and sums over
// the same three layers through the same kind of connection.  The archives
// are made once (a few records through ParcelArchive, the rest copied in
// SQL with new keys and varied billing values) and kept under the build
// folder for the next run.
#include "archive/ParcelArchive.h"
#include "gui/ledger/LedgerWindow.h"
#include "support/LargeReadOut.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quenth;
using Clock = std::chrono::steady_clock;

const char* const kLayers[] = {"areas", "lines", "points"};

[[noreturn]] void Fail(const QString& what) {
    std::fprintf(stderr, "ledger_bench: %s\n", qUtf8Printable(what));
    std::exit(1);
}

void Exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) Fail(q.lastError().text() + QStringLiteral(" in: ") + sql.left(300));
}

QVariant Scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) Fail(q.lastError().text() + QStringLiteral(" in: ") + sql.left(300));
    return q.value(0);
}

QStringList Column(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) Fail(q.lastError().text() + QStringLiteral(" in: ") + sql.left(300));
    QStringList values;
    while (q.next()) values << q.value(0).toString();
    return values;
}

// One connection of the same kind the archive's ledger uses: QSQLITE on the
// file, QPSQL on the socket.
QSqlDatabase Connect(const QString& location, bool postgres) {
    static int connections = 0;
    QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                QStringLiteral("ledger-bench-%1").arg(++connections));
    if (postgres) {
        // "PG:host=<socket> dbname=quenth user=quenth"
        for (const QString& part : location.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0), value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host")) db.setHostName(value);
            if (key == QLatin1String("dbname")) db.setDatabaseName(value);
            if (key == QLatin1String("user")) db.setUserName(value);
        }
    } else {
        db.setDatabaseName(location);
    }
    if (!db.open()) Fail(QStringLiteral("cannot connect: ") + db.lastError().text());
    return db;
}

qint64 RecordCount(QSqlDatabase& db) {
    return Scalar(db, QStringLiteral("SELECT (SELECT count(*) FROM areas) + (SELECT count(*) FROM lines) + "
                                     "(SELECT count(*) FROM points)"))
        .toLongLong();
}

// One real record of each kind, archived by the program itself.
std::vector<Record> SeedRecords() {
    QTemporaryDir work;
    if (test::WriteLargeReadOut(work.path(), 3, 20) != 3) Fail(QStringLiteral("cannot write the seed read-out"));
    std::vector<Record> records = ReadWorkingFolderRecords(work.path());
    if (records.size() != 3) Fail(QStringLiteral("cannot read the seed read-out"));
    records[1].kind = kLineRecord;
    records[2].kind = kPointRecord;
    records[2].modeCode = int(kWgs84);
    records[2].vertices.resize(1);
    return records;
}

// The value of each column in a copy numbered g of a seed row: a key of its
// own, a time in a season of 180 days, ~2,000 customers, 6 work types, 40
// places, prices, what is due and, for two rows in three, some paid.  Other
// columns (geometry, record_file ...) as the seed row has them.
QString Expression(const QString& column, bool postgres, bool area) {
    const QString areaM2 = QStringLiteral("(300 + (g * 37) % 30000)");
    const QString price = QStringLiteral("(1000 + (g % 8) * 500)");
    const QString due = postgres ? QStringLiteral("CAST(ROUND(%1 / 666.6667 * %2) AS BIGINT)").arg(areaM2, price)
                                 : QStringLiteral("CAST(ROUND(%1 / 666.6667 * %2) AS INTEGER)").arg(areaM2, price);
    if (column == QLatin1String("record_key"))
        return postgres ? QStringLiteral("lpad(to_hex(g), 40, '0')") : QStringLiteral("printf('%040x', g)");
    if (column == QLatin1String("measure_time"))
        return postgres ? QStringLiteral(
                              "to_char(TIMESTAMP '2026-03-01' + ((g * 613) % 15552000) * INTERVAL '1 second', "
                              "'YYYY-MM-DD HH24:MI:SS')")
                        : QStringLiteral(
                              "strftime('%Y-%m-%d %H:%M:%S', '2026-03-01', '+' || ((g * 613) % 15552000) || "
                              "' seconds')");
    if (column == QLatin1String("customer"))
        return postgres
                   ? QStringLiteral(
                         "CASE WHEN g % 50 = 0 THEN NULL ELSE '客户' || lpad(((g * 7) % 2000 + "
                         "1)::text, 4, '0') END")
                   : QStringLiteral("CASE WHEN g % 50 = 0 THEN NULL ELSE printf('客户%04d', (g * 7) % 2000 + 1) END");
    if (column == QLatin1String("field_name")) return QStringLiteral("'地块' || g");
    if (column == QLatin1String("place")) return QStringLiteral("'第' || (g % 40 + 1) || '村'");
    if (column == QLatin1String("work_type"))
        return QStringLiteral(
            "CASE g % 6 WHEN 0 THEN '耕地' WHEN 1 THEN '播种' WHEN 2 THEN '植保' WHEN 3 THEN '收割' "
            "WHEN 4 THEN '深松' ELSE '旋耕' END");
    if (column == QLatin1String("note")) return QStringLiteral("CASE WHEN g % 17 = 0 THEN '补测' ELSE NULL END");
    if (column == QLatin1String("price_per_mu_fen")) return price;
    if (column == QLatin1String("due_fen")) return due;
    if (column == QLatin1String("paid_fen"))
        return QStringLiteral("CASE g % 3 WHEN 0 THEN %1 WHEN 1 THEN 0 ELSE %1 / 2 END").arg(due);
    if (column == QLatin1String("row_version")) return QStringLiteral("0");
    if (area && column == QLatin1String("area_m2")) return areaM2;
    if (area && column == QLatin1String("area_mu")) return areaM2 + QStringLiteral(" / 666.6667");
    return QStringLiteral("s.") + column;
}

// Copies of the layer's seed row numbered first..last.
void Multiply(QSqlDatabase& db, bool postgres, const QString& table, qint64 first, qint64 last) {
    QString pk;
    QStringList columns;
    if (postgres) {
        pk = Column(db, QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = "
                                       "i.indrelid AND a.attnum = ANY(i.indkey) WHERE i.indrelid = '%1'::regclass "
                                       "AND i.indisprimary")
                            .arg(table))
                 .value(0);
        columns = Column(db, QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                            "current_schema() AND table_name = '%1' ORDER BY ordinal_position")
                                 .arg(table));
    } else {
        pk = Column(db, QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk = 1").arg(table)).value(0);
        columns = Column(db, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    }
    if (pk.isEmpty()) Fail(QStringLiteral("no key column in ") + table);
    columns.removeAll(pk);
    QStringList values;
    for (const QString& c : columns) values << Expression(c, postgres, table == QLatin1String("areas"));
    const QString seed = Scalar(db, QStringLiteral("SELECT min(%1) FROM %2").arg(pk, table)).toString();
    const QString series =
        postgres ? QStringLiteral("generate_series(%1, %2) AS c(g)").arg(first).arg(last) : QStringLiteral("c");
    const QString with = postgres ? QString()
                                  : QStringLiteral(
                                        "WITH RECURSIVE c(g) AS (SELECT %1 UNION ALL SELECT g + 1 FROM c "
                                        "WHERE g < %2) ")
                                        .arg(first)
                                        .arg(last);
    Exec(db, QStringLiteral("INSERT INTO %1 (%2) %3SELECT %4 FROM %5, %1 AS s WHERE s.%6 = %7")
                 .arg(table, columns.join(QStringLiteral(", ")), with, values.join(QStringLiteral(", ")), series, pk,
                      seed));
    if (postgres) return;
    // The spatial index gets the copies' boxes, which are the seed's.
    const QString geometry =
        Scalar(db, QStringLiteral("SELECT column_name FROM gpkg_geometry_columns WHERE table_name = '%1'").arg(table))
            .toString();
    const QString rtree = QStringLiteral("rtree_%1_%2").arg(table, geometry);
    if (Scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(rtree)).toInt() == 0)
        return;
    Exec(db, QStringLiteral("INSERT INTO %1 SELECT t.%2, r.minx, r.maxx, r.miny, r.maxy FROM %3 AS t, %1 AS r "
                            "WHERE r.id = %4 AND t.%2 <> %4")
                 .arg(rtree, pk, table, seed));
}

// Splits total records 90 / 5 / 5 % over areas, lines and points.
void MultiplyAll(QSqlDatabase& db, bool postgres, qint64 total) {
    const qint64 areas = total * 9 / 10 - 1, lines = total / 20 - 1, points = total - 3 - areas - lines;
    Multiply(db, postgres, QStringLiteral("areas"), 1, areas);
    Multiply(db, postgres, QStringLiteral("lines"), areas + 1, areas + lines);
    Multiply(db, postgres, QStringLiteral("points"), areas + lines + 1, areas + lines + points);
}

void ImportSeeds(const QString& location) {
    ParcelArchive archive;
    QString error;
    if (!archive.Open(location, &error)) Fail(error);
    const std::optional<ParcelArchive::ImportResult> imported = archive.Import(SeedRecords(), &error);
    if (!imported || imported->added != 3) Fail(QStringLiteral("cannot archive the seed records: ") + error);
}

constexpr qint64 kGpkgRecords = 100'000;
constexpr qint64 kPostgisRecords = 1'000'000;

QString GeoPackageArchive() {
    const QString folder = QStringLiteral(QUENTH_BENCH_CACHE_DIR);
    const QString path = folder + QStringLiteral("/ledger-100k-v1.gpkg");
    if (QFile::exists(path)) return path;
    std::fprintf(stderr, "ledger_bench: making %s (once)\n", qUtf8Printable(path));
    QElapsedTimer timer;
    timer.start();
    QDir().mkpath(folder);
    const QString part = path + QStringLiteral(".part.gpkg");
    QFile::remove(part);
    ImportSeeds(part);
    QString connection;
    {
        QSqlDatabase db = Connect(part, false);
        connection = db.connectionName();
        // The triggers that keep the spatial index call GDAL's functions,
        // which this connection lacks: set aside while copying.
        QSqlQuery q(db);
        q.exec(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND (sql LIKE '%ST\\_%' "
                           "ESCAPE '\\' OR sql LIKE '%GPKG\\_%' ESCAPE '\\')"));
        std::vector<std::pair<QString, QString>> triggers;
        while (q.next()) triggers.emplace_back(q.value(0).toString(), q.value(1).toString());
        q.finish();
        Exec(db, QStringLiteral("BEGIN"));
        for (const auto& [name, sql] : triggers) Exec(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        MultiplyAll(db, false, kGpkgRecords);
        for (const auto& [name, sql] : triggers) Exec(db, sql);
        Exec(db, QStringLiteral("COMMIT"));
        if (RecordCount(db) != kGpkgRecords) Fail(QStringLiteral("wrong record count in ") + part);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!QFile::rename(part, path)) Fail(QStringLiteral("cannot rename ") + part);
    std::fprintf(stderr, "ledger_bench: made in %.1f s\n", double(timer.elapsed()) / 1000);
    return path;
}

// The cluster's archive, made when it does not hold the records yet.
void PostgisArchive(const QString& location) {
    {
        // Made empty first, so that the count below finds the layers.
        ParcelArchive archive;
        QString error;
        if (!archive.Open(location, &error)) Fail(error);
    }
    QSqlDatabase db = Connect(location, true);
    if (RecordCount(db) == kPostgisRecords) return;
    std::fprintf(stderr, "ledger_bench: making the PostGIS archive of 1,000,000 records\n");
    QElapsedTimer timer;
    timer.start();
    for (const char* table : kLayers) Exec(db, QStringLiteral("TRUNCATE %1").arg(QLatin1String(table)));
    ImportSeeds(location);
    Exec(db, QStringLiteral("BEGIN"));
    MultiplyAll(db, true, kPostgisRecords);
    Exec(db, QStringLiteral("COMMIT"));
    // As autovacuum would soon after.
    Exec(db, QStringLiteral("VACUUM ANALYZE"));
    if (RecordCount(db) != kPostgisRecords) Fail(QStringLiteral("wrong record count in the PostGIS archive"));
    std::fprintf(stderr, "ledger_bench: made in %.1f s\n", double(timer.elapsed()) / 1000);
}

// One archive under test and the bare query beside it.
struct Target {
    QString location;
    bool postgres = false;
    QSqlDatabase bare;
};

double BareQueryMs(Target& t) {
    const auto start = Clock::now();
    QSqlQuery q(t.bare);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(*), sum(area_m2), sum(due_fen) FROM (SELECT area_m2, due_fen FROM areas "
                               "UNION ALL SELECT area_m2, due_fen FROM lines UNION ALL SELECT area_m2, due_fen FROM "
                               "points) AS u")) ||
        !q.next())
        Fail(q.lastError().text());
    benchmark::DoNotOptimize(q.value(2).toLongLong());
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each iteration: op (its time in ms, negative when it failed); beside it
// the bare query, in the first iterations and then while it has taken less
// time than op (so a quick op is not drowned by it).  The counters give
// both means and their ratio.
void SideBySide(benchmark::State& state, Target& t, const std::function<double()>& op) {
    double opMs = 0, bareMs = 0;
    int bareRuns = 0;
    for (auto _ : state) {
        const double ms = op();
        if (ms < 0) {
            state.SkipWithError("ledger query failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        opMs += ms;
        if (bareRuns < 3 || bareMs < opMs) {
            bareMs += BareQueryMs(t);
            ++bareRuns;
        }
    }
    const auto n = double(state.iterations());
    if (n == 0 || bareRuns == 0) return;
    state.counters["ms"] = opMs / n;
    state.counters["bare_ms"] = bareMs / bareRuns;
    state.counters["x_bare"] = (opMs / n) / (bareMs / bareRuns);
}

// The time of a call that returns whether it worked, as SideBySide takes it.
std::function<double()> Timed(std::function<bool()> call) {
    return [call = std::move(call)] {
        const auto start = Clock::now();
        const bool ok = call();
        return ok ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1.0;
    };
}

// What the window does before its first paint of rows: open, the first
// page in the default order, the totals.
void FirstScreen(benchmark::State& state, Target* t) {
    SideBySide(state, *t, Timed([t] {
                   ParcelArchive archive;
                   QString error;
                   return archive.Open(t->location, &error) &&
                          archive.LedgerRows({}, {}, 0, LedgerModel::kPageRows, &error).has_value() &&
                          archive.LedgerSum({}, &error).has_value();
               }));
}

// The first part of that: the archive opened (checked to be ours, its layers found).
void OpenOnly(benchmark::State& state, Target* t) {
    SideBySide(state, *t, Timed([t] {
                   ParcelArchive archive;
                   QString error;
                   return archive.Open(t->location, &error);
               }));
}

// The archive opened once, as the window keeps it, for the other cases.
ParcelArchive& Opened(Target& t) {
    static std::map<QString, std::unique_ptr<ParcelArchive>> archives;
    std::unique_ptr<ParcelArchive>& a = archives[t.location];
    if (!a) {
        a = std::make_unique<ParcelArchive>();
        QString error;
        if (!a->Open(t.location, &error)) Fail(error);
    }
    return *a;
}

void Refilter(benchmark::State& state, Target* t, LedgerFilter filter) {
    ParcelArchive& archive = Opened(*t);
    SideBySide(state, *t, Timed([&] {
                   QString error;
                   const std::optional<LedgerPage> page =
                       archive.LedgerRows(filter, {}, 0, LedgerModel::kPageRows, &error);
                   return page && !page->rows.empty() && archive.LedgerSum(filter, &error).has_value();
               }));
}

void Scroll(benchmark::State& state, Target* t, int offset) {
    ParcelArchive& archive = Opened(*t);
    SideBySide(state, *t, Timed([&] {
                   QString error;
                   const std::optional<LedgerPage> page =
                       archive.LedgerRows({}, {}, offset, LedgerModel::kPageRows, &error);
                   return page && !page->rows.empty();
               }));
}

void TotalsByCustomer(benchmark::State& state, Target* t) {
    ParcelArchive& archive = Opened(*t);
    SideBySide(state, *t, Timed([&] {
                   QString error;
                   const auto groups = archive.LedgerGroups({}, LedgerGrouping::Customer, &error);
                   return groups && groups->size() > 1000;
               }));
}

// The window from construction until its first rows are in the model
// (shown, as the user opens it); not the end of its totals and sums, nor
// its closing.
void WindowFirstRows(benchmark::State& state, Target* t) {
    SideBySide(state, *t, [t] {
        const auto start = Clock::now();
        LedgerWindow window(t->location);
        window.show();
        QEventLoop loop;
        QObject::connect(window.model(), &QAbstractItemModel::rowsInserted, &loop, &QEventLoop::quit);
        QObject::connect(&window, &LedgerWindow::archiveUnavailable, &loop, &QEventLoop::quit);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        if (window.model()->rowCount() == 0) loop.exec();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (window.model()->rowCount() == 0) return -1.0;
        // The rest of its work ends before the next window.
        if (window.busy()) {
            QEventLoop rest;
            QObject::connect(&window, &LedgerWindow::idle, &rest, &QEventLoop::quit);
            QTimer::singleShot(60'000, &rest, &QEventLoop::quit);
            rest.exec();
        }
        return ms;
    });
}

void Register(const std::string& prefix, Target* t, bool gui) {
    const auto add = [&](const std::string& name, auto fn, auto... args) {
        benchmark::RegisterBenchmark((prefix + "/" + name).c_str(), fn, t, args...)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    };
    add("first_screen", FirstScreen);
    add("open", OpenOnly);
    LedgerFilter customer;
    customer.customer = QStringLiteral("客户0123");
    add("refilter_customer", Refilter, customer);
    LedgerFilter unpaid;
    unpaid.unpaidOnly = true;
    unpaid.search = QStringLiteral("客户012");
    add("refilter_unpaid_search", Refilter, unpaid);
    std::vector<int> offsets = {10'000, 99'800};
    if (t->postgres) offsets = {10'000, 100'000, 500'000};
    for (int offset : offsets) add("scroll_offset_" + std::to_string(offset), Scroll, offset);
    add("totals_by_customer", TotalsByCustomer);
    if (gui) add("window_first_rows", WindowFirstRows);
}

QtMessageHandler g_nextHandler = nullptr;

// The offscreen platform's note on every window shown, once per run.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static bool said = false;
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        if (said) return;
        said = true;
    }
    if (g_nextHandler) g_nextHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The window keeps its column layout in the user's settings: not the real user's.
    QTemporaryDir home;
    ::setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    QApplication app(argc, argv);
    g_nextHandler = qInstallMessageHandler(QuietOffscreenNotes);
    benchmark::Initialize(&argc, argv);

    Target gpkg;
    gpkg.location = GeoPackageArchive();
    gpkg.bare = Connect(gpkg.location, false);
    // Opened once before timing: an archive made by an earlier version gets the indexes it lacks.
    Opened(gpkg);
    Register("gpkg_100k", &gpkg, true);

    Target postgis;
    const QByteArray pg = qgetenv("QUENTH_BENCH_PG").isEmpty() ? qgetenv("QUENTH_TEST_PG") : qgetenv("QUENTH_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr,
                     "ledger_bench: no PostgreSQL cluster (QUENTH_BENCH_PG unset): the PostGIS cases are skipped; "
                     "run under bench/with_postgis.sh for them\n");
    } else {
        postgis.location = QString::fromUtf8(pg);
        postgis.postgres = true;
        PostgisArchive(postgis.location);
        postgis.bare = Connect(postgis.location, true);
        Register("postgis_1m", &postgis, false);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
