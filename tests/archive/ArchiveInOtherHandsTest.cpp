// The archive as GIS files are used: a writer killed mid-transaction,
// another program holding the file, a read-only copy, a reader pointed where
// there is no archive, and the columns, tables and features QGIS adds.
#include "archive/ParcelArchive.h"
#include "geo/GeodesicCheck.h"
#include "records/StoreImage.h"
#include "support/ArchiveOracle.h"
#include "support/FixtureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace quenth {
namespace {

const QString kHeld = QStringLiteral("档案正被其他程序使用，请稍后再试");

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun Program(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString CliPath() { return QCoreApplication::applicationDirPath() + "/quenth-cli"; }

QString Sqlite(const QString& path, const QString& sql) { return Program("sqlite3", {path, sql}).out.trimmed(); }

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// sqlite3 on the file, fed the statements and left running once it printed
// "ready": another program in the middle of its work.
std::unique_ptr<QProcess> SqliteInTheMiddle(const QString& path, const QString& statements) {
    auto p = std::make_unique<QProcess>();
    p->start("sqlite3", {path});
    if (!p->waitForStarted()) return nullptr;
    p->write((statements + "\nSELECT 'ready';\n").toUtf8());
    while (!p->readAllStandardOutput().contains("ready"))
        if (!p->waitForReadyRead(20000)) return nullptr;
    return p;
}

class ArchiveInOtherHandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/tmp");
        QDir().mkpath(work_ + "/nmea");
        auto image = std::make_unique<StoreImage>();
        ASSERT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
        ASSERT_TRUE(image->DecodeAllRecords(work_, nullptr).Ok());
        records_ = ReadWorkingFolderRecords(work_);
        location_ = dir_.path() + "/archive.gpkg";
    }
    void MakeArchive(const QString& location) {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(location, &error)) << error.toStdString();
        ASSERT_TRUE(archive.Import(records_, &error)) << error.toStdString();
    }
    QTemporaryDir dir_;
    QString work_, location_;
    std::vector<Record> records_;
};

// A writer killed in the middle of a transaction leaves its journal beside
// the file: the next opening, to read or to write, rolls it back and finds
// the archive as it was before that transaction.
TEST_F(ArchiveInOtherHandsTest, AWriteLeftHalfDoneIsRolledBackAtTheNextOpening) {
    MakeArchive(location_);
    for (const ParcelArchive::Purpose purpose : {ParcelArchive::Purpose::Reading, ParcelArchive::Purpose::Writing}) {
        SCOPED_TRACE(purpose == ParcelArchive::Purpose::Reading ? "reading" : "writing");
        // The totals changed and enough written that pages went to the file before the kill.
        std::unique_ptr<QProcess> writer =
            SqliteInTheMiddle(location_,
                              "PRAGMA cache_size = 2; BEGIN; UPDATE ledger_running_totals SET records = records + 1000;"
                              "CREATE TABLE spill (x); INSERT INTO spill SELECT randomblob(4000) FROM (WITH RECURSIVE "
                              "c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) SELECT i FROM c);");
        ASSERT_TRUE(writer);
        writer->kill();
        writer->waitForFinished();
        ASSERT_TRUE(QFileInfo::exists(location_ + "-journal"));

        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(location_, &error, Settings(), purpose)) << error.toStdString();
        const std::optional<LedgerTotals> totals = archive.LedgerSum(LedgerFilter(), &error);
        ASSERT_TRUE(totals) << error.toStdString();
        EXPECT_EQ(totals->records, int(records_.size()));
        EXPECT_FALSE(QFileInfo::exists(location_ + "-journal"));
        EXPECT_EQ(Sqlite(location_, "SELECT count(*) FROM sqlite_master WHERE name = 'spill'"), "0");
        EXPECT_EQ(test::ListArchiveRows(location_).size(), records_.size());
    }
}

