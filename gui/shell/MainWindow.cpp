/*
 * Wraps the session's dialog area in a main window whose menus, toolbar and status bar mostly lead
 * to work done elsewhere: many items click the dialog's buttons or are the context menu's own
 * actions. Enabled states flow back through an event filter and a deferred update. The menus are
 * built before the toolbar, which looks up their items by name; the module's items are put in
 * once, later, at separators kept for them. The window also probes the instrument, fits the form
 * to the screen, and works on a copy of a record folder that is opened.
 */
#include "gui/shell/MainWindow.h"

#include "core/BackgroundJob.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "device/HidTransport.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/ControlStates.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/JobProgress.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/ProgramAbout.h"
#include "gui/shell/WindowState.h"
#include "records/RecordPaths.h"
#include "simulator/InstrumentChoice.h"
#include "simulator/SimulatedInstrument.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIconEngine>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace quenth {
namespace {

using enum ControlId;

const QString kGeometryKey = QStringLiteral("frame/geometry");
const QString kToolBarKey = QStringLiteral("frame/toolBar");
const QString kRecordFolderKey = QStringLiteral("folders/records");

// Opens the instrument the way a read-out would and closes it again: cheap,
// and never while a read-out runs (the frame asks at start and after each).
InstrumentState ProbeInstrumentNow() {
    std::unique_ptr<IHidTransport> transport = MakeHidTransport();
    // The simulated instrument is told by its type and answered for before anything is opened.
    if (dynamic_cast<SimulatedTransport*>(transport.get())) return InstrumentState::Simulated;
    if (transport->OpenInstrument() != 1) return InstrumentState::Missing;
    // The refusal is asked for while the instrument is still open, and kept until it has been
    // closed.
    const bool refused = transport->Refusal().has_value();
    transport->CloseInstrument();
    return refused ? InstrumentState::NoPermission : InstrumentState::Connected;
}

// The record files of a read-out in folder: n of a kind when 1..n are there.
RecordCounts CountRecordFiles(const QString& tmpFolder) {
    RecordCounts counts;
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        // Counting stops at the first gap: with A1.tmp, A2.tmp and A4.tmp in the folder, areas is
        // 2. The letter is picked by kind - 1, so the three kinds must stay 1, 2 and 3 in the
        // order A, L, P.
        std::int32_t n = 0;
        while (QFileInfo::exists(
            QStringLiteral("%1/%2%3.tmp").arg(tmpFolder, QString(QLatin1Char("ALP"[kind - 1]))).arg(n + 1)))
            ++n;
        (kind == kAreaRecord ? counts.areas : kind == kLineRecord ? counts.lines : counts.points) = n;
    }
    return counts;
}

// The program's own icon of a toolbar item, read from the resources when it
// is first drawn rather than when the toolbar is made.
class ResourceIconEngine : public QIconEngine {
public:
    explicit ResourceIconEngine(QString path) : path_(std::move(path)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Loaded().actualSize(size, mode, state);
    }
    // QIcon clones its engine when a shared icon is changed. The copy takes just the path and
    // loads the picture for itself when it is first needed.
    QIconEngine* clone() const override { return new ResourceIconEngine(path_); }

private:
    const QIcon& Loaded() {
        // The first call that needs the picture loads it; later calls use the icon kept here.
        if (icon_.isNull()) icon_ = QIcon(path_);
        return icon_;
    }
    QString path_;
    QIcon icon_;
};

QIcon ToolIcon(const char* themeName, const char* fallback) {
    // The desktop theme's icon is preferred. The program's own is the fallback, and QIcon takes
    // ownership of the engine made for it.
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull()) return themed;
    return QIcon(new ResourceIconEngine(QStringLiteral(":/resources/icons/%1.png").arg(QString::fromLatin1(fallback))));
}

}  // namespace

