// The main tasks walked with the keyboard alone, on the simulated instrument:
// reading it, showing a record, every export of the main window, and in the
// ledger an edit, a payment and a statement.  Only key events reach the
// windows; files are chosen through the tests' prompts.
#include "archive/LedgerColumns.h"
#include "archive/ParcelArchive.h"
#include "core/Settings.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/shell/MainWindow.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/DialogAreaFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace quenth {
namespace {

// The browser engine's hidden windows can take the activation from ours on the
// offscreen platform; a user's keys go to the window in front.
bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// A key where the keyboard is: the focus widget of the active window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

// Tab until target has the focus (at most a window's worth of controls).
bool TabTo(QWidget* target) {
    for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i) {
        if (!QApplication::focusWidget()) return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// In the open popup menu, Down until item is highlighted, then Enter.
void ChooseInPopup(QAction* item) {
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000));
    for (int i = 0; i < 40 && menu->activeAction() != item; ++i) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), item) << item->text().toStdString();
    QTest::keyClick(menu, Qt::Key_Return);
}

// The files of folder that hold something.
QStringList FilledFiles(const QString& folder) {
    QStringList filled;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
        if (f.size() > 0) filled << f.fileName();
    return filled;
}

class KeyboardWalk : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(state_.isValid());
        // The remembered window state, the column layout and the archive are the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, state_.path());
        dataHome_ = qgetenv("XDG_DATA_HOME");
        configHome_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(state_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(state_.path() + "/config"));
        SimulatorOptions options;
        options.pacePerReport = {};
        instrument_.emplace(std::make_shared<SimulatedInstrument>(DemoStore(), options));
        Settings s = CurrentSettings();
        s.SetValue(QStringLiteral("archive/url"), Location());
        settings_.emplace(s);
        DialogAreaFixture::SetUp();
        frame().show();
        ASSERT_TRUE(Activate(&frame()));
    }
    void TearDown() override {
        DialogAreaFixture::TearDown();
        settings_.reset();
        instrument_.reset();
        qputenv("XDG_DATA_HOME", dataHome_);
        qputenv("XDG_CONFIG_HOME", configHome_);
    }
    MainWindow& frame() { return session_->frame(); }
    ArchiveController& archive() { return session_->archive(); }
    QString Location() const { return state_.path() + "/archive.gpkg"; }

    // F5, and the records in the list and in the archive.
    void ReadWithF5() {
        QSignalSpy archived(&archive(), &ArchiveController::archived);
        testing::internal::CaptureStdout();
        QTest::keyClick(&frame(), Qt::Key_F5);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(QTest::qWaitFor([&] { return List().ItemCount() > 0; }, 30000));
        ASSERT_TRUE(!archived.isEmpty() || archived.wait(30000));
        EXPECT_TRUE(archived.first().first().toBool());
    }
    // Alt+A lists the areas; Tab into the list, Down, Enter shows the first.
    void ShowFirstArea() {
        ASSERT_TRUE(Activate(&frame()));
        QTest::keyClick(&frame(), Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return browsing().currentKind() == kAreaRecord; }, 5000));
        ASSERT_TRUE(TabTo(window().recordList()));
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        QApplication::processEvents();
    }
    static void Settle(LedgerWindow* ledger) {
        ASSERT_TRUE(QTest::qWaitFor([ledger] { return !ledger->busy(); }, 30000));
    }
    static int Column(const char* title) { return LedgerColumnTitles().indexOf(QString::fromUtf8(title)); }

    QTemporaryDir state_;
    QByteArray dataHome_, configHome_;
    std::optional<ScopedSimulatedInstrument> instrument_;
    std::optional<test::ScopedSettings> settings_;
};

// F5 reads the instrument; the record list reached by Tab shows a record
// with Down and Enter.
TEST_F(KeyboardWalk, ReadOutAndARecordShown) {
    ReadWithF5();
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{"从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看"});
    EXPECT_TRUE(window().ControlText(ControlId::AreaSquareMetresField).isEmpty());
    ShowFirstArea();
    ASSERT_NE(browsing().selectedRecord(), nullptr);
    EXPECT_EQ(browsing().selectedRecord()->kind, kAreaRecord);
    EXPECT_FALSE(window().ControlText(ControlId::AreaSquareMetresField).isEmpty());
    EXPECT_FALSE(window().ControlText(ControlId::AreaMuField).isEmpty());
    EXPECT_FALSE(window().ControlText(ControlId::PerimeterField).isEmpty());
}

