/*
 * Builds the main window from the control tables, routes its signals to handlers and cleans up
 * when it is destroyed. The constructor does the whole set-up through OnInitDialog: widgets first,
 * then their connections, the starting states, the list columns and the map page. After that, code
 * reaches a control by its number, which is turned into an object name and looked up among the
 * window's children. Reading progress comes through a shared counter that a one-second timer
 * copies to the bar.
 */
#include "app/Quenth_ProjDlg.h"

#include "app/AboutDlg.h"
#include "app/ControlTable.h"
#include "app/DialogUnits.h"
#include "app/GraphFrame.h"
#include "app/ListView.h"
#include "app/WorkingFolder.h"
#include "map/Explorer1.h"
#include "map/WebPage.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

namespace quenth {
namespace {

constexpr unsigned kAboutCommand = 16;  // the About item of the system menu
// A tag handed to OnTimer, not the id Qt gives the running timer.
constexpr int kTimer2 = 2;
constexpr int kTimer2IntervalMs = 1000;

// Creation and lookup both take the name from here, so they cannot drift apart: 1001 becomes
// "ctrl_1001".
QString ControlObjectName(int id) { return QStringLiteral("ctrl_%1").arg(id); }

}  // namespace

CQuenth_ProjDlg::CQuenth_ProjDlg(QWidget* parent) : QDialog(parent) {
    // Has to precede OnInitDialog, which sets this icon on the window.
    icon = ProgramIcon();
    // The timer is only prepared here; it ticks after StartTimer2.
    timer2_.setInterval(kTimer2IntervalMs);
    connect(&timer2_, &QTimer::timeout, this, [this] { OnTimer(kTimer2); });
    OnInitDialog();
}

// The child widgets still exist at this point, as the base class deletes them after this body.
CQuenth_ProjDlg::~CQuenth_ProjDlg() { OnDestroy(); }

// ---------------------------------------------------------------------------
// Controls

void CQuenth_ProjDlg::CreateControls() {
    const DialogSpec spec = MainDialogSpec();
    setFont(DialogFont());
    // The units are measured from the window's font, so the font has to be set first; a change of
    // font scales the whole layout.
    const DialogBaseUnits u = BaseUnitsOf(font());
    setWindowTitle(QString::fromUtf8(spec.caption));
    // Popup with caption, system menu, sizing border and minimise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(u.X(spec.w), u.Y(spec.h));

    // The boxes are siblings of the controls, not their parents. Control coordinates therefore
    // count from the window, and hiding or disabling a box leaves its controls alone.
    for (const ControlSpec& g : MainGroupBoxes()) {
        auto* box = new QGroupBox(QString::fromUtf8(g.caption), this);
        box->setObjectName(QStringLiteral("group_%1").arg(g.group));
        box->setGeometry(u.Rect(g.x, g.y, g.w, g.h));
        box->lower();
    }

    // Numbers the rows without an id, giving the two bottom-line labels the names static_0 and
    // static_1. Control cannot find these.
    int unnamed = 0;
    for (const ControlSpec& c : MainControls()) {
        const QString caption = QString::fromUtf8(c.caption);
        QWidget* w = nullptr;
        switch (c.kind) {
            case ControlKind::DefaultPushButton:
            case ControlKind::PushButton: {
                auto* b = new QPushButton(caption, this);
                // Enter presses the push button that has the focus; 1001 only
                // when none has it.
                b->setAutoDefault(true);
                b->setDefault(c.kind == ControlKind::DefaultPushButton);
                w = b;
                break;
            }
            case ControlKind::ProgressBar: {
                auto* p = new QProgressBar(this);
                p->setTextVisible(false);
                // Kept as a member, like the list, graph and browser below. OnInitDialog uses the
                // bar, list and browser without a null test, so the table has to keep a row for
                // each of them.
                progressBar = p;
                w = p;
                break;
            }
            case ControlKind::ListView:
                recordList = new CListView(this);
                w = recordList;
                break;
            case ControlKind::OwnerDrawStatic:
                graphFrame = new GraphFrame(this, this);
                w = graphFrame;
                break;
            case ControlKind::Label: {
                auto* l = new QLabel(caption, this);
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = l;
                break;
            }
            case ControlKind::ValueField:
            case ControlKind::EditBox: {
                auto* e = new QLineEdit(this);
                // The two kinds differ only here: a value field shows results, an edit box such as
                // 1006 takes typing.
                e->setReadOnly(c.kind == ControlKind::ValueField);
                e->setAlignment(Qt::AlignLeft);
                e->setTextMargins(0, 0, 0, 0);
                w = e;
                break;
            }
            case ControlKind::WebBrowser:
                browser = new CExplorer1(this);
                w = browser;
                break;
            case ControlKind::GroupBox:
                break;
        }
        // A group box row would leave w null; boxes come from their own table.
        if (!w) continue;
        w->setProperty("ctrlId", c.id);
        w->setProperty("groupId", c.group);
        w->setObjectName(c.id == kNoId ? QStringLiteral("static_%1").arg(unnamed++) : ControlObjectName(c.id));
        w->setGeometry(u.Rect(c.x, c.y, c.w, c.h));
        // Before the window is shown this only marks the widget: a visible one appears together
        // with the window, a hidden one stays hidden.
        w->setVisible(c.visible);
        w->setEnabled(c.enabled);
        w->raise();
    }

    // Every control of the tables starts as the table says; step 6 and 7 of the
    // initialisation below then set the same states one control at a time.
    setFocusPolicy(Qt::NoFocus);
}

// Gives null for an unknown id. Only direct children are searched, so a control moved into another
// parent would no longer be found.
QWidget* CQuenth_ProjDlg::Control(int id) const {
    if (id == kNoId) return nullptr;
    return findChild<QWidget*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
}

// Answers from the table, not the widget. An unknown id gives kNoGroup, the same answer as for an
// ungrouped control such as 1006.
int CQuenth_ProjDlg::GroupOf(int id) {
    const ControlSpec* spec = FindMainControl(id);
    return spec ? spec->group : kNoGroup;
}

// An id without a widget is passed over silently, here and in ShowControl.
void CQuenth_ProjDlg::EnableControl(int id, bool enable) {
    if (QWidget* w = Control(id)) w->setEnabled(enable);
}

void CQuenth_ProjDlg::ShowControl(int id, bool show) {
    if (QWidget* w = Control(id)) w->setVisible(show);
}

void CQuenth_ProjDlg::SetControlText(int id, const QString& text) {
    QWidget* w = Control(id);
    // A cast of null gives null, so an unknown id falls through all three tests and nothing
    // happens, as it does for kinds without text such as the progress bar.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(text);
}

QString CQuenth_ProjDlg::ControlText(int id) const {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    // An unknown id and an empty field both give an empty string, so callers cannot tell them
    // apart.
    return {};
}

// True copies fields 1006 and 1007 into the members, false copies the members into the fields. The
// text is carried over as it stands.
void CQuenth_ProjDlg::UpdateData(bool saveAndValidate) {
    if (saveAndValidate) {
        mapLatitude = ControlText(1006);
        mapLongitude = ControlText(1007);
    } else {
        SetControlText(1006, mapLatitude);
        SetControlText(1007, mapLongitude);
    }
}

// ---------------------------------------------------------------------------
// Initialisation

bool CQuenth_ProjDlg::OnInitDialog() {
    // Comes first, since everything below reaches widgets by pointer or id.
    CreateControls();
    UpdateData(false);
    RouteNotifications();

    setWindowIcon(icon);
    // The window starts on area records, and the field sets hidden and shown below have to match
    // this kind.
    currentKind = kAreaRecord;
    imageBase = formatData.Image();

    progressBar->setRange(0, kProgressMax);
    progressBar->setValue(0);
    readProgress = 0;

    for (int id : {1061, 1018, 1056, 1057, 1065, 1062}) EnableControl(id, false);
    ShowControl(1062, false);
    for (int id : {1022, 1021, 1020, 1054, 1055}) EnableControl(id, false);

    // The point and line fields go before the area fields come up, because both sets occupy the
    // same place in the value box.
    for (int id : {1040, 1039, 1063, 1041, 1043, 1042, 1064, 1044, 1046, 1045, 1047, 1037, 1036, 1038})
        ShowControl(id, false);
    for (int id : {1023, 1010, 1024, 1025, 1011, 1026, 1027, 1012, 1028, 1029, 1013, 1030, 1031, 1014, 1032,
                   1015, 1033, 1058, 1059, 1060, 1034, 1016, 1035, 1048, 1053, 1051, 1049, 1052, 1050})
        ShowControl(id, true);

    InitRecordList();
    InitMap();

    drawOutline = 1;
    mapCallFailed = 0;
    // Since Enter presses the focused button, it starts a read when the window opens. The result
    // is not tested for null, so row 1001 has to stay in the table.
    Control(1001)->setFocus();
    return true;
}

void CQuenth_ProjDlg::InitRecordList() {
    // Read after CreateControls has given the list its size. The division rounds down, so the
    // columns never exceed the width: 203 pixels give 40, 121 and 40, leaving 2 unused.
    const int w = recordList->ClientWidth();
    recordList->InsertColumn(0, QStringLiteral("序号"), Qt::AlignLeft, w / 5);
    recordList->InsertColumn(1, QStringLiteral("时间"), Qt::AlignHCenter, 3 * w / 5);
    recordList->InsertColumn(2, QStringLiteral("类型"), Qt::AlignLeft, w / 5);
}

void CQuenth_ProjDlg::InitMap() {
    // Held as text, the form in which UpdateData exchanges the position with fields 1006 and 1007.
    mapLatitude = QStringLiteral("39.915");
    mapLongitude = QStringLiteral("116.404");
    mapZoom = QStringLiteral("11");
    WriteMapPage();
    // RuvoMap_Init runs once the engine reports the page loaded, so the
    // window never waits on the map host.  Its result is ignored, so it is
    // sent without waiting (a waiting call cannot be answered from here).
    connect(browser, &QWebEngineView::loadFinished, this, [this] {
        // The bridge lives only for this one call. The connection is single-shot, so a later page
        // load does not send the call again from here.
        CWebPage bridge;
        bridge.AttachDocument(browser->Document());
        bridge.PostScript(QStringLiteral("RuvoMap_Init"));
    }, Qt::SingleShotConnection);
}

void CQuenth_ProjDlg::RouteNotifications() {
    auto onClick = [this](int id, void (CQuenth_ProjDlg::*handler)()) {
        // The id has to belong to a push button row of the table, or there is no sender to
        // connect.
        connect(ControlAs<QPushButton>(id), &QPushButton::clicked, this, handler);
    };
    onClick(1001, &CQuenth_ProjDlg::OnReadButton);
    onClick(1002, &CQuenth_ProjDlg::OnNoAction);
    onClick(1003, &CQuenth_ProjDlg::OnNoAction);
    onClick(1018, &CQuenth_ProjDlg::ExportText);
    // The three list buttons need lambdas because they pass a record kind, while onClick takes
    // only handlers without arguments.
    connect(ControlAs<QPushButton>(1022), &QPushButton::clicked, this, [this] { FillRecordList(kAreaRecord); });
    connect(ControlAs<QPushButton>(1021), &QPushButton::clicked, this, [this] { FillRecordList(kLineRecord); });
    connect(ControlAs<QPushButton>(1020), &QPushButton::clicked, this, [this] { FillRecordList(kPointRecord); });
    onClick(1054, &CQuenth_ProjDlg::NewWaypoint);
    onClick(1055, &CQuenth_ProjDlg::DeleteWaypoint);
    onClick(1056, &CQuenth_ProjDlg::ExportBitmap);
    onClick(1057, &CQuenth_ProjDlg::ExportGpx);
    onClick(1061, &CQuenth_ProjDlg::ShowRecordDetails);
    onClick(1062, &CQuenth_ProjDlg::ExportAllPoints);
    onClick(1065, &CQuenth_ProjDlg::ExportDxf);
    // "退出" and the hidden cancel button end the modal run like Escape and the close box.
    connect(ControlAs<QPushButton>(1), &QPushButton::clicked, this, &QDialog::accept);
    // Both accept and reject go through done, so closing_ is set whichever way the window ends.
    connect(ControlAs<QPushButton>(2), &QPushButton::clicked, this, &QDialog::reject);

    connect(recordList, &CListView::itemClick, this, &CQuenth_ProjDlg::ShowSelectedRecord);
    // The lambda drops the signal's int argument, which ShowRecordDetails does not take.
    connect(recordList, &CListView::itemDoubleClick, this, [this](int) { ShowRecordDetails(); });
}

// ---------------------------------------------------------------------------
// Handlers of this window

void CQuenth_ProjDlg::OnSysCommand(unsigned command) {
    // The low four bits are masked off, as Windows uses them itself in system commands: 0x13 &
    // 0xFFF0 is 0x10, which is 16 and still opens the box.
    if ((command & 0xFFF0u) == kAboutCommand) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CQuenth_ProjDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Window managers give Qt no system menu to extend, so the About item
    // lives in the window's own context menu.
    QMenu menu(this);
    QAction* about = menu.addAction(QStringLiteral("关于 Quenth_Proj(&A)..."));
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); });
    // Returns only when the menu has closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// Starting a running timer begins its interval anew.