// Another program's lock is waited for; one held on is told as such, never
// as a file that is not ours.
TEST_F(ArchiveInOtherHandsTest, AnotherProgramsLockIsWaitedForAndThenTold) {
    MakeArchive(location_);
    {
        // Let go of after a second.
        QProcess brief;
        brief.start("sh",
                    {"-c", "(echo \"BEGIN EXCLUSIVE; SELECT 'ready';\"; sleep 1; echo 'ROLLBACK;') | sqlite3 \"$0\"",
                     location_});
        ASSERT_TRUE(brief.waitForReadyRead(20000));
        ParcelArchive archive;
        QString error;
        EXPECT_TRUE(archive.Open(location_, &error)) << error.toStdString();
        brief.waitForFinished();
    }
    std::unique_ptr<QProcess> holder = SqliteInTheMiddle(location_, "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(holder);
    for (const ParcelArchive::Purpose purpose : {ParcelArchive::Purpose::Writing, ParcelArchive::Purpose::Reading}) {
        ParcelArchive archive;
        QString error;
        QElapsedTimer waited;
        waited.start();
        EXPECT_FALSE(archive.Open(location_, &error, Settings(), purpose));
        EXPECT_GE(waited.elapsed(), 4000);
        EXPECT_TRUE(error.contains(kHeld) && error.contains(location_)) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("不是本程序"))) << error.toStdString();
    }
    holder->write("ROLLBACK;\n.quit\n");
    holder->waitForFinished();
}

// A read-only archive (its file's mode, or a read-only file system) is
// listed, totalled and stated; what would write it says that it is
// read-only and why, and the file stays as it was.
TEST_F(ArchiveInOtherHandsTest, AReadOnlyArchiveIsReadAndAWriteSaysWhy) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: to read as another user and to mount read-only";
    // Readable, and the outputs writable, by the unprivileged user.
    QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
    const QString out = dir_.path() + "/out";
    QDir().mkpath(out);
    QFile::setPermissions(out, QFileDevice::Permissions(0x7777));
    MakeArchive(location_);
    const QString area = test::ListArchiveRows(location_, {{}, {}, kAreaRecord}).at(0).key;
    ASSERT_EQ(Program(CliPath(), {"archive", "edit", area, "--customer", "张三", "--archive", location_}).exitCode, 0);
    // The same archive on a file system of its own, mounted read-only in a namespace of the command's own.
    const QString source = dir_.path() + "/fs", mounted = dir_.path() + "/ro";
    QDir().mkpath(source);
    QDir().mkpath(mounted);
    ASSERT_TRUE(QFile::copy(location_, source + "/archive.gpkg"));
    QFile::setPermissions(location_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    struct Case {
        const char* name;
        QString location, file, cause;
        QStringList wrapper;
    };
    const Case cases[] = {
        {"mode 0444",
         location_,
         location_,
         QStringLiteral("文件权限为只读"),
         {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}},
        {"read-only file system",
         mounted + "/archive.gpkg",
         source + "/archive.gpkg",
         QStringLiteral("所在的文件系统是只读的"),
         {"unshare", "-m", "sh", "-c",
          "mount --bind \"$1\" \"$2\" && mount -o remount,bind,ro \"$2\" && shift 2 && exec \"$@\"", "sh", source,
          mounted}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wrapper[0] == "unshare" && Program("unshare", {"-m", "true"}).exitCode != 0) {
            std::printf("no mount namespace here: the read-only file system is not tried\n");
            continue;
        }
        const QByteArray before = Contents(c.file);
        const auto cli = [&](const QStringList& args) {
            return Program(c.wrapper[0],
                           c.wrapper.mid(1) + QStringList{CliPath()} + args + QStringList{"--archive", c.location});
        };
        const ProgramRun list = cli({"archive", "list"});
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        for (const Record& r : records_) EXPECT_TRUE(list.out.contains(ArchiveKey(r))) << list.out.toStdString();
        const ProgramRun totals = cli({"archive", "totals"});
        EXPECT_EQ(totals.exitCode, 0) << totals.err.toStdString();
        EXPECT_TRUE(totals.out.contains(QStringLiteral("records %1").arg(records_.size()))) << totals.out.toStdString();
        const ProgramRun statement = cli({"archive", "statement", "--customer", "张三", out + "/" + c.name + ".pdf"});
        EXPECT_EQ(statement.exitCode, 0) << statement.err.toStdString();
        EXPECT_TRUE(QFileInfo(out + "/" + c.name + ".pdf").size() > 0);
        const ProgramRun overlaps = cli({"archive", "overlaps"});
        EXPECT_EQ(overlaps.exitCode, 0) << overlaps.err.toStdString();
        for (const QStringList& writes : {QStringList{"archive", "import", "--workdir", work_},
                                          QStringList{"archive", "edit", area, "--note", "x"}}) {
            const ProgramRun refused = cli(writes);
            EXPECT_EQ(refused.exitCode, 1) << writes.join(' ').toStdString();
            EXPECT_TRUE(refused.err.contains(QStringLiteral("档案是只读的（%1）").arg(c.cause)) &&
                        refused.err.contains(c.location))
                << refused.err.toStdString();
        }
        EXPECT_EQ(Contents(c.file), before);
    }
    QFile::setPermissions(location_, QFileDevice::Permissions(0x6644));
}

