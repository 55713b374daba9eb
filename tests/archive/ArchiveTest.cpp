// The parcel archive in a GeoPackage: a decoded read-out goes in once, reads
// back with GDAL's own tools, keeps hostile text as it is, and a file that is
// no archive is refused with its name.
#include "archive/ParcelArchive.h"
#include "records/GbkTextFile.h"
#include "records/StoreImage.h"
#include "support/ArchiveOracle.h"
#include "support/ExportFixtures.h"
#include "support/FixtureStore.h"
#include "support/LargeReadOut.h"
#include "support/ProgramOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>

namespace quenth {
namespace {

QString Output(const QString& program, const QStringList& args) { return test::ProgramOutput(program, args); }

// The exit code starts at -1 so that a result that was never filled in cannot pass for success,
// which the tests expect as 0.
struct CliRun {
    int exitCode = -1;
    QString out, err;
};

// quenth-cli beside the test; as the unprivileged user when asked (root
// writes files whatever their mode says).
CliRun Cli(const QStringList& args, bool unprivileged = false) {
    QString program = QCoreApplication::applicationDirPath() + "/quenth-cli";
    QStringList all = args;
    // Only root can switch ids. Anyone else is already bound by file modes, so the program then
    // starts directly and setpriv is not needed.
    if (unprivileged && ::geteuid() == 0) {
        all = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + args;
        program = "setpriv";
    }
    // The run has up to 120 seconds. A program that crashed comes back as -1 whatever code it
    // left, so a check for 0 fails. Standard output and standard error stay apart because the
    // tests compare the first whole and search the second for messages.
    QProcess p;
    p.start(program, all);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives the bytes of a file, or an empty array when it cannot be opened. A missing file and an
// empty one therefore look the same, so comparing two missing files succeeds.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a working folder's tmp/ and its bytes.
QMap<QString, QByteArray> RecordFiles(const QString& folder) {
    // The map is sorted by file name, so comparing two of these maps checks the names and the
    // bytes in one go, whatever order the folder lists them in. Subfolders are left out.
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder + "/tmp").entryList(QDir::Files))
        files[name] = Contents(folder + "/tmp/" + name);
    return files;
}

// Reads the count from ogrinfo's summary. The search starts at the layer's own heading, so an
// earlier layer's count is not taken. The result is -1 when the layer or its count is absent,
// which keeps a missing layer apart from an empty one, which gives 0.
int FeatureCount(const QString& info, const QString& layer) {
    const qsizetype at = info.indexOf(QStringLiteral("Layer name: %1").arg(layer));
    if (at < 0) return -1;
    const qsizetype count = info.indexOf(QStringLiteral("Feature Count: "), at);
    // The label is 15 characters long, so the number starts right after it. With "Feature Count:
    // 40" followed by a new line, the 12 characters taken begin with "40" and the line break; the
    // part before the break becomes 40.
    return count < 0 ? -1 : info.mid(count + 15, 12).section(QLatin1Char('\n'), 0, 0).toInt();
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/tmp");
        QDir().mkpath(work_ + "/nmea");
        auto image = std::make_unique<StoreImage>();
        EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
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
    const std::vector<Record> records = ReadWorkingFolderRecords(work_);
    const int total = counts_.areas + counts_.lines + counts_.points;
    ASSERT_EQ(int(records.size()), total);
    auto first = archive.Import(records, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->added, total);
    auto again = archive.Import(records, &error);  // the same read-out again
    ASSERT_TRUE(again);
    EXPECT_EQ(again->added, 0);
    EXPECT_EQ(again->known, total);

    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_EQ(int(test::ListArchiveRows(location_, areas).size()), counts_.areas);
    EXPECT_EQ(int(test::ListArchiveRows(location_).size()), total);
    // Areas carry their geodesic figures (none for an outline that crosses itself).
    int measured = 0;
    for (const ArchiveRow& row : test::ListArchiveRows(location_, areas)) {
        if (!row.geodesicArea) continue;
        ++measured;
        EXPECT_GT(*row.geodesicArea, 0.0);
        EXPECT_TRUE(row.geodesicDifference.has_value() || row.areaSquareMetres == 0);
    }
    EXPECT_GT(measured, 0);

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

    // The archive's path is hostile too.
    const QString location = dir_.path() + QStringLiteral("/档案 '; DROP TABLE areas; --/\"a\".gpkg");
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location, &error)) << error.toStdString();
    ASSERT_TRUE(archive.Import(ReadWorkingFolderRecords(work_), &error)) << error.toStdString();
    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    bool found = false;
    for (const ArchiveRow& row : test::ListArchiveRows(location, areas)) found |= row.unit == unit;
    EXPECT_TRUE(found);
    EXPECT_EQ(int(test::ListArchiveRows(location, areas).size()), counts_.areas);  // the table is still there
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
    // An archive that failed to open can still be called: Import reports failure as well, and the
    // check below shows that it did not write to the file either.
    EXPECT_FALSE(archive.Import(ReadWorkingFolderRecords(work_), &error));
    QFile still(location_);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), QByteArray("this is not a GeoPackage"));  // nothing was written into it
}

