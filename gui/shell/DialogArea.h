#pragma once
// The main window: its controls, laid out from the control table,
// and nothing else.  The jobs behind the controls (read-out, browsing,
// exports, waypoints) are controllers of their own (gui/MainSession.h).
#include "gui/shell/ControlId.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class QAction;
class QProgressBar;
class QPushButton;

namespace quenth {

class MapView;
class OutlineView;
class RecordListView;

class DialogArea : public QDialog {
    Q_OBJECT
public:
    explicit DialogArea(QWidget* parent = nullptr);
    ~DialogArea() override;

    // The control with this ID (nullptr for ControlId::None).
    QWidget* Control(ControlId id) const;
    template <class T>
    T* ControlAs(ControlId id) const {
        return qobject_cast<T*>(Control(id));
    }
    QPushButton* Button(ControlId id) const;
    // Group box number (GroupId) of a control, -1 when it lies in none.
    static int GroupOf(ControlId id);

    // Control helpers in the manner of the handlers: one control at a time.
    void EnableControl(ControlId id, bool enable);
    void ShowControl(ControlId id, bool show);
    void SetControlText(ControlId id, const QString& text);
    QString ControlText(ControlId id) const;

    RecordListView* recordList() const { return recordList_; }
    OutlineView* outlineView() const { return outlineView_; }
    // The map area: the map view, or its placeholder until the map module
    // has come (gui/GuiModule.h).
    QWidget* mapArea() const { return mapArea_; }
    // The map view, null while the placeholder stands; defined beside the
    // map view, in the map module.
    MapView* mapView() const;
    // Puts view in the map area's place (geometry, name, stacking, tab order)
    // and deletes the placeholder.
    void PlaceMapView(QWidget* view);
    QProgressBar* progressBar() const { return progressBar_; }

    // The size the control table gives the window in the current dialog
    // font; the window never gets smaller than this.
    QSize ReferenceSize() const;
    // The same in the dialog font at this point size.
    static QSize ReferenceSizeAt(qreal points);
    // The dialog font at this point size (9 at the reference size): every
    // control and group box is laid out again from the control table in the
    // dialog units of that font, so a smaller screen gets the same form,
    // smaller as a whole.
    void SetDialogPointSize(qreal points);
    // The map area's heading (the group box around the map).
    void SetMapHeading(const QString& text);
    QString MapHeading() const;

    // The window's About item: the About box, modally.
    void ShowAbout();

    // Where an item of the context menu goes: the groups follow the About
    // item in this order, with a line between them.
    enum class MenuGroup { Ledger, Export, Report, Settings };
    // An item of the context menu; its shortcut works anywhere in the
    // window.  The window takes it over.
    void AddMenuAction(QAction* action, MenuGroup group);
    // The items in menu order.
    QList<QAction*> menuActions() const;

    // True once the window has been ended (退出, Escape, close box, a failed
    // read-out); the handler that ended it still runs to its end.
    bool IsClosing() const { return closing_; }

signals:
    // The context menu is about to show: its items can be brought up to date.
    void contextMenuShowing();

protected:
    void done(int result) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    // The bar's range, the list's columns and the controls' start-up states.
    void SetUpControls();
    // Every control and group box where the control table puts it in the
    // current dialog units; beyond the reference size the map and its group
    // box take the extra room (their top-left corner stays) and the line
    // under the map moves down with the map's bottom.
    void LayOutControls();
    // The record list's columns in their shares of the list's width.
    void SizeListColumns();
    static QSize ReferenceSizeOf(const QFont& dialogFont);

    QIcon icon_;
    RecordListView* recordList_ = nullptr;
    OutlineView* outlineView_ = nullptr;
    QWidget* mapArea_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    bool closing_ = false;
    QList<QPair<MenuGroup, QAction*>> menuActions_;
};

// The program icon, drawn once.
QIcon ProgramIcon();

}  // namespace quenth
