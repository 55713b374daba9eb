/*
 * Drives the dialog's export handlers without a user. A test queues file names in prompts_, calls
 * a handler directly, then inspects the recorded requests, the files written and the dialog's
 * fields. Answers must be queued before the call, because an empty queue counts as cancel. The
 * fixture directs the working folder to a temporary one before it builds the dialog, and fills in
 * the selection that a click on a record would leave.
 */
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "browse/Geodesy.h"
#include "export/DxfFile.h"
#include "support/RecordingPrompts.h"
#include "ExportFixtures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// The marker text keeps a failed open from looking like an empty export.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ExportHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Set before the dialog is constructed, so the dialog does not start on the real working
        // folder.
        SetWorkingFolderOverride(dir_.path());
        dlg_ = std::make_unique<CQuenth_ProjDlg>();
        dlg_->show();
        // What a click on the third area record leaves behind.
        dlg_->currentKind = kAreaRecord;
        dlg_->selectedRecordPath = test::WriteAreaRecord(dir_.path(), 3, test::SamplePoints(4));
        dlg_->selectedRecordName = QStringLiteral("面_20240501_101530");
        ASSERT_FALSE(dlg_->selectedRecordPath.isEmpty());
    }
    // The dialog goes first, while the override still holds. Clearing the override afterwards
    // matters because it outlives the fixture and would otherwise point later tests at a deleted
    // folder.
    void TearDown() override {
        dlg_.reset();
        SetWorkingFolderOverride({});
    }
    QString Out(const QString& name) const { return dir_.path() + "/" + name; }

    // Members exist before SetUp runs and outlive TearDown, so the folder and prompts_ are there
    // for the dialog's whole life.
    QTemporaryDir dir_;
    std::unique_ptr<CQuenth_ProjDlg> dlg_;
    test::RecordingPrompts prompts_;
};

// Each export asks with its own extension, name and filter; cancel changes nothing.
TEST_F(ExportHandlersTest, SaveDialogRequestsAndCancel) {
    using Handler = void (CQuenth_ProjDlg::*)();
    const struct {
        Handler handler;
        const char* extension;
        const char* name;  // empty: the selected record's name
        const char* filter;
    } rows[] = {
        {&CQuenth_ProjDlg::ExportText, "txt", "", "数据文件(*.txt)|*.txt||"},
        {&CQuenth_ProjDlg::ExportBitmap, "bmp", "", "截图文件(*.bmp)|*.bmp||"},
        {&CQuenth_ProjDlg::ExportGpx, "gpx", "", "数据文件(*.gpx)|*.gpx||"},
        {&CQuenth_ProjDlg::ExportAllPoints, "gpx", "所有采集点.gpx", "数据文件(*.gpx)|*.gpx||"},
        {&CQuenth_ProjDlg::ExportDxf, "dxf", "", "CAD文件(*.dxf)|*.dxf||"},
    };
    // A recognisable earlier value: a handler that stored its path before the user confirmed would
    // overwrite it.
    dlg_->exportPath = QStringLiteral("/earlier/choice");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.filter);
        // Cleared for each row, so that the count of 1 below belongs to this handler alone.
        prompts_.saveRequests.clear();
        (dlg_.get()->*r.handler)();  // the queue is empty: the user cancels
        ASSERT_EQ(prompts_.saveRequests.size(), 1);
        const SaveRequest& q = prompts_.saveRequests[0];
        EXPECT_EQ(q.defaultExtension, QString::fromUtf8(r.extension));
        EXPECT_EQ(q.initialName, *r.name ? QString::fromUtf8(r.name) : dlg_->selectedRecordName);
        EXPECT_EQ(q.filter, QString::fromUtf8(r.filter));
        EXPECT_EQ(dlg_->exportPath, "/earlier/choice");
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
    // Lists the files directly in the folder. The record written by SetUp lies in a subfolder and
    // does not count.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());
}

