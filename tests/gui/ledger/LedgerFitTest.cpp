// The ledger on the screens users have: at 1280×720, 1280×800 and 1366×768
// the window, every button, filter and the search box are on screen and
// none covers another; a narrow table hides its least needed columns first,
// a wide one shows every column of the default; a column the user showed or
// hid stays so, in this window and the next.  The dialogs the ledger opens
// fit the screen too.  Run on a 1366×768 screen (the window's own fit) and
// fitted to the other sizes.
#include "gui/ledger/CustomerDialog.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/ledger/PaymentListDialog.h"
#include "support/FieldArchive.h"
#include "support/RecordingPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quenth {
namespace {

const QStringList kDefaultColumns{"时间",        "类型", "面积(亩)", "客户", "地块名称", "地点", "作业类型",
                                  "单价(元/亩)", "应收", "已收",     "未收", "备注",     "重叠"};
// What a narrow table gives up, the first to go first.
const QStringList kDropped{"重叠", "备注", "地点", "作业类型", "单价(元/亩)"};
// What a narrow table never gives up.
const QStringList kKeptColumns{"时间", "类型", "面积(亩)", "客户", "地块名称", "应收", "已收", "未收"};

class LedgerFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The ledger keeps its column layout with the window's state: this test's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        ASSERT_EQ(test::WriteFieldArchive(Location(), dir_.path() + "/work",
                                          {{40000000, 116000000, 2000, "张三", "东地", "收割", 3000},
                                           {40100000, 116100000, 3000, "李四", "西地", "旋耕", 2000}})
                      .size(),
                  2u);
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", oldConfig_); }
    QString Location() const { return dir_.path() + "/archive.gpkg"; }
    std::unique_ptr<LedgerWindow> Open() {
        auto ledger = std::make_unique<LedgerWindow>(Location());
        ledger->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ledger.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ledger->busy(); }, 30000));
        return ledger;
    }
    // The window at this width (the table follows once laid out).
    static void Resize(LedgerWindow& ledger, int width) {
        ledger.resize(width, ledger.height());
        QApplication::processEvents();
    }
    // The columns shown, in order, as one text.
    static QString Shown(const LedgerWindow& ledger) {
        QStringList shown;
        const QStringList titles = LedgerColumnTitles();
        for (int i = 0; i < titles.size(); ++i)
            if (!ledger.table()->horizontalHeader()->isSectionHidden(i)) shown << titles[i];
        return shown.join(',');
    }
    // The default columns but those.
    static QString Without(const QStringList& hidden) {
        QStringList shown = kDefaultColumns;
        for (const QString& title : hidden) shown.removeAll(title);
        return shown.join(',');
    }
    static void SetShown(LedgerWindow& ledger, const QString& title, bool shown) {
        ledger.table()->horizontalHeader()->setSectionHidden(int(LedgerColumnTitles().indexOf(title)), !shown);
    }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    test::RecordingPrompts prompts_;
};

// Every control of the window inside it, the window inside the screen with
// the title bar's room, no two controls overlapping, and the columns left
// fitting the table without scrolling sideways.
TEST_F(LedgerFitTest, EveryControlIsOnScreenAtTheLaptopSizes) {
    // The screen this runs on: the window fits it as it opens.
    const QSize laptop = QApplication::primaryScreen()->availableGeometry().size();
    ASSERT_EQ(laptop, QSize(1366, 768)) << "run on the 1366×768 screen of tests/gui/settings/laptop-screen.json";
    std::unique_ptr<LedgerWindow> ledger = Open();
    for (const QSize screen : {laptop, QSize(1280, 800), QSize(1280, 720)}) {
        SCOPED_TRACE(testing::Message() << screen.width() << "x" << screen.height());
        if (screen != laptop) ledger->FitToScreen(QRect(QPoint(0, 0), screen));
        QApplication::processEvents();
        const QRect frame = ledger->frameGeometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(frame)) << frame.width() << "x" << frame.height();
        EXPECT_GE(ledger->minimumSizeHint().width(), 0);
        EXPECT_LT(ledger->minimumSizeHint().width(), 1000);

        std::vector<QWidget*> controls;
        for (QWidget* w : ledger->findChildren<QWidget*>())
            if (w->isVisible() && w->parentWidget() == ledger.get() &&
                (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w) ||
                 qobject_cast<QLineEdit*>(w)))
                controls.push_back(w);
        ASSERT_GE(controls.size(), size_t(13 + 4 + 4 + 2 + 1));
        const auto* search = ledger->findChild<QLineEdit*>();
        ASSERT_NE(search, nullptr);
        EXPECT_TRUE(search->isVisible());
        EXPECT_GE(search->width(), search->minimumWidth());
        for (size_t i = 0; i < controls.size(); ++i) {
            const QWidget* w = controls[i];
            const QString name = qobject_cast<const QAbstractButton*>(w)
                                     ? qobject_cast<const QAbstractButton*>(w)->text()
                                     : QString::fromLatin1(w->metaObject()->className());
            EXPECT_TRUE(ledger->rect().contains(w->geometry())) << name.toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name.toStdString();
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(w->geometry().intersects(controls[j]->geometry()))
                    << name.toStdString() << " covers a " << controls[j]->metaObject()->className();
        }
        // The table and its scroll bar whole, the columns left without scrolling sideways.
        QTableView* table = ledger->table();
        EXPECT_TRUE(ledger->rect().contains(QRect(table->mapTo(ledger.get(), QPoint(0, 0)), table->size())));
        EXPECT_GE(table->height(), 200);
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << Shown(*ledger).toStdString();
        for (const QString& kept : kKeptColumns)
            EXPECT_TRUE(Shown(*ledger).split(',').contains(kept)) << kept.toStdString();
    }
}

