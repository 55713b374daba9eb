#include "gui/output/ExportController.h"

#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "export/BitmapFile.h"
#include "export/ConverterCommand.h"
#include "export/DxfFile.h"
#include "export/ExportFiles.h"
#include "export/GisExportJob.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/JobProgress.h"
#include "records/RecordNaming.h"
#include "records/RecordPaths.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <span>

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

ExportController::ExportController(DialogArea& window, BrowsingController& browsing, const Settings& settings,
                                   QObject* parent)
    : QObject(parent), window_(window), browsing_(browsing), settings_(settings) {
    auto* wholeList = new QMenu(tr("导出列表中的全部记录"), &window);
    for (const GisFormat format : FormatsFor(&OutputFormatSpec::records)) {
        const QString name = OutputName(format);
        auto* one = new QAction(tr("导出到%1…").arg(name), &window);
        one->setObjectName(QStringLiteral("export%1").arg(name));
        connect(one, &QAction::triggered, this, [this, format] { ExportGis(format, false); });
        window.AddMenuAction(one, DialogArea::MenuGroup::Export);
        selectionItems_ << one;
        QAction* all = wholeList->addAction(tr("到%1…").arg(name));
        all->setObjectName(QStringLiteral("exportAll%1").arg(name));
        connect(all, &QAction::triggered, this, [this, format] { ExportGis(format, true); });
        listItems_ << all;
    }
    listMenu_ = wholeList->menuAction();
    window.AddMenuAction(listMenu_, DialogArea::MenuGroup::Export);
    connect(&window, &DialogArea::contextMenuShowing, this, &ExportController::UpdateMenuItems);
    UpdateMenuItems();
}

void ExportController::UpdateMenuItems() {
    const bool selected =
        !browsing_.selectedRecordPath().isEmpty() && QFileInfo(browsing_.selectedRecordPath()).isFile();
    for (QAction* a : selectionItems_) a->setEnabled(selected);
    const bool listed = window_.recordList()->ItemCount() > 0;
    for (QAction* a : listItems_) a->setEnabled(listed);
    if (listMenu_) listMenu_->setEnabled(listed);
}

void ExportController::ExportGis(GisFormat format, bool wholeList) {
    const RecordKind kind = browsing_.currentKind();
    std::vector<QString> files;
    if (wholeList) {
        RecordListView& list = *window_.recordList();
        for (int i = 0; i < list.ItemCount(); ++i)
            files.push_back(SelectedRecordPath(WorkingFolder(), kind, list.ItemText(i, 0)));
    } else if (!browsing_.selectedRecordPath().isEmpty()) {
        files.push_back(browsing_.selectedRecordPath());
    }
    if (files.empty()) return;
    const QString extension = GisFormatExtension(format);
    const QString name = wholeList ? QStringLiteral("全部记录") : browsing_.selectedRecordName();
    if (!ChooseExportPath(extension, name, GisFileFilter(format))) return;
    // The records as the list and the panel hold them: a file is read only
    // when it changed since the read-out, or cannot be shown otherwise.
    std::vector<Record> records;
    for (std::size_t i = 0; i < files.size(); ++i) {
        QString error;
        std::optional<Record> record;
        if (wholeList)
            record = browsing_.RecordOfRow(int(i), &error);
        else if (const Record* shown = browsing_.selectedRecord())
            record = *shown;
        else
            record = ReadRecordFile(files[i], kind, &error);
        if (!record) {
            ShowMessage(error);
            return;
        }
        // A record file of the list names the record in messages; one opened from the ledger has its time.
        if (!record->Number().contains(QRegularExpression(QStringLiteral("^[ALP][0-9]+$")))) record->fileName.clear();
        records.push_back(std::move(*record));
    }
    const auto job = MakeGisExportJob(std::move(records), format, exportPath_, QStringList(files.begin(), files.end()),
                                      PlaneSettings::FromSettings(settings_));
    RunShowingProgress(*job, &window_, [&job] { job->Start(); });
    const GisExportResult& result = *job->result();
    const bool ok = result.ok;
    const QString& error = result.error;
    const QStringList& written = result.written;
    ShowMessage(ok ? messages::ExportedFiles(written) : error);
}