TEST_F(ExportHandlersTest, TextExportReplacesWithAByteCopy) {
    const QString target = Out("面_20240501_101530.txt");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the record, so leftover bytes at the end would reveal a target that was not
    // truncated.
    old.write(QByteArray(10000, 'o'));
    old.close();
    prompts_.saveAnswers = {target};
    dlg_->ExportText();
    EXPECT_EQ(dlg_->exportPath, target);
    // The export must equal the record file itself, with no conversion of encoding or line ends.
    EXPECT_EQ(Read(target), Read(dlg_->selectedRecordPath));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(ExportHandlersTest, BitmapShowsTheWholeClientArea) {
    dlg_->resize(700, 450);
    const QString target = Out("面_截图.bmp");
    prompts_.saveAnswers = {target};
    dlg_->ExportBitmap();
    QImage saved;
    ASSERT_TRUE(saved.load(target, "BMP"));
    EXPECT_EQ(saved.size(), dlg_->size());
    const int depth = dlg_->screen()->depth();
    const QByteArray bytes = Read(target);
    // Byte 28 of a BMP is the low byte of its bits-per-pixel field: 14 bytes of file header and 14
    // into the info header. A 32-bit screen gives 32, a 16-bit screen gives 24.
    EXPECT_EQ(bytes[28], depth > 24 ? depth : 24);
    // Pixel for pixel what the window draws, controls included.
    const QImage window = dlg_->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(window.size(), saved.size());
    // The mask in the loop drops the top byte, which holds no colour in a 32-bit pixel.
    int differing = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            differing += (saved.pixel(x, y) & 0xFFFFFF) != (window.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // Two blank images would also match pixel for pixel. More than two colours shows that
    // something was drawn.
    EXPECT_GT(saved.convertToFormat(QImage::Format_Indexed8).colorCount(), 2);

    // An independent reader agrees on format and size.
    if (QFile::exists("/usr/bin/identify")) {
        QProcess identify;
        identify.start("/usr/bin/identify", {"-format", "%m %w %h", target});
        ASSERT_TRUE(identify.waitForFinished(60000));
        EXPECT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().toStdString();
        // BMP3: the format with the 40-byte header.
        EXPECT_EQ(identify.readAllStandardOutput().trimmed().toStdString(),
                  QStringLiteral("BMP3 %1 %2").arg(dlg_->width()).arg(dlg_->height()).toStdString());
    }
}

TEST_F(ExportHandlersTest, GpxExportRunsTheConverterOnThePointFile) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    const QString target = Out("面 $(touch x) 'q' \"d\".gpx");
    prompts_.saveAnswers = {target};
    dlg_->ExportGpx();
    EXPECT_EQ(Read(target).count("<trkpt"), 6);  // 4 stream points + start + end
    EXPECT_FALSE(QFile::exists(Out("x")));

    // A point record: one waypoint.
    dlg_->currentKind = kPointRecord;
    // Kind and path change together: the kind selects the converter's arguments, the path leads to
    // the point file.
    dlg_->selectedRecordPath = test::WritePointRecord(dir_.path(), 5, PointPair{22.54, 113.98});
    prompts_.saveAnswers = {Out("点.gpx")};
    dlg_->ExportGpx();
    EXPECT_EQ(Read(Out("点.gpx")).count("<wpt"), 1);
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(ExportHandlersTest, AllPointsWritesBothCopies) {
    QFile gpx(dir_.path() + "/tmp/all_points.gpx"), txt(dir_.path() + "/tmp/all_points.txt");
    ASSERT_TRUE(gpx.open(QIODevice::WriteOnly) && txt.open(QIODevice::WriteOnly));
    gpx.write("gpx");
    txt.write("txt");
    // Both files are closed before the export so that their buffered bytes are on disk when the
    // handler copies them.
    gpx.close();
    txt.close();
    // One answer is used per call, in this order. The second name has no ".gpx" to replace, so
    // both copies go to points.dat and the text, written last, stays.
    prompts_.saveAnswers = {Out("points.gpx"), Out("points.dat")};
    dlg_->ExportAllPoints();
    EXPECT_EQ(Read(Out("points.gpx")), "gpx");
    EXPECT_EQ(Read(Out("points.txt")), "txt");
    dlg_->ExportAllPoints();
    EXPECT_EQ(Read(Out("points.dat")), "txt");
}

TEST_F(ExportHandlersTest, DxfExportDrawsTheRecordOnShowAndMovesTheCursor) {
    const PointPair pts[] = {{22.5, 114.0}, {22.501, 114.0}, {22.501, 114.001}};
    // The points are put straight into detail and differ from those in the record file. Three
    // lines in the output therefore prove that the export draws what is shown, not what the file
    // holds.
    for (int i = 0; i < 3; ++i) dlg_->detail.points[i] = pts[i];
    dlg_->detail.pointCount = 3;
    // Starts away from the end, so that reaching 3, the point count, shows a real move.
    dlg_->detail.cursor = 1;
    const QString target = Out("面_20240501_101530.dxf");
    prompts_.saveAnswers = {target};
    dlg_->ExportDxf();
    EXPECT_EQ(dlg_->detail.cursor, 3);
    // The newlines on both sides keep longer names that contain LINE out of the count. There is
    // one line per point, the zero-length first one included.
    EXPECT_EQ(Read(target).count("\nLINE\n"), 3);

    // Open failure: the console line, no file, the cursor untouched.
    dlg_->detail.cursor = 1;
    // The folder does not exist, so the open fails. The cursor was set back to 1 above; after a
    // successful export it would be 3.
    prompts_.saveAnswers = {Out("none/x.dxf")};
    testing::internal::CaptureStdout();
    dlg_->ExportDxf();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file '.dxf'                for writing.\n");
    EXPECT_EQ(dlg_->detail.cursor, 1);
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

}  // namespace
}  // namespace quenth