// Narrow: the overlaps and the note go first and the billing stays; wide:
// every column of the default.  A column the user showed, or hid, is left
// so at any width, and so is it in the next window.
TEST_F(LedgerFitTest, ANarrowTableHidesByPriorityAndKeepsTheUsersChoice) {
    std::unique_ptr<LedgerWindow> ledger = Open();
    ledger->FitToScreen(QRect(0, 0, 1920, 1080));
    QApplication::processEvents();
    EXPECT_EQ(Shown(*ledger).toStdString(), Without({}).toStdString());

    // Narrower and narrower: the columns go in their order, never another
    // one, and those left fit without scrolling sideways until only the
    // kept ones are left.
    qsizetype gone = 0;
    for (int width = 1400; width >= 700; width -= 50) {
        SCOPED_TRACE(width);
        Resize(*ledger, width);
        while (gone < kDropped.size() && Shown(*ledger) != Without(kDropped.mid(0, gone))) ++gone;
        EXPECT_EQ(Shown(*ledger).toStdString(), Without(kDropped.mid(0, gone)).toStdString());
        if (gone < kDropped.size()) {
            EXPECT_EQ(ledger->table()->horizontalScrollBar()->maximum(), 0);
        }
        if (width <= 1000) {
            EXPECT_GE(gone, 2);
        }
    }
    EXPECT_EQ(gone, kDropped.size());
    Resize(*ledger, 1800);
    EXPECT_EQ(Shown(*ledger).toStdString(), Without({}).toStdString());

    // The user shows the area in square metres (hidden at first) and hides
    // the place, wide as the window is; narrow, shows the note again.
    SetShown(*ledger, "面积(平方米)", true);
    SetShown(*ledger, "地点", false);
    Resize(*ledger, 800);
    EXPECT_FALSE(Shown(*ledger).split(',').contains("备注"));
    SetShown(*ledger, "备注", true);
    for (const int width : {800, 1800, 700}) {
        SCOPED_TRACE(width);
        Resize(*ledger, width);
        const QStringList shown = Shown(*ledger).split(',');
        EXPECT_TRUE(shown.contains("备注") && shown.contains("面积(平方米)")) << shown.join(',').toStdString();
        EXPECT_FALSE(shown.contains("地点"));
        for (const QString& kept : kKeptColumns) EXPECT_TRUE(shown.contains(kept)) << kept.toStdString();
    }
    EXPECT_FALSE(Shown(*ledger).split(',').contains("重叠"));
    ledger->close();
    ledger.reset();

    // The next window: the choices stand, at 800 as at 1920.
    std::unique_ptr<LedgerWindow> again = Open();
    for (const int width : {800, 1900}) {
        SCOPED_TRACE(width);
        Resize(*again, width);
        const QStringList shown = Shown(*again).split(',');
        EXPECT_TRUE(shown.contains("备注") && shown.contains("面积(平方米)")) << shown.join(',').toStdString();
        EXPECT_FALSE(shown.contains("地点"));
        EXPECT_EQ(shown.contains("重叠"), width > 1000);
    }
}

// The print previews of the report and of the statement, and the customers'
// and payments' dialogs, within the 1366×768 screen with their buttons.
TEST_F(LedgerFitTest, TheDialogsOfTheLedgerFitTheScreen) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    std::unique_ptr<LedgerWindow> ledger = Open();
    const auto fits = [&screen](QWidget* dialog, const char* what) {
        ASSERT_NE(dialog, nullptr) << what;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog)) << what;
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
            << what << " " << dialog->width() << "x" << dialog->height();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            if (!b->isVisible()) continue;
            EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << what << " " << b->text().toStdString();
        }
    };
    // The previews are modal: looked at once shown, then closed.
    const auto previewFits = [&](const char* what, const std::function<void()>& start) {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible()) return;
            poll.stop();
            fits(preview, what);
            seen = true;
            preview->reject();
        });
        poll.start(50);
        start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen && !ledger->busy(); }, 30000)) << what;
    };
    ledger->table()->selectionModel()->select(ledger->model()->index(0, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    previewFits("报告", [&] { ledger->ReportSelected(true); });
    previewFits("结算单", [&] { ledger->StatementsOfSelected(true); });
    QWidget* dialogs[] = {ledger->OpenCustomers(), ledger->OpenPayments(), ledger->PaySelected()};
    for (QWidget* dialog : dialogs) {
        fits(dialog, dialog ? dialog->windowTitle().toUtf8().constData() : "dialog");
        if (dialog) dialog->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace quenth