MainWindow::MainWindow(MainSession& session)
    : session_(session), probe_(QString(), [](BackgroundJob&) { return ProbeInstrumentNow(); }) {
    DialogArea& window = session_.window();
    // Remembered before OpenRecordFolder can redirect the working folder, so that ReadStoreFile
    // can go back to it.
    defaultWorkingFolder_ = WorkingFolder();
    setWindowTitle(window.windowTitle());
    setWindowIcon(window.windowIcon());
    // The dialog area keeps the control table's layout: on a smaller screen
    // it is laid out smaller as a whole (FitToScreen), on a larger one the
    // map takes the room; where even the smallest readable form does not
    // fit, it scrolls, with the bars still on screen.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    // This makes the dialog area, until now a window of its own, a child inside the frame. Item
    // can then find the actions that belong to it.
    scroll->setWidget(&window);
    setCentralWidget(scroll);
    // A file dropped on the map would open in its browser instead.
    window.mapArea()->setAcceptDrops(false);
    setAcceptDrops(true);
    // The order matters: the toolbar takes its items from the menus by name and adds one to the
    // tools menu, and FitToScreen below needs the height of all three bars.
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    // 退出, Escape and the close box end the dialog area, and the frame with it.
    connect(&window, &QDialog::finished, this, &QWidget::close);
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    // False when no geometry was stored, as at a first start; FitToScreen then chooses the size
    // itself.
    keepRestoredSize_ = restoreGeometry(state->value(kGeometryKey).toByteArray());
    toolBar_->setVisible(state->value(kToolBarKey, true).toBool());
    FitToScreen(screen()->availableGeometry());
    // With the module already in the session its items are added now; otherwise
    // MainSession::Extend adds them when the module comes.
    if (session_.extension()) AddModuleItems();
    UpdateItems();
    // Started last, when the label and the finished handler that take its answer are in place.
    ProbeInstrument();
}

// The probe is a member and must have ended before it is destroyed.
MainWindow::~MainWindow() { probe_.Wait(); }

// Makes a menu item that stands for a button of the dialog area. Triggering it clicks the button,
// so both take the route set up in MainSession. The enabled state is copied once here and
// afterwards followed by eventFilter through buttonItems_.
QAction* MainWindow::ButtonItem(int controlId, const QString& text, const QString& name, const QString& tip) {
    QPushButton* button = session_.window().Button(static_cast<ControlId>(controlId));
    auto* item = new QAction(text, this);
    item->setObjectName(name);
    item->setStatusTip(tip);
    item->setEnabled(button->isEnabled());
    connect(item, &QAction::triggered, button, &QPushButton::click);
    button->installEventFilter(this);
    buttonItems_.insert(button, item);
    return item;
}

// Returns the context menu's own action rather than a copy, so text, state and effect are the same
// in both places. Null when the dialog area has no action of that name, as for the module's items
// before it is loaded.
QAction* MainWindow::SharedItem(const QString& name, const QString& tip) {
    for (QAction* action : session_.window().menuActions()) {
        if (action->objectName() == name) {
            action->setStatusTip(tip);
            return action;
        }
    }
    return nullptr;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // ControlStates enables the buttons; their items and the record's items follow.
    if (event->type() == QEvent::EnabledChange) {
        // For a watched object that is not a button the cast gives null, which has no entry in the
        // map. The event itself is passed on in each case.
        if (QAction* item = buttonItems_.value(qobject_cast<QPushButton*>(watched))) {
            item->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
            ScheduleUpdate();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gathers many changes into one update: when a change of state enables six buttons in a row, the
// first schedules UpdateItems for the next turn of the event loop and the other five find the flag
// set.
void MainWindow::ScheduleUpdate() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the update, so that a button changed during it can schedule another.
        updateScheduled_ = false;
        UpdateItems();
    });
}