TEST_F(ArchiveTest, AConnectionPasswordIsNeverShown) {
    // The second password is quoted and holds a space, so hiding only up to the first space would
    // leave its tail in the message.
    for (const QString& password : {QStringLiteral("hunter2"), QStringLiteral("'two words'")}) {
        // libpq takes a host that starts with a slash as a folder holding a Unix socket. That
        // folder does not exist, so the connection fails at once without any network.
        const QString location = "PG:host=" + dir_.path() + "/no-server password=" + password + " dbname=archive";
        ParcelArchive archive;
        QString error;
        EXPECT_FALSE(archive.Open(location, &error));
        // Five characters from inside the password are looked for, "unter" and "two w", so a
        // message that drops only the quotes or the first letter still fails.
        EXPECT_FALSE(error.contains(password.mid(1, 5))) << error.toStdString();
        // The word after the mask must be the next setting. This shows that the whole value was
        // replaced, quotes and space included, and that the rest of the location stays readable.
        EXPECT_TRUE(error.contains("password=*** dbname=archive")) << error.toStdString();
    }
}

TEST_F(ArchiveTest, ExportsHoldTheRowsGivenAndNeverAPartialFile) {
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error));
    ASSERT_TRUE(archive.Import(ReadWorkingFolderRecords(work_), &error));
    test::ArchiveFilter areasOnly;
    areasOnly.kind = kAreaRecord;
    const std::vector<ArchiveRow> areas = test::ListArchiveRows(location_, areasOnly);

    // CSV: UTF-8 with a byte-order mark, the ledger's heads, one line a row.
    const QString csv = dir_.path() + "/ledger.csv";
    ASSERT_TRUE(archive.Export(areas, ParcelArchive::ExportFormat::Csv, csv, &error)) << error.toStdString();
    const QByteArray bytes = Contents(csv);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), counts_.areas + 1);
    EXPECT_EQ(lines[0], LedgerColumnTitles().join(','));
    EXPECT_TRUE(lines[1].startsWith(areas[0].time + QStringLiteral(",面记录,"))) << lines[1].toStdString();

    // XLSX and GeoPackage read back with GDAL's own reader.
    const QString xlsx = dir_.path() + "/ledger.xlsx";
    ASSERT_TRUE(archive.Export(areas, ParcelArchive::ExportFormat::Xlsx, xlsx, &error)) << error.toStdString();
    EXPECT_EQ(FeatureCount(Output("ogrinfo", {"--config", "OGR_XLSX_HEADERS", "FORCE", "-so", "-al", xlsx}), "ledger"),
              counts_.areas);
    const QString gpkg = dir_.path() + "/areas.gpkg";
    ASSERT_TRUE(archive.Export(areas, ParcelArchive::ExportFormat::GeoPackage, gpkg, &error)) << error.toStdString();
    const QString info = Output("ogrinfo", {"-so", "-al", gpkg});
    EXPECT_EQ(FeatureCount(info, "areas"), counts_.areas);
    EXPECT_EQ(FeatureCount(info, "lines"), 0);

    // A folder that is not there: a message naming the path, no file left.
    const QString missing = dir_.path() + "/no/such/folder/ledger.csv";
    EXPECT_FALSE(archive.Export(areas, ParcelArchive::ExportFormat::Csv, missing, &error));
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.join(' ').contains(".part")) << left.join(' ').toStdString();
}

