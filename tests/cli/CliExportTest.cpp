/*
 * Runs the export command of quenth-cli as a child process and judges it by its exit status, its
 * messages and the files it leaves. The fixture first writes one area record into a fresh
 * temporary folder, and the tests hand that path, or the golden decoder output, to RunCli. Read
 * then loads what was written for comparison. The GPX checks run just where /usr/bin/gpsbabel
 * exists, so a machine without it still covers text and DXF.
 */
#include "export/DxfFile.h"
#include "support/ExportFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenth {
namespace {

struct CliResult {
    int status;
    QString out;
    QString err;
};

// Expects quenth-cli beside the test executable. The arguments go to the process as a list, with
// no shell between, so a path with a space or Chinese characters arrives whole.
CliResult RunCli(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", QStringList{"export"} + args);
    // False for a program that did not start as well as for one still running after 60 seconds;
    // both give -1, which matches none of the expected statuses.
    if (!p.waitForFinished(60000)) return {-1, {}, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened reads as empty, so the counts taken from it come out as 0.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CliExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        area_ = test::WriteAreaRecord(dir_.path(), 3, test::SamplePoints(3));
        ASSERT_FALSE(area_.isEmpty());
    }
    QTemporaryDir dir_;
    QString area_;
};

TEST_F(CliExportTest, ExportsEachFormat) {
    const QString txt = dir_.path() + "/面 1.txt";
    EXPECT_EQ(RunCli({area_, "--txt", txt}).status, 0);
    EXPECT_EQ(Read(txt), Read(area_));

    if (QFile::exists("/usr/bin/gpsbabel")) {
        const QString gpx = dir_.path() + "/面 1.gpx";
        const CliResult r = RunCli({area_, "--gpx", gpx});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(Read(gpx).count("<trkpt"), 5);
    }

    const QString dxf = dir_.path() + "/面 1.dxf";
    EXPECT_EQ(RunCli({area_, "--dxf", dxf}).status, 0);
    // The drawing of the record's five points (start, three, start again) as
    // the record file holds them: six decimals.
    QList<PointPair> ring = test::SamplePoints(3);
    // Three points a, b, c become a, a, b, c, a: after the prepend, ring[0] is still the start, so
    // the append closes the outline with it.
    ring.prepend(ring[0]);
    ring.append(ring[0]);
    for (PointPair& p : ring) {
        // Going through text yields the same double a reader gets from six printed decimals;
        // unrounded values could differ in the drawing's last digits.
        p.lat = QString::asprintf("%.6f", p.lat).toDouble();
        p.lon = QString::asprintf("%.6f", p.lon).toDouble();
    }
    const QString expected = dir_.path() + "/expected.dxf";
    ASSERT_TRUE(WriteDxfFile(expected, ring.constData(), int(ring.size())));
    const QByteArray drawing = Read(dxf);
    // The newlines on both sides count just lines that consist of LINE, not longer words ending in
    // it.
    EXPECT_EQ(drawing.count("\nLINE\n"), 5);
    EXPECT_TRUE(drawing == Read(expected));
}

// Every record file the decoders write for the golden record store.
TEST_F(CliExportTest, DecodedRecordFilesExport) {
    const QDir golden(QStringLiteral(QUENTH_TEST_SOURCE_DIR "/../records/golden/decode/tmp"));
    const QStringList records = golden.entryList({"*.tmp"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(records.isEmpty());
    const bool haveConverter = QFile::exists("/usr/bin/gpsbabel");
    for (const QString& name : records) {
        SCOPED_TRACE(name.toStdString());
        const QString record = golden.filePath(name);
        const QByteArray poi = Read(golden.filePath(QString(name).replace(".tmp", ".poi")));
        // One line per point. A record without a .poi file counts as 0 here, which the DXF check
        // below lifts to 1.
        const qsizetype points = poi.count('\n');

        const QString dxf = dir_.path() + "/" + name + ".dxf";
        ASSERT_EQ(RunCli({record, "--dxf", dxf}).status, 0);
        // National-system points have no point line but the reader still gives one point.
        EXPECT_EQ(Read(dxf).count("\nLINE\n"), std::max<qsizetype>(points, 1));

        if (!haveConverter) continue;
        const QString gpx = dir_.path() + "/" + name + ".gpx";
        const CliResult r = RunCli({record, "--gpx", gpx});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        const QByteArray g = Read(gpx);
        // Files named P... become waypoints, the others one track holding the points. The closing
        // bracket in "<trk>" keeps "<trkpt " out of the track count.
        if (name.startsWith('P')) {
            EXPECT_EQ(g.count("<wpt "), points);
        } else {
            EXPECT_EQ(g.count("<trk>"), 1);
            EXPECT_EQ(g.count("<trkpt "), points);
        }
    }
}

// Usage faults exit with 2, failures of the export itself with 1.
TEST_F(CliExportTest, FailuresExitWithAMessage) {
    // The folder "none" is not created by the test, so opening a file in it fails for each format.
    const struct {
        const char* what;
        QStringList args;
        int status;
        const char* message;
    } rows[] = {
        {"no format", {area_, dir_.path() + "/x"}, 2, "用法"},
        {"unknown format", {area_, "--bmp", dir_.path() + "/x"}, 2, "用法"},
        {"not a record file", {dir_.path() + "/tmp/Z1.tmp", "--txt", dir_.path() + "/x"}, 1, "不是记录文件"},
        {"missing record file", {dir_.path() + "/tmp/A9.tmp", "--txt", dir_.path() + "/x"}, 1, "无法读取"},
        {"unwritable text", {area_, "--txt", dir_.path() + "/none/x.txt"}, 1, "无法写入"},
        {"unwritable GPX", {area_, "--gpx", dir_.path() + "/none/x.gpx"}, 1, "无法写入"},
        {"unwritable drawing", {area_, "--dxf", dir_.path() + "/none/x.dxf"}, 1, "无法写入"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const CliResult result = RunCli(r.args);
        EXPECT_EQ(result.status, r.status);
        EXPECT_TRUE(result.err.contains(r.message)) << result.err.toStdString();
    }
    // The drawing export also reports on standard output, and the text there holds the bare
    // extension, not the path.
    EXPECT_TRUE(RunCli({area_, "--dxf", dir_.path() + "/none/x.dxf"}).out.contains("Cannot open file '.dxf'"));
}

}  // namespace
}  // namespace quenth
