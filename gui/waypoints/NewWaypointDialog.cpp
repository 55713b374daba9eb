/*
 * Builds a fixed-size form for a longitude and a latitude and hands the input over through public
 * members. The constructor lays out all controls in dialog units through small lambdas, which also
 * tag each widget with its number and object name; Control later finds widgets by that name.
 * Pressing the create button runs accept, which copies and parses both fields before the dialog
 * closes. No range check happens here.
 */
#include "gui/waypoints/NewWaypointDialog.h"

#include "gui/shell/DialogUnits.h"
#include "records/Record.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenth {
namespace {

// The constructor and Control both go through this mapping, so each name must stay unique among
// the dialog's children.
QString ObjectName(NewWaypointControl id) {
    switch (id) {
    case NewWaypointControl::CreateButton: return QStringLiteral("createButton");
    case NewWaypointControl::GiveUpButton: return QStringLiteral("giveUpButton");
    case NewWaypointControl::LongitudeEdit: return QStringLiteral("longitudeEdit");
    case NewWaypointControl::LatitudeEdit: return QStringLiteral("latitudeEdit");
    case NewWaypointControl::LongitudeLabel: return QStringLiteral("longitudeLabel");
    case NewWaypointControl::LatitudeLabel: return QStringLiteral("latitudeLabel");
    case NewWaypointControl::LongitudeUnit: return QStringLiteral("longitudeUnit");
    case NewWaypointControl::LatitudeUnit: return QStringLiteral("latitudeUnit");
    case NewWaypointControl::LongitudeExample: return QStringLiteral("longitudeExample");
    case NewWaypointControl::LatitudeExample: return QStringLiteral("latitudeExample");
    }
    return {};
}

}  // namespace

NewWaypointDialog::NewWaypointDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("新建航点"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    // The units are taken from the dialog's font, so setFont has to come first; otherwise every
    // size and position below would be computed for another font.
    const DialogBaseUnits u = BaseUnitsOf(font());
    setFixedSize(u.X(217), u.Y(119));

    // Takes position and size in dialog units, not pixels. Every control passes through here; one
    // that did not would lack the name that Control searches for.
    auto place = [&](QWidget* w, NewWaypointControl id, int x, int y, int width, int height) {
        w->setProperty("ctrlId", static_cast<int>(id));
        w->setObjectName(ObjectName(id));
        w->setGeometry(u.Rect(x, y, width, height));
    };
    auto button = [&](NewWaypointControl id, const QString& caption, int x, int y) {
        auto* b = new QPushButton(caption, this);
        // Enter presses the button that has the focus; from an edit field it
        // presses the default button.
        b->setAutoDefault(true);
        b->setFocusPolicy(Qt::StrongFocus);
        place(b, id, x, y, 50, 14);
        return b;
    };
    auto label = [&](NewWaypointControl id, const QString& caption, int x, int y, int width) {
        auto* l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setFocusPolicy(Qt::NoFocus);
        place(l, id, x, y, width, 8);
    };
    auto edit = [&](NewWaypointControl id, int x, int y) {
        auto* e = new QLineEdit(this);  // bordered, scrolls horizontally
        e->setTextMargins(0, 0, 0, 0);
        place(e, id, x, y, 53, 14);
        return e;
    };

    // Template order, which is also the tab order.
    QPushButton* ok = button(NewWaypointControl::CreateButton, tr("新建"), 98, 98);
    // Makes Enter in either edit field create the waypoint rather than give up.
    ok->setDefault(true);
    QPushButton* cancel = button(NewWaypointControl::GiveUpButton, tr("放弃"), 160, 98);
    label(NewWaypointControl::LongitudeLabel, tr("输入经度:"), 52, 29, 31);
    label(NewWaypointControl::LatitudeLabel, tr("输入纬度:"), 51, 60, 31);
    label(NewWaypointControl::LongitudeUnit, tr("度"), 146, 30, 8);
    label(NewWaypointControl::LatitudeUnit, tr("度"), 146, 59, 8);
    longitudeEdit = edit(NewWaypointControl::LongitudeEdit, 88, 26);
    latitudeEdit = edit(NewWaypointControl::LatitudeEdit, 88, 56);
    label(NewWaypointControl::LongitudeExample, tr("例如:     113.980986"), 65, 41, 82);
    label(NewWaypointControl::LatitudeExample, tr("例如:     22.540691"), 65, 71, 90);

    setTabOrder(ok, cancel);
    setTabOrder(cancel, longitudeEdit);
    setTabOrder(longitudeEdit, latitudeEdit);
    setTabOrder(latitudeEdit, ok);

    connect(ok, &QPushButton::clicked, this, &NewWaypointDialog::accept);
    // Giving up, like Escape or the close button, bypasses accept, so the texts stay empty and the
    // numbers stay 0 in a fresh dialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first tab stop has the focus when the dialog opens.
    ok->setFocus();
}

NewWaypointDialog::~NewWaypointDialog() = default;

QWidget* NewWaypointDialog::Control(NewWaypointControl id) const {
    // Searching direct children is enough because the controls are all created with the dialog as
    // their parent; moving one into a nested container would make it unfindable.
    return findChild<QWidget*>(ObjectName(id), Qt::FindDirectChildrenOnly);
}

void NewWaypointDialog::accept() {
    // The members are filled before the base class closes the dialog, so they are ready when exec
    // returns Accepted.
    longitudeText = longitudeEdit->text();
    latitudeText = latitudeEdit->text();
    newLongitude = TextToDouble(longitudeText);
    newLatitude = TextToDouble(latitudeText);
    QDialog::accept();
}

}  // namespace quenth