bool ExportController::ChooseExportPath(const QString& defaultExtension, const QString& initialName,
                                        const QString& filter) {
    const std::optional<QString> path = Prompts().SaveFile({defaultExtension, initialName, filter});
    if (!path) return false;
    exportPath_ = *path;
    return true;
}

void ExportController::ExportText() {
    if (!ChooseExportPath(QStringLiteral("txt"), browsing_.selectedRecordName(), tr("数据文件(*.txt)|*.txt||"))) return;
    if (!CopyFileReplacing(browsing_.selectedRecordPath(), exportPath_))
        ShowMessage(messages::ExportFailed(exportPath_));
}

void ExportController::ExportBitmap() {
    if (!ChooseExportPath(QStringLiteral("bmp"), browsing_.selectedRecordName(), tr("截图文件(*.bmp)|*.bmp||"))) return;
    // The client area as it is drawn now, children (list, graph, map) included.
    // The window draws its own widgets into the picture rather than reading
    // the screen, so the closed save dialog (another top-level window) cannot
    // be in it and nothing has to wait for the dialog to leave.
    const QImage shot = window_.grab(window_.rect()).toImage().convertToFormat(QImage::Format_RGB32);
    const QScreen* display = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    const int depth = display ? display->depth() : 32;
    const PixelBuffer pixels{reinterpret_cast<const std::uint32_t*>(shot.constBits()), shot.width(), shot.height(),
                             shot.bytesPerLine() / 4};
    if (!SaveBitmapFile(exportPath_, pixels, depth)) ShowMessage(messages::ExportFailed(exportPath_));
}

void ExportController::ExportGpx() {
    if (!ChooseExportPath(QStringLiteral("gpx"), browsing_.selectedRecordName(), tr("数据文件(*.gpx)|*.gpx||"))) return;
    const QString pointFile = PointFileOf(browsing_.selectedRecordPath());
    // The converter writes beside the target; its file replaces the target once whole.
    StagingFolder staging(QFileInfo(exportPath_).absolutePath());
    if (const std::optional<QString> refused =
            OutputRefusal(exportPath_, {browsing_.selectedRecordPath(), pointFile})) {
        ShowMessage(*refused);
        return;
    }
    if (!staging.isValid()) {
        ShowMessage(messages::ExportFailed(exportPath_));
        return;
    }
    const QString made = staging.FilePath(QFileInfo(exportPath_).fileName());
    const QStringList arguments = ConverterArguments(browsing_.currentKind(), pointFile, made);
    bool published = false;
    {
        BusyCursor busy;
        // What the converter wrote is the export, whatever its exit status says.
        [[maybe_unused]] const int status = RunConverter(ConverterProgram(ProgramFolder(), settings_), arguments);
        published = QFileInfo(made).isFile() && staging.Publish(nullptr, nullptr);
    }
    if (!published) ShowMessage(messages::ExportFailed(exportPath_));
}

void ExportController::ExportAllPoints() {
    if (!ChooseExportPath(QStringLiteral("gpx"), QStringLiteral("所有采集点.gpx"), tr("数据文件(*.gpx)|*.gpx||")))
        return;
    if (!CopyAllPointsFiles(WorkingFolder(), exportPath_)) ShowMessage(messages::ExportFailed(exportPath_));
}

void ExportController::ExportDxf() {
    if (!ChooseExportPath(QStringLiteral("dxf"), browsing_.selectedRecordName(), tr("CAD文件(*.dxf)|*.dxf||"))) return;
    const std::span<const PointPair> points = browsing_.shownRecord().BrowsedPoints();
    const int count = int(points.size());
    // A file that cannot be opened is told by the writer's console line.
    if (!WriteDxfFile(exportPath_, points.data(), count)) return;
    // The drawing walks every point and leaves the walk past the end.
    browsing_.walk().cursor = count;
}

}  // namespace quenth
