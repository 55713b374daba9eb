// The parcel archive in a GeoPackage: a decoded read-out goes in once, reads
// back with GDAL's own tools, keeps hostile text as it is, and a file that is
// no archive is refused with its name.
#include "FixtureStore.h"
#include "archive/ParcelArchive.h"
#include "records/GbkTextFile.h"
#include "records/StoreImage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

QString Output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/tmp");
        QDir().mkpath(work_ + "/nmea");
        auto image = std::make_unique<StoreImage>();
        test::FixtureStore().BuildImage(image->Image(), kImageSize);
        const DecodedRecords d = image->DecodeAllRecords(work_, nullptr);
        ASSERT_TRUE(d.Ok());
        counts_ = {d.areas.count, d.lines.count, d.points.count};
        location_ = dir_.path() + "/archive.gpkg";
    }
    QTemporaryDir dir_;
    QString work_, location_;
    struct {
        int areas, lines, points;
    } counts_{};
};

TEST_F(ArchiveTest, AReadOutGoesInOnceAndReadsBackWithGdal) {
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    const std::vector<ArchiveRecord> records = ReadWorkingFolderRecords(work_);
    const int total = counts_.areas + counts_.lines + counts_.points;
    ASSERT_EQ(int(records.size()), total);
    auto first = archive.Import(records, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->added, total);
    auto again = archive.Import(records, &error);  // the same read-out again
    ASSERT_TRUE(again);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(again->known, total);

    ArchiveFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_EQ(int(archive.List(areas).size()), counts_.areas);
    EXPECT_EQ(int(archive.List({}).size()), total);

    // GDAL's own reader sees the three layers with their counts; SQLite
    // finds the file sound.
    const QString info = Output("ogrinfo", {"-so", "-al", location_});
    for (const auto& [layer, count] :
         {std::pair{"areas", counts_.areas}, std::pair{"lines", counts_.lines}, std::pair{"points", counts_.points}}) {
        const qsizetype at = info.indexOf(QStringLiteral("Layer name: %1").arg(layer));
        ASSERT_GE(at, 0) << layer;
        EXPECT_TRUE(info.mid(at, 400).contains(QStringLiteral("Feature Count: %1").arg(count))) << layer;
    }
    EXPECT_EQ(Output("sqlite3", {location_, "PRAGMA integrity_check;"}).trimmed(), "ok");
}

TEST_F(ArchiveTest, HostileTextIsKeptAsItIs) {
    const QString unit = QStringLiteral("亩'; DROP TABLE areas; --\"");
    QFile golden(work_ + "/tmp/A1.tmp");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray bytes = golden.readAll();
    golden.close();
    // Line 7 holds the unit name.
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GT(lines.size(), 8);
    lines[6] = ToGbk(unit).c_str() + QByteArray("\r\r");
    QFile hostile(work_ + "/tmp/A1.tmp");
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
    hostile.write(lines.join('\n'));
    hostile.close();

    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error));
    ASSERT_TRUE(archive.Import(ReadWorkingFolderRecords(work_), &error)) << error.toStdString();
    ArchiveFilter areas;
    areas.kind = kAreaRecord;
    bool found = false;
    for (const ArchiveRow& row : archive.List(areas)) found |= row.unit == unit;
    EXPECT_TRUE(found);
    EXPECT_EQ(int(archive.List(areas).size()), counts_.areas);  // the table is still there
}

TEST_F(ArchiveTest, AFileThatIsNoArchiveIsRefusedWithItsName) {
    QFile junk(location_);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a GeoPackage");
    junk.close();
    ParcelArchive archive;
    QString error;
    EXPECT_FALSE(archive.Open(location_, &error));
    EXPECT_TRUE(error.contains(location_)) << error.toStdString();
    EXPECT_FALSE(archive.Import(ReadWorkingFolderRecords(work_), &error));
    QFile still(location_);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), QByteArray("this is not a GeoPackage"));  // nothing was written into it
}

}  // namespace
}  // namespace quenth
