// A migration killed (SIGKILL) at any point leaves an archive that opens,
// at its old version or a later one, with every record and edit; the copy
// kept before the billing columns holds what the archive held, the
// write-ahead log included.  The archives are of each earlier shape, with
// 100,000 records; quenth-cli migrates them and is killed at the points
// QUENTH_TEST_KILL_AT names and after several delays.
#include "archive/Billing.h"
#include "archive/ParcelArchive.h"
#include "archive/ledger/LedgerSchema.h"
#include "records/StoreImage.h"
#include "support/FixtureStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quenth {
namespace {

constexpr int kRecords = 100'000;
constexpr int kImageSize = 256 * 1024;
const char* const kLayers[] = {"areas", "lines", "points"};
// Rows another program committed that are still in the write-ahead log.
constexpr const char* kLogProbe = "archive_log_probe";

// Statements through GDAL, whose connection has the spatial functions the
// GeoPackage's R-tree triggers call.
void GdalSql(const QString& path, const QStringList& statements) {
    GDALDataset* dataset = GDALDataset::Open(QFile::encodeName(path).constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                             nullptr, nullptr, nullptr);
    ASSERT_NE(dataset, nullptr) << path.toStdString();
    for (const QString& statement : statements) {
        CPLErrorReset();
        if (OGRLayer* r = dataset->ExecuteSQL(statement.toUtf8().constData(), nullptr, nullptr))
            dataset->ReleaseResultSet(r);
        EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << statement.toStdString() << ": " << CPLGetLastErrorMsg();
    }
    GDALClose(dataset);
}

// A plain connection of the test's own, closed with it.
class Connection {
public:
    explicit Connection(const QString& path, bool readOnly = true)
        : name_(QStringLiteral("kill-test-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (readOnly) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        opened_ = db.open();
    }
    ~Connection() {
        QSqlDatabase::database(name_).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool Opened() const { return opened_; }
    QSqlQuery Query(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(name_));
        q.setForwardOnly(true);
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }
    QStringList Names(const QString& select) {
        QStringList names;
        for (QSqlQuery q = Query(select); q.next();) names << q.value(0).toString();
        return names;
    }
    QVariant Value(const QString& select) {
        QSqlQuery q = Query(select);
        return q.next() ? q.value(0) : QVariant();
    }

private:
    static inline int count_ = 0;
    QString name_;
    bool opened_ = false;
};

// What an archive holds in the columns it had at the start: every row of
// each layer (and of the log probe), with the sum of what was paid.
struct Contents {
    QByteArray digest;
    qlonglong rows = 0, paidFen = 0;
};
using Columns = std::vector<std::pair<QString, QStringList>>;

Columns ColumnsOf(const QString& path) {
    Connection c(path);
    Columns columns;
    for (const QString& table : {QString("areas"), QString("lines"), QString("points"), QString(kLogProbe)}) {
        const QStringList names = c.Names(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
        if (!names.isEmpty()) columns.emplace_back(table, names);
    }
    return columns;
}

Contents Read(const QString& path, const Columns& columns) {
    Connection c(path);
    EXPECT_TRUE(c.Opened()) << path.toStdString();
    Contents contents;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& [table, names] : columns) {
        hash.addData(table.toUtf8());
        QSqlQuery q = c.Query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                  .arg(names.join(", "), table, names.contains("fid") ? "fid" : "rowid"));
        while (q.next()) {
            ++contents.rows;
            for (int i = 0; i < names.size(); ++i) {
                const QVariant v = q.value(i);
                hash.addData(v.isNull() ? QByteArray("\x01null") : v.toByteArray());
                hash.addData(QByteArray(1, '\0'));
            }
            if (const int paid = int(names.indexOf("paid_fen")); paid >= 0)
                contents.paidFen += q.value(paid).toLongLong();
        }
    }
    contents.digest = hash.result();
    return contents;
}

// The version the archive has noted; 0 without one.
int VersionOf(const QString& path) {
    Connection c(path);
    if (c.Names("SELECT name FROM sqlite_master WHERE name = 'ledger_schema'").isEmpty()) return 0;
    return c.Value("SELECT version FROM ledger_schema").toInt();
}

// The archive of the current shape with kRecords records, a tenth of them
// edited (customer, price, paid).
QString CurrentArchive(const QString& dir) {
    const QString work = dir + "/work";
    QDir().mkpath(work + "/tmp");
    QDir().mkpath(work + "/nmea");
    auto image = std::make_unique<StoreImage>();
    EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
    EXPECT_TRUE(image->DecodeAllRecords(work, nullptr).Ok());
    const std::vector<Record> records = ReadWorkingFolderRecords(work);
    const QString path = dir + "/current.gpkg";
    {
        ParcelArchive made;
        QString error;
        EXPECT_TRUE(made.Open(path, &error)) << error.toStdString();
        EXPECT_TRUE(made.Import(records, &error)) << error.toStdString();
    }
    // Copies of the records under new keys, in each layer's share, until
    // there are kRecords.
    QStringList statements = {"BEGIN"};
    for (const char* layer : kLayers) {
        Connection c(path);
        QStringList names = c.Names(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(layer));
        names.removeAll("fid");
        const int have = c.Value(QStringLiteral("SELECT count(*) FROM %1").arg(layer)).toInt();
        const int want = int(qlonglong(kRecords) * have / qlonglong(records.size()));
        EXPECT_GT(have, 0) << layer;
        QStringList selected = names;
        selected.replaceInStrings(QRegularExpression("^record_key$"), "lower(hex(randomblob(20)))");
        for (int made = have; made > 0 && made < want;) {
            const int more = std::min(made, want - made);
            statements << QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 ORDER BY fid LIMIT %4")
                              .arg(layer, names.join(", "), selected.join(", "))
                              .arg(more);
            made += more;
        }
    }
    statements << "COMMIT";
    GdalSql(path, statements);
    // What is left to reach kRecords goes to the points.
    Connection c(path);
    int total = 0;
    for (const char* layer : kLayers) total += c.Value(QStringLiteral("SELECT count(*) FROM %1").arg(layer)).toInt();
    QStringList names = c.Names("SELECT name FROM pragma_table_info('points')");
    names.removeAll("fid");
    QStringList selected = names;
    selected.replaceInStrings(QRegularExpression("^record_key$"), "lower(hex(randomblob(20)))");
    QStringList edits = {QStringLiteral("INSERT INTO points (%1) SELECT %2 FROM points LIMIT %3")
                             .arg(names.join(", "), selected.join(", "))
                             .arg(kRecords - total)};
    // Billed as the ledger bills a price per mu, so that no migration has
    // anything to bill anew.
    for (const char* layer : kLayers)
        edits << QStringLiteral(
                     "UPDATE %1 SET customer = '客户' || (fid % 37), price_per_mu_fen = 2500 + fid % 11, "
                     "due_fen = (%2 * (2500 + fid % 11) + 50) / 100, "
                     "paid_fen = fid * 7, row_version = row_version + 1 WHERE fid % 10 = 3")
                     .arg(layer, kBilledMuCentsSql);
    GdalSql(path, edits);
    return path;
}

// A copy of the current archive as a build of the given version left it:
// what later migrations make taken away again.
void MakeShape(const QString& current, const QString& path, int version) {
    ASSERT_TRUE(QFile::copy(current, path));
    QStringList statements;
    {
        Connection c(path);
        if (version < kAccountsVersion) {
            // The version before customers and payments: their triggers, tables and column gone.
            for (const char* layer : kLayers)
                statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_allocations_released").arg(layer);
            statements << "DROP TABLE payment_allocations"
                       << "DROP TABLE payments"
                       << "DROP TABLE customers";
            for (const char* layer : kLayers)
                statements << QStringLiteral("DROP INDEX IF EXISTS %1_customer_id").arg(layer)
                           << QStringLiteral("ALTER TABLE %1 DROP COLUMN customer_id").arg(layer);
        }
        if (version < 4)
            statements << "DROP TABLE archive_overlaps"
                       << "DROP TABLE archive_overlaps_state";
        if (version < 3) {
            for (const QString& trigger :
                 c.Names("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%running_totals%'"))
                statements << "DROP TRIGGER " + trigger;
            statements << "DROP TABLE ledger_running_totals";
        }
        if (version < 2)
            for (const QString& index : c.Names(
                     "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%\\_ledger\\_%' ESCAPE '\\'"))
                statements << "DROP INDEX " + index;
        if (version < 1) {
            statements << "DROP TABLE ledger_schema";
            for (const char* layer : kLayers)
                for (const char* column : {"customer", "phone", "field_name", "place", "work_type", "note",
                                           "price_per_mu_fen", "paid_fen", "due_fen", "row_version"})
                    statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(layer, column);
        } else {
            statements << QStringLiteral("UPDATE ledger_schema SET version = %1").arg(version);
        }
    }
    GdalSql(path, statements);
    EXPECT_EQ(VersionOf(path), version);
}

// quenth-cli opening (and so migrating) the archive, killed at a point or
// after a delay; true when it was killed.
bool RunKilled(const QString& archive, const QByteArray& point, int delayMs, qint64* ranMs = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!point.isEmpty()) env.insert("QUENTH_TEST_KILL_AT", QString::fromLatin1(point));
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", {"archive", "totals", "--archive", archive});
    EXPECT_TRUE(p.waitForStarted());
    if (delayMs >= 0 && !p.waitForFinished(delayMs)) p.kill();  // SIGKILL
    EXPECT_TRUE(p.waitForFinished(120'000) || p.state() == QProcess::NotRunning);
    if (ranMs) *ranMs = timer.elapsed();
    if (p.exitStatus() == QProcess::NormalExit) {
        EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError()).toStdString();
    }
    return p.exitStatus() == QProcess::CrashExit;
}

struct Shape {
    int version;
    // The archive in WAL mode (as QGIS leaves it) with rows still in the log;
    // else the rollback journal the program itself uses.
    bool wal;
};

class ArchiveMigrationKillTest : public ::testing::TestWithParam<Shape> {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        GDALAllRegister();
        current_ = CurrentArchive(dir_->path());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString current_;
};

TEST_P(ArchiveMigrationKillTest, KilledAnywhereTheArchiveOpensWithEverything) {
    const Shape shape = GetParam();
    const QString start =
        dir_->filePath(QStringLiteral("shape%1%2.gpkg").arg(shape.version).arg(shape.wal ? "-wal" : ""));
    MakeShape(current_, start, shape.version);
    if (shape.wal) GdalSql(start, {"PRAGMA journal_mode = WAL"});
    const Columns columns = ColumnsOf(start);

    int trial = 0;
    std::optional<Contents> before;
    const auto check = [&](const QByteArray& point, int delayMs, qint64* ranMs = nullptr) {
        const QString location = dir_->filePath(QStringLiteral("trial%1-%2.gpkg").arg(shape.version).arg(++trial));
        const QString backup = location + ".before-billing";
        ASSERT_TRUE(QFile::copy(start, location));
        std::optional<Connection> writer;
        if (shape.wal) {
            // Committed by another program, not yet checkpointed: its
            // connection stays open, so the log stays as it is.
            writer.emplace(location, false);
            writer->Value("PRAGMA wal_autocheckpoint = 0");
            writer->Query(QStringLiteral("CREATE TABLE %1 (n INTEGER)").arg(kLogProbe));
            writer->Query(QStringLiteral("INSERT INTO %1 VALUES (1), (2), (3)").arg(kLogProbe));
            ASSERT_GT(QFileInfo(location + "-wal").size(), 0);
        }
        Columns held = columns;
        if (shape.wal) held.emplace_back(kLogProbe, QStringList{"n"});
        // Each trial starts from the same file.
        if (!before) {
            before = Read(location, held);
            ASSERT_EQ(before->rows, kRecords + (shape.wal ? 3 : 0));
        }

        const bool killed = RunKilled(location, point, delayMs, ranMs);
        if (!point.isEmpty()) {
            EXPECT_TRUE(killed) << point.toStdString() << " was never reached";
        }
        writer.reset();
        if (QFileInfo::exists(location + "-journal")) {
            // A write cut short left the rollback journal: any SQLite
            // program opening the file for writing rolls it back.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(location).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const int version = VersionOf(location);
        EXPECT_GE(version, shape.version);
        EXPECT_LE(version, kLedgerSchemaVersion);
        if (point.startsWith("migration ")) {
            // Killed before its commit: the migration and its version are both undone.
            EXPECT_EQ(version, point.mid(10).toInt() - 1) << point.toStdString();
        }
        const Contents after = Read(location, held);
        EXPECT_EQ(after.rows, before->rows);
        EXPECT_EQ(after.digest, before->digest) << "the records or their edits changed";
        if (QFileInfo::exists(backup)) {
            // Only the first migration keeps a copy, and only whole.
            EXPECT_EQ(shape.version, 0);
            EXPECT_EQ(Read(backup, held).digest, before->digest) << "the copy differs from the archive";
            Connection kept(backup);
            EXPECT_TRUE(kept.Names("SELECT name FROM pragma_table_info('areas') WHERE name = 'customer'").isEmpty());
        }

        // Opened again by the program: migrated the rest of the way, every record there.
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(location, &error)) << error.toStdString();
        EXPECT_EQ(archive.LedgerCount({}, &error), std::optional(kRecords)) << error.toStdString();
        const std::optional<LedgerTotals> totals = archive.LedgerSum({}, &error);
        ASSERT_TRUE(totals) << error.toStdString();
        EXPECT_EQ(totals->records, kRecords);
        EXPECT_EQ(totals->paid, before->paidFen);
        EXPECT_EQ(VersionOf(location), kLedgerSchemaVersion);
        if (shape.version == 0) {
            EXPECT_TRUE(QFileInfo::exists(backup));
        }
        // A copy cut short is never taken for one: the next one is made whole.
        EXPECT_FALSE(QFileInfo::exists(backup + ".part"));
        for (const QString& file : QDir(dir_->path()).entryList({QStringLiteral("trial*")}))
            QFile::remove(dir_->filePath(file));
    };

    // Once to the end, to know how long a migration takes.
    qint64 wholeMs = 0;
    {
        SCOPED_TRACE("not killed");
        check({}, -1, &wholeMs);
    }
    if (shape.version == 0) {
        SCOPED_TRACE("during the copy");
        check("backup", -1);
    }
    for (int n = shape.version + 1; n <= kLedgerSchemaVersion; ++n) {
        const QByteArray point = "migration " + QByteArray::number(n);
        SCOPED_TRACE(point.toStdString());
        check(point, -1);
    }
    for (const double part : {0.2, 0.5, 0.8}) {
        const int delay = int(double(wholeMs) * part);
        SCOPED_TRACE(testing::Message() << "after " << delay << " ms of " << wholeMs);
        check({}, delay);
    }
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveMigrationKillTest,
                         ::testing::Values(Shape{0, true}, Shape{0, false}, Shape{1, false}, Shape{2, true}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return QStringLiteral("Version%1%2")
                                 .arg(info.param.version)
                                 .arg(info.param.wal ? "Wal" : "Journal")
                                 .toStdString();
                         });

}  // namespace
}  // namespace quenth
