/*
 * Checks where the program works and what it clears away there. WorkingFolder answers with the
 * override if one is set and otherwise with the program's own folder, which must be writable for
 * this test to hold. The override is shared by the whole process, so the test that sets it also
 * clears it. The cleaning tests build a small folder tree, run CleanTempFiles on it and compare
 * what is left.
 */
#include "core/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// Opening for writing creates the file, or empties one already there.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(WorkingFolder, ProgramFolderHasNoTrailingSeparatorAndHoldsThisProgram) {
    const QString folder = ProgramFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(folder.endsWith('/'));
    // core_test is the name of this test's executable, so renaming it breaks this line.
    EXPECT_TRUE(QFile::exists(folder + "/core_test"));
    // The build folder is writable, so the working folder is the program's own.
    SetWorkingFolderOverride({});
    EXPECT_EQ(WorkingFolder(), folder);
    SetWorkingFolderOverride("/some/where/");
    EXPECT_EQ(WorkingFolder(), "/some/where");
    SetWorkingFolderOverride({});  // an empty text restores the default
    EXPECT_EQ(WorkingFolder(), folder);
}

TEST(WorkingFolder, FolderExistsOnlyForFolders) {
    QTemporaryDir dir;
    Touch(dir.path() + "/tmp");  // a file named tmp
    EXPECT_FALSE(FolderExists(dir.path() + "/tmp"));
    EXPECT_FALSE(QDir(dir.path()).mkdir("tmp"));  // creating the folder then fails
    EXPECT_FALSE(FolderExists(dir.path() + "/missing"));
    EXPECT_TRUE(FolderExists(dir.path()));
}

TEST(WorkingFolder, CleanTempFilesDeletesOnlyRecordAndPointFiles) {
    QTemporaryDir dir;
    const QString tmp = dir.path() + "/tmp";
    // A folder whose name matches the pattern; it must stay, as only files are deleted.
    ASSERT_TRUE(QDir().mkpath(tmp + "/x.tmp"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/nmea"));
    for (const char* name : {"A1.tmp", "L2.tmp", "P3.poi", "A1.poi", ".hidden.tmp", "all_points.gpx", "all_points.txt",
                             "note.tmpx", "keep.txt"})
        Touch(tmp + "/" + name);
    Touch(dir.path() + "/nmea/track.txt");
    Touch(dir.path() + "/top.tmp");

    CleanTempFiles(dir.path());

    // Hidden entries are listed, so .hidden.tmp would show if it had survived.
    QStringList left = QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList({"all_points.gpx", "all_points.txt", "keep.txt", "note.tmpx", "x.tmp"}));
    EXPECT_TRUE(QFile::exists(dir.path() + "/nmea/track.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/top.tmp"));
}

TEST(WorkingFolder, CleanTempFilesWithoutTmpFolderDoesNothing) {
    QTemporaryDir dir;
    Touch(dir.path() + "/A1.tmp");  // beside tmp/, not in it
    Touch(dir.path() + "/tmp.poi");

    CleanTempFiles(dir.path());
    // A folder that does not exist is accepted quietly and is not created.
    CleanTempFiles(dir.path() + "/does-not-exist");

    // Nothing made, nothing taken: no tmp/ and no missing folder appear.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, QStringList({"A1.tmp", "tmp.poi"}));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/does-not-exist"));
}

}  // namespace
}  // namespace quenth