// A command that only reads, pointed where there is no archive, says so and
// makes nothing: no folder, no file.
TEST_F(ArchiveInOtherHandsTest, AReaderMakesNoArchiveWhereThereIsNone) {
    const QString folder = dir_.path() + "/new", missing = folder + "/x.gpkg";
    const QStringList reads[] = {
        {"list"},
        {"totals", "--by", "customer"},
        {"statement", "--customer", "张三", dir_.path() + "/s.pdf"},
        {"overlaps"},
        {"export", "--csv", dir_.path() + "/e.csv"},
    };
    for (const QStringList& read : reads) {
        SCOPED_TRACE(read.join(' ').toStdString());
        const ProgramRun r = Program(CliPath(), QStringList{"archive"} + read + QStringList{"--archive", missing});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("档案不存在")) && r.err.contains(missing)) << r.err.toStdString();
    }
    ParcelArchive archive;
    QString error;
    EXPECT_FALSE(archive.Open(missing, &error, Settings(), ParcelArchive::Purpose::Reading));
    EXPECT_TRUE(error.contains(QStringLiteral("档案不存在"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// What QGIS adds to an archive of ours — a column, its styles and project
// tables, a layer of its own, a field drawn there without a key — is kept;
// the field gets a key and its size at the next opening and is listed,
// billed and exported like any other.
TEST_F(ArchiveInOtherHandsTest, WhatOtherProgramsAddIsKeptAndTheirFieldsGetKeys) {
    MakeArchive(location_);
    ASSERT_EQ(Program("sqlite3",
                      {location_,
                       "ALTER TABLE areas ADD COLUMN 村组 TEXT;"
                       "CREATE TABLE layer_styles (id INTEGER PRIMARY KEY AUTOINCREMENT, f_table_catalog TEXT, "
                       "f_table_schema TEXT, f_table_name TEXT, f_geometry_column TEXT, styleName TEXT, styleQML TEXT, "
                       "styleSLD TEXT, useAsDefault BOOLEAN, description TEXT, owner TEXT, ui TEXT, update_time "
                       "DATETIME DEFAULT CURRENT_TIMESTAMP);"
                       "INSERT INTO gpkg_contents (table_name, data_type, identifier) VALUES ('layer_styles', "
                       "'attributes', 'layer_styles');"
                       "INSERT INTO layer_styles (f_table_name, f_geometry_column, styleName, styleQML, useAsDefault) "
                       "VALUES ('areas', 'geom', 'areas', '<qgis/>', 1);"
                       "CREATE TABLE qgis_projects (name TEXT PRIMARY KEY, metadata BLOB, content BLOB);"
                       "INSERT INTO qgis_projects VALUES ('season', '{}', x'00');"})
                  .exitCode,
              0);
    // A field about 100 m by 100 m drawn in QGIS, and a layer of its own.
    const std::vector<PointPair> square = {{39.9, 116.3}, {39.9, 116.30117}, {39.9009, 116.30117}, {39.9009, 116.3}};
    {
        GDALAllRegister();
        GDALDataset* gis = GDALDataset::Open(QFile::encodeName(location_).constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                             nullptr, nullptr, nullptr);
        ASSERT_TRUE(gis);
        OGRLayer* areas = gis->GetLayerByName("areas");
        ASSERT_TRUE(areas);
        auto field = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(areas->GetLayerDefn()));
        OGRPolygon polygon;
        OGRLinearRing ring;
        for (const PointPair& p : square) ring.addPoint(p.lon, p.lat);
        ring.closeRings();
        polygon.addRing(&ring);
        field->SetGeometry(&polygon);
        field->SetField("村组", "一组");
        EXPECT_EQ(areas->CreateFeature(field.get()), OGRERR_NONE);
        OGRLayer* ditches = gis->CreateLayer("水渠", areas->GetSpatialRef(), wkbLineString, nullptr);
        ASSERT_TRUE(ditches);
        auto ditch = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(ditches->GetLayerDefn()));
        OGRLineString line;
        line.addPoint(116.3, 39.9);
        line.addPoint(116.31, 39.9);
        ditch->SetGeometry(&line);
        EXPECT_EQ(ditches->CreateFeature(ditch.get()), OGRERR_NONE);
        GDALClose(gis);
    }

    QString key;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
        std::vector<ArchiveRow> rows;
        ASSERT_TRUE(AllLedgerRows(archive, LedgerFilter(), LedgerOrder{}, &rows, &error)) << error.toStdString();
        ASSERT_EQ(rows.size(), records_.size() + 1);
        const auto drawn = std::find_if(rows.begin(), rows.end(), [](const ArchiveRow& r) { return r.time.isEmpty(); });
        ASSERT_NE(drawn, rows.end());
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{40}$").match(drawn->key).hasMatch()) << drawn->key.toStdString();
        if (opening == 2) {
            EXPECT_EQ(drawn->key, key);  // given once
            break;
        }
        key = drawn->key;
        EXPECT_EQ(drawn->kind, kAreaRecord);
        EXPECT_NEAR(drawn->areaSquareMetres, GeodesicArea(square)->areaSquareMetres, 0.01);
        EXPECT_EQ(drawn->billing.due, 0);

        // Billed by its size like any other.
        const Billing now = archive.BillingOf(kAreaRecord, key, &error).value_or(Billing());
        const BillingEditResult edit =
            archive.EditBilling({kAreaRecord,
                                 key,
                                 {{BillingField::Customer, now.Value(BillingField::Customer), QStringLiteral("张三")},
                                  {BillingField::PricePerMu, now.Value(BillingField::PricePerMu), qlonglong(3000)}}});
        ASSERT_EQ(edit.outcome, BillingEditResult::Outcome::Saved) << edit.message.toStdString();
        EXPECT_EQ(edit.current.due, DueFen(BilledMuCents(drawn->areaMu, drawn->areaSquareMetres), 0, 3000));
        LedgerFilter customer;
        customer.customer = QStringLiteral("张三");
        const std::optional<LedgerTotals> billed = archive.LedgerSum(customer, &error);
        ASSERT_TRUE(billed) << error.toStdString();
        EXPECT_EQ(billed->due, edit.current.due);
        const std::optional<LedgerTotals> all = archive.LedgerSum(LedgerFilter(), &error);
        ASSERT_TRUE(all) << error.toStdString();
        EXPECT_EQ(all->records, int(rows.size()));

        const QString exported = dir_.path() + "/drawn.gpkg";
        ASSERT_TRUE(archive.Export({*drawn}, ParcelArchive::ExportFormat::GeoPackage, exported, &error))
            << error.toStdString();
        EXPECT_EQ(Sqlite(exported, "SELECT record_key FROM areas"), key);
    }
    EXPECT_EQ(Sqlite(location_, QStringLiteral("SELECT 村组 FROM areas WHERE record_key = '%1'").arg(key)), "一组");
    EXPECT_EQ(Sqlite(location_, "SELECT count(*) FROM layer_styles"), "1");
    EXPECT_EQ(Sqlite(location_, "SELECT count(*) FROM qgis_projects"), "1");
    EXPECT_EQ(Sqlite(location_, "SELECT count(*) FROM 水渠"), "1");
    // The read-outs still go in beside them.
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    const std::optional<ParcelArchive::ImportResult> again = archive.Import(records_, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->known, int(records_.size()));
}

