// Dialog 103: its controls as laid out, the tab order and first focus, what
// OK takes from the fields, and the program's prompts running it.
#include "gui/shell/DialogUnits.h"
#include "gui/shell/QtPrompts.h"
#include "gui/waypoints/NewWaypointDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// The table below is in dialog units, not pixels. BaseUnitsOf measures the font the dialog uses,
// and X, Y and Rect scale by that, so the expected numbers stay the same whatever font the machine
// gives. Window size and control positions must go through the same units or the comparison would
// depend on the screen.
TEST(AddPoiDialog, ControlsSitAsTheTemplateSays) {
    NewWaypointDialog dlg;
    const DialogBaseUnits u = BaseUnitsOf(DialogFont());
    EXPECT_EQ(dlg.windowTitle(), "新建航点");
    EXPECT_EQ(dlg.size(), QSize(u.X(217), u.Y(119)));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);

    // The caption doubles as the kind of control: nullptr asks for an empty QLineEdit, other rows
    // must be a push button or a label with exactly that text. A row that is not a button must be
    // a label, and labels must refuse focus.
    struct Spec {
        NewWaypointControl id;
        const char* caption;  // nullptr: an edit box
        int x, y, w, h;
    } const specs[] = {
        {NewWaypointControl::CreateButton, "新建", 98, 98, 50, 14},
        {NewWaypointControl::GiveUpButton, "放弃", 160, 98, 50, 14},
        {NewWaypointControl::LongitudeLabel, "输入经度:", 52, 29, 31, 8},
        {NewWaypointControl::LatitudeLabel, "输入纬度:", 51, 60, 31, 8},
        {NewWaypointControl::LongitudeUnit, "度", 146, 30, 8, 8},
        {NewWaypointControl::LatitudeUnit, "度", 146, 59, 8, 8},
        {NewWaypointControl::LongitudeEdit, nullptr, 88, 26, 53, 14},
        {NewWaypointControl::LatitudeEdit, nullptr, 88, 56, 53, 14},
        {NewWaypointControl::LongitudeExample, "例如:     113.980986", 65, 41, 82, 8},
        {NewWaypointControl::LatitudeExample, "例如:     22.540691", 65, 71, 90, 8},
    };
    for (const Spec& s : specs) {
        QWidget* w = dlg.Control(s.id);
        // Fatal on purpose, because the lines after it use w without another check.
        ASSERT_NE(w, nullptr) << static_cast<int>(s.id);
        EXPECT_EQ(w->geometry(), u.Rect(s.x, s.y, s.w, s.h)) << static_cast<int>(s.id);
        if (!s.caption) {
            ASSERT_NE(qobject_cast<QLineEdit*>(w), nullptr) << static_cast<int>(s.id);
            EXPECT_TRUE(qobject_cast<QLineEdit*>(w)->text().isEmpty());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(s.caption));
        } else {
            ASSERT_NE(qobject_cast<QLabel*>(w), nullptr) << static_cast<int>(s.id);
            EXPECT_EQ(qobject_cast<QLabel*>(w)->text(), QString::fromUtf8(s.caption));
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << static_cast<int>(s.id);
        }
    }
    // The public pointers must be the very widgets Control finds: the tests below type through the
    // pointers but click through Control.
    EXPECT_EQ(dlg.longitudeEdit, dlg.Control(NewWaypointControl::LongitudeEdit));
    EXPECT_EQ(dlg.latitudeEdit, dlg.Control(NewWaypointControl::LatitudeEdit));
    // Return in an edit box presses the default button, which the test of parsed texts relies on.
    EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.Control(NewWaypointControl::CreateButton))->isDefault());
    EXPECT_FALSE(qobject_cast<QPushButton*>(dlg.Control(NewWaypointControl::GiveUpButton))->isDefault());
}

TEST(AddPoiDialog, FocusStartsOnNewAndTabFollowsTheTemplate) {
    NewWaypointDialog dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Without an active window QApplication::focusWidget() is null, and the key clicks below are
    // sent to whatever it returns, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Control(NewWaypointControl::CreateButton));
    QList<int> order;
    // Four presses go once round the tab chain. A widget without a ctrlId property would give 0,
    // so a stray stop shows up in the list.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->property("ctrlId").toInt();
    }
    EXPECT_EQ(order, (QList<int>{2, 1037, 1038, 1}));
}

TEST(AddPoiDialog, OkTakesBothTextsAndParsesThem) {
    NewWaypointDialog dlg;
    dlg.show();
    // Leading blanks and trailing letters are chosen to show the split: the texts come back
    // exactly as typed, while the numbers skip the blanks and stop at the first character that
    // does not fit, so 22.5abc gives 22.5.
    dlg.longitudeEdit->setText("  113.980986");
    dlg.latitudeEdit->setText("22.5abc");
    QTest::mouseClick(dlg.Control(NewWaypointControl::CreateButton), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.longitudeText, "  113.980986");
    EXPECT_EQ(dlg.latitudeText, "22.5abc");
    EXPECT_DOUBLE_EQ(dlg.newLongitude, 113.980986);
    EXPECT_DOUBLE_EQ(dlg.newLatitude, 22.5);

    // Nothing is rejected by the dialog itself: text that is no number is 0.
    NewWaypointDialog other;
    other.show();
    // The longitude stays empty, so both an empty text and a text of letters are covered.
    other.latitudeEdit->setText("abc");
    QTest::keyClick(other.latitudeEdit, Qt::Key_Return);  // Enter presses the default button
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_EQ(other.newLongitude, 0.0);
    EXPECT_EQ(other.newLatitude, 0.0);
}

// Runs QtPrompts::AskWaypoint while act works on the dialog it shows.
std::optional<WaypointInput> Ask(const std::function<void(NewWaypointDialog&)>& act) {
    // Tells a dialog that was cancelled from one that never appeared, since both would leave the
    // answer empty.
    bool seen = false;
    // Queued before AskWaypoint because that call blocks until the dialog closes; the timer fires
    // inside its modal loop. So act must close the dialog itself, or the test would hang.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<NewWaypointDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        act(*dlg);
    });
    QWidget owner;
    QtPrompts prompts(&owner);
    const std::optional<WaypointInput> answer = prompts.AskWaypoint();
    EXPECT_TRUE(seen);
    return answer;
}

TEST(AddPoiDialog, PromptsReturnTheTextsOnOkAndNothingOnCancel) {
    const auto ok = Ask([](NewWaypointDialog& d) {
        EXPECT_NE(d.parentWidget(), nullptr);  // owned by the main window
        d.longitudeEdit->setText("113.980986");
        d.latitudeEdit->setText("22.540691");
        QTest::mouseClick(d.Control(NewWaypointControl::CreateButton), Qt::LeftButton);
    });
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->longitudeText, "113.980986");
    EXPECT_EQ(ok->latitudeText, "22.540691");

    // A longitude is typed first, so the empty answer shows that text entered before giving up is
    // dropped. Escape and closing the window below must count as giving up too.
    EXPECT_FALSE(Ask([](NewWaypointDialog& d) {
                     d.longitudeEdit->setText("1");
                     QTest::mouseClick(d.Control(NewWaypointControl::GiveUpButton), Qt::LeftButton);
                 }).has_value());
    EXPECT_FALSE(Ask([](NewWaypointDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }).has_value());
    EXPECT_FALSE(Ask([](NewWaypointDialog& d) { d.close(); }).has_value());
}

}  // namespace
}  // namespace quenth