void CQuenth_ProjDlg::StartTimer2() { timer2_.start(); }
void CQuenth_ProjDlg::StopTimer2() { timer2_.stop(); }

void CQuenth_ProjDlg::OnTimer(int timerId) {
    if (timerId != kTimer2) return;
    // Loaded once, so the value tested is also the value shown.
    const std::int32_t progress = readProgress.load();
    // A value equal to kProgressMax is still drawn; only one above it ends the polling, and the
    // bar then keeps the last value it was given.
    if (progress > kProgressMax) StopTimer2();
    else progressBar->setValue(progress);
}

// The ticks of timer2_ do not pass through here; they arrive by its timeout signal.
void CQuenth_ProjDlg::timerEvent(QTimerEvent* event) { QDialog::timerEvent(event); }

void CQuenth_ProjDlg::done(int result) {
    // The modal run ends once the current handler has returned; the clean-up
    // belongs to the window's destruction, after that.
    closing_ = true;
    // Hides the window and ends exec(), so the flag above has to be set by then.
    QDialog::done(result);
}

void CQuenth_ProjDlg::OnDestroy() {
    // Makes a second call harmless: the clean-up runs once per window.
    if (destroyed_) return;
    destroyed_ = true;
    StopTimer2();
    CleanTempFiles(WorkingFolder());
}

}  // namespace quenth