// The CSV holds what the ledger's table shows, cell by cell and for every
// kind: the same blanks, and the same numbers at the table's decimals.
TEST_F(ArchiveTest, TheLedgerCsvHoldsWhatTheTableShows) {
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error));
    ASSERT_TRUE(archive.Import(ReadWorkingFolderRecords(work_), &error));
    const std::vector<ArchiveRow> rows = test::ListArchiveRows(location_);
    const QString csv = dir_.path() + "/ledger.csv";
    ASSERT_TRUE(archive.Export(rows, ParcelArchive::ExportFormat::Csv, csv, &error)) << error.toStdString();
    const QStringList lines =
        QString::fromUtf8(Contents(csv).mid(3)).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(rows.size()) + 1);
    const std::span<const LedgerColumn> columns = LedgerColumns();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList cells = lines[qsizetype(i) + 1].split(',');
        ASSERT_EQ(cells.size(), qsizetype(columns.size())) << lines[qsizetype(i) + 1].toStdString();
        for (size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1, %2").arg(i).arg(QString::fromUtf8(columns[c].title)).toStdString());
            const QString shown = LedgerCellText(columns[c], rows[i]);
            const QString& written = cells[qsizetype(c)];
            if (columns[c].text || shown.isEmpty())
                EXPECT_EQ(written, shown);
            else
                EXPECT_EQ(written.toDouble(), shown.toDouble())
                    << written.toStdString() << " / " << shown.toStdString();
        }
    }
}

// A record's identity is the one archives made before hold, whether it is
// read from its file or comes decoded from the read-out that wrote the file:
// the same read-out archived either way is one set of records, and a stored
// record reads back under the name asked for.
TEST_F(ArchiveTest, ARecordKeepsItsKeyReadOrDecoded) {
    const QString pinned = test::WriteAreaRecord(dir_.path() + "/pinned", 1, test::SamplePoints(4));
    const std::optional<Record> read = ReadRecordFile(pinned, kAreaRecord);
    ASSERT_TRUE(read);
    EXPECT_EQ(ArchiveKey(*read), QStringLiteral("c790d5525d2793abcad100b49dbb999214bff9bc"));

    const QString again = dir_.path() + "/again";
    QDir().mkpath(again + "/tmp");
    QDir().mkpath(again + "/nmea");
    auto image = std::make_unique<StoreImage>();
    EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
    const DecodedRecords d = image->DecodeAllRecords(again, nullptr);
    ASSERT_TRUE(d.Ok());
    const std::vector<Record> decoded = d.AllRecords();
    ASSERT_FALSE(decoded.empty());
    ASSERT_TRUE(decoded[0].fileBytes.isEmpty());
    QString error;
    const auto first = ArchiveReadOut(decoded, location_, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->added, int(decoded.size()));
    const auto fromFiles = ArchiveReadOut(again, location_, &error);
    ASSERT_TRUE(fromFiles) << error.toStdString();
    EXPECT_EQ(fromFiles->added, 0);
    EXPECT_EQ(fromFiles->known, int(decoded.size()));

    ParcelArchive archive;
    ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    const std::optional<Record> stored =
        archive.StoredRecord(decoded[0].kind, ArchiveKey(decoded[0]), QStringLiteral("2024-05-01 10:15:30"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fileBytes, Contents(again + "/tmp/A1.tmp"));
    EXPECT_EQ(stored->Number(), QStringLiteral("2024-05-01 10:15:30"));
    EXPECT_FALSE(archive.StoredRecord(kAreaRecord, QStringLiteral("0123")));
}

TEST_F(ArchiveTest, AnArchivedRecordOpensAsItWasReadAndRemovedRowsGo) {
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error));
    const std::vector<Record> records = ReadWorkingFolderRecords(work_);
    ASSERT_TRUE(archive.Import(records, &error));
    EXPECT_EQ(archive.RecordFile(kAreaRecord, ArchiveKey(records[0])), Contents(work_ + "/tmp/A1.tmp"));
    EXPECT_TRUE(archive.RecordFile(kAreaRecord, QStringLiteral("' OR 1=1 --")).isEmpty());

    // Keys that are no keys remove nothing; two real ones go, in one step.
    auto removed = archive.Remove({{kAreaRecord, QStringLiteral("x' OR '1'='1")}}, &error);
    ASSERT_TRUE(removed);
    EXPECT_EQ(*removed, 0);
    removed = archive.Remove({{kAreaRecord, ArchiveKey(records[0])}, {kAreaRecord, ArchiveKey(records[1])}}, &error);
    ASSERT_TRUE(removed) << error.toStdString();
    EXPECT_EQ(*removed, 2);
    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_EQ(int(test::ListArchiveRows(location_, areas).size()), counts_.areas - 2);
    // A removed record comes back with the next read-out that holds it.
    auto again = archive.Import(records, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->added, 2);
}

