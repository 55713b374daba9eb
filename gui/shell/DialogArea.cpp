#include "gui/shell/DialogArea.h"

#include "gui/browsing/OutlineView.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/ControlStates.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/GuiModule.h"
#include "records/ImageLayout.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <optional>

namespace quenth {
namespace {

QString ControlObjectName(ControlId id) {
    const ControlSpec* spec = FindMainControl(id);
    return spec ? QString::fromLatin1(spec->name) : QString();
}

// The map area until the map module has come: white, as the map view is
// before its page, with a word on what is coming.
class MapPlaceholder : public QWidget {
public:
    explicit MapPlaceholder(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(128, 128, 128));
        p.drawText(rect(), Qt::AlignCenter, QCoreApplication::translate("quenth::DialogArea", "地图加载中…"));
    }
};

}  // namespace

DialogArea::DialogArea(QWidget* parent) : QDialog(parent) {
    icon_ = ProgramIcon();
    CreateControls();
    setWindowIcon(icon_);
    SetUpControls();
    Control(ControlId::ReadButton)->setFocus();
}

DialogArea::~DialogArea() = default;

void DialogArea::CreateControls() {
    const DialogSpec spec = MainDialogSpec();
    setFont(DialogFont());
    const DialogBaseUnits u = BaseUnitsOf(font());
    setMinimumSize(u.X(spec.w), u.Y(spec.h));
    setWindowTitle(ShownCaption(spec.caption));
    // Popup with caption, system menu, sizing border and minimise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(u.X(spec.w), u.Y(spec.h));

    for (const ControlSpec& g : MainGroupBoxes()) {
        auto* box = new QGroupBox(ShownCaption(g.caption), this);
        box->setObjectName(QStringLiteral("group_%1").arg(g.group));
        box->lower();
    }

    for (const ControlSpec& c : MainControls()) {
        const QString caption = ShownCaption(c.caption);
        QWidget* w = nullptr;
        switch (c.kind) {
        case ControlKind::DefaultPushButton:
        case ControlKind::PushButton: {
            auto* b = new QPushButton(caption, this);
            // Enter presses the push button that has the focus; the default
            // button only when none has it.
            b->setAutoDefault(true);
            b->setDefault(c.kind == ControlKind::DefaultPushButton);
            // The key a caption shows, "面记录(A)", is its Alt shortcut (the caption keeps its text).
            static const QRegularExpression shown(QStringLiteral("\\(([A-Z])\\)$"));
            if (const QRegularExpressionMatch m = shown.match(caption); m.hasMatch())
                b->setShortcut(QKeySequence(QStringLiteral("Alt+") + m.captured(1)));
            w = b;
            break;
        }
        case ControlKind::ProgressBar:
            progressBar_ = new QProgressBar(this);
            progressBar_->setTextVisible(false);
            w = progressBar_;
            break;
        case ControlKind::ListView:
            recordList_ = new RecordListView(this);
            w = recordList_;
            break;
        case ControlKind::OwnerDrawStatic:
            outlineView_ = new OutlineView(this);
            w = outlineView_;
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
            e->setReadOnly(c.kind == ControlKind::ValueField);
            e->setAlignment(Qt::AlignLeft);
            e->setTextMargins(0, 0, 0, 0);
            w = e;
            break;
        }
        case ControlKind::WebBrowser:
            if (GuiModule* extensions = InstalledGuiModule())
                w = extensions->MakeMapView(*this);
            else
                w = new MapPlaceholder(this);
            mapArea_ = w;
            break;
        case ControlKind::GroupBox: break;
        }
        if (!w) continue;
        w->setProperty("ctrlId", ToInt(c.id));
        w->setProperty("groupId", c.group);
        w->setObjectName(QString::fromLatin1(c.name));
        w->setVisible(c.visible);
        w->setEnabled(c.enabled);
        w->raise();
    }
    LayOutControls();
    setFocusPolicy(Qt::NoFocus);
}

QSize DialogArea::ReferenceSize() const { return ReferenceSizeOf(font()); }

QSize DialogArea::ReferenceSizeAt(qreal points) {
    QFont dialogFont = DialogFont();
    dialogFont.setPointSizeF(points);
    return ReferenceSizeOf(dialogFont);
}

QSize DialogArea::ReferenceSizeOf(const QFont& dialogFont) {
    const DialogSpec spec = MainDialogSpec();
    const DialogBaseUnits u = BaseUnitsOf(dialogFont);
    return {u.X(spec.w), u.Y(spec.h)};
}

void DialogArea::SetDialogPointSize(qreal points) {
    QFont dialogFont = DialogFont();
    dialogFont.setPointSizeF(points);
    if (dialogFont == font()) return;
    setFont(dialogFont);
    const QSize reference = ReferenceSize();
    setMinimumSize(reference);
    resize(reference);
    LayOutControls();
    SizeListColumns();
}

void DialogArea::LayOutControls() {
    const DialogBaseUnits u = BaseUnitsOf(font());
    const QSize reference = ReferenceSize();
    const int wider = std::max(0, width() - reference.width());
    const int taller = std::max(0, height() - reference.height());
    const auto place = [&](QWidget* w, const ControlSpec& c) {
        QRect r = u.Rect(c.x, c.y, c.w, c.h);
        if (c.group == kGroupMap) {
            r.setSize(r.size() + QSize(wider, taller));
        } else if (c.group == kNoGroup) {
            r.translate(0, taller);
        }
        w->setGeometry(r);
    };
    for (const ControlSpec& g : MainGroupBoxes())
        if (QWidget* box = findChild<QWidget*>(QStringLiteral("group_%1").arg(g.group), Qt::FindDirectChildrenOnly))
            place(box, g);
    for (const ControlSpec& c : MainControls())
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly)) place(w, c);
}

