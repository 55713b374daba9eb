/*
 * Saves the selected record, the collected points or a picture of the window to a file the user
 * picks. The exports first ask for the path through ChooseExportPath, which leaves the answer in
 * exportPath_, and stop there when the dialog is cancelled. Text and GPX work from the files
 * behind the selection, the drawing export from the loaded detail, and the bitmap from the window
 * as it looks.
 */
#include "gui/ExportController.h"

#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "export/BitmapFile.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "export/ExportFiles.h"
#include "gui/BrowsingController.h"
#include "gui/MainWindow.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <algorithm>

namespace quenth {
namespace {

// Keeps the wait cursor up while the window is blocked.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack, so a set needs exactly one restore; a copy of this
    // object would restore twice.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

ExportController::ExportController(MainWindow& window, BrowsingController& browsing, const Settings& settings,
                                   QObject* parent)
    : QObject(parent), window_(window), browsing_(browsing), settings_(settings) {}

bool ExportController::ChooseExportPath(const QString& defaultExtension, const QString& initialName,
                                        const QString& filter) {
    // No path means the dialog was cancelled; exportPath_ then keeps its former value.
    const std::optional<QString> path = Prompts().SaveFile({defaultExtension, initialName, filter});
    if (!path) return false;
    exportPath_ = *path;
    return true;
}

void ExportController::ExportText() {
    if (!ChooseExportPath(QStringLiteral("txt"), browsing_.selectedRecordName(),
                          QStringLiteral("数据文件(*.txt)|*.txt||")))
        return;
    CopyFileReplacing(browsing_.selectedRecordPath(), exportPath_);
}

void ExportController::ExportBitmap() {
    if (!ChooseExportPath(QStringLiteral("bmp"), browsing_.selectedRecordName(),
                          QStringLiteral("截图文件(*.bmp)|*.bmp||")))
        return;
    // Give the closed save dialog time to leave the screen; no events run meanwhile.
    QThread::msleep(500);
    // The client area as it is drawn now, children (list, graph, map) included.
    const QImage shot = window_.grab(window_.rect()).toImage().convertToFormat(QImage::Format_RGB32);
    const QScreen* display = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    const int depth = display ? display->depth() : 32;
    // Borrows the memory of shot, which must live until the save is done. RGB32 takes four bytes a
    // pixel, so a row of 3200 bytes gives a step of 800 pixels.
    const PixelBuffer pixels{reinterpret_cast<const std::uint32_t*>(shot.constBits()), shot.width(), shot.height(),
                             shot.bytesPerLine() / 4};
    SaveBitmapFile(exportPath_, pixels, depth);
}

void ExportController::ExportGpx() {
    if (!ChooseExportPath(QStringLiteral("gpx"), browsing_.selectedRecordName(),
                          QStringLiteral("数据文件(*.gpx)|*.gpx||")))
        return;
    const QString pointFile = PointFileOf(browsing_.selectedRecordPath());
    const QStringList arguments = ConverterArguments(browsing_.currentKind(), pointFile, exportPath_);
    // Made after the dialog has closed and dropped when the method ends, so the wait cursor covers
    // the converter run.
    BusyCursor busy;
    RunConverter(ConverterProgram(ProgramFolder(), settings_), arguments);
}

void ExportController::ExportAllPoints() {
    if (!ChooseExportPath(QStringLiteral("gpx"), QStringLiteral("所有采集点.gpx"),
                          QStringLiteral("数据文件(*.gpx)|*.gpx||")))
        return;
    CopyAllPointsFiles(WorkingFolder(), exportPath_);
}

void ExportController::ExportDxf() {
    if (!ChooseExportPath(QStringLiteral("dxf"), browsing_.selectedRecordName(),
                          QStringLiteral("CAD文件(*.dxf)|*.dxf||")))
        return;
    RecordDetail& detail = browsing_.detail();
    // Keeps the count within the limit for stored points: -1 becomes 0, and a count above
    // kMaxRecordPoints becomes kMaxRecordPoints.
    const int count = std::clamp(detail.pointCount, 0, kMaxRecordPoints);
    const bool written = WriteDxfFile(exportPath_, detail.points, count);
    // The drawing walks every point with the cursor and leaves it past the end.
    if (written) detail.cursor = count;
}

}  // namespace quenth
