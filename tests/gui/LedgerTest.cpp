// The archive in the window: a read-out goes into the archive by itself, the
// ledger opens with Ctrl+L, filters, sums, opens a row in the main window,
// removes rows after asking and exports what it shows; an archive that
// cannot be written is told once and changes nothing of the read-out.
#include "MainWindowFixture.h"
#include "core/Settings.h"
#include "gui/ArchiveController.h"
#include "gui/LedgerWindow.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

const QString kSuccess = QStringLiteral("从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看");

class LedgerTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        sim_.emplace(std::make_shared<SimulatedInstrument>(DemoStore()));
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        settings_.reset();
        sim_.reset();
    }
    // A session whose archive is at location.
    void UseArchive(const QString& location) {
        Settings s = CurrentSettings();
        s.SetValue(QStringLiteral("archive/url"), location);
        settings_.emplace(s);
        NewSession();
    }
    ArchiveController& archive() { return session_->archive(); }
    // Presses the read button and waits for the archiving to end; its outcome.
    bool ReadAndArchive() {
        QSignalSpy archived(&archive(), &ArchiveController::archived);
        testing::internal::CaptureStdout();
        readOut().OnReadButton();
        testing::internal::GetCapturedStdout();
        if (archived.isEmpty() && !archived.wait(30000)) return false;
        return archived.first().first().toBool();
    }
    QString Location() const { return Folder() + "/archive.gpkg"; }
    static void SelectFirstRow(QTableView* table) {
        table->selectionModel()->select(table->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    std::optional<test::ScopedSettings> settings_;
    std::optional<ScopedSimulatedInstrument> sim_;
};

TEST_F(LedgerTest, AReadOutIsArchivedAndTheLedgerShowsAndSumsIt) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});

    QApplication::setActiveWindow(&window());
    QTest::keyClick(&window(), Qt::Key_L, Qt::ControlModifier);
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    EXPECT_TRUE(ledger->isVisible());
    EXPECT_EQ(ledger->windowTitle(), QStringLiteral("作业台账"));

    ParcelArchive direct;
    ASSERT_TRUE(direct.Open(Location(), nullptr));
    const std::vector<ArchiveRow> all = direct.List({});
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(all.size()));
    EXPECT_EQ(ledger->TotalsText(), LedgerTotalsText(ParcelArchive::Totals(all)));

    // Filters: by kind, and a date range that holds nothing.
    ledger->SetKindFilter(kLineRecord);
    ArchiveFilter lines;
    lines.kind = kLineRecord;
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(direct.List(lines).size()));
    ledger->SetKindFilter(std::nullopt);
    ledger->SetDateRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
    EXPECT_EQ(ledger->table()->model()->rowCount(), 0);
    EXPECT_TRUE(ledger->TotalsText().startsWith(QStringLiteral("共 0 条"))) << ledger->TotalsText().toStdString();
    ledger->SetDateRange(std::nullopt, std::nullopt);

    // Sorting by the total price puts the dearest area last.
    ledger->SetKindFilter(kAreaRecord);
    ledger->table()->sortByColumn(7, Qt::AscendingOrder);
    const std::vector<ArchiveRow> shown = ledger->ShownRows();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1].totalPrice, shown[i].totalPrice);

    // The same read-out again adds nothing.
    ASSERT_TRUE(ReadAndArchive());
    ledger->SetKindFilter(std::nullopt);
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(all.size()));
}

TEST_F(LedgerTest, ARowOpensInTheMainWindowAndRemovalAsksFirst) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    archive().OpenLedger();
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    ledger->SetKindFilter(kAreaRecord);
    QTableView* table = ledger->table();
    const int areas = table->model()->rowCount();
    ASSERT_GT(areas, 1);

    SelectFirstRow(table);
    ledger->OpenSelected();
    const ArchiveRow first = ledger->ShownRows()[0];
    EXPECT_EQ(browsing().currentKind(), kAreaRecord);
    EXPECT_TRUE(browsing().selectedRecordPath().endsWith("/tmp/archived.tmp"));
    EXPECT_EQ(window().ControlText(ControlId::AreaSquareMetresField).trimmed().toDouble(), first.areaSquareMetres);
    EXPECT_TRUE(window().Control(ControlId::ExportTextButton)->isEnabled());

    // "否" keeps the row; "是" removes it from the archive.
    SelectFirstRow(table);
    prompts_.confirmAnswers = {false};
    ledger->RemoveSelected();
    EXPECT_EQ(table->model()->rowCount(), areas);
    ASSERT_EQ(prompts_.questions.size(), 1);
    EXPECT_TRUE(prompts_.questions[0].contains(QStringLiteral("1 条"))) << prompts_.questions[0].toStdString();
    SelectFirstRow(table);
    prompts_.confirmAnswers = {true};
    ledger->RemoveSelected();
    EXPECT_EQ(table->model()->rowCount(), areas - 1);

    // The rows shown go to CSV, with a byte-order mark for spreadsheets.
    const QString csv = Folder() + "/ledger.csv";
    prompts_.saveAnswers = {csv};
    ledger->ExportShown(ParcelArchive::ExportFormat::Csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), areas);  // the head and areas - 1 rows
}

// The keyboard alone: arrows pick a row, Enter opens it (once), Enter on a
// focused button presses that button, Escape closes the window.
TEST_F(LedgerTest, TheLedgerWorksFromTheKeyboard) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    archive().OpenLedger();
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    QApplication::setActiveWindow(ledger);
    QSignalSpy opened(ledger, &LedgerWindow::openRecord);
    QTableView* table = ledger->table();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1);

    QPushButton* close = nullptr;
    for (QPushButton* b : ledger->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("关闭")) close = b;
    ASSERT_NE(close, nullptr);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(ledger->isVisible());
    EXPECT_EQ(opened.size(), 1);

    archive().OpenLedger();
    ASSERT_TRUE(ledger->isVisible());
    QTest::keyClick(ledger->table(), Qt::Key_Escape);
    EXPECT_FALSE(ledger->isVisible());
}

TEST_F(LedgerTest, AnArchiveThatCannotBeWrittenIsToldOnceAndTheReadOutStands) {
    QFile junk(Location());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an archive");
    junk.close();
    UseArchive(Location());
    EXPECT_FALSE(ReadAndArchive());
    const QStringList messages = prompts_.MessageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], kSuccess);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("未能存入档案"))) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(Location()));
    EXPECT_GT(List().ItemCount(), 0);
    EXPECT_TRUE(QFile::exists(Tmp("A1.tmp")));
}

}  // namespace
}  // namespace quenth
