// The team archive in PostgreSQL/PostGIS, against the throwaway cluster that
// with_postgis.sh starts (CTest archive_postgis_test).  Without QUENTH_TEST_PG
// every case is skipped.  Each case starts from a database without the three
// layers.  What ParcelArchive does not tell (geometries, indexes, how often a
// key is stored) is read through a GDAL connection of the test's own.
#include "archive/ParcelArchive.h"
#include "geo/GeodesicCheck.h"
#include "records/GbkTextFile.h"
#include "records/StoreImage.h"
#include "support/ArchiveOracle.h"
#include "support/FixtureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace quenth {
namespace {

using ::testing::HasSubstr;

QString Server() { return qEnvironmentVariable("QUENTH_TEST_PG"); }

std::vector<std::string> Texts(const QStringList& list) {
    std::vector<std::string> texts;
    for (const QString& s : list) texts.push_back(s.toStdString());
    return texts;
}

// A connection of the test's own.
class Database {
public:
    explicit Database(const QString& location) {
        GDALAllRegister();
        dataset_ = GDALDataset::Open(location.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr,
                                     nullptr);
    }
    ~Database() {
        if (dataset_) GDALClose(dataset_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool Ok() const { return dataset_ != nullptr; }
    bool Begin() { return dataset_ && dataset_->StartTransaction() == OGRERR_NONE; }
    // A statement that returns no rows; false when the server refused it.
    bool Run(const QString& sql) {
        if (!dataset_) return false;
        CPLErrorReset();
        if (OGRLayer* result = dataset_->ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr))
            dataset_->ReleaseResultSet(result);
        return CPLGetLastErrorType() < CE_Failure;
    }
    // The first column of every row the statement returns, as text.
    QStringList Column(const QString& sql) {
        QStringList values;
        if (!dataset_) return values;
        OGRLayer* result = dataset_->ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr);
        if (!result) return values;
        for (auto& feature : *result) values << QString::fromUtf8(feature->GetFieldAsString(0));
        dataset_->ReleaseResultSet(result);
        return values;
    }
    // The feature of a layer with this record key, or nothing.
    std::unique_ptr<OGRFeature> Record(const char* layerName, const QString& key) {
        OGRLayer* layer = dataset_ ? dataset_->GetLayerByName(layerName) : nullptr;
        if (!layer) return nullptr;
        layer->SetAttributeFilter(QStringLiteral("record_key = '%1'").arg(key).toLatin1().constData());
        layer->ResetReading();
        return std::unique_ptr<OGRFeature>(layer->GetNextFeature());
    }

private:
    GDALDataset* dataset_ = nullptr;
};

const char* LayerName(RecordKind kind) {
    return kind == kAreaRecord ? "areas" : kind == kLineRecord ? "lines" : "points";
}

// Every record key in the archive with the number of rows that hold it.
std::map<QString, int> StoredKeys() {
    std::map<QString, int> keys;
    Database db(Server());
    for (const QString& key : db.Column("SELECT record_key FROM areas UNION ALL SELECT record_key FROM lines "
                                        "UNION ALL SELECT record_key FROM points"))
        ++keys[key];
    return keys;
}

// Every outline as measured, in longitude and latitude and EPSG:4326: a
// closed ring for an area, the track for a line, the position for a point,
// none for a point in plane coordinates or an outline with a vertex off
// the globe.
void ExpectOutlinesAsMeasured(const std::vector<Record>& records) {
    Database db(Server());
    for (const Record& r : records) {
        SCOPED_TRACE(LayerName(r.kind) + std::string(" ") + r.MeasureTime().toStdString());
        const std::unique_ptr<OGRFeature> feature = db.Record(LayerName(r.kind), ArchiveKey(r));
        ASSERT_TRUE(feature);
        const OGRGeometry* g = feature->GetGeometryRef();
        if (r.IsPlanePoint() || FirstUnmeasurableVertex(r.vertices)) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        ASSERT_NE(g->getSpatialReference(), nullptr);
        EXPECT_STREQ(g->getSpatialReference()->GetAuthorityCode(nullptr), "4326");
        std::vector<PointPair> stored;
        const OGRSimpleCurve* curve = nullptr;
        switch (r.kind) {
        case kAreaRecord: curve = g->toPolygon()->getExteriorRing(); break;
        case kLineRecord: curve = g->toLineString(); break;
        case kPointRecord: stored.push_back({.lat = g->toPoint()->getY(), .lon = g->toPoint()->getX()}); break;
        }
        if (curve)
            for (int i = 0; i < curve->getNumPoints(); ++i)
                stored.push_back({.lat = curve->getY(i), .lon = curve->getX(i)});
        std::vector<PointPair> expected(r.vertices.begin(), r.vertices.end());
        if (r.kind == kAreaRecord &&
            (expected.back().lon != expected.front().lon || expected.back().lat != expected.front().lat))
            expected.push_back(expected.front());  // the decoder closes most rings itself
        ASSERT_EQ(stored.size(), expected.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_DOUBLE_EQ(stored[i].lon, expected[i].lon) << i;
            EXPECT_DOUBLE_EQ(stored[i].lat, expected[i].lat) << i;
        }
    }
}

QSet<QString> Keys(const std::vector<Record>& records) {
    QSet<QString> keys;
    for (const Record& r : records) keys.insert(ArchiveKey(r));
    return keys;
}

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// quenth-cli as the user runs it.  Whatever it archives on its own goes to a
// GeoPackage under dataHome, never to the user's.
class Cli {
public:
    Cli(const QStringList& args, const QString& dataHome) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dataHome);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
    }
    bool Running() { return !process_.waitForFinished(0) && process_.state() != QProcess::NotRunning; }
    CliRun Wait() {
        process_.waitForFinished(240000);
        return {process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1,
                QString::fromUtf8(process_.readAllStandardOutput()),
                QString::fromUtf8(process_.readAllStandardError())};
    }

