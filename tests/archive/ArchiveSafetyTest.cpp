// The archive is the season's only copy: no output replaces it, it writes
// into no file but its own, and where it is and how it connects never shows
// a password.
#include "archive/ParcelArchive.h"
#include "archive/location/ArchiveLocation.h"
#include "records/StoreImage.h"
#include "support/ArchiveOracle.h"
#include "support/FixtureStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace quenth {
namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out, err;
};

ProgramRun Program(const QString& program, const QStringList& args, const QString& cwd = {},
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

ProgramRun Cli(const QStringList& args, const QString& cwd = {},
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return Program(QCoreApplication::applicationDirPath() + "/quenth-cli", args, cwd, env);
}

// Every file under path (or path itself) with its bytes' hash and time.
QMap<QString, QString> Fingerprint(const QString& path) {
    QMap<QString, QString> print;
    const auto add = [&](const QString& file) {
        QFile f(file);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (f.open(QIODevice::ReadOnly)) hash.addData(&f);
        print[file] = QString::fromLatin1(hash.result().toHex()) + ' ' +
                      QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch());
    };
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) add(it.next());
        print["<entries>"] = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join('|');
    } else {
        add(path);
    }
    return print;
}

class ArchiveSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/tmp");
        QDir().mkpath(work_ + "/nmea");
        auto image = std::make_unique<StoreImage>();
        EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
        ASSERT_TRUE(image->DecodeAllRecords(work_, nullptr).Ok());
        archive_ = dir_.path() + "/season/archive.gpkg";
    }
    void MakeArchive() {
        const ProgramRun r = Cli({"archive", "import", "--workdir", work_, "--archive", archive_});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QTemporaryDir dir_;
    QString work_, archive_;
};

// The archive by any spelling, as the output of every command that writes
// a file: refused with one message, the archive byte for byte as it was.
TEST_F(ArchiveSafetyTest, NoOutputReplacesTheArchive) {
    MakeArchive();
    const auto before = Fingerprint(archive_);
    const QString season = dir_.path() + "/season";
    ASSERT_TRUE(QFile::link(archive_, dir_.path() + "/link.gpkg"));
    ASSERT_EQ(
        ::link(QFile::encodeName(archive_).constData(), QFile::encodeName(dir_.path() + "/hard.gpkg").constData()), 0);
    const QStringList spellings = {archive_, "archive.gpkg", "../season/archive.gpkg", dir_.path() + "/link.gpkg",
                                   dir_.path() + "/hard.gpkg"};
    for (const QString& out : spellings) {
        SCOPED_TRACE(out.toStdString());
        const ProgramRun r = Cli({"archive", "export", "--gpkg", out, "--archive", archive_}, season);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("作业档案"))) << r.err.toStdString();
    }
    // The GIS exports and the report of a program whose settings name the archive.
    QDir().mkpath(dir_.path() + "/config/quenth");
    QFile settings(dir_.path() + "/config/quenth/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[archive]\nurl=../../season/archive.gpkg\n");
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
    const QString area = work_ + "/tmp/A1.tmp";
    for (const QString& out : {dir_.path() + "/link.gpkg", QString("archive.gpkg")}) {
        const ProgramRun gis = Cli({"export", area, "--gpkg", out}, season, env);
        EXPECT_EQ(gis.exitCode, 1) << gis.err.toStdString();
        EXPECT_TRUE(gis.err.contains(QStringLiteral("作业档案"))) << gis.err.toStdString();
    }
    EXPECT_EQ(Fingerprint(archive_), before);
    // The input record file is no output either.
    const auto record = Fingerprint(area);
    const ProgramRun self = Cli({"export", area, "--txt", "../work/tmp/A1.tmp"}, season);
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_TRUE(self.err.contains(QStringLiteral("记录文件"))) << self.err.toStdString();
    EXPECT_EQ(Fingerprint(area), record);
    // In the same program: the archive's own export onto itself.
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(archive_, &error)) << error.toStdString();
    EXPECT_FALSE(archive.Export(test::ListArchiveRows(archive_), ParcelArchive::ExportFormat::GeoPackage,
                                dir_.path() + "/link.gpkg", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("作业档案"))) << error.toStdString();
}

