/*
 * Checks the file copies behind the exports: one replacing copy, the rule that derives the text
 * file's path from the chosen GPX path, and the two-file copy that follows this rule. Each test
 * gets a fresh temporary folder in which SetUp has already written the two sources under work/tmp.
 */
#include "export/ExportFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A short write counts as failure. The file is closed on return, so the bytes are there for the
// next reader.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class ExportFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(Path("work/tmp")));
        ASSERT_TRUE(Write(Path("work/tmp/all_points.gpx"), kGpx));
        ASSERT_TRUE(Write(Path("work/tmp/all_points.txt"), kTxt));
    }
    QString Path(const QString& rel) const { return dir_.path() + "/" + rel; }
    // The CRLF line ends would not survive a copy that translates line ends.
    const QByteArray kGpx = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<gpx/>\r\n";
    const QByteArray kTxt = "2024-05-01, 10:15:30, 113.980986, 22.540691\r\n";
    QTemporaryDir dir_;
};

TEST_F(ExportFilesTest, CopyIsByteForByteAndReplaces) {
    static const char raw[] = "--\xC3\xE6\xBC\xC7\xC2\xBC--\r\r\n\x00\xFF tail";
    // The data holds a zero byte, so its length comes from the array size less the terminator;
    // counting up to the first zero would cut it short.
    const QByteArray gbk(raw, sizeof raw - 1);
    ASSERT_TRUE(Write(Path("A1.tmp"), gbk));
    ASSERT_TRUE(Write(Path("面_1.txt"), QByteArray(5000, 'x')));  // longer than the source
    EXPECT_TRUE(CopyFileReplacing(Path("A1.tmp"), Path("面_1.txt")));
    EXPECT_EQ(Read(Path("面_1.txt")), gbk);
}

TEST_F(ExportFilesTest, FailedCopiesLeaveTheTargetAlone) {
    ASSERT_TRUE(Write(Path("keep.txt"), "keep"));
    // The source has to be found unreadable before the target is truncated, or "keep" would be
    // lost.
    EXPECT_FALSE(CopyFileReplacing(Path("missing.tmp"), Path("keep.txt")));
    EXPECT_EQ(Read(Path("keep.txt")), "keep");
    // Missing parent folders are not created.
    EXPECT_FALSE(CopyFileReplacing(Path("keep.txt"), Path("no/such/folder.txt")));
    // Onto itself: the content survives.
    EXPECT_TRUE(CopyFileReplacing(Path("keep.txt"), Path("./keep.txt")));
    EXPECT_EQ(Read(Path("keep.txt")), "keep");
}

TEST_F(ExportFilesTest, AllPointsTextTargetRule) {
    const struct {
        const char* chosen;
        const char* text;
    } rows[] = {
        {"/out/points.gpx", "/out/points.txt"},
        {"/out/points.dat", "/out/points.dat"},              // no ".gpx": the text copy replaces the GPX copy
        {"/out/a.gpx/points.gpx", "/out/a.txt/points.txt"},  // every occurrence, folders too
        {"/out/points.GPX", "/out/points.GPX"},
    };
    for (const auto& r : rows) EXPECT_EQ(AllPointsTextTarget(QString::fromUtf8(r.chosen)), QString::fromUtf8(r.text));
}

TEST_F(ExportFilesTest, AllPointsCopies) {
    EXPECT_TRUE(CopyAllPointsFiles(Path("work"), Path("所有采集点.gpx")));
    EXPECT_EQ(Read(Path("所有采集点.gpx")), kGpx);
    EXPECT_EQ(Read(Path("所有采集点.txt")), kTxt);

    // An extension of the user's own: the text copy lands on the same file.
    EXPECT_TRUE(CopyAllPointsFiles(Path("work"), Path("points.dat")));
    // Both copies succeed, and the text is written second, so it is what remains.
    EXPECT_EQ(Read(Path("points.dat")), kTxt);

    // A folder holding ".gpx": the text copy goes to a folder that is not there.
    ASSERT_TRUE(QDir().mkpath(Path("x.gpx")));
    // The result is false although the GPX copy was made: a failed second copy does not undo the
    // first.
    EXPECT_FALSE(CopyAllPointsFiles(Path("work"), Path("x.gpx/points.gpx")));
    EXPECT_EQ(Read(Path("x.gpx/points.gpx")), kGpx);
    EXPECT_FALSE(QFile::exists(Path("x.txt/points.txt")));
}

}  // namespace
}  // namespace quenth
