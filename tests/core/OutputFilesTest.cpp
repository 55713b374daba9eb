// Files written for the user: never onto a protected file or an input,
// however spelt; replaced whole or not at all, through a temporary name no
// one could have prepared; nothing temporary left behind.
#include "core/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace quenth {
namespace {

// The file is closed on return, so the bytes can be read back at once. A failed ASSERT here marks
// the test as failed but only leaves this helper; the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike to
// the caller.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so a leftover temporary dot file or dangling link
// would show up. The order by name lets the tests compare whole lists.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

TEST(OutputFiles, TheSameFileByAnySpelling) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/archive.gpkg";
    Write(file, "archive");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/sub"));
    ASSERT_TRUE(QFile::link(file, dir.path() + "/sub/link.gpkg"));
    // Resolving the path of a hard link never leads to the first name; only the identity of the
    // file on disk tells that the two are one.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.path() + "/hard.gpkg").constData()), 0);
    // The same bytes in a separate file: equal content must not count as the same file.
    Write(dir.path() + "/other.gpkg", "archive");
    const QString cwd = QDir::currentPath();
    // The relative spellings below start from sub, so ../archive.gpkg and link.gpkg both reach the
    // archive.
    ASSERT_TRUE(QDir::setCurrent(dir.path() + "/sub"));
    struct Case {
        QString spelling;
        bool same;
    };
    const Case cases[] = {
        {file, true},
        {"../archive.gpkg", true},
        {dir.path() + "/sub/../archive.gpkg", true},
        {"link.gpkg", true},
        {dir.path() + "/hard.gpkg", true},
        {dir.path() + "/other.gpkg", false},
        {"missing.gpkg", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameFile(c.spelling, file), c.same) << c.spelling.toStdString();

    // The protection is kept outside this test and is found later by OutputRefusal and
    // WriteFileAtomically without being passed to them. The text given here is what their refusals
    // must quote.
    ProtectFromOutput(file, "作业档案");
    for (const Case& c : cases) {
        const std::optional<QString> refused = OutputRefusal(c.spelling);
        EXPECT_EQ(refused.has_value(), c.same && !c.spelling.isEmpty()) << c.spelling.toStdString();
        if (refused) {
            EXPECT_TRUE(refused->contains("作业档案")) << refused->toStdString();
        }
    }
    // An input of the export is refused the same way; another file is not.
    EXPECT_TRUE(OutputRefusal("../other.gpkg", {dir.path() + "/other.gpkg"}));
    EXPECT_FALSE(OutputRefusal("../new.gpkg", {dir.path() + "/other.gpkg"}));
    // Writing onto it by any of those names leaves it as it was.
    QString error;
    // Renaming a finished file over either link would leave the archive's bytes alone, so the
    // false result is checked as well as the content.
    EXPECT_FALSE(WriteFileAtomically("link.gpkg", QByteArray("new"), &error));
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "/hard.gpkg", QByteArray("new"), &error));
    EXPECT_TRUE(error.contains("作业档案")) << error.toStdString();
    EXPECT_EQ(Read(file), "archive");
    // The temporary folder goes away at the end of the test, and later tests must not be left with
    // a current folder that no longer exists.
    QDir::setCurrent(cwd);
}

// Only an ending equal to the extension counts, whatever its case, so the .05 of a date does not
// stop .shp from being added. A text that is nothing but the extension gets it once more, while
// the same name behind a folder stays as it is.
TEST(OutputFiles, TheFormatsExtensionIsAddedUnlessThere) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"地块 2024.05", "shp", "地块 2024.05.shp"},
        {"地块 2024.05", "csv", "地块 2024.05.csv"},
        {"a.shp", "shp", "a.shp"},
        {"a.SHP", "shp", "a.SHP"},
        {"a.shp.txt", "shp", "a.shp.txt.shp"},
        {"/x/y/.shp", "shp", "/x/y/.shp"},
        {"report", "pdf", "report.pdf"},
        {".shp", "shp", ".shp.shp"},
    };
    for (const auto& [path, extension, expected] : cases)
        EXPECT_EQ(WithExtension(QString::fromUtf8(path), extension), QString::fromUtf8(expected)) << path;
}