// GDAL, and the GIS programs that open a GeoPackage through it, offer the
// three layers and not the archive's side tables; an archive of an earlier
// build is made so at its next opening.
TEST_F(ArchiveInOtherHandsTest, OnlyTheThreeLayersAreOfferedAsLayers) {
    MakeArchive(location_);
    const auto layers = [&] {
        QStringList names;
        const ProgramRun info = Program("ogrinfo", {"-ro", "-q", location_});
        const QRegularExpression line(QStringLiteral("^\\d+: (\\S+)"), QRegularExpression::MultilineOption);
        for (auto m = line.globalMatch(info.out); m.hasNext();) names << m.next().captured(1);
        return names;
    };
    const QStringList three = {"areas", "lines", "points"};
    EXPECT_EQ(layers(), three);
    EXPECT_EQ(Sqlite(location_,
                     "SELECT group_concat(table_name, ' ') FROM (SELECT table_name FROM gpkg_contents "
                     "WHERE data_type = 'features' ORDER BY table_name)"),
              "areas lines points");
    ASSERT_EQ(Sqlite(location_, "DELETE FROM gpkg_extensions WHERE extension_name = 'gdal_aspatial'; SELECT 'done'"),
              "done");
    ASSERT_NE(layers(), three);
    {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    }
    EXPECT_EQ(layers(), three);
}

}  // namespace
}  // namespace quenth