// Another program's file, or anything GDAL can open that this program did
// not make, is refused untouched.
TEST_F(ArchiveSafetyTest, OnlyAnArchiveThisProgramMadeIsWritten) {
    const QString csv = dir_.path() + "/fields.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name,WKT\nfield,\"POINT (116 40)\"\n");
    }
    struct Foreign {
        const char* name;
        QString path;
        QStringList make;  // a command that makes it, or none
    };
    const QString d = dir_.path();
    const Foreign cases[] = {
        {"SQLite of another program",
         d + "/other.sqlite",
         {"sqlite3", d + "/other.sqlite", "CREATE TABLE t(x); INSERT INTO t VALUES (1);"}},
        {"GeoPackage of another program", d + "/other.gpkg", {"ogr2ogr", "-f", "GPKG", d + "/other.gpkg", csv}},
        {"GeoPackage with our layer names",
         d + "/names.gpkg",
         {"ogr2ogr", "-f", "GPKG", "-nln", "areas", d + "/names.gpkg", csv}},
        {"Shapefile folder", d + "/shapes", {"ogr2ogr", "-f", "ESRI Shapefile", d + "/shapes", csv}},
        {"CSV", csv, {}},
        {"not a GIS file", d + "/notes.txt", {}},
    };
    {
        QFile f(d + "/notes.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a GeoPackage");
    }
    for (const Foreign& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.make.isEmpty()) {
            const ProgramRun made = Program(c.make[0], c.make.mid(1));
            ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        }
        const auto before = Fingerprint(c.path);
        ParcelArchive archive;
        QString error;
        EXPECT_FALSE(archive.Open(c.path, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("不是本程序的作业档案"))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        const ProgramRun cli = Cli({"archive", "import", "--workdir", work_, "--archive", c.path});
        EXPECT_EQ(cli.exitCode, 1);
        EXPECT_EQ(Fingerprint(c.path), before);
    }
}

// An archive of an earlier version, made before the mark, is still ours:
// opened, and marked.
TEST_F(ArchiveSafetyTest, AnArchiveOfAnEarlierVersionIsKnownAndMarked) {
    MakeArchive();
    const auto marks = [&] {
        return Program("sqlite3", {archive_,
                                   "SELECT count(*) FROM gpkg_metadata WHERE metadata LIKE "
                                   "'%QUENTH_PARCEL_ARCHIVE%'"})
            .out.trimmed();
    };
    EXPECT_EQ(marks(), "1");
    ASSERT_EQ(
        Program("sqlite3", {archive_, "DELETE FROM gpkg_metadata_reference; DELETE FROM gpkg_metadata;"}).exitCode, 0);
    EXPECT_EQ(marks(), "0");
    {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(archive_, &error)) << error.toStdString();
        EXPECT_EQ(test::ListArchiveRows(archive_).size(), ReadWorkingFolderRecords(work_).size());
    }
    EXPECT_EQ(marks(), "1");
}

int LinkRefused(const char*, const char*) {
    errno = EPERM;  // as vfat and exFAT answer
    return -1;
}

// Where the file system has no hard links, a new archive is made just the same.
TEST_F(ArchiveSafetyTest, ANewArchiveWithoutHardLinks) {
    SetArchiveHardLinkForTesting(LinkRefused);
    ParcelArchive archive;
    QString error;
    const bool opened = archive.Open(archive_, &error);
    SetArchiveHardLinkForTesting(nullptr);
    ASSERT_TRUE(opened) << error.toStdString();
    ASSERT_TRUE(archive.Import(ReadWorkingFolderRecords(work_), &error)) << error.toStdString();
    EXPECT_EQ(QDir(dir_.path() + "/season").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"archive.gpkg"});
}

