/*
 * Runs the main window's export, GIS, report and print items against recorded prompts, then checks
 * what reached the disk and the user. A test queues its answers in saveAnswers, calls a handler or
 * triggers an action, and reads back the requests, the messages and the written file. The handlers
 * take their record from browsing(), so the selection made in SetUp, or replaced inside a test,
 * decides what is exported. Messages pile up within a test, so they are cleared before a new
 * count. The print preview is a real modal dialog and is closed from a timer.
 */
#include "core/OutputFiles.h"
#include "core/WorkingFolder.h"
#include "export/DxfFile.h"
#include "geo/EllipsoidOffsets.h"
#include "gui/output/ReportController.h"
#include "gui/shell/DialogArea.h"
#include "report/ParcelReport.h"
#include "report/Statement.h"
#include "support/DialogAreaFixture.h"
#include "support/ExportFixtures.h"
#include "support/RecordingPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace quenth {
namespace {

// A file that cannot be opened reads as "<missing>" and not as empty bytes, so a count of tags
// gives 0 and a comparison with expected content shows the reason.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ExportHandlersTest : public test::DialogAreaFixture {
protected:
    // GoogleTest calls only this override, so the base set-up has to be called here. A failed
    // ASSERT in it keeps the test body from running.
    void SetUp() override {
        DialogAreaFixture::SetUp();
        // What a click on the third area record leaves behind.
        browsing().SetSelection(kAreaRecord, test::WriteAreaRecord(Folder(), 3, test::SamplePoints(4)),
                                QStringLiteral("面_20240501_101530"));
        ASSERT_FALSE(browsing().selectedRecordPath().isEmpty());
    }
    // Joins the strings and creates nothing: Out("none/a.txt") names a file in a folder that does
    // not exist.
    QString Out(const QString& name) const { return Folder() + "/" + name; }
};

// Each export asks with its own extension, name and filter; cancel changes nothing.
TEST_F(ExportHandlersTest, SaveDialogRequestsAndCancel) {
    using Handler = void (ExportController::*)();
    // Each row pairs a handler, as a member function pointer, with the request it must make. A
    // filter joins its description and pattern with a bar and ends in two.
    const struct {
        Handler handler;
        const char* extension;
        const char* name;  // empty: the selected record's name
        const char* filter;
    } rows[] = {
        {&ExportController::ExportText, "txt", "", "数据文件(*.txt)|*.txt||"},
        {&ExportController::ExportBitmap, "bmp", "", "截图文件(*.bmp)|*.bmp||"},
        {&ExportController::ExportGpx, "gpx", "", "数据文件(*.gpx)|*.gpx||"},
        {&ExportController::ExportAllPoints, "gpx", "所有采集点.gpx", "数据文件(*.gpx)|*.gpx||"},
        {&ExportController::ExportDxf, "dxf", "", "CAD文件(*.dxf)|*.dxf||"},
    };
    // One answered request first puts a known path into the controller. Without it, a cancel that
    // cleared the path could not be told from one that left it alone.
    prompts_.saveAnswers = {QStringLiteral("/earlier/choice")};
    ASSERT_TRUE(exports().ChooseExportPath("x", "y", "z|*.z||"));
    prompts_.saveRequests.clear();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.filter);
        prompts_.saveRequests.clear();
        (exports().*r.handler)();  // the queue is empty: the user cancels
        ASSERT_EQ(prompts_.saveRequests.size(), 1);
        const SaveRequest& q = prompts_.saveRequests[0];
        EXPECT_EQ(q.defaultExtension, QString::fromUtf8(r.extension));
        // The first character of an empty string is 0, so *r.name chooses between the fixed name
        // and the selected record's. Only the all-points row has a fixed name.
        EXPECT_EQ(q.initialName, *r.name ? QString::fromUtf8(r.name) : browsing().selectedRecordName());
        EXPECT_EQ(q.filter, QString::fromUtf8(r.filter));
        EXPECT_EQ(exports().exportPath(), "/earlier/choice");
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
    // Lists the folder's own files, not those in subfolders such as tmp.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList());
}

