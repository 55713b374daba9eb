// Exports of the selected record: text copy, screenshot, GPX through the
// converter, all points, DXF drawing.  None of them reports to the user.
#include "app/Prompts.h"
#include "app/Quenth_ProjDlg.h"
#include "app/Settings.h"
#include "app/WorkingFolder.h"
#include "export/BitmapFile.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "export/ExportFiles.h"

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
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

bool CQuenth_ProjDlg::ChooseExportPath(const QString& defaultExtension, const QString& initialName,
                                       const QString& filter) {
    const std::optional<QString> path = Prompts().SaveFile({defaultExtension, initialName, filter});
    if (!path) return false;
    exportPath = *path;
    return true;
}

void CQuenth_ProjDlg::ExportText() {
    if (!ChooseExportPath(QStringLiteral("txt"), selectedRecordName, QStringLiteral("数据文件(*.txt)|*.txt||")))
        return;
    CopyFileReplacing(selectedRecordPath, exportPath);
}

void CQuenth_ProjDlg::ExportBitmap() {
    if (!ChooseExportPath(QStringLiteral("bmp"), selectedRecordName, QStringLiteral("截图文件(*.bmp)|*.bmp||")))
        return;
    // Give the closed save dialog time to leave the screen; no events run meanwhile.
    QThread::msleep(500);
    // The client area as it is drawn now, children (list, graph, map) included.
    const QImage shot = grab(rect()).toImage().convertToFormat(QImage::Format_RGB32);
    const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
    const int depth = display ? display->depth() : 32;
    const PixelBuffer pixels{reinterpret_cast<const std::uint32_t*>(shot.constBits()), shot.width(),
                             shot.height(), shot.bytesPerLine() / 4};
    SaveBitmapFile(exportPath, pixels, depth);
}

void CQuenth_ProjDlg::ExportGpx() {
    if (!ChooseExportPath(QStringLiteral("gpx"), selectedRecordName, QStringLiteral("数据文件(*.gpx)|*.gpx||")))
        return;
    const QString pointFile = PointFileOf(selectedRecordPath);
    const QStringList arguments = ConverterArguments(currentKind, pointFile, exportPath);
    BusyCursor busy;
    RunConverter(ConverterProgram(ProgramFolder(), CurrentSettings()), arguments);
}

void CQuenth_ProjDlg::ExportAllPoints() {
    if (!ChooseExportPath(QStringLiteral("gpx"), QStringLiteral("所有采集点.gpx"),
                          QStringLiteral("数据文件(*.gpx)|*.gpx||")))
        return;
    CopyAllPointsFiles(WorkingFolder(), exportPath);
}

void CQuenth_ProjDlg::ExportDxf() {
    if (!ChooseExportPath(QStringLiteral("dxf"), selectedRecordName, QStringLiteral("CAD文件(*.dxf)|*.dxf||")))
        return;
    const int count = std::clamp(detail.pointCount, 0, kMaxRecordPoints);
    const bool written = WriteDxfFile(exportPath, detail.points, count);
    // The drawing walks every point with the cursor and leaves it past the end.
    if (written) detail.cursor = count;
}

}  // namespace quenth