// A name with a dot gets the format's extension; the message names the file.
TEST_F(ArchiveSafetyTest, OutputNamesWithADotGetTheirExtension) {
    MakeArchive();
    const QString out = dir_.path() + QStringLiteral("/地块 2024.05");
    for (const auto& [flag, extension] : {std::pair{"--csv", ".csv"}, std::pair{"--xlsx", ".xlsx"}}) {
        const ProgramRun r = Cli({"archive", "export", flag, out, "--archive", archive_});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(out + extension).isFile());
        EXPECT_TRUE(r.out.contains(out + extension)) << r.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST(ArchiveLocation, PasswordsAreMaskedInEveryForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"PG:host=db password=hunter2 dbname=a", "PG:host=db password=*** dbname=a"},
        {"PG:host=db PASSWORD = 'two words' dbname=a", "PG:host=db PASSWORD = *** dbname=a"},
        {"pg:password=\"q w\" host=db", "pg:password=*** host=db"},
        {"PG:postgresql://coop:hunter2@db.example/a", "PG:postgresql://coop:***@db.example/a"},
        {"postgres://coop:hunter2@db/a?sslmode=require", "postgres://coop:***@db/a?sslmode=require"},
        {"postgresql://db/a?user=x&password=hunter2", "postgresql://db/a?user=x&password=***"},
        {"档案无法使用（pg:host=x password=hunter2）：refused", "档案无法使用（pg:host=x password=***"},
        {"/home/u/archive.gpkg", "/home/u/archive.gpkg"},
        {"PG:postgresql://coop@db/a", "PG:postgresql://coop@db/a"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(MaskPasswords(text), QString::fromUtf8(shown)) << text;
        EXPECT_FALSE(MaskPasswords(text).contains("hunter2")) << text;
    }
    EXPECT_EQ(MaskPasswords("error: auth failed for s3cret", "s3cret"), "error: auth failed for ***");
}

TEST(ArchiveLocation, DatabasesInAnyLetterCaseWithATimeoutAndThePasswordSetting) {
    for (const char* db : {"PG:host=x", "pg:host=x", "Pg:host=x", "postgresql://x/a", "POSTGRES://x/a"})
        EXPECT_TRUE(IsDatabaseLocation(db)) << db;
    for (const char* file : {"/a/pg:x.gpkg", "archive.gpkg", "~/pg.gpkg"})
        EXPECT_FALSE(IsDatabaseLocation(file)) << file;
    Settings s;
    EXPECT_EQ(ArchiveConnectionString("pg:host=x dbname=a", s), "PG:host=x dbname=a connect_timeout='10'");
    s.SetValue("archive/connect_timeout", "3");
    s.SetValue("archive/password", "it's");
    EXPECT_EQ(ArchiveConnectionString("PG:host=x", s), "PG:host=x connect_timeout='3' password='it\\'s'");
    EXPECT_EQ(ArchiveConnectionString("PG:host=x connect_timeout=1 password=own", s),
              "PG:host=x connect_timeout=1 password=own");
    EXPECT_EQ(ArchiveConnectionString("postgresql://x/a", s), "PG:postgresql://x/a?connect_timeout=3&password=it%27s");
    EXPECT_EQ(ArchiveConnectionString("/a/b.gpkg", s), "/a/b.gpkg");

    // A lower-case "pg:" is a database, never a file named after the string.
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ParcelArchive archive;
    QString error;
    EXPECT_FALSE(archive.Open("pg:host=" + dir.path() + " password=hunter2 connect_timeout=2", &error));
    QDir::setCurrent(cwd);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_FALSE(error.contains("hunter2")) << error.toStdString();
}