// The context menu's GIS items write the selected record; an unwritable
// place is told.
TEST_F(ExportHandlersTest, GisItemsWriteTheSelectedRecord) {
    QAction* kml = window().findChild<QAction*>("exportKML");
    ASSERT_NE(kml, nullptr);
    // No menu opens here, so its signal is emitted by hand before the item's state is checked. A
    // disabled QAction would ignore trigger(), and no request would be recorded.
    emit window().contextMenuShowing();
    ASSERT_TRUE(kml->isEnabled());
    // The space, the quotes and the Chinese character must come through to the file name and to
    // the message unchanged.
    prompts_.saveAnswers = {Out("面 '3'.kml")};
    kml->trigger();
    ASSERT_EQ(prompts_.saveRequests.size(), 1);
    EXPECT_EQ(prompts_.saveRequests[0].defaultExtension, "kml");
    EXPECT_EQ(prompts_.saveRequests[0].initialName, "面_20240501_101530");
    EXPECT_EQ(Read(Out("面 '3'.kml")).count("<Placemark>"), 1);
    // The message names the file written.
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_EQ(prompts_.messages[0].text, QStringLiteral("已导出：\n") + Out("面 '3'.kml"));
    prompts_.messages.clear();

    // QFile makes no folders, so a target below a missing one stands for the unwritable place.
    prompts_.saveAnswers = {Out("no/such/folder/a.gpkg")};
    window().findChild<QAction*>("exportGeoPackage")->trigger();
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.contains(Out("no/such/folder/a.gpkg")));
}

// The context menu after About: the ledger, the exports, the report, the
// settings, whatever order their owners were made in.
TEST_F(ExportHandlersTest, ContextMenuItemsComeInTheirGroups) {
    QStringList names;
    for (QAction* a : window().menuActions()) names << a->objectName();
    // indexOf gives -1 for a missing name. Once the ledger is known to be at 0 or later, the chain
    // of comparisons also proves that the other three are present.
    const qsizetype ledger = names.indexOf("ledgerAction"), kml = names.indexOf("exportKML"),
                    report = names.indexOf("saveReport"), settings = names.indexOf("openSettings");
    ASSERT_GE(ledger, 0);
    EXPECT_LT(ledger, kml);
    EXPECT_LT(kml, report);
    EXPECT_LT(report, settings);
    EXPECT_EQ(settings, names.size() - 1);
}

// "生成报告(PDF)…" writes the selected record's report; Ctrl+P belongs to
// "打印报告…".
TEST_F(ExportHandlersTest, ReportItemWritesThePdf) {
    QAction* save = window().findChild<QAction*>("saveReport");
    QAction* print = window().findChild<QAction*>("printReport");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // As with the GIS items, the signal comes before the trigger so that the item's state belongs
    // to the current selection.
    emit window().contextMenuShowing();
    prompts_.saveAnswers = {Out("报告.pdf")};
    save->trigger();
    ASSERT_EQ(prompts_.saveRequests.size(), 1);
    EXPECT_EQ(prompts_.saveRequests[0].defaultExtension, "pdf");
    EXPECT_TRUE(Read(Out("报告.pdf")).startsWith("%PDF"));
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.contains(Out("报告.pdf")));
}

// The print preview opens on most of the screen with the page as wide as
// the window, the report's and the statement's alike.
TEST_F(ExportHandlersTest, ThePrintPreviewOpensLargeEnoughToRead) {
    // The preview functions take records and not the selection, so the selected file is read into
    // a Record here.
    const std::optional<Record> record =
        ReadRecordBytes(Read(browsing().selectedRecordPath()), kAreaRecord, QStringLiteral("2024-05-01 10:15:30"));
    ASSERT_TRUE(record);
    CustomerStatement statement;
    statement.customer = QStringLiteral("张三");
    const std::function<void()> runs[] = {[&] { PrintReportWithPreview({*record}, &window()); },
                                          [&] { PrintStatementsWithPreview({statement}, &window()); }};
    for (const auto& run : runs) {
        QSize size;
        std::optional<QPrintPreviewWidget::ZoomMode> mode;
        qreal zoom = 0;
        // run() does not return until the preview closes. The timer is therefore set before it and
        // fires inside the dialog's own event loop, where reject() lets run() go on.
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            // Lets pending show and layout events finish, so that the size and zoom read next are
            // the ones on the screen.
            QApplication::processEvents();
            size = preview->size();
            if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) {
                mode = pages->zoomMode();
                zoom = pages->zoomFactor();
            }
            preview->reject();
        });
        run();
        const QRect available = window().screen()->availableGeometry();
        // With 1920 pixels available, the width must be at least 1536.
        EXPECT_GE(size.width(), available.width() * 4 / 5);
        EXPECT_GE(size.height(), available.height() * 4 / 5);
        // If no preview widget was found, mode is still empty and zoom still 0, so both checks
        // fail instead of passing unnoticed.
        EXPECT_EQ(mode, QPrintPreviewWidget::FitToWidth);
        EXPECT_GT(zoom, 0.5);
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// A record with a vertex that cannot be measured: every GIS item and the
// report say so in one message naming the record and the vertex, and write
// nothing; the ledger's records (named by their time) are checked alike.
TEST_F(ExportHandlersTest, AnUnmeasurableRecordIsRefusedWithOneMessage) {
    // Longitude 190 stands second in this list, yet the messages expect it as the third point. The
    // GPX test likewise counts more points than were passed in: 6 for 4, with start and end.
    const QString path = test::WriteAreaRecord(Folder(), 4, {{30.0, 110.0}, {30.0, 190.0}, {30.001, 110.0}});
    browsing().SetSelection(kAreaRecord, path, QStringLiteral("面_20240501_101530"));
    emit window().contextMenuShowing();
    for (const char* name :
         {"exportKML", "exportGeoJSON", "exportShapefile", "exportGeoPackage", "saveReport", "printReport"}) {
        SCOPED_TRACE(name);
        QAction* action = window().findChild<QAction*>(name);
        ASSERT_NE(action, nullptr);
        prompts_.messages.clear();
        // The answer is queued although no dialog is wanted: an item that failed to refuse would
        // write "refused" into the folder, and the file list at the end would show it.
        prompts_.saveAnswers = {Out("refused")};
        action->trigger();
        ASSERT_EQ(prompts_.messages.size(), 1);
        EXPECT_EQ(prompts_.messages[0].text,
                  QStringLiteral("面记录 A4（2024-05-01 10:15:30）的第 3 个点无法量算：经度 190 超出 ±180°。"));
    }
    const std::optional<Record> archived =
        ReadRecordBytes(Read(path), kAreaRecord, QStringLiteral("2024-05-01 10:15:30"));
    ASSERT_TRUE(archived);
    prompts_.messages.clear();
    // Cleared so that the check below shows the refusal coming before a path is asked for.
    prompts_.saveRequests.clear();
    SaveReportAs({*archived}, QStringLiteral("地块测量报告"));
    PrintReportWithPreview({*archived}, &window());
    EXPECT_TRUE(prompts_.saveRequests.isEmpty());
    // One message from each of the two calls. This Record carries no file name, so the text has
    // the time but no "A4".
    ASSERT_EQ(prompts_.messages.size(), 2);
    EXPECT_TRUE(prompts_.messages[1].text.startsWith(QStringLiteral("面记录（2024-05-01 10:15:30）的第 3 个点")));
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList());
}

