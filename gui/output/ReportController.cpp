#include "gui/output/ReportController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/JobProgress.h"
#include "report/ParcelReport.h"
#include "report/ReportJob.h"
#include "report/ReportPages.h"
#include "report/Statement.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>

#include <functional>

namespace quenth {
namespace {

// The pages paint draws, on A4, in a print preview with the printer's dialog.
void ShowPrintPreview(const QString& documentName, QWidget* parent,
                      const std::function<void(QPainter&, QPrinter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(documentName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QCoreApplication::translate("quenth::ReportController", "打印预览"));
    // Large enough to read a page: most of the screen, the page as wide as
    // the window (Qt's own start is a small window and a whole page in it).
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    preview.resize(available.width() * 17 / 20, available.height() * 17 / 20);
    preview.move(available.center() - preview.rect().center());
    if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) {
        pages->setZoomMode(QPrintPreviewWidget::FitToWidth);
        // The preview shrinks each page from the printer's resolution: text
        // drawn smoothed keeps the strokes of bold characters apart.
        if (auto* view = pages->findChild<QGraphicsView*>())
            view->setRenderHints(view->renderHints() | QPainter::Antialiasing | QPainter::TextAntialiasing |
                                 QPainter::SmoothPixmapTransform);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&paint](QPrinter* target) {
        QPainter painter(target);
        const BoldFacesForPrinting legibleBold;
        if (painter.isActive()) paint(painter, *target);
    });
    preview.exec();
}

}  // namespace

ReportController::ReportController(DialogArea& window, BrowsingController& browsing, QObject* parent)
    : QObject(parent), window_(window), browsing_(browsing) {
    save_ = new QAction(tr("生成报告(PDF)…"), &window);
    save_->setObjectName(QStringLiteral("saveReport"));
    connect(save_, &QAction::triggered, this, &ReportController::SaveReport);
    window.AddMenuAction(save_, DialogArea::MenuGroup::Report);
    print_ = new QAction(tr("打印报告…"), &window);
    print_->setObjectName(QStringLiteral("printReport"));
    print_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print_, &QAction::triggered, this, &ReportController::PrintReport);
    window.AddMenuAction(print_, DialogArea::MenuGroup::Report);
    connect(&window, &DialogArea::contextMenuShowing, this, &ReportController::UpdateMenuItems);
    UpdateMenuItems();
}

void ReportController::UpdateMenuItems() {
    const bool selected = QFileInfo(browsing_.selectedRecordPath()).isFile();
    save_->setEnabled(selected);
    // "打印报告…" stays enabled for its shortcut; without a record it says so.
}

std::vector<Record> ReportController::SelectedRecords() const {
    const QString path = browsing_.selectedRecordPath();
    if (path.isEmpty()) {
        ShowMessage(tr("请先在记录列表中选择一条记录。"));
        return {};
    }
    QString error;
    std::optional<Record> r;
    // The record on show, when it is the list's record of the file; the
    // file otherwise (a record the ledger opened is read as its name says).
    if (const Record* shown = browsing_.selectedRecord(); shown && KindOfRecordFile(path) == shown->kind) {
        error = WhyNotReportable(*shown, path);
        if (error.isEmpty()) r = *shown;
    } else {
        r = ReadRecordForReport(path, &error);
    }
    if (!r) {
        ShowMessage(error);
        return {};
    }
    // An archived record opened from the ledger is named as the list names it.
    if (!r->Number().contains(QRegularExpression(QStringLiteral("^[ALP][0-9]+$"))))
        r->fileName = browsing_.selectedRecordName() + QStringLiteral(".tmp");
    return {std::move(*r)};
}

void ReportController::SaveReport() {
    const std::vector<Record> records = SelectedRecords();
    if (!records.empty()) SaveReportAs(records, browsing_.selectedRecordName(), {browsing_.selectedRecordPath()});
}

void ReportController::PrintReport() {
    const std::vector<Record> records = SelectedRecords();
    if (!records.empty()) PrintReportWithPreview(records, &window_);
}

void SaveReportAs(const std::vector<Record>& records, const QString& initialName, const QStringList& inputs,
                  const std::vector<Billing>& billings) {
    // The ledger's records come here unchecked; a file of the list was checked when read.
    if (const QString refused = UnmeasurableReportMessage(records); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), initialName,
                            QCoreApplication::translate("quenth::ReportController", "PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    const auto job = MakeReportPdfJob(records, *path, inputs, billings);
    // Owned by the active window, as the message after it.
    RunShowingProgress(*job, QApplication::activeWindow(), [&job] { job->Start(); });
    const ReportPdfResult& result = *job->result();
    ShowMessage(result.ok ? messages::ExportedFiles({result.writtenPath}) : result.error);
}

void PrintReportWithPreview(const std::vector<Record>& records, QWidget* parent, const std::vector<Billing>& billings) {
    if (const QString refused = UnmeasurableReportMessage(records); !refused.isEmpty()) {
        ShowMessage(refused);
        return;
    }
    ShowPrintPreview(QCoreApplication::translate("quenth::ReportController", "地块测量报告"), parent,
                     [&records, &billings](QPainter& painter, QPrinter& printer) {
                         PaintReport(painter, printer, records, billings);
                     });
}

void PrintStatementsWithPreview(const std::vector<CustomerStatement>& statements, QWidget* parent) {
    if (statements.empty()) {
        ShowMessage(QCoreApplication::translate("quenth::ReportController", "没有要打印的结算单。"));
        return;
    }
    ShowPrintPreview(
        QCoreApplication::translate("quenth::ReportController", "结算单"), parent,
        [&statements](QPainter& painter, QPrinter& printer) { PaintStatements(painter, printer, statements); });
}

}  // namespace quenth