void MainWindow::UpdateItems() {
    // The controllers set their items' states before the context menu shows.
    emit session_.window().contextMenuShowing();
    // Checking an area needs a record on show that is an area or a line; a point has none. The
    // details button's state is taken as the sign that the record can be worked on.
    const Record* shown = session_.browsing().selectedRecord();
    checkArea_->setEnabled(shown && shown->kind != kPointRecord &&
                           session_.window().Button(DetailsButton)->isEnabled());
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(tr("文件(&F)"));
    QAction* read =
        ButtonItem(int(ReadButton), tr("读取采集仪数据(&R)"), QStringLiteral("menuRead"), tr("从采集仪读取全部记录"));
    read->setShortcut(QKeySequence(Qt::Key_F5));
    read->setIcon(ToolIcon("document-import", "read"));
    // The toolbar shows this short text, the menu the full one.
    read->setIconText(tr("读取"));
    file->addAction(read);
    QAction* open = file->addAction(tr("打开记录文件夹(&O)…"), this, &MainWindow::AskRecordFolder);
    open->setObjectName(QStringLiteral("menuOpenFolder"));
    open->setShortcut(QKeySequence::Open);
    open->setStatusTip(tr("浏览以前读取的记录文件（A*.tmp、L*.tmp、P*.tmp）"));
    file->addSeparator();
    // QT_TR_NOOP only marks these texts for the translation tools; the loop below passes them
    // through tr when the items are made.
    const struct {
        ControlId id;
        const char *text, *name, *tip;
    } exports[] = {
        {ExportTextButton, QT_TR_NOOP("导出到TXT…"), "menuExportText", QT_TR_NOOP("把选中的记录文件另存为文本")},
        {ExportBitmapButton, QT_TR_NOOP("导出到BMP…"), "menuExportBitmap", QT_TR_NOOP("把窗口的对话区保存为 BMP 截图")},
        {ExportGpxButton, QT_TR_NOOP("导出到GPX…"), "menuExportGpx", QT_TR_NOOP("把选中的记录转换为 GPX 文件")},
        {ExportDxfButton, QT_TR_NOOP("导出到DXF…"), "menuExportDxf", QT_TR_NOOP("把选中的面记录导出为 CAD 图形")},
    };
    for (const auto& e : exports)
        file->addAction(ButtonItem(int(e.id), tr(e.text), QString::fromLatin1(e.name), tr(e.tip)));
    // The context menu's GIS items and its submenu for the whole list, then
    // the report's items, come with the module (AddModuleItems).
    gisItemsAt_ = file->addSeparator();
    // Both separators are kept as places to insert before. Until the module's items come between
    // them they stand side by side, and QMenu shows such a pair as one.
    reportItemsAt_ = file->addSeparator();
    // Clicks the dialog's exit button, which accepts the dialog; its finished signal then closes
    // this frame.
    QAction* quit = ButtonItem(int(ExitButton), tr("退出(&X)"), QStringLiteral("menuQuit"), tr("退出程序"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    file->addAction(quit);

    QMenu* records = bar->addMenu(tr("记录(&R)"));
    const struct {
        ControlId id;
        const char *text, *name, *tip;
    } recordItems[] = {
        {AreaListButton, QT_TR_NOOP("面记录(&A)"), "menuAreas", QT_TR_NOOP("列出读取的面记录")},
        {LineListButton, QT_TR_NOOP("线记录(&L)"), "menuLines", QT_TR_NOOP("列出读取的线记录")},
        {PointListButton, QT_TR_NOOP("点记录(&P)"), "menuPoints", QT_TR_NOOP("列出读取的点记录")},
        {NewWaypointButton, QT_TR_NOOP("新建航点(&N)…"), "menuNewWaypoint", QT_TR_NOOP("在采集仪上新建一个航点")},
        {DeleteWaypointButton, QT_TR_NOOP("删除航点(&D)"), "menuDeleteWaypoint", QT_TR_NOOP("从采集仪删除选中的航点")},
        {DetailsButton, QT_TR_NOOP("记录详情(&I)…"), "menuDetails", QT_TR_NOOP("查看选中记录的全部数据")},
    };
    for (const auto& r : recordItems) {
        // Sets the items in three groups: the lists, the waypoints, and the details.
        if (r.id == NewWaypointButton || r.id == DetailsButton) records->addSeparator();
        records->addAction(ButtonItem(int(r.id), tr(r.text), QString::fromLatin1(r.name), tr(r.tip)));
    }

    // Alt+A, Alt+L and Alt+P are the list buttons' own.
    QMenu* ledger = bar->addMenu(tr("台账(&B)"));
    // The ledger's own item comes with the module.
    ledgerItemsAt_ = ledger->addSeparator();
    // The ledger's own views and its statement, reached from here as from its window.
    const struct {
        const char* text;
        const char* name;
        const char* tip;
        LedgerView view;
    } sums[] = {
        {QT_TR_NOOP("按客户汇总(&C)"), "menuSumByCustomer", QT_TR_NOOP("台账按客户汇总记录数、亩数、应收、已收和未收"),
         LedgerView::SumByCustomer},
        {QT_TR_NOOP("按月份汇总(&M)"), "menuSumByMonth", QT_TR_NOOP("台账按月份汇总"), LedgerView::SumByMonth},
        {QT_TR_NOOP("按作业类型汇总(&W)"), "menuSumByWork", QT_TR_NOOP("台账按作业类型汇总"),
         LedgerView::SumByWorkType},
    };
    // Loads the module first when it is not there yet. When it cannot be loaded the item does
    // nothing more; the session has then told the reason, once.
    const auto openLedgerView = [this](LedgerView view) {
        if (GuiModuleSession* extension = session_.RequireExtension()) extension->OpenLedgerView(view);
    };
    // The view is copied into each item's handler, since the table is a local that is gone by the
    // time an item is chosen.
    for (const auto& sum : sums) {
        QAction* item =
            ledger->addAction(tr(sum.text), this, [openLedgerView, view = sum.view] { openLedgerView(view); });
        item->setObjectName(QString::fromLatin1(sum.name));
        item->setStatusTip(tr(sum.tip));
    }
    QAction* statement =
        ledger->addAction(tr("结算单(&S)…"), this, [openLedgerView] { openLedgerView(LedgerView::Statement); });
    statement->setObjectName(QStringLiteral("menuStatement"));
    statement->setStatusTip(tr("为台账中选中记录的客户（或筛选的客户）生成结算单 PDF"));
    QAction* overview =
        ledger->addAction(tr("总览地图(&O)…"), this, [openLedgerView] { openLedgerView(LedgerView::OverviewMap); });
    overview->setObjectName(QStringLiteral("menuOverviewMap"));
    overview->setStatusTip(tr("在一张地图上显示台账当前筛选的全部地块，按客户、收款或作业类型着色"));

    QMenu* tools = bar->addMenu(tr("工具(&T)"));
    // The session's constructor puts this action into the context menu, so the settings are
    // reachable before the module is loaded.
    tools->addAction(SharedItem(QStringLiteral("openSettings"), tr("修改程序的设置")));
    checkArea_ = tools->addAction(tr("检查面积(&C)"), this, &MainWindow::CheckSelectedRecord);
    checkArea_->setObjectName(QStringLiteral("menuCheckArea"));
    checkArea_->setStatusTip(tr("在 WGS84 椭球面上重新量算选中记录的面积和周长"));
    tools->addSeparator();
    // The toolbar's own item comes in CreateToolBar.
    tools->setObjectName(QStringLiteral("toolsMenu"));

    QMenu* help = bar->addMenu(tr("帮助(&H)"));
    QAction* guide = help->addAction(tr("使用说明(&U)"), this, &MainWindow::ShowHelp);
    guide->setObjectName(QStringLiteral("menuHelp"));
    guide->setShortcut(QKeySequence::HelpContents);
    guide->setStatusTip(tr("显示程序的使用说明"));
    // The program's own About box; the dialog area's context menu keeps its box.
    QAction* about = help->addAction(tr("关于(&A)…"), this, [this] {
        // The module is asked for because it knows the archive and the library versions. Without
        // it the box still opens, with those texts empty.
        const GuiModuleSession* extension = session_.RequireExtension();
        ProgramAbout box(windowTitle(), extension ? extension->AboutFacts() : GuiModuleSession::Facts{}, this);
        box.exec();
    });
    about->setObjectName(QStringLiteral("menuAbout"));
    about->setStatusTip(tr("程序的版本和版权"));

    // States are brought up to date as a menu opens, without waiting for a scheduled update.
    for (QMenu* menu : {file, records, ledger, tools, help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateItems);
}

void MainWindow::CreateToolBar() {
    toolBar_ = addToolBar(tr("工具栏"));
    toolBar_->setObjectName(QStringLiteral("mainToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(24, 24));
    // The same action as in the file menu, so its shortcut, state and icon are shared.
    toolBar_->addAction(Item(QStringLiteral("menuRead")));

    // A toolbar button of a shared item: its own icon (the context menu stays
    // without), the item's text and state, and the item's action (bound in
    // BindToolProxy, the module's items once they come).
    const auto proxy = [this](const QString& name, const QString& text, const QIcon& icon) {
        auto* button = new QAction(icon, text, this);
        // The prefix keeps the names apart: Item(name) must find the shared item and not the
        // toolbar button that stands for it.
        button->setObjectName(QStringLiteral("tool_") + name);
        // Disabled until BindToolProxy connects it, as a click would have no effect before.
        button->setEnabled(false);
        toolProxies_.insert(name, button);
        toolBar_->addAction(button);
        return button;
    };

    exportMenu_ = new QMenu(this);
    for (const char* name : {"menuExportText", "menuExportBitmap", "menuExportGpx", "menuExportDxf"})
        exportMenu_->addAction(Item(QString::fromLatin1(name)));
    // The module's exports are appended below this line by AddModuleItems.
    exportMenu_->addSeparator();
    connect(exportMenu_, &QMenu::aboutToShow, this, &MainWindow::UpdateItems);
    auto* exportButton = new QToolButton(toolBar_);
    exportButton->setObjectName(QStringLiteral("tool_export"));
    exportButton->setText(tr("导出"));
    exportButton->setIcon(ToolIcon("document-export", "export"));
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own; a click opens the menu at once.
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(exportMenu_);
    exportButton->setStatusTip(tr("导出选中的记录或整个列表"));
    toolBar_->addWidget(exportButton);

    proxy(QStringLiteral("saveReport"), tr("报告"), ToolIcon("x-office-document", "report"));
    proxy(QStringLiteral("ledgerAction"), tr("台账"), ToolIcon("x-office-spreadsheet", "ledger"));
    proxy(QStringLiteral("openSettings"), tr("设置"), ToolIcon("preferences-system", "settings"));
    // Taken out of toolProxies_ as it is bound now. AddModuleItems binds what is left in the map,
    // and a proxy bound twice would trigger its item twice.
    BindToolProxy(toolProxies_.take(QStringLiteral("openSettings")), Item(QStringLiteral("openSettings")));

    QAction* shown = toolBar_->toggleViewAction();
    shown->setText(tr("显示工具栏(&B)"));
    shown->setObjectName(QStringLiteral("menuShowToolBar"));
    shown->setStatusTip(tr("显示或隐藏工具栏"));
    // Kept as the user sets it (the start's restoring writes nothing).
    connect(shown, &QAction::triggered, this, [this](bool on) {
        WindowStateSettings()->setValue(kToolBarKey, on);
        // The toolbar's room goes to the form, or comes from it.
        FitToScreen(screen()->availableGeometry());
    });
    // Found by the object name that CreateMenus gives the tools menu.
    if (QMenu* tools = menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu"))) tools->addAction(shown);
}

void MainWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    // The frame takes the dialog area's fixed size: nothing to drag.
    bar->setSizeGripEnabled(false);
    instrumentLabel_ = new QLabel(this);
    archiveLabel_ = new QLabel(this);
    readOutLabel_ = new QLabel(tr("尚未读取"), this);
    jobLabel_ = new QLabel(this);
    jobBar_ = new QProgressBar(this);
    jobBar_->setMaximumWidth(160);
    jobBar_->setTextVisible(false);
    for (QLabel* label : {instrumentLabel_, archiveLabel_, readOutLabel_}) {
        label->setContentsMargins(4, 0, 12, 0);
        bar->addWidget(label);
    }
    // Permanent widgets stay in sight while a status tip or a message covers the labels on the
    // left, so a running job remains visible.
    bar->addPermanentWidget(jobLabel_);
    bar->addPermanentWidget(jobBar_);
    jobLabel_->hide();
    jobBar_->hide();
    instrumentLabel_->setText(tr("仪器：正在检查…"));
    connect(&session_.browsing(), &BrowsingController::mapProblem, bar,
            [bar](const QString& text) { bar->showMessage(text, 15000); });

    // The archive's word comes with the module (GuiModuleSession::ConnectFrame).
    archiveLabel_->setText(tr("档案：正在打开…"));

    connect(&probe_, &BackgroundJob::finished, this, [this] {
        SetInstrumentState(*probe_.result());
        emit instrumentProbed(*probe_.result());
    });
    ReadOutController& readOut = session_.readOut();
    connect(&readOut, &ReadOutController::readOutRunning, this, &MainWindow::SetReadOutRunning);
    connect(&readOut, &ReadOutController::recordsDecoded, this, [this](const RecordCounts& c) {
        readOutLabel_->setText(tr("上次读取 %1：面 %2、线 %3、点 %4")
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")))
                                   .arg(c.areas)
                                   .arg(c.lines)
                                   .arg(c.points));
    });

    connect(&JobEventsOfProgram(), &JobEvents::started, this, [this](BackgroundJob* job) {
        jobLabel_->setText(job->title());
        // A range of 0 to 0 shows a busy bar, until the first progress report brings a total.
        jobBar_->setRange(0, 0);
        jobLabel_->show();
        jobBar_->show();
        // jobBar_ is the receiver so that the handler of ended can cut this one link by naming it,
        // and leave the job's other connections alone. Without the cut, a job run again would be
        // connected twice.
        connect(job, &BackgroundJob::progressChanged, jobBar_, [this](int done, int total) {
            jobBar_->setRange(0, total);
            jobBar_->setValue(done);
        });
    });
    connect(&JobEventsOfProgram(), &JobEvents::ended, this, [this](BackgroundJob* job) {
        disconnect(job, nullptr, jobBar_, nullptr);
        jobLabel_->hide();
        jobBar_->hide();
    });
}

// Picks the largest form that fits the screen, then sizes and places the frame round it. It runs
// at the start and again when the user shows or hides the toolbar, since that changes the height
// left for the form.
void MainWindow::FitToScreen(const QRect& available) {
    DialogArea& window = session_.window();
    // The title bar and borders the window manager adds: known once the
    // window is shown with them, else what common desktops take.
    const QRect frame = frameGeometry(), inner = geometry();
    const bool framed = isVisible() && frame.height() > inner.height();
    const QSize decoration = framed ? frame.size() - inner.size() : QSize(8, 36);
    // Size hints are used because the bars have no final height before the window has been laid
    // out.
    int barsHeight = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    if (!toolBar_->isHidden()) barsHeight += toolBar_->sizeHint().height();
    // What is left for the form: on 1366 x 768 with the assumed 8 x 36 of decoration and bars 80
    // high, 1358 x 652.
    const QSize room = available.size() - decoration - QSize(0, barsHeight);
    qreal points = 9;
    // Goes down from 9 in quarter points (8.75, 8.5 and so on) to the first size that fits in both
    // directions. At kSmallestDialogPoints it stops without a further check, and the scroll area
    // takes over if the form is still too large.
    while (points > kSmallestDialogPoints) {
        const QSize form = DialogArea::ReferenceSizeAt(points);
        if (form.width() <= room.width() && form.height() <= room.height()) break;
        points -= 0.25;
    }
    dialogPoints_ = points;
    window.SetDialogPointSize(points);
    // The frame around the form at its size, within the screen.
    const QSize most = available.size() - decoration;
    QSize wanted(window.ReferenceSize().width(), window.ReferenceSize().height() + barsHeight);
    // A form made smaller for the screen's height leaves room beside it: the map takes it.
    if (points < 9) wanted.setWidth(most.width());
    // Where and how large the user had the window last time stays (restoring
    // has kept it on the screen).
    if (std::exchange(keepRestoredSize_, false) || isMaximized()) return;
    // The restored size is spared just once: the exchange above clears the flag, so a later call,
    // as when the toolbar is hidden, does resize a window that is not maximized.
    const QSize fitted = wanted.boundedTo(most);
    resize(fitted);
    // Kept on the screen, the title bar included.
    QRect placed(geometry().topLeft(), fitted);
    // The room for the window's inside. Half the decoration's width counts as the border at the
    // left, right and bottom, and the rest of its height as the title bar: 8 x 36 gives 4 at three
    // sides and 32 at the top.
    const QRect within = available.adjusted(decoration.width() / 2, decoration.height() - decoration.width() / 2,
                                            -decoration.width() / 2, -decoration.width() / 2);
    if (!within.contains(placed)) {
        // The fitted size is never larger than this room, so moving the left and top edges in
        // afterwards cannot push the right and bottom ones out again.
        placed.moveRight(std::min(placed.right(), within.right()));
        placed.moveBottom(std::min(placed.bottom(), within.bottom()));
        placed.moveLeft(std::max(placed.left(), within.left()));
        placed.moveTop(std::max(placed.top(), within.top()));
        // move() takes the corner of the outer frame while placed is the inside, so the offset
        // between the two is taken off.
        move(placed.topLeft() - (geometry().topLeft() - pos()));
    }
}

// The search goes through children at every depth, which is how it finds shared items such as
// openSettings, whose parent is the dialog area.
QAction* MainWindow::Item(const QString& objectName) const { return findChild<QAction*>(objectName); }

QString MainWindow::InstrumentText() const { return instrumentLabel_->text(); }
QString MainWindow::ArchiveText() const { return archiveLabel_->text(); }
QString MainWindow::ReadOutText() const { return readOutLabel_->text(); }

void MainWindow::ProbeInstrument() {
    // A request made during a probe is dropped; the running one's answer will set the label.
    if (probe_.IsRunning()) return;
    probe_.Start();
}

void MainWindow::SetInstrumentState(InstrumentState state) {
    QString text, tip;
    switch (state) {
    case InstrumentState::Missing:
        text = tr("仪器：未连接");
        tip = tr("用 USB 线连接采集仪，在采集仪上进入数据导出模式，再读取。");
        break;
    case InstrumentState::Connected:
        text = tr("仪器：已连接");
        tip = tr("可以读取采集仪数据（F5）。");
        break;
    case InstrumentState::Simulated:
        text = tr("仪器：模拟仪器");
        tip = tr("读取的是模拟仪器的记录，不是真实的采集仪。");
        break;
    case InstrumentState::NoPermission:
        text = tr("仪器：无权限");
        tip = tr("采集仪已插上，但没有读写权限：安装程序的 udev 规则后重新插入采集仪（见使用说明）。");
        break;
    }
    instrumentLabel_->setText(text);
    instrumentLabel_->setToolTip(tip);
    // As a status tip the advice also appears in the status bar when the mouse is over the label.
    instrumentLabel_->setStatusTip(tip);
}

void MainWindow::SetArchiveText(const QString& text, const QString& tip) {
    archiveLabel_->setText(text);
    archiveLabel_->setToolTip(tip);
}

void MainWindow::SetReadOutRunning(bool running) {
    // The wait dialog holds the window meanwhile; the bars say so too.
    menuBar()->setEnabled(!running);
    toolBar_->setEnabled(!running);
    if (running) {
        readOutLabel_->setText(tr("正在读取…"));
    } else {
        // The instrument may have been plugged in or pulled out since the last probe, so it is
        // asked again after each read-out.
        ProbeInstrument();
        ScheduleUpdate();
    }
}

void MainWindow::AskRecordFolder() {
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("打开记录文件夹"), state->value(kRecordFolderKey).toString());
    // Empty when the user cancelled; the remembered folder then stays as it was.
    if (folder.isEmpty()) return;
    state->setValue(kRecordFolderKey, folder);
    OpenRecordFolder(folder);
}

bool MainWindow::OpenRecordFolder(const QString& folder) {
    const auto hasRecords = [](const QString& dir) {
        return !QDir(dir).entryList({QStringLiteral("[ALP]*.tmp")}, QDir::Files).isEmpty();
    };
    // Both a working folder and its tmp folder can be chosen: the records are looked for in
    // folder/tmp first, then in folder itself.
    QString source = folder + QStringLiteral("/tmp");
    if (!hasRecords(source)) source = folder;
    if (!hasRecords(source)) {
        ShowMessage(tr("%1 中没有记录文件（A*.tmp、L*.tmp、P*.tmp）。").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The window deletes its working folder's record files when it ends and
    // a read-out writes over them: it works on a copy.
    auto copy = std::make_unique<QTemporaryDir>();
    const QString tmp = copy->path() + QStringLiteral("/tmp");
    if (!copy->isValid() || !QDir().mkpath(tmp)) {
        ShowMessage(tr("无法打开 %1。").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QStringList files =
        QDir(source).entryList({QStringLiteral("[ALP]*.tmp"), QStringLiteral("*.poi")}, QDir::Files);
    for (const QString& name : files) QFile::copy(source + QLatin1Char('/') + name, tmp + QLatin1Char('/') + name);
    SetWorkingFolderOverride(copy->path());
    // Replacing openedFolder_ deletes the copy of a folder opened earlier. The working folder must
    // already point to the new one by then.
    openedFolder_ = std::move(copy);

    // Counted in the copy, which is what the window reads from here on.
    const RecordCounts counts = CountRecordFiles(tmp);
    BrowsingController& browsing = session_.browsing();
    // What belongs to the former records is dropped before the new counts are set and a list is
    // filled, so that nothing on show refers to files of the other folder.
    browsing.ClearShownRecord();
    browsing.SetDecodedRecords({});
    browsing.SetSelection(kAreaRecord, QString(), QString());
    browsing.SetCounts(counts);
    session_.window().recordList()->DeleteAllItems();
    SetReadOutStates(session_.window());
    // Opens on the first kind that has files: with 0 areas, 3 lines and 5 points, the lines.
    // Points are also the choice when no kind was counted.
    const RecordKind kind = counts.areas > 0 ? kAreaRecord : counts.lines > 0 ? kLineRecord : kPointRecord;
    browsing.FillRecordList(kind);
    readOutLabel_->setText(tr("记录文件夹 %1：面 %2、线 %3、点 %4")
                               .arg(QDir::toNativeSeparators(folder))
                               .arg(counts.areas)
                               .arg(counts.lines)
                               .arg(counts.points));
    ScheduleUpdate();
    return true;
}

bool MainWindow::ReadStoreFile(const QString& path) {
    QString error;
    // Comes first, so that a file that is refused leaves the working folder and the records on
    // show untouched.
    if (!UseInstrument({true, path}, &error)) {
        ShowMessage(error);
        return false;
    }
    ProbeInstrument();
    // A read-out goes to the program's own working folder again.
    if (openedFolder_) {
        // The folder is switched back before the copy is deleted, so the working folder at no time
        // names one that is gone.
        SetWorkingFolderOverride(defaultWorkingFolder_);
        openedFolder_.reset();
    }
    // Goes through the button so that the module is asked for before the reading starts, as with a
    // click. The result true says that the file was taken, not how the read-out ended.
    session_.window().Button(ReadButton)->click();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        const QFileInfo info(url.toLocalFile());
        // Unless the event is accepted here, Qt sends no drop. Folders are taken, and files whose
        // suffix is store in upper or lower case.
        if (url.isLocalFile() &&
            (info.isDir() || info.suffix().compare(QStringLiteral("store"), Qt::CaseInsensitive) == 0)) {
            event->acceptProposedAction();
            return;
        }
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
    // Copied out now and captured by value, as the event and its data are gone when the timer
    // fires.
    const QString path = urls.constFirst().toLocalFile();
    event->acceptProposedAction();
    // The read-out's dialogs must not run inside the drop.
    QTimer::singleShot(0, this, [this, path] {
        if (QFileInfo(path).isDir())
            OpenRecordFolder(path);
        else
            ReadStoreFile(path);
    });
}

void MainWindow::CheckSelectedRecord() {
    if (GuiModuleSession* extension = session_.RequireExtension()) extension->CheckSelectedRecord();
}

void MainWindow::AddModuleItems() {
    // Both the constructor and MainSession::Extend can lead here. A second run would bind the
    // toolbar's proxies again, and one click would then trigger an item twice.
    if (moduleItemsAdded_) return;
    moduleItemsAdded_ = true;
    // A separator's parent is the menu that made it, so the menu need not be kept as a member.
    QMenu* file = qobject_cast<QMenu*>(gisItemsAt_->parent());
    // The context menu's GIS items and its submenu for the whole list.
    for (QAction* action : session_.window().menuActions()) {
        if (action->menu()) {
            action->setStatusTip(tr("把列表中的全部记录导出为一个 GIS 文件"));
            // Each item goes directly before the same separator, so the items keep the order they
            // have in the context menu. The export button's menu gets the same actions.
            file->insertAction(gisItemsAt_, action);
            exportMenu_->addAction(action);
        } else if (action->objectName().startsWith(QStringLiteral("export"))) {
            action->setStatusTip(tr("把选中的记录导出为 GIS 文件"));
            file->insertAction(gisItemsAt_, action);
            exportMenu_->addAction(action);
        }
    }
    for (const auto& [name, tip] : {std::pair{"saveReport", QT_TR_NOOP("把选中记录的测量报告保存为 PDF")},
                                    std::pair{"printReport", QT_TR_NOOP("预览并打印选中记录的测量报告")}})
        if (QAction* item = SharedItem(QString::fromLatin1(name), tr(tip))) file->insertAction(reportItemsAt_, item);
    if (QAction* item = SharedItem(QStringLiteral("ledgerAction"), tr("打开作业档案的台账")))
        qobject_cast<QMenu*>(ledgerItemsAt_->parent())->insertAction(ledgerItemsAt_, item);
    // Comes after the SharedItem calls above, because binding copies the status tip that they set.
    for (auto it = toolProxies_.cbegin(); it != toolProxies_.cend(); ++it)
        if (QAction* shared = Item(it.key())) BindToolProxy(it.value(), shared);
    if (GuiModuleSession* extension = session_.extension()) extension->ConnectFrame(*this);
    ScheduleUpdate();
}

// Makes a toolbar button follow a shared item. The enabled state is tracked through changed, but
// the status tip is copied just once and has to be set before. The link runs one way: the button
// triggers the item and never alters it.
void MainWindow::BindToolProxy(QAction* button, QAction* shared) {
    button->setStatusTip(shared->statusTip());
    button->setEnabled(shared->isEnabled());
    connect(button, &QAction::triggered, shared, &QAction::trigger);
    connect(shared, &QAction::changed, button, [button, shared] { button->setEnabled(shared->isEnabled()); });
}

void MainWindow::ShowHelp() {
    // Made on first use and kept, so a guide closed and opened again is still at the same place.
    // Raising and activating bring it forward when it is open behind another window.
    if (!help_) help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::SaveState() {
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    state->setValue(kGeometryKey, saveGeometry());
    // isHidden tells whether the toolbar itself was hidden; isVisible would also be false when
    // just the window around it is not on show.
    state->setValue(kToolBarKey, !toolBar_->isHidden());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the dialog area as it always did.
    if (!session_.window().IsClosing()) session_.window().reject();
    SaveState();
    event->accept();
}

}  // namespace quenth