TEST_F(ExportHandlersTest, TextExportReplacesWithAByteCopy) {
    const QString target = Out("面_20240501_101530.txt");
    QFile old(target);
    // The old content is long, so a copy that did not truncate the target would leave a tail of
    // 'o' bytes behind a shorter record.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'o'));
    old.close();
    prompts_.saveAnswers = {target};
    exports().ExportText();
    EXPECT_EQ(exports().exportPath(), target);
    EXPECT_EQ(Read(target), Read(browsing().selectedRecordPath()));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(ExportHandlersTest, BitmapShowsTheWholeClientArea) {
    window().resize(700, 450);
    const QString target = Out("面_截图.bmp");
    prompts_.saveAnswers = {target};
    exports().ExportBitmap();
    QImage saved;
    ASSERT_TRUE(saved.load(target, "BMP"));
    EXPECT_EQ(saved.size(), window().size());
    // The byte at 28 is the bitmap header's bits per pixel. It is 24 at the least and the screen's
    // depth above that: a 16-bit screen gives 24, a 32-bit one 32.
    const int depth = window().screen()->depth();
    const QByteArray bytes = Read(target);
    EXPECT_EQ(bytes[28], depth > 24 ? depth : 24);
    // Pixel for pixel what the window draws, controls included.
    const QImage drawn = window().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), saved.size());
    int differing = 0;
    // The sizes are known to be equal here, so pixel() stays in range for both images. The mask
    // drops the alpha byte, which is no part of the picture.
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            differing += (saved.pixel(x, y) & 0xFFFFFF) != (drawn.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
    // Two blank images would also match pixel for pixel; more than two colours rules that out.
    EXPECT_GT(saved.convertToFormat(QImage::Format_Indexed8).colorCount(), 2);

    // An independent reader agrees on format and size.
    if (QFile::exists("/usr/bin/identify")) {
        QProcess identify;
        // QProcess passes the arguments as a list without a shell, so the path needs no quoting.
        identify.start("/usr/bin/identify", {"-format", "%m %w %h", target});
        ASSERT_TRUE(identify.waitForFinished(60000));
        EXPECT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().toStdString();
        // BMP3: the format with the 40-byte header.
        EXPECT_EQ(identify.readAllStandardOutput().trimmed().toStdString(),
                  QStringLiteral("BMP3 %1 %2").arg(window().width()).arg(window().height()).toStdString());
    }
}