// Whatever is wrong with the archive, the read-out and its files are as
// without one, and one message says what failed and where the archive is.
TEST_F(ArchiveTest, AnArchiveThatCannotBeWrittenLeavesTheReadOutAsItIs) {
    // Readable by the unprivileged user for the read-only case.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const auto workFolder = [&](const QString& name) {
        const QString folder = dir_.path() + "/" + name;
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::Permissions(0x7777));
        return folder;
    };
    const QString plain = workFolder("plain");
    const CliRun baseline = Cli({"read", "--workdir", plain, "--simulator", "--no-archive"});
    ASSERT_EQ(baseline.exitCode, 0) << baseline.err.toStdString();

    // A sound archive to spoil.
    const QString sound = dir_.path() + "/sound.gpkg";
    ASSERT_EQ(Cli({"read", "--workdir", workFolder("first"), "--simulator", "--archive", sound}).exitCode, 0);
    const QByteArray soundBytes = Contents(sound);
    const auto writeFile = [&](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
    };

    struct Case {
        const char* name;
        QString location;
        bool unprivileged = false;
    };
    const QString truncated = dir_.path() + "/truncated.gpkg";
    writeFile(truncated, soundBytes.left(soundBytes.size() / 3));
    const QString junk = dir_.path() + "/junk.gpkg";
    writeFile(junk, QByteArray("SQLite format 3\0 but nothing more"));
    const QString readOnly = dir_.path() + "/readonly.gpkg";
    writeFile(readOnly, soundBytes);
    const QString locked = dir_.path() + "/locked.gpkg";
    writeFile(locked, soundBytes);
    const Case cases[] = {
        {"truncated", truncated},
        {"not a GeoPackage", junk},
        {"read-only", readOnly, true},
        {"locked by another program", locked},
        {"database server not running", "PG:host=" + dir_.path() + "/no-server dbname=archive"},
        {"folder that cannot be made", "/proc/quenth/archive.gpkg"},
    };

    // Another program holds the write lock on one archive all along.
    QProcess holder;
    holder.start("sqlite3", {locked});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("BEGIN EXCLUSIVE;\nSELECT 'held';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = Contents(c.location);
        const QString folder = workFolder(QString::fromLatin1(c.name).replace(' ', '_'));
        const CliRun run = Cli({"read", "--workdir", folder, "--simulator", "--archive", c.location}, c.unprivileged);
        EXPECT_EQ(run.exitCode, 1);  // the read-out is kept, but not archived
        EXPECT_EQ(run.out, baseline.out);
        EXPECT_EQ(RecordFiles(folder), RecordFiles(plain));
        EXPECT_EQ(run.err.count(QStringLiteral("未能存入档案")), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.location)) << run.err.toStdString();
        EXPECT_EQ(Contents(c.location), before);
    }
    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    for (const QString& path : {truncated, junk, readOnly, locked})
        QFile::setPermissions(path, QFile::Permissions(0x6644));
}