void DialogArea::SizeListColumns() {
    if (recordList_->columnCount() != 3) return;
    const int w = recordList_->ClientWidth();
    // Rows and columns in the list's own (smaller) font.
    recordList_->verticalHeader()->setDefaultSectionSize(recordList_->fontMetrics().height() + 2);
    QHeaderView* header = recordList_->horizontalHeader();
    header->setMinimumSectionSize(std::min(header->minimumSectionSize(), w / 5));
    recordList_->setColumnWidth(0, w / 5);
    recordList_->setColumnWidth(1, 3 * w / 5);
    recordList_->setColumnWidth(2, w / 5);
}

void DialogArea::SetMapHeading(const QString& text) {
    if (auto* box = findChild<QGroupBox*>(QStringLiteral("group_%1").arg(kGroupMap), Qt::FindDirectChildrenOnly))
        box->setTitle(text);
}

QString DialogArea::MapHeading() const {
    const auto* box = findChild<QGroupBox*>(QStringLiteral("group_%1").arg(kGroupMap), Qt::FindDirectChildrenOnly);
    return box ? box->title() : QString();
}

void DialogArea::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayOutControls();
}

void DialogArea::SetUpControls() {
    progressBar_->setRange(0, kImageBlocks);
    progressBar_->setValue(0);

    SetStartUpStates(*this);

    const int w = recordList_->ClientWidth();
    recordList_->InsertColumn(0, tr("序号"), Qt::AlignLeft, w / 5);
    recordList_->InsertColumn(1, tr("时间"), Qt::AlignHCenter, 3 * w / 5);
    recordList_->InsertColumn(2, tr("类型"), Qt::AlignLeft, w / 5);
}

QWidget* DialogArea::Control(ControlId id) const {
    const QString name = ControlObjectName(id);
    if (name.isEmpty()) return nullptr;
    return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void DialogArea::PlaceMapView(QWidget* view) {
    QWidget* placeholder = mapArea_;
    if (!placeholder || placeholder == view) return;
    view->setParent(this);
    for (const char* name : {"ctrlId", "groupId"}) view->setProperty(name, placeholder->property(name));
    view->setObjectName(placeholder->objectName());
    view->setGeometry(placeholder->geometry());
    view->setEnabled(placeholder->isEnabled());
    view->setAcceptDrops(placeholder->acceptDrops());
    view->stackUnder(placeholder);
    // In the tab order after the last control before it that takes focus.
    QWidget* before = placeholder->previousInFocusChain();
    while (before != this && before->focusPolicy() == Qt::NoFocus) before = before->previousInFocusChain();
    if (before != this) QWidget::setTabOrder(before, view);
    view->setVisible(placeholder->isVisibleTo(this));
    mapArea_ = view;
    delete placeholder;
}

QPushButton* DialogArea::Button(ControlId id) const { return ControlAs<QPushButton>(id); }

int DialogArea::GroupOf(ControlId id) {
    const ControlSpec* spec = FindMainControl(id);
    return spec ? spec->group : kNoGroup;
}

void DialogArea::EnableControl(ControlId id, bool enable) {
    if (QWidget* w = Control(id)) w->setEnabled(enable);
}

void DialogArea::ShowControl(ControlId id, bool show) {
    if (QWidget* w = Control(id)) w->setVisible(show);
}

void DialogArea::SetControlText(ControlId id, const QString& text) {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(text);
}

QString DialogArea::ControlText(ControlId id) const {
    QWidget* w = Control(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    return {};
}

void DialogArea::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void DialogArea::contextMenuEvent(QContextMenuEvent* event) {
    // Window managers give Qt no system menu to extend, so the About item
    // lives in the window's own context menu.
    QMenu menu(this);
    QAction* about = menu.addAction(tr("关于 Quenth_Proj(&A)..."));
    connect(about, &QAction::triggered, this, &DialogArea::ShowAbout);
    emit contextMenuShowing();
    std::optional<MenuGroup> group;
    for (const auto& [itsGroup, action] : menuActions_) {
        if (group != itsGroup) menu.addSeparator();
        group = itsGroup;
        menu.addAction(action);
    }
    menu.exec(event->globalPos());
}

void DialogArea::AddMenuAction(QAction* action, MenuGroup group) {
    action->setParent(this);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    // After the last item of its group.
    auto at = std::find_if(menuActions_.begin(), menuActions_.end(),
                           [group](const auto& item) { return item.first > group; });
    menuActions_.insert(at, {group, action});
}

QList<QAction*> DialogArea::menuActions() const {
    QList<QAction*> actions;
    for (const auto& item : menuActions_) actions << item.second;
    return actions;
}

void DialogArea::done(int result) {
    // The modal run ends once the current handler has returned; the clean-up
    // belongs to the window's destruction, after that.
    closing_ = true;
    QDialog::done(result);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(102, 139, 139));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // A field outline with its corner points.
        const QPolygonF field({{0.2 * size, 0.75 * size},
                               {0.35 * size, 0.2 * size},
                               {0.8 * size, 0.3 * size},
                               {0.75 * size, 0.8 * size}});
        p.setPen(QPen(Qt::red, std::max(1.0, size / 12.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(field);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        for (const QPointF& corner : field) p.drawEllipse(corner, size / 14.0 + 0.5, size / 14.0 + 0.5);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quenth
