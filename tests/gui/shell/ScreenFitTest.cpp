// The main window on the screens users have: the whole form on screen at
// 1366×768, 1280×800 and 1280×720 (toolbar hidden), laid out as the control
// table has it, only smaller; on a larger screen the map takes the room.
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/MainWindow.h"
#include "support/DialogAreaFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace quenth {
namespace {

class ScreenFitTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(state_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, state_.path());
        DialogAreaFixture::SetUp();
    }
    MainWindow& frame() { return session_->frame(); }
    // The frame fitted to a screen of this size and shown.
    void FitTo(const QSize& screen, bool toolBar) {
        frame().toolBar()->setVisible(toolBar);
        frame().FitToScreen(QRect(QPoint(0, 0), screen));
        frame().move(0, 0);
        frame().show();
        QApplication::processEvents();
    }
    QRect InFrame(const QWidget* w) const { return QRect(w->mapTo(&session_->frame(), QPoint(0, 0)), w->size()); }
    // Every control and group box of the table that is shown, with the rectangle
    // the table gives it in base units u.
    std::vector<std::pair<const QWidget*, QRect>> ShownControls(const DialogBaseUnits& u) {
        std::vector<std::pair<const QWidget*, QRect>> shown;
        for (const auto& table : {MainGroupBoxes(), MainControls()})
            for (const ControlSpec& c : table) {
                const QString name = c.kind == ControlKind::GroupBox ? QStringLiteral("group_%1").arg(c.group)
                                                                     : QString::fromLatin1(c.name);
                const auto* w = window().findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
                EXPECT_NE(w, nullptr) << name.toStdString();
                if (w && w->isVisible()) shown.emplace_back(w, u.Rect(c.x, c.y, c.w, c.h));
            }
        return shown;
    }

    QTemporaryDir state_;
};

// Each screen: the frame, its bars and every shown control inside it (with
// the title bar's room above it), none scrolled away, each where the table
// puts it in the smaller dialog units (the map wider), so no two overlap
// that do not in the table; the text no smaller than the smallest readable
// size.
TEST_F(ScreenFitTest, EveryControlIsOnScreenAtTheCommonLaptopSizes) {
    const struct {
        QSize screen;
        bool toolBar;
    } screens[] = {{{1366, 768}, true}, {{1280, 800}, true}, {{1280, 720}, false}};
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.screen.width() << "x" << s.screen.height());
        NewSession();
        FitTo(s.screen, s.toolBar);
        const int titleBar = 36;
        EXPECT_LE(frame().width(), s.screen.width());
        EXPECT_LE(frame().height() + titleBar, s.screen.height());
        EXPECT_GE(frame().DialogPointSize(), MainWindow::kSmallestDialogPoints);
        EXPECT_LT(frame().DialogPointSize(), 9);
        const QRect inside = frame().rect();
        EXPECT_TRUE(inside.contains(InFrame(frame().statusBar()))) << InFrame(frame().statusBar()).bottom();
        EXPECT_TRUE(inside.contains(InFrame(frame().menuBar())));
        const auto* scroll = frame().findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        const QRect visible = InFrame(scroll->viewport());

        const DialogBaseUnits u = BaseUnitsOf(window().font());
        EXPECT_EQ(window().height(), window().ReferenceSize().height());
        EXPECT_GE(window().width(), window().ReferenceSize().width());
        const auto shown = ShownControls(u);
        ASSERT_GT(shown.size(), 40u);
        for (const auto& [w, placed] : shown) {
            SCOPED_TRACE(w->objectName().toStdString());
            // The map and its group box take the room beside the smaller form.
            const bool map = w->objectName() == "map" || w->objectName() == QStringLiteral("group_%1").arg(kGroupMap);
            if (map) {
                EXPECT_EQ(w->geometry().topLeft(), placed.topLeft());
                EXPECT_EQ(w->height(), placed.height());
                EXPECT_GE(w->width(), placed.width());
            } else {
                EXPECT_EQ(w->geometry(), placed);
            }
            EXPECT_TRUE(visible.contains(InFrame(w))) << InFrame(w).x() << "," << InFrame(w).y();
        }
        // Overlaps only where the table has them at the reference size.
        const DialogBaseUnits reference = BaseUnitsOf(DialogFont());
        const auto referenceShown = ShownControls(reference);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const bool groupAndMember =
                    qobject_cast<const QGroupBox*>(shown[i].first) || qobject_cast<const QGroupBox*>(shown[j].first);
                if (groupAndMember) continue;
                if (shown[i].first->geometry().intersects(shown[j].first->geometry())) {
                    EXPECT_TRUE(referenceShown[i].second.intersects(referenceShown[j].second))
                        << shown[i].first->objectName().toStdString() << " over "
                        << shown[j].first->objectName().toStdString();
                }
            }
    }
}

// On a large screen the window as the user maximises it: the map and its
// group box grow from where they are, the rest stays where the table puts it.
TEST_F(ScreenFitTest, TheMapTakesTheRoomOfALargeScreen) {
    FitTo({1920, 1080}, true);
    EXPECT_EQ(frame().DialogPointSize(), 9);
    const QRect mapBefore = window().Control(ControlId::Map)->geometry();
    const QRect listBefore = window().Control(ControlId::RecordList)->geometry();
    const QRect totalBefore = window().Control(ControlId::TotalPriceField)->geometry();
    frame().resize(1920, 1080 - 36);
    QApplication::processEvents();
    const QRect map = window().Control(ControlId::Map)->geometry();
    EXPECT_EQ(map.topLeft(), mapBefore.topLeft());
    EXPECT_GT(map.width(), mapBefore.width() + 500);
    EXPECT_GT(map.height(), mapBefore.height() + 100);
    const auto* box = window().findChild<QGroupBox*>(QStringLiteral("group_%1").arg(kGroupMap));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->geometry().contains(map));
    EXPECT_LE(InFrame(box).right(), frame().width());
    EXPECT_EQ(window().Control(ControlId::RecordList)->geometry(), listBefore);
    EXPECT_EQ(window().Control(ControlId::TotalPriceField)->geometry(), totalBefore);
    // The line under the map stays under it.
    EXPECT_GE(window().Control(ControlId::CancelButton)->geometry().top(), map.bottom());
}

// Hiding the toolbar gives its room to the form; a screen too small even
// for the smallest readable form scrolls rather than cutting anything off.
TEST_F(ScreenFitTest, TheToolbarsRoomAndTheSmallestScreens) {
    FitTo({1280, 720}, true);
    const qreal withToolBar = frame().DialogPointSize();
    FitTo({1280, 720}, false);
    EXPECT_GT(frame().DialogPointSize(), withToolBar);

    FitTo({800, 480}, false);
    EXPECT_EQ(frame().DialogPointSize(), MainWindow::kSmallestDialogPoints);
    EXPECT_LE(frame().width(), 800);
    EXPECT_TRUE(frame().rect().contains(InFrame(frame().statusBar())));
    const auto* scroll = frame().findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace quenth