TEST_F(ExportHandlersTest, GpxExportRunsTheConverterOnThePointFile) {
    if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
    // A shell would expand $(touch x) and strip the quotes. Finding the track under exactly this
    // name, and no file x, shows that the name was passed on literally.
    const QString target = Out("面 $(touch x) 'q' \"d\".gpx");
    prompts_.saveAnswers = {target};
    exports().ExportGpx();
    EXPECT_EQ(Read(target).count("<trkpt"), 6);  // 4 stream points + start + end
    EXPECT_FALSE(QFile::exists(Out("x")));

    // A point record: one waypoint.
    browsing().SetSelection(kPointRecord, test::WritePointRecord(Folder(), 5, PointPair{22.54, 113.98}),
                            browsing().selectedRecordName());
    prompts_.saveAnswers = {Out("点.gpx")};
    exports().ExportGpx();
    EXPECT_EQ(Read(Out("点.gpx")).count("<wpt"), 1);
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(ExportHandlersTest, AllPointsWritesBothCopies) {
    // The export copies these two ready files. Their contents differ, so each check below can tell
    // which of them was copied.
    QFile gpx(Folder() + "/tmp/all_points.gpx"), txt(Folder() + "/tmp/all_points.txt");
    ASSERT_TRUE(gpx.open(QIODevice::WriteOnly) && txt.open(QIODevice::WriteOnly));
    gpx.write("gpx");
    txt.write("txt");
    gpx.close();
    txt.close();
    // Each export takes the next answer, so the second call gets points.dat.
    prompts_.saveAnswers = {Out("points.gpx"), Out("points.dat")};
    exports().ExportAllPoints();
    EXPECT_EQ(Read(Out("points.gpx")), "gpx");
    EXPECT_EQ(Read(Out("points.txt")), "txt");
    exports().ExportAllPoints();
    // The chosen name has no .gpx to turn into .txt, so the text copy is expected under that very
    // name.
    EXPECT_EQ(Read(Out("points.dat")), "txt");
}

// A copy, picture, GPX or all-points file that cannot be written is told,
// and so is a GPX target that is one of the export's inputs.
TEST_F(ExportHandlersTest, AFileThatCannotBeWrittenIsTold) {
    using Handler = void (ExportController::*)();
    // The first four targets lie in a missing folder. The last is the selected record itself, and
    // its expected text comes from OutputRefusal, given that path as both target and input.
    const struct {
        Handler handler;
        QString target;
        QString message;
    } rows[] = {
        {&ExportController::ExportText, Out("none/a.txt"), Out("none/a.txt") + " 导出失败！"},
        {&ExportController::ExportBitmap, Out("none/a.bmp"), Out("none/a.bmp") + " 导出失败！"},
        {&ExportController::ExportGpx, Out("none/a.gpx"), Out("none/a.gpx") + " 导出失败！"},
        {&ExportController::ExportAllPoints, Out("none/a.gpx"), Out("none/a.gpx") + " 导出失败！"},
        {&ExportController::ExportGpx, browsing().selectedRecordPath(),
         *OutputRefusal(browsing().selectedRecordPath(), {browsing().selectedRecordPath()})},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.target.toStdString());
        prompts_.messages.clear();
        prompts_.saveAnswers = {r.target};
        (exports().*r.handler)();
        ASSERT_EQ(prompts_.messages.size(), 1);
        EXPECT_EQ(prompts_.messages[0].text, r.message);
    }
    EXPECT_FALSE(QDir(Out("none")).exists());
}

TEST_F(ExportHandlersTest, DxfExportDrawsTheRecordOnShowAndMovesTheCursor) {
    Record shown;
    // Three vertices, while the selected file was written with four points: the line count shows
    // that the record on show is drawn. The closed triangle gives 3 lines, and the cursor goes
    // from 1 to 3, the number of vertices.
    shown.vertices = {{22.5, 114.0}, {22.501, 114.0}, {22.501, 114.001}};
    browsing().ShowRecord(shown, browsing().selectedRecordPath(), browsing().selectedRecordName());
    browsing().walk().cursor = 1;
    const QString target = Out("面_20240501_101530.dxf");
    prompts_.saveAnswers = {target};
    exports().ExportDxf();
    EXPECT_EQ(browsing().walk().cursor, 3);
    // The line breaks on both sides keep longer words that contain LINE out of the count.
    EXPECT_EQ(Read(target).count("\nLINE\n"), 3);

    // Open failure: the console line, no file, the cursor untouched.
    browsing().walk().cursor = 1;
    prompts_.saveAnswers = {Out("none/x.dxf")};
    // This failure is told on standard output and not in a message box, so the output is captured
    // around the call.
    testing::internal::CaptureStdout();
    exports().ExportDxf();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file '.dxf'                for writing.\n");
    EXPECT_EQ(browsing().walk().cursor, 1);
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

}  // namespace
}  // namespace quenth