TEST(OutputFiles, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    QTemporaryDir dir;
    const QString target = dir.path() + "/out.txt";
    Write(target, "old");
    QString error;
    // The callback fails after writing some bytes, so there is a half-filled temporary file to get
    // rid of and a target that must not have been touched.
    EXPECT_FALSE(WriteFileAtomically(
        target,
        [](QFile& f) {
            f.write("half");
            return false;
        },
        &error));
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList{"out.txt"});
    // A folder where the file should go, and a missing folder: refused, nothing made.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/folder"));
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "/folder", QByteArray("x"), &error));
    EXPECT_FALSE(WriteFileAtomically(dir.path() + "/missing/out.txt", QByteArray("x"), &error));
    EXPECT_EQ(Entries(dir.path()), QStringList({"folder", "out.txt"}));
}

TEST(OutputFiles, AnAttackersLinkAtTheOldFixedNameRedirectsNothing) {
    QTemporaryDir dir;
    // The links below all lead here, so a writer that opened one of their names would overwrite
    // this text.
    const QString victim = dir.path() + "/victim";
    Write(victim, "precious");
    const QString target = dir.path() + "/out.pdf";
    // The names a writer with a fixed temporary name would have used.
    for (const char* name : {"/.out.pdf.part", "/.out.part.pdf", "/.out.pdf.XXXXXX"})
        ASSERT_TRUE(QFile::link(victim, dir.path() + name));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(target, QByteArray("report"), &error)) << error.toStdString();
    EXPECT_EQ(Read(target), "report");
    EXPECT_EQ(Read(victim), "precious");
    // Had a link been renamed into place, reading the target would still work; this tells a real
    // file from a link.
    EXPECT_FALSE(QFileInfo(target).isSymLink());
}

TEST(OutputFiles, ModesOfNewAndReplacedFiles) {
    QTemporaryDir dir;
    const QString secret = dir.path() + "/settings.ini";
    QString error;
    ASSERT_TRUE(WriteFileAtomically(secret, QByteArray("password=x"), &error, FileAccess::OwnerOnly));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secret).constData(), &st), 0);
    // The mask leaves the permission bits, as st_mode also holds the file type.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A replaced file keeps its mode; a new one gets the umask's.
    const QString shared = dir.path() + "/shared.txt";
    Write(shared, "old");
    // 0640 is neither the 0600 of an owner-only file nor the 0644 a new file gets under umask 022,
    // so it shows that the old mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(shared, QByteArray("new"), &error));
    ASSERT_EQ(::stat(QFile::encodeName(shared).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The umask is fixed so that the result does not depend on who runs the test: 0666 without the
    // bits of 022 is 0644.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(dir.path() + "/new.txt", QByteArray("new"), &error));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.path() + "/new.txt").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(OutputFiles, AStagingFolderPublishesAllOrNothingAndLeavesNothing) {
    QTemporaryDir dir;
    Write(dir.path() + "/keep.dbf", "old dbf");
    const QString guarded = dir.path() + "/guarded.shx";
    Write(guarded, "guarded");
    ProtectFromOutput(guarded, "作业档案");
    {
        // The inner block ends the life of the staging folder, so that its removal is done before
        // the entries of the target folder are listed.
        StagingFolder staging(dir.path());
        ASSERT_TRUE(staging.isValid());
        Write(staging.FilePath("keep.dbf"), "new dbf");
        Write(staging.FilePath("guarded.shx"), "new shx");
        QString error;
        QStringList written;
        // keep.dbf alone could be replaced, but one refused name holds back the whole set, and
        // nothing is reported as written.
        EXPECT_FALSE(staging.Publish(&written, &error));
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(error.contains("guarded.shx")) << error.toStdString();
    }
    EXPECT_EQ(Read(dir.path() + "/keep.dbf"), "old dbf");
    EXPECT_EQ(Read(guarded), "guarded");
    EXPECT_EQ(Entries(dir.path()), QStringList({"guarded.shx", "keep.dbf"}));
    {
        StagingFolder staging(dir.path());
        Write(staging.FilePath("a.shp"), "shp");
        Write(staging.FilePath("a.dbf"), "dbf");
        QStringList written;
        ASSERT_TRUE(staging.Publish(&written, nullptr));
        // The list gives the final paths in order of name, not in the order the files were staged:
        // a.shp was written first.
        EXPECT_EQ(written, QStringList({dir.path() + "/a.dbf", dir.path() + "/a.shp"}));
    }
    EXPECT_EQ(Entries(dir.path()), QStringList({"a.dbf", "a.shp", "guarded.shx", "keep.dbf"}));
}

}  // namespace
}  // namespace quenth