// One archive used from two threads at once: exports, a removal and an
// import through the archive on one, and on the other plain listings, each
// on a read-only connection of its own, that see the archive whole, before
// or after each transaction of the other's, never part of one.
TEST_F(ArchiveTest, TwoThreadsOnOneArchiveTakeTurns) {
    const QString large = dir_.path() + "/large";
    ASSERT_EQ(test::WriteLargeReadOut(large, 60, 200), 60);
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    const std::vector<Record> records = ReadWorkingFolderRecords(large);
    ASSERT_TRUE(archive.Import(records, &error)) << error.toStdString();
    const std::vector<ArchiveRow> all = test::ListArchiveRows(location_);
    ASSERT_EQ(all.size(), 60u);
    const auto first =
        std::find_if(records.begin(), records.end(), [&](const Record& r) { return ArchiveKey(r) == all[0].key; });
    ASSERT_NE(first, records.end());

    std::atomic<bool> stop{false};
    std::vector<size_t> listed;
    std::thread lister([&] {
        while (!stop) listed.push_back(test::ListArchiveRows(location_).size());
    });
    for (int round = 0; round < 3; ++round) {
        const QString path = dir_.path() + QStringLiteral("/copy%1.gpkg").arg(round);
        EXPECT_TRUE(archive.Export(all, ParcelArchive::ExportFormat::GeoPackage, path, &error)) << error.toStdString();
        EXPECT_TRUE(archive.Export(all, ParcelArchive::ExportFormat::Csv, path + ".csv", &error))
            << error.toStdString();
        EXPECT_EQ(archive.RecordFile(all[0].kind, all[0].key), first->fileBytes);
        EXPECT_EQ(archive.Remove({{all[0].kind, all[0].key}, {all[1].kind, all[1].key}}, &error), 2);
        const auto again = archive.Import(records, &error);
        ASSERT_TRUE(again) << error.toStdString();
        EXPECT_EQ(again->added, 2);
        ParcelArchive copy;
        ASSERT_TRUE(copy.Open(path, &error)) << error.toStdString();
        EXPECT_EQ(test::ListArchiveRows(path).size(), all.size());
    }
    stop = true;
    lister.join();
    EXPECT_FALSE(listed.empty());
    for (size_t n : listed) EXPECT_TRUE(n == all.size() || n == all.size() - 2) << n;
}

// A record with a vertex that cannot be measured goes in with its values and
// no geometry, and the import says so once, naming the record and vertex.
TEST_F(ArchiveTest, ARecordThatCannotBeMeasuredIsKeptWithoutGeometry) {
    const QString folder = dir_.path() + "/bad";
    test::WriteAreaRecord(folder, 1, test::SamplePoints(4));
    test::WriteAreaRecord(folder, 2, {{30.0, 110.0}, {30.0, std::nan("")}, {30.001, 110.0}});
    test::WritePointRecord(folder, 1, PointPair{-95.0, 110.0});
    const std::vector<Record> records = ReadWorkingFolderRecords(folder);
    ASSERT_EQ(records.size(), 3u);
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location_, &error)) << error.toStdString();
    const auto first = archive.Import(records, &error);
    ASSERT_TRUE(first) << error.toStdString();
    EXPECT_EQ(first->added, 3);
    const QString kept = QStringLiteral("该记录的数值已存档，但没有几何图形。");
    EXPECT_EQ(first->notes,
              QStringList({QStringLiteral("面记录 A2（2024-05-01 10:15:30）的第 3 个点无法量算：坐标不是数字。") + kept,
                           QStringLiteral("点记录 P1（2024-05-01 10:15:30）的第 1 个点无法量算：纬度 -95 超出 ±90°。") +
                               kept}));
    const auto again = archive.Import(records, &error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->notes.isEmpty());
    EXPECT_EQ(test::ListArchiveRows(location_).size(), 3u);
    // GDAL sees one polygon, the area's values, and no geometry for the others.
    const QString areas = Output("ogrinfo", {"-al", "-q", location_, "areas"});
    EXPECT_EQ(areas.count("POLYGON"), 1) << areas.toStdString();
    EXPECT_EQ(areas.count(QRegularExpression("area_m2 \\(Real\\) = 6670")), 2) << areas.toStdString();
    EXPECT_EQ(Output("ogrinfo", {"-al", "-q", location_, "points"}).count("POINT"), 0);
}