TEST(ArchiveLocation, HomeRelativeAndUnreadableLocations) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/settings.ini";
    const auto load = [&](const QByteArray& text) {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        f.close();
        Settings below;
        below.SetValue("archive/url", "/shipped/archive.gpkg");
        below.Merge(Settings::Load(file));
        return below;
    };
    EXPECT_EQ(ConfiguredArchiveLocation(load("[archive]\nurl=~/coop.gpkg\n")), QDir::homePath() + "/coop.gpkg");
    EXPECT_EQ(ConfiguredArchiveLocation(load("[archive]\nurl=data/coop.gpkg\n")), dir.path() + "/data/coop.gpkg");
    EXPECT_EQ(ConfiguredArchiveLocation(load("[archive]\nurl=pg:host=x\n")), "pg:host=x");
    // The location's line cannot be read: archiving is off, and says why.
    QString whyOff;
    EXPECT_EQ(ConfiguredArchiveLocation(load("[archive]\nurl=/home/\xd3\xc3\xbb\xa7.gpkg\n"), &whyOff), "");
    EXPECT_TRUE(whyOff.contains(file + ":2:")) << whyOff.toStdString();
    EXPECT_TRUE(whyOff.contains(QStringLiteral("不写入档案"))) << whyOff.toStdString();

    EXPECT_EQ(ArchiveLocationArgument("~/a.gpkg"), QDir::homePath() + "/a.gpkg");
    EXPECT_EQ(ArchiveLocationArgument("a.gpkg"), QDir::currentPath() + "/a.gpkg");
    EXPECT_EQ(ArchiveLocationArgument("PG:host=x"), "PG:host=x");
}

// --archive with a password: one warning, as other users can read a process's arguments.
TEST_F(ArchiveSafetyTest, APasswordOnTheCommandLineIsWarnedAbout) {
    const ProgramRun r = Cli(
        {"archive", "totals", "--archive", "PG:host=" + dir_.path() + " dbname=x password=hunter2 connect_timeout=1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.count(QStringLiteral("警告")), 1) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("hunter2")) << r.err.toStdString();
    // A relative --archive is from the current folder, "~" the home folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir_.path());
    ASSERT_EQ(Cli({"archive", "import", "--workdir", work_, "--archive", "~/home.gpkg"}, {}, env).exitCode, 0);
    EXPECT_TRUE(QFileInfo(dir_.path() + "/home.gpkg").isFile());
    ASSERT_EQ(Cli({"archive", "import", "--workdir", work_, "--archive", "here.gpkg"}, work_).exitCode, 0);
    EXPECT_TRUE(QFileInfo(work_ + "/here.gpkg").isFile());
}

}  // namespace
}  // namespace quenth

namespace quenth {
namespace {

// A user settings file with lines that cannot be read: the rest is used,
// each bad line is named; when it is the archive's location, archiving is
// off for the run and says so, never falling back to the default archive.
TEST_F(ArchiveSafetyTest, AnUnreadableArchiveLineTurnsArchivingOff) {
    QDir().mkpath(dir_.path() + "/config/quenth");
    QFile settings(dir_.path() + "/config/quenth/settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "[converter]\nprogram=gpsbabel\n[device]\nguard1=09\nguard2 0x5AA55AA5\n[archive]\nurl=/x/\xb5\xb5.gpkg\n");
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
    env.insert("XDG_DATA_HOME", dir_.path() + "/data");
    const ProgramRun r = Cli({"read", "--workdir", dir_.path() + "/out", "--simulator"}, {}, env);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();  // read, but not archived
    const QString file = dir_.path() + "/config/quenth/settings.ini";
    EXPECT_TRUE(r.err.contains(file + ":5:")) << r.err.toStdString();   // guard2 without "="
    EXPECT_TRUE(r.err.contains(file + ":7:")) << r.err.toStdString();   // not UTF-8
    EXPECT_FALSE(r.err.contains(file + ":4:")) << r.err.toStdString();  // "09" is nine
    EXPECT_TRUE(r.err.contains(QStringLiteral("本次运行不写入档案"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/data/quenth/archive.gpkg"));
    EXPECT_TRUE(QFileInfo(dir_.path() + "/out/tmp/A1.tmp").isFile());
}

}  // namespace
}  // namespace quenth