// Each export of the main window: its button by Tab and Space, or its item of
// 文件 by Alt+F, Down and Enter; the file asked for is written.
TEST_F(KeyboardWalk, EveryExportOfTheMainWindow) {
    ReadWithF5();
    ShowFirstArea();
    ASSERT_NE(browsing().selectedRecord(), nullptr);
    const struct {
        const char* item;  // the item of 文件
        ControlId button;  // pressed with Space instead, when not None
        const char* file;
    } exports[] = {
        {"menuExportText", ControlId::ExportTextButton, "a.txt"},
        {"menuExportBitmap", ControlId::ExportBitmapButton, "a.bmp"},
        {"menuExportGpx", ControlId::ExportGpxButton, "a.gpx"},
        {"menuExportDxf", ControlId::ExportDxfButton, "a.dxf"},
        {"menuExportText", ControlId::None, "b.txt"},
        {"menuExportGpx", ControlId::None, "b.gpx"},
        {"menuExportDxf", ControlId::None, "b.dxf"},
        {"exportKML", ControlId::None, "a.kml"},
        {"exportGeoJSON", ControlId::None, "a.geojson"},
        {"exportShapefile", ControlId::None, "a.shp"},
        {"exportGeoPackage", ControlId::None, "a.gpkg"},
        {"saveReport", ControlId::None, "a.pdf"},
    };
    int n = 0;
    for (const auto& e : exports) {
        SCOPED_TRACE(std::string(e.item) + " " + e.file);
        const QString folder = state_.path() + QStringLiteral("/out%1").arg(n++);
        ASSERT_TRUE(QDir().mkpath(folder));
        prompts_.messages.clear();
        prompts_.saveRequests.clear();
        prompts_.saveAnswers = {folder + "/" + QString::fromLatin1(e.file)};
        ASSERT_TRUE(Activate(&frame()));
        if (e.button != ControlId::None) {
            window().recordList()->setFocus();
            ASSERT_TRUE(TabTo(window().Control(e.button)));
            Press(Qt::Key_Space);
        } else {
            QAction* item = frame().Item(QString::fromLatin1(e.item));
            ASSERT_NE(item, nullptr);
            QTimer::singleShot(0, [item] { ChooseInPopup(item); });
            QTest::keyClick(&frame(), Qt::Key_F, Qt::AltModifier);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts_.saveRequests.isEmpty(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return FilledFiles(folder).contains(QString::fromLatin1(e.file)); }, 60000))
            << QDir(folder).entryList(QDir::AllEntries).join(' ').toStdString();
        EXPECT_TRUE(FilledFiles(folder).contains(QString::fromLatin1(e.file)))
            << FilledFiles(folder).join(' ').toStdString();
    }
}

// The ledger by Ctrl+L: F2 on a cell, a name typed, Enter stores it; 收款 by
// Alt+Y, an amount, Enter enters a payment; 结算单 by Alt+S, Enter on 保存
// PDF writes the statement.
TEST_F(KeyboardWalk, TheLedgerEditPaymentAndStatement) {
    ReadWithF5();
    prompts_.messages.clear();
    ASSERT_TRUE(Activate(&frame()));
    QTest::keyClick(&frame(), Qt::Key_L, Qt::ControlModifier);
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([ledger] { return ledger->isVisible(); }, 5000));
    Settle(ledger);
    ASSERT_TRUE(Activate(ledger));
    QTableView* table = ledger->table();
    ASSERT_TRUE(TabTo(table));
    ASSERT_GT(table->model()->rowCount(), 0);

    // The 客户 cell of the first row, by arrow keys.
    Press(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40 && table->currentIndex().column() != Column("客户"); ++i) Press(Qt::Key_Right);
    ASSERT_EQ(table->currentIndex().column(), Column("客户"));
    const int row = table->currentIndex().row();
    const ArchiveRow edited = ledger->ShownRows()[std::size_t(row)];
    Press(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Li Si");
    Press(Qt::Key_Return);
    ParcelArchive direct;
    ASSERT_TRUE(direct.Open(Location(), nullptr));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<Billing> b = direct.BillingOf(edited.kind, edited.key, nullptr);
            return b && b->customer == QStringLiteral("Li Si");
        },
        10000));
    Settle(ledger);
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('|').toStdString();

    // 收款 of that row's customer.
    QSignalSpy paid(ledger, &LedgerWindow::PaymentEntered);
    ASSERT_TRUE(table->selectionModel()->isRowSelected(table->currentIndex().row(), QModelIndex()));
    Press(Qt::Key_Y, Qt::AltModifier);
    PaymentDialog* pay = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pay = qobject_cast<PaymentDialog*>(QApplication::activeModalWidget())) != nullptr; }, 5000));
    ASSERT_TRUE(Activate(pay));
    ASSERT_TRUE(TabTo(pay->amountEdit()));
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pay->amountEdit(), "12.50");
    Press(Qt::Key_Return);
    ASSERT_TRUE(!paid.isEmpty() || paid.wait(30000)) << prompts_.MessageTexts().join('|').toStdString();
    ASSERT_TRUE(pay->saved());
    EXPECT_EQ(pay->saved()->amount, 1250);
    Settle(ledger);
    Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000));

    // 结算单 of the row's customer, to PDF: the row chosen again with the
    // arrow keys, as the payment reloaded the table.
    ASSERT_TRUE(Activate(ledger));
    ASSERT_TRUE(TabTo(table));
    const auto onEdited = [&] {
        const std::vector<ArchiveRow> shown = ledger->ShownRows();
        const int r = table->currentIndex().row();
        return r >= 0 && std::size_t(r) < shown.size() && shown[std::size_t(r)].key == edited.key;
    };
    // Plain arrows select the row they move to (Ctrl moves the cursor alone).
    Press(Qt::Key_Down);
    Press(Qt::Key_Up);
    for (int i = 0; i < 200 && table->currentIndex().row() > 0; ++i) Press(Qt::Key_Up);
    for (int i = 0; i < 200 && !onEdited(); ++i) Press(Qt::Key_Down);
    ASSERT_TRUE(onEdited());
    ASSERT_TRUE(table->selectionModel()->isRowSelected(table->currentIndex().row(), QModelIndex()));
    prompts_.messages.clear();
    const QString pdf = state_.path() + "/statement.pdf";
    prompts_.saveAnswers = {pdf};
    QAction* savePdf = nullptr;
    for (QMenu* menu : ledger->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("保存 PDF…") && menu->parentWidget() &&
                menu->parentWidget()->property("text").toString().startsWith(QStringLiteral("结算单")))
                savePdf = a;
    ASSERT_NE(savePdf, nullptr);
    QTimer::singleShot(0, [savePdf] { ChooseInPopup(savePdf); });
    Press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts_.messages.isEmpty(); }, 60000));
    Settle(ledger);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << prompts_.MessageTexts().join('|').toStdString();
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Li Si")));
}

}  // namespace
}  // namespace quenth