// Killed at any moment while archiving, the GeoPackage stays sound and holds
// all of that read-out or none of it.
TEST_F(ArchiveTest, AKilledImportLeavesAllOrNothing) {
    const QString large = dir_.path() + "/large";
    const int areas = test::WriteLargeReadOut(large, 100, 1000);
    ASSERT_EQ(areas, 100);
    // Counts with the sqlite3 program, outside the code under test. If the query fails, its empty
    // output turns into 0.
    const auto areaCount = [&] {
        return Output("sqlite3", {location_, "SELECT count(*) FROM areas;"}).trimmed().toInt();
    };
    // The archive exists already, with the small read-out in it.
    ASSERT_EQ(Cli({"archive", "import", "--workdir", work_, "--archive", location_}).exitCode, 0);
    // Sixteen delays from 20 to 200 ms, in steps of 12, spread the kill over different stages of
    // the import.
    for (int delayMs = 20; delayMs <= 200; delayMs += 12) {
        SCOPED_TRACE(delayMs);
        QProcess import;
        import.start(QCoreApplication::applicationDirPath() + "/quenth-cli",
                     {"archive", "import", "--workdir", large, "--archive", location_});
        ASSERT_TRUE(import.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delayMs));
        ::kill(static_cast<pid_t>(import.processId()), SIGKILL);
        import.waitForFinished(10000);
        // The first program to open the file after a kill also makes SQLite undo what was left
        // unfinished, so this check sees the state that the next user would find.
        EXPECT_EQ(Output("sqlite3", {location_, "PRAGMA integrity_check;"}).trimmed(), "ok");
        const int count = areaCount();
        // With 100 areas in the large read-out, any count between the small total and that total
        // plus 100 would be a partly stored import.
        EXPECT_TRUE(count == counts_.areas || count == counts_.areas + areas) << count;
        if (count != counts_.areas) break;  // it had finished: later delays show nothing new
    }
    // An import after the kills must still succeed. The total is the same whether it adds all 100
    // areas or finds them stored already by a run that finished before its kill.
    ASSERT_EQ(Cli({"archive", "import", "--workdir", large, "--archive", location_}).exitCode, 0);
    EXPECT_EQ(areaCount(), counts_.areas + areas);
}

// Programs importing at the same time, some the same read-out: every record
// is there exactly once.
TEST_F(ArchiveTest, ConcurrentImportsStoreEveryRecordOnce) {
    const QString large = dir_.path() + "/large";
    ASSERT_EQ(test::WriteLargeReadOut(large, 40, 300, 20), 40);
    std::vector<std::unique_ptr<QProcess>> imports;
    // Each folder is imported twice, and all four programs are started before any is waited for.
    // The archive does not exist yet, so they also compete to create it.
    for (const QString& folder : {work_, large, work_, large}) {
        imports.push_back(std::make_unique<QProcess>());
        imports.back()->start(QCoreApplication::applicationDirPath() + "/quenth-cli",
                              {"archive", "import", "--workdir", folder, "--archive", location_});
    }
    for (auto& p : imports) {
        ASSERT_TRUE(p->waitForFinished(120000));
        // Finding the archive busy or the records already stored is no failure: each of the four
        // programs has to exit with 0.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    const QString info = Output("ogrinfo", {"-so", "-al", location_});
    EXPECT_EQ(FeatureCount(info, "areas"), counts_.areas + 40);
    EXPECT_EQ(FeatureCount(info, "lines"), counts_.lines);
    EXPECT_EQ(FeatureCount(info, "points"), counts_.points);
    // The comparison gives 1 only if no key occurs twice, which the feature count alone would not
    // show if one record were missing and another doubled.
    EXPECT_EQ(Output("sqlite3", {location_, "SELECT count(DISTINCT record_key) = count(*) FROM areas;"}).trimmed(),
              "1");
}

}  // namespace
}  // namespace quenth