private:
    QProcess process_;
};

// A store of numbered records: record n has the same bytes in every store
// built here, so two stores whose numbers overlap share those records.
struct Numbered {
    int first = 0;
    int areas = 0, lines = 0, points = 0;
    int steps = 0;  // of each area and line
};

sim::RecordStoreBuilder NumberedStore(const Numbered& n) {
    const auto time = [](int i) {
        return RecordTime{24, 6, std::uint8_t(1 + i / 1440), std::uint8_t(i / 60 % 24), std::uint8_t(i % 60), 7};
    };
    std::vector<sim::DeltaWord> walk;  // round a circle
    for (int s = 0; s < n.steps; ++s) {
        const double angle = 2 * std::numbers::pi * s / n.steps;
        walk.push_back(sim::Delta(int(std::lround(40 * std::sin(angle))), int(std::lround(40 * std::cos(angle)))));
    }
    sim::RecordStoreBuilder b;
    for (int i = n.first; i < n.first + n.areas; ++i) {
        auto area = test::Area(2, time(i), 1, walk);
        area.header.startLat = test::kLat + std::uint32_t(i) * 1000;
        b.AddArea(area);
    }
    for (int i = n.first; i < n.first + n.lines; ++i) {
        auto line = test::Line(7, time(i), 3, walk);
        line.header.startLon = test::kLon + std::uint32_t(i) * 1000;
        b.AddLine(line);
    }
    for (int i = n.first; i < n.first + n.points; ++i) {
        auto point = test::Point(kWgs84, time(i));
        point.record.lon = test::kLon + std::uint32_t(i) * 100;
        b.AddPoint(point);
    }
    return b;
}

class ArchivePostGisTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (Server().isEmpty()) GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
        ASSERT_TRUE(dir_.isValid());
        Database db(Server());
        ASSERT_TRUE(db.Ok()) << "no connection to " << Server().toStdString();
        ASSERT_TRUE(db.Run("DROP TABLE IF EXISTS areas, lines, points CASCADE"));
    }

    // A working folder with the record files of the built-in demo read-out.
    QString DemoReadOut(const QString& name) {
        const QString folder = dir_.path() + "/" + name;
        const CliRun r = Cli({"read", "--workdir", folder, "--simulator"}, dir_.path()).Wait();
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return folder;
    }

    // A working folder with the record files decoded from a built store.
    QString ReadOut(const QString& name, const sim::RecordStoreBuilder& store) {
        const QString folder = dir_.path() + "/" + name;
        QDir().mkpath(folder + "/tmp");
        QDir().mkpath(folder + "/nmea");
        auto image = std::make_unique<StoreImage>();
        EXPECT_TRUE(store.BuildImage(image->Image(), kImageSize));
        EXPECT_TRUE(image->DecodeAllRecords(folder, nullptr).Ok());
        return folder;
    }

    CliRun Import(const QString& folder) { return Cli(ImportArguments(folder), dir_.path()).Wait(); }
    QStringList ImportArguments(const QString& folder) const {
        return {"archive", "import", "--workdir", folder, "--archive", Server()};
    }

    // The layers exist before the case starts writing.
    void CreateLayers() {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(ArchivePostGisTest, ADemoReadOutGoesInOnceWithItsOutlines) {
    const std::vector<Record> records = ReadWorkingFolderRecords(DemoReadOut("demo"));
    std::map<RecordKind, int> perKind;
    for (const Record& r : records) ++perKind[r.kind];
    ASSERT_EQ(perKind.size(), 3u);
    const int total = int(records.size());

    QString error;
    {
        ParcelArchive archive;
        ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
        const auto first = archive.Import(records, &error);
        ASSERT_TRUE(first) << error.toStdString();
        EXPECT_EQ(first->added, total);
        const auto again = archive.Import(records, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->added, 0);
        EXPECT_EQ(again->known, total);
    }
    // A new connection sees every record once, per kind.
    ParcelArchive later;
    ASSERT_TRUE(later.Open(Server(), &error)) << error.toStdString();
    const auto third = later.Import(records, &error);
    ASSERT_TRUE(third) << error.toStdString();
    EXPECT_EQ(third->known, total);
    EXPECT_EQ(int(test::ListArchiveRows(Server()).size()), total);
    for (const auto& [kind, count] : perKind) {
        test::ArchiveFilter filter;
        filter.kind = kind;
        EXPECT_EQ(int(test::ListArchiveRows(Server(), filter).size()), count) << LayerName(kind);
    }

    // GDAL's own reader: three layers with their geometry types and counts.
    QProcess ogrinfo;
    ogrinfo.start("ogrinfo", {"-so", "-al", Server()});
    ASSERT_TRUE(ogrinfo.waitForFinished(60000));
    const QString info = QString::fromUtf8(ogrinfo.readAllStandardOutput());
    for (const auto& [kind, geometry] :
         {std::pair{kAreaRecord, "Polygon"}, std::pair{kLineRecord, "Line String"}, std::pair{kPointRecord, "Point"}}) {
        const qsizetype at = info.indexOf(QStringLiteral("Layer name: %1\n").arg(LayerName(kind)));
        ASSERT_GE(at, 0) << LayerName(kind) << "\n" << info.toStdString();
        const QString layer = info.mid(at, 300);
        EXPECT_THAT(layer.toStdString(), HasSubstr(QStringLiteral("Geometry: %1\n").arg(geometry).toStdString()));
        EXPECT_THAT(layer.toStdString(),
                    HasSubstr(QStringLiteral("Feature Count: %1\n").arg(perKind[kind]).toStdString()));
    }

    ExpectOutlinesAsMeasured(records);

    Database db(Server());
    // The database itself keeps each identity once, whoever writes.
    EXPECT_THAT(
        Texts(db.Column("SELECT tablename FROM pg_indexes WHERE indexdef LIKE 'CREATE UNIQUE INDEX % (record_key)' "
                        "ORDER BY tablename")),
        ::testing::ElementsAre("areas", "lines", "points"));
}

TEST_F(ArchivePostGisTest, OutlinesOfOneOrTwoPointsGoInAsInAGeoPackage) {
    // The instrument keeps an area or a line that was ended after its first
    // point or two; the decoder fixture holds such records.
    const std::vector<Record> records = ReadWorkingFolderRecords(ReadOut("short", test::FixtureStore()));
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
    const auto result = archive.Import(records, &error);
    ASSERT_TRUE(result) << error.toStdString();
    EXPECT_EQ(result->added, int(records.size()));
    EXPECT_EQ(int(test::ListArchiveRows(Server()).size()), int(records.size()));
    ExpectOutlinesAsMeasured(records);
}

TEST_F(ArchivePostGisTest, HostileTextIsKeptAsItIs) {
    const QStringList units = {
        QStringLiteral("O'Brien's \"field\""),
        QStringLiteral("亩'; DROP TABLE areas; --"),
        QStringLiteral("'--"),
        QStringLiteral("中文单位'); DELETE FROM points; --"),
        QStringLiteral("\\' $$ E'\\\\' %s ;"),
    };
    const QString folder = DemoReadOut("hostile");
    for (int n = 1; n <= units.size(); ++n) {
        QFile file(QStringLiteral("%1/tmp/A%2.tmp").arg(folder).arg(n));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << n;
        QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        ASSERT_GT(lines.size(), 8);
        lines[6] = QByteArray::fromStdString(ToGbk(units[n - 1])) + "\r\r";  // line 7 holds the unit name
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n'));
    }
    const std::vector<Record> records = ReadWorkingFolderRecords(folder);
    {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
        ASSERT_TRUE(archive.Import(records, &error)) << error.toStdString();
    }
    ParcelArchive later;
    QString error;
    ASSERT_TRUE(later.Open(Server(), &error)) << error.toStdString();
    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    QStringList stored;
    for (const ArchiveRow& row : test::ListArchiveRows(Server(), areas)) stored << row.unit;
    EXPECT_THAT(Texts(stored), ::testing::UnorderedElementsAreArray(Texts(units)));
    EXPECT_EQ(int(test::ListArchiveRows(Server()).size()), int(records.size()));  // no table lost a row
}

struct Concurrent {
    const char* name;
    int firstA, firstB;  // the first record number of each read-out
    bool layersFirst;    // false: the two programs find no layers yet
};

class ArchivePostGisConcurrentTest : public ArchivePostGisTest, public ::testing::WithParamInterface<Concurrent> {};

TEST_P(ArchivePostGisConcurrentTest, TwoImportsAtOnceLeaveEveryRecordOnce) {
    // Big enough that the two transactions overlap however the two
    // programs happen to start.
    const Numbered size{.areas = kMaxAreaRecords, .points = kMaxPointRecords, .steps = 300};
    const Concurrent c = GetParam();
    Numbered first = size, second = size;
    first.first = c.firstA;
    second.first = c.firstB;
    const QString a = ReadOut("a", NumberedStore(first));
    const QString b = ReadOut("b", NumberedStore(second));
    const QSet<QString> keysA = Keys(ReadWorkingFolderRecords(a));
    const QSet<QString> expected = keysA | Keys(ReadWorkingFolderRecords(b));
    ASSERT_EQ(keysA.size(), size.areas + size.points);
    if (c.layersFirst) CreateLayers();

    Cli one(ImportArguments(a), dir_.path());
    Cli other(ImportArguments(b), dir_.path());
    const CliRun runs[] = {one.Wait(), other.Wait()};
    int added = 0;
    for (const CliRun& r : runs) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QRegularExpressionMatch m = QRegularExpression("^新增 (\\d+) 条，(\\d+) 条原已在档案中").match(r.out);
        if (m.hasMatch()) added += m.captured(1).toInt();
    }
    EXPECT_EQ(added, expected.size());
    const std::map<QString, int> stored = StoredKeys();
    EXPECT_EQ(int(stored.size()), expected.size());
    for (const auto& [key, rows] : stored) {
        EXPECT_EQ(rows, 1) << key.toStdString();
        EXPECT_TRUE(expected.contains(key)) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(, ArchivePostGisConcurrentTest,
                         ::testing::Values(Concurrent{"TheSameReadOut", 0, 0, true},
                                           Concurrent{"OverlappingReadOuts", 0, 50, true},
                                           Concurrent{"SeparateReadOuts", 0, 2000, true},
                                           Concurrent{"TheSameReadOutIntoANewArchive", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchivePostGisTest, AServerThatRefusesIsNamed) {
    QTemporaryDir noServer;  // a socket folder without a server
    QString otherDatabase = Server();
    otherDatabase.replace(QRegularExpression("dbname=\\S+"), "dbname=no_such_archive");
    for (const QString& location : {"PG:host=" + noServer.path() + " dbname=quenth user=quenth", otherDatabase}) {
        SCOPED_TRACE(location.toStdString());
        ParcelArchive archive;
        QString error;
        EXPECT_FALSE(archive.Open(location, &error));
        EXPECT_THAT(error.toStdString(), HasSubstr(location.toStdString()));
        const CliRun r = Cli({"archive", "totals", "--archive", location}, dir_.path()).Wait();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err.toStdString(), HasSubstr(location.toStdString()));
    }
}

// Runs one of the commands with_postgis.sh exports.
bool ServerCommand(const char* variable) {
    return QProcess::execute("sh", {"-c", qEnvironmentVariable(variable)}) == 0;
}

TEST_F(ArchivePostGisTest, AServerThatStopsMidImportLeavesAllOrNone) {
    if (qEnvironmentVariableIsEmpty("QUENTH_TEST_PG_STOP") || qEnvironmentVariableIsEmpty("QUENTH_TEST_PG_START"))
        GTEST_SKIP() << "QUENTH_TEST_PG_STOP and QUENTH_TEST_PG_START are not set";
    // The fullest store the instrument holds, outlines of 1000 steps.
    const QString big = ReadOut(
        "big",
        NumberedStore({.areas = kMaxAreaRecords, .lines = kMaxLineRecords, .points = kMaxPointRecords, .steps = 1000}));
    const std::vector<Record> records = ReadWorkingFolderRecords(big);
    const QSet<QString> keys = Keys(records);
    ASSERT_EQ(keys.size(), kMaxAreaRecords + kMaxLineRecords + kMaxPointRecords);
    CreateLayers();

    // Another writer holds the last record of each kind, uncommitted, so the
    // import writes up to one of them and waits there: then the server goes.
    // Waiting on a row, not on the clock, puts the stop inside the import's
    // transaction however busy the machine is.
    auto holder = std::make_unique<Database>(Server());
    ASSERT_TRUE(holder->Begin());
    std::map<RecordKind, QString> last;
    for (const Record& r : records) last[r.kind] = ArchiveKey(r);
    for (const auto& [kind, key] : last)
        ASSERT_TRUE(holder->Run(QStringLiteral("INSERT INTO %1 (record_key) VALUES ('%2')").arg(LayerName(kind), key)));

    struct Restart {
        bool stopped = false;
        ~Restart() {
            if (stopped) ServerCommand("QUENTH_TEST_PG_START");
        }
    } restart;
    Cli import(ImportArguments(big), dir_.path());
    {
        Database watcher(Server());
        QElapsedTimer waited;
        waited.start();
        while (watcher.Column("SELECT count(*) FROM pg_locks WHERE locktype = 'transactionid' AND NOT granted")
                   .value(0)
                   .toInt() == 0) {
            ASSERT_TRUE(import.Running()) << "the import ended without waiting for the held records";
            ASSERT_LT(waited.elapsed(), 120000) << "the import never reached the held records";
            QThread::msleep(5);
        }
    }
    restart.stopped = true;
    ASSERT_TRUE(ServerCommand("QUENTH_TEST_PG_STOP"));
    const CliRun r = import.Wait();
    holder.reset();
    ASSERT_TRUE(ServerCommand("QUENTH_TEST_PG_START"));
    restart.stopped = false;

    EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
    EXPECT_THAT(r.err.toStdString(), HasSubstr(Server().toStdString()));
    // Nothing of the import (nor of the other writer): it never committed.
    EXPECT_TRUE(StoredKeys().empty()) << StoredKeys().size() << " records";

    // The archive is whole again once the server is back: the import goes in.
    const CliRun again = Import(big);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    const std::map<QString, int> stored = StoredKeys();
    EXPECT_EQ(int(stored.size()), keys.size());
    for (const auto& [key, rows] : stored) EXPECT_TRUE(keys.contains(key) && rows == 1) << key.toStdString();
}

}  // namespace
}  // namespace quenth

namespace quenth {
namespace {

// Tables of the archive's names that another program made are refused,
// and nothing is added to them or beside them.
TEST_F(ArchivePostGisTest, TablesOfOurNamesWithOtherColumnsAreRefused) {
    {
        Database db(Server());
        ASSERT_TRUE(db.Run("CREATE TABLE areas (id integer PRIMARY KEY, owner text)"));
    }
    ParcelArchive archive;
    QString error;
    EXPECT_FALSE(archive.Open(Server(), &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("不是本程序的作业档案"));
    Database db(Server());
    EXPECT_EQ(db.Column("SELECT column_name FROM information_schema.columns WHERE table_name = 'areas' "
                        "ORDER BY column_name"),
              QStringList({"id", "owner"}));
    EXPECT_EQ(db.Column("SELECT count(*) FROM information_schema.tables WHERE table_name IN ('lines', 'points')"),
              QStringList{"0"});
}

// Columns and fields another program (QGIS) adds to our tables are kept: a
// field drawn there without a key gets one at the next opening and is
// listed and billed like any other.  A reader pointed at a database without
// the archive makes nothing there.
TEST_F(ArchivePostGisTest, WhatOtherProgramsAddIsKeptAndAReaderMakesNothing) {
    QString error;
    {
        ParcelArchive reader;
        EXPECT_FALSE(reader.Open(Server(), &error, Settings(), ParcelArchive::Purpose::Reading));
        EXPECT_THAT(error.toStdString(), HasSubstr("档案不存在"));
        Database db(Server());
        EXPECT_EQ(db.Column("SELECT count(*) FROM information_schema.tables WHERE table_name IN ('areas', 'lines', "
                            "'points')"),
                  QStringList{"0"});
    }
    const QString folder = DemoReadOut("demo");
    ASSERT_EQ(Import(folder).exitCode, 0);
    const std::size_t records = ReadWorkingFolderRecords(folder).size();
    const std::vector<PointPair> square = {{39.9, 116.3}, {39.9, 116.30117}, {39.9009, 116.30117}, {39.9009, 116.3}};
    {
        Database db(Server());
        const QStringList geometry =
            db.Column("SELECT f_geometry_column FROM geometry_columns WHERE f_table_name = 'areas'");
        ASSERT_EQ(geometry.size(), 1);
        ASSERT_TRUE(db.Run("ALTER TABLE areas ADD COLUMN 村组 TEXT"));
        ASSERT_TRUE(db.Run(QStringLiteral("INSERT INTO areas (%1, 村组) VALUES (ST_GeomFromText('POLYGON ((116.3 39.9, "
                                          "116.30117 39.9, 116.30117 39.9009, 116.3 39.9009, 116.3 39.9))', 4326), "
                                          "'一组')")
                               .arg(geometry[0])));
    }
    ParcelArchive archive;
    ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
    std::vector<ArchiveRow> rows;
    ASSERT_TRUE(AllLedgerRows(archive, LedgerFilter(), LedgerOrder{}, &rows, &error)) << error.toStdString();
    ASSERT_EQ(rows.size(), records + 1);
    const auto drawn = std::find_if(rows.begin(), rows.end(), [](const ArchiveRow& r) { return r.time.isEmpty(); });
    ASSERT_NE(drawn, rows.end());
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(drawn->key).hasMatch()) << drawn->key.toStdString();
    EXPECT_NEAR(drawn->areaSquareMetres, GeodesicArea(square)->areaSquareMetres, 0.01);
    const Billing now = archive.BillingOf(kAreaRecord, drawn->key, &error).value_or(Billing());
    const BillingEditResult edit = archive.EditBilling(
        {kAreaRecord, drawn->key, {{BillingField::PricePerMu, now.Value(BillingField::PricePerMu), qlonglong(3000)}}});
    ASSERT_EQ(edit.outcome, BillingEditResult::Outcome::Saved) << edit.message.toStdString();
    EXPECT_EQ(edit.current.due, DueFen(BilledMuCents(drawn->areaMu, drawn->areaSquareMetres), 0, 3000));
    Database db(Server());
    EXPECT_EQ(db.Column(QStringLiteral("SELECT 村组 FROM areas WHERE record_key = '%1'").arg(drawn->key)),
              QStringList{"一组"});
}

// The password kept out of the settings with libpq's own means, ~/.pgpass
// (PGPASSFILE) and a service of pg_service.conf, or in the settings' own
// password field; a wrong or missing one is told without being shown.
TEST_F(ArchivePostGisTest, APasswordFromPgpassAServiceOrTheSettings) {
    const QString socket = qEnvironmentVariable("QUENTH_TEST_PG_SOCKET");
    const QString user = qEnvironmentVariable("QUENTH_TEST_PG_PASSWORD_USER");
    const QString password = qEnvironmentVariable("QUENTH_TEST_PG_PASSWORD");
    if (socket.isEmpty() || user.isEmpty() || password.isEmpty()) GTEST_SKIP() << "no password role";
    const QString location = QStringLiteral("PG:host=%1 dbname=quenth user=%2").arg(socket, user);
    const auto write = [](const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    const QString pgpass = dir_.path() + "/pgpass", services = dir_.path() + "/pg_service.conf";
    write(pgpass, QStringLiteral("*:*:quenth:%1:%2\n").arg(user, password));
    write(services, QStringLiteral("[coop]\nhost=%1\ndbname=quenth\nuser=%2\n").arg(socket, user));
    const auto run = [&](const QString& archive, bool withPgpass) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir_.path());
        env.insert("PGSERVICEFILE", services);
        env.insert("PGPASSFILE", withPgpass ? pgpass : dir_.path() + "/none");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", {"archive", "totals", "--archive", archive});
        p.waitForFinished(60000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    {
        // The archive is there first: totals reads it and makes none.
        Settings owner;
        owner.SetValue("archive/password", password);
        ParcelArchive made;
        QString error;
        ASSERT_TRUE(made.Open(location, &error, owner)) << error.toStdString();
    }
    EXPECT_EQ(run(location, true).first, 0) << run(location, true).second.toStdString();
    EXPECT_EQ(run("PG:service=coop", true).first, 0);
    const auto [refused, message] = run(location, false);
    EXPECT_EQ(refused, 1);
    EXPECT_THAT(message.toStdString(), HasSubstr(location.toStdString()));

    // The settings' password field, masked in every message.
    Settings settings;
    settings.SetValue("archive/password", password);
    ParcelArchive archive;
    QString error;
    EXPECT_TRUE(archive.Open(location, &error, settings)) << error.toStdString();
    settings.SetValue("archive/password", "wrong-" + password);
    ParcelArchive wrong;
    EXPECT_FALSE(wrong.Open(location, &error, settings));
    EXPECT_FALSE(error.contains(password)) << error.toStdString();
}

}  // namespace
}  // namespace quenth

namespace quenth {
namespace {

// A session of another program: Qt's own connection to the cluster, as one of its roles.
class Session {
public:
    explicit Session(const QString& user = QStringLiteral("quenth"))
        : name_(QStringLiteral("team-session-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(qEnvironmentVariable("QUENTH_TEST_PG_SOCKET"));
        db.setDatabaseName(QStringLiteral("quenth"));
        db.setUserName(user);
        db.open();
    }
    ~Session() {
        QSqlDatabase::database(name_).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return QSqlDatabase::database(name_, false).isOpen(); }
    bool Run(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(name_));
        return q.exec(statement);
    }

private:
    static inline int count_ = 0;
    QString name_;
};

// The archive as a role of the team sees it.
QString As(const QString& role) {
    QString location = Server();
    return location.replace(QRegularExpression("user=\\S+"), "user=" + role);
}

// The owner makes the archive and grants the others their rights; a member
// archives a read-out and edits, a viewer reads and is refused every write
// with nothing changed.  The role names need quoting in SQL.
TEST_F(ArchivePostGisTest, AMemberArchivesAndEditsAViewerOnlyReads) {
    const QString member = "Member-1", viewer = "viewer.1";
    {
        Session owner;
        ASSERT_TRUE(owner.Ok());
        for (const QString& role : {member, viewer}) owner.Run("CREATE ROLE \"" + role + "\" LOGIN");
    }
    const QString first = ReadOut("first", NumberedStore({.areas = 3, .lines = 2, .points = 2, .steps = 8}));
    const QString second = ReadOut("second", NumberedStore({.first = 100, .areas = 2, .points = 1, .steps = 8}));
    ASSERT_EQ(Import(first).exitCode, 0);
    const auto grant = [&](const QString& role, const char* rights) {
        return Cli({"archive", "grant", role, rights, "--archive", Server()}, dir_.path()).Wait();
    };
    for (const auto& [role, rights] : {std::pair{member, "--member"}, std::pair{viewer, "--viewer"}}) {
        const CliRun r = grant(role, rights);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_THAT(r.out.toStdString(), HasSubstr(role.toStdString()));
    }
    const QString key = ArchiveKey(ReadWorkingFolderRecords(first).front());
    const auto edit = [&](const QString& role, const QString& customer) {
        return Cli({"archive", "edit", key, "--customer", customer, "--archive", As(role)}, dir_.path()).Wait();
    };

    const CliRun archived =
        Cli({"archive", "import", "--workdir", second, "--archive", As(member)}, dir_.path()).Wait();
    EXPECT_EQ(archived.exitCode, 0) << archived.err.toStdString();
    const CliRun edited = edit(member, "张三");
    EXPECT_EQ(edited.exitCode, 0) << edited.err.toStdString();
    const std::map<QString, int> keys = StoredKeys();
    EXPECT_EQ(keys.size(), 7u + 3u);

    const CliRun listed = Cli({"archive", "list", "--csv", "--archive", As(viewer)}, dir_.path()).Wait();
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_THAT(listed.out.toStdString(), HasSubstr(key.toStdString()));
    const CliRun refused = edit(viewer, "李四");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.trimmed(), "没有修改档案的权限");
    const CliRun checked = Cli({"archive", "overlaps", "--archive", As(viewer)}, dir_.path()).Wait();
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_THAT(checked.err.toStdString(), HasSubstr("没有修改档案的权限"));
    const QString third = ReadOut("third", NumberedStore({.first = 200, .areas = 1, .steps = 8}));
    EXPECT_NE(Cli({"archive", "import", "--workdir", third, "--archive", As(viewer)}, dir_.path()).Wait().exitCode, 0);
    EXPECT_EQ(StoredKeys(), keys);
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
    const std::optional<Billing> billing = archive.BillingOf(kAreaRecord, key, &error);
    ASSERT_TRUE(billing) << error.toStdString();
    EXPECT_EQ(billing->customer, "张三");
    const std::optional<LedgerTotals> totals = archive.LedgerSum({}, &error);
    ASSERT_TRUE(totals) << error.toStdString();
    EXPECT_EQ(totals->records, 10);

    // A name that is no role, however it is written, is told and nothing is run.
    for (const QString& bad : {QString("x\"; DROP TABLE areas; --"), QString("nobody-here")}) {
        const CliRun r = grant(bad, "--viewer");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_THAT(r.err.toStdString(), HasSubstr(("没有角色“" + bad + "”").toStdString()));
    }
    EXPECT_EQ(StoredKeys(), keys);
    // A GeoPackage has no roles: told, and no file made.
    const QString file = dir_.filePath("none.gpkg");
    const CliRun onFile = Cli({"archive", "grant", viewer, "--viewer", "--archive", file}, dir_.path()).Wait();
    EXPECT_EQ(onFile.exitCode, 1);
    EXPECT_THAT(onFile.err.toStdString(), HasSubstr("GeoPackage 档案没有角色"));
    EXPECT_FALSE(QFile::exists(file));
}

// A row that another session holds: the edit is told so within the lock
// timeout, and the ledger goes on answering; once it is free, the edit goes in.
TEST_F(ArchivePostGisTest, AnEditOfARowAnotherSessionHoldsIsToldAndTheLedgerGoesOn) {
    const QString folder = ReadOut("held", NumberedStore({.areas = 2, .steps = 8}));
    ASSERT_EQ(Import(folder).exitCode, 0);
    const QString key = ArchiveKey(ReadWorkingFolderRecords(folder).front());
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(Server(), &error)) << error.toStdString();
    const BillingEdit edit{kAreaRecord, key, {{BillingField::Customer, QString(), QStringLiteral("张三")}}};

    Session holder;
    ASSERT_TRUE(holder.Run("BEGIN"));
    ASSERT_TRUE(holder.Run("SELECT * FROM areas WHERE record_key = '" + key + "' FOR UPDATE"));
    QElapsedTimer waited;
    waited.start();
    const BillingEditResult held = archive.EditBilling(edit);
    EXPECT_LT(waited.elapsed(), 15000);
    EXPECT_EQ(held.outcome, BillingEditResult::Outcome::Refused);
    EXPECT_EQ(held.message, "该记录正由他人编辑，请稍后再试");
    const std::optional<LedgerPage> page = archive.LedgerRows({}, {}, 0, 10, &error);
    ASSERT_TRUE(page) << error.toStdString();
    EXPECT_EQ(page->rows.size(), 2u);
    EXPECT_TRUE(archive.LedgerSum({}, &error)) << error.toStdString();

    ASSERT_TRUE(holder.Run("ROLLBACK"));
    EXPECT_EQ(archive.EditBilling(edit).outcome, BillingEditResult::Outcome::Saved);
    EXPECT_EQ(archive.BillingOf(kAreaRecord, key, &error)->customer, "张三");
}

// The first open of a database, which makes the whole schema, and every
// later one say nothing on standard error.
TEST_F(ArchivePostGisTest, OpeningsSayNothingOnStandardError) {
    ASSERT_TRUE(
        Database(Server()).Run("DROP TABLE IF EXISTS ledger_schema, ledger_running_totals, "
                               "ledger_area_changes, archive_overlaps, archive_overlaps_state CASCADE"));
    // The first is a writer's (a reader makes nothing where there is no archive).
    const QString empty = dir_.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    const std::vector<std::pair<const char*, QStringList>> openings = {
        {"first", {"archive", "import", "--workdir", empty, "--archive", Server()}},
        {"later", {"archive", "totals", "--archive", Server()}},
    };
    for (const auto& [opening, arguments] : openings) {
        SCOPED_TRACE(opening);
        const CliRun r = Cli(arguments, dir_.path()).Wait();
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
}  // namespace quenth
