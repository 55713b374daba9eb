// The archive in the window: a read-out goes into the archive by itself, the
// ledger opens with Ctrl+L, filters, sums, opens a row in the main window,
// removes rows after asking and exports what it shows; an archive that
// cannot be written or reached is told once and changes nothing of the
// read-out, and the window never waits on the archive.
#include "core/Messages.h"
#include "core/Settings.h"
#include "gui/ArchiveController.h"
#include "gui/LedgerWindow.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/LargeReadOut.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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
    // A session whose archive is at location, with more settings of its own.
    void UseArchive(const QString& location, const std::map<QString, QString>& more = {}) {
        Settings s = CurrentSettings();
        s.SetValue(QStringLiteral("archive/url"), location);
        for (const auto& [key, value] : more)
            if (!value.isEmpty()) s.SetValue(key, value);
        settings_.emplace(s);
        NewSession();
    }
    ArchiveController& archive() { return session_->archive(); }
    // Presses the read button and waits for the archiving to end; its outcome.
    bool ReadAndArchive() {
        QSignalSpy archived(&archive(), &ArchiveController::archived);
        testing::internal::CaptureStdout();
        readOut().ReadInstrument();
        testing::internal::GetCapturedStdout();
        if (archived.isEmpty() && !archived.wait(30000)) return false;
        return archived.first().first().toBool();
    }
    QString Location() const { return Folder() + "/archive.gpkg"; }
    // The rows of the archive at Location() that pass filter, as it holds them now.
    std::vector<ArchiveRow> Archived(const ArchiveFilter& filter = {}) const {
        ParcelArchive direct;
        EXPECT_TRUE(direct.Open(Location(), nullptr));
        return direct.List(filter);
    }
    // Rows as comparable texts: identity and figures, in key order.
    static QStringList Whole(const std::vector<ArchiveRow>& rows) {
        QStringList texts;
        for (const ArchiveRow& r : rows)
            texts << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(r.key, r.time)
                         .arg(r.kind)
                         .arg(r.areaSquareMetres)
                         .arg(r.totalPrice)
                         .arg(r.pointCount);
        texts.sort();
        return texts;
    }
    static void SelectFirstRow(QTableView* table) {
        table->selectionModel()->select(table->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Waits until the archive work the ledger asked for has come back.
    static void Settle(LedgerWindow* ledger) {
        ASSERT_TRUE(QTest::qWaitFor([ledger] { return !ledger->busy(); }, 30000));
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
    Settle(ledger);

    ParcelArchive direct;
    ASSERT_TRUE(direct.Open(Location(), nullptr));
    const std::vector<ArchiveRow> all = direct.List({});
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(all.size()));
    EXPECT_EQ(ledger->TotalsText(), LedgerTotalsText(ParcelArchive::Totals(all)));

    // Filters: by kind, and a date range that holds nothing.
    ledger->SetKindFilter(kLineRecord);
    Settle(ledger);
    ArchiveFilter lines;
    lines.kind = kLineRecord;
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(direct.List(lines).size()));
    ledger->SetKindFilter(std::nullopt);
    ledger->SetDateRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
    Settle(ledger);
    EXPECT_EQ(ledger->table()->model()->rowCount(), 0);
    EXPECT_TRUE(ledger->TotalsText().startsWith(QStringLiteral("共 0 条"))) << ledger->TotalsText().toStdString();
    ledger->SetDateRange(std::nullopt, std::nullopt);

    // Sorting by the total price puts the dearest area last.
    ledger->SetKindFilter(kAreaRecord);
    Settle(ledger);
    ledger->table()->sortByColumn(7, Qt::AscendingOrder);
    const std::vector<ArchiveRow> shown = ledger->ShownRows();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1].totalPrice, shown[i].totalPrice);

    // The same read-out again adds nothing.
    ASSERT_TRUE(ReadAndArchive());
    ledger->SetKindFilter(std::nullopt);
    Settle(ledger);
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(all.size()));
}

TEST_F(LedgerTest, ARowOpensInTheMainWindowAndRemovalAsksFirst) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    archive().OpenLedger();
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    ledger->SetKindFilter(kAreaRecord);
    Settle(ledger);
    QTableView* table = ledger->table();
    const int areas = table->model()->rowCount();
    ASSERT_GT(areas, 1);

    SelectFirstRow(table);
    ledger->OpenSelected();
    Settle(ledger);
    const ArchiveRow first = ledger->ShownRows()[0];
    EXPECT_EQ(browsing().currentKind(), kAreaRecord);
    EXPECT_TRUE(browsing().selectedRecordPath().endsWith("/tmp/archived.tmp"));
    EXPECT_EQ(window().ControlText(ControlId::AreaSquareMetresField).trimmed().toDouble(), first.areaSquareMetres);
    EXPECT_TRUE(window().Control(ControlId::ExportTextButton)->isEnabled());

    // "否" keeps the row; "是" removes it from the archive.
    SelectFirstRow(table);
    prompts_.confirmAnswers = {false};
    ledger->RemoveSelected();
    Settle(ledger);
    EXPECT_EQ(table->model()->rowCount(), areas);
    ASSERT_EQ(prompts_.questions.size(), 1);
    EXPECT_TRUE(prompts_.questions[0].contains(QStringLiteral("1 条"))) << prompts_.questions[0].toStdString();
    SelectFirstRow(table);
    prompts_.confirmAnswers = {true};
    ledger->RemoveSelected();
    Settle(ledger);
    EXPECT_EQ(table->model()->rowCount(), areas - 1);

    // The rows shown go to CSV, with a byte-order mark for spreadsheets.
    const QString csv = Folder() + "/ledger.csv";
    prompts_.saveAnswers = {csv};
    ledger->ExportShown(ParcelArchive::ExportFormat::Csv);
    Settle(ledger);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), areas);  // the head and areas - 1 rows

    // Onto the archive itself, by another spelling: one message, the archive as it was.
    const auto archiveBytes = [&] {
        QFile f(Location());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = archiveBytes();
    const qsizetype told = prompts_.messages.size();
    prompts_.saveAnswers = {QFileInfo(Location()).absolutePath() + "/./" + QFileInfo(Location()).fileName()};
    ledger->ExportShown(ParcelArchive::ExportFormat::GeoPackage);
    Settle(ledger);
    ASSERT_EQ(prompts_.messages.size(), told + 1);
    EXPECT_TRUE(prompts_.messages.last().text.contains(QStringLiteral("作业档案")))
        << prompts_.messages.last().text.toStdString();
    EXPECT_EQ(archiveBytes(), before);
}

// The keyboard alone: arrows pick a row, Enter opens it (once), Enter on a
// focused button presses that button, Escape closes the window.
TEST_F(LedgerTest, TheLedgerWorksFromTheKeyboard) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    archive().OpenLedger();
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    Settle(ledger);
    QApplication::setActiveWindow(ledger);
    QSignalSpy opened(ledger, &LedgerWindow::openRecord);
    QTableView* table = ledger->table();
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    Settle(ledger);
    EXPECT_EQ(opened.size(), 1);

    QPushButton* close = nullptr;
    for (QPushButton* b : ledger->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("关闭")) close = b;
    ASSERT_NE(close, nullptr);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(ledger->isVisible());
    Settle(ledger);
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

// A team archive whose server takes the connection and never answers: the
// read-out ends as usual, the ledger shows at once, the window keeps
// handling events all along, and each says once that the archive could not
// be reached, after the connect timeout of the location or of the settings.
TEST_F(LedgerTest, ASilentArchiveServerNeverHoldsTheWindow) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString server = QStringLiteral("PG:host=127.0.0.1 port=%1 dbname=x user=y").arg(silent.serverPort());
    struct Case {
        const char* name;
        QString location, timeoutSetting;
    } cases[] = {
        {"timeout in the location", server + " connect_timeout=2", {}},
        {"timeout in the settings", server, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.messages.clear();
        UseArchive(c.location, {{"archive/connect_timeout", c.timeoutSetting}});
        QSignalSpy connections(&silent, &QTcpServer::newConnection);
        // The longest the GUI thread went without handling a timer's event,
        // from the end of the decoding (which hands the read-out to the archive).
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        bool measuring = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const qint64 now = clock.elapsed();
            if (measuring) longest = std::max(longest, now - last);
            last = now;
        });
        QObject::connect(&readOut(), &ReadOutController::recordsDecoded, &tick, [&] {
            measuring = true;
            last = clock.elapsed();
        });
        clock.start();
        tick.start(20);

        EXPECT_FALSE(ReadAndArchive());
        QStringList messages = prompts_.MessageTexts();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0], kSuccess);
        EXPECT_TRUE(messages[1].contains(QStringLiteral("未能存入档案"))) << messages[1].toStdString();
        EXPECT_TRUE(messages[1].contains(c.location)) << messages[1].toStdString();
        EXPECT_GT(List().ItemCount(), 0);

        const qint64 asked = clock.elapsed();
        archive().OpenLedger();
        QPointer<LedgerWindow> ledger = archive().ledger();
        ASSERT_NE(ledger, nullptr);
        EXPECT_TRUE(ledger->isVisible());
        EXPECT_EQ(ledger->TotalsText(), QStringLiteral("正在读取档案…"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ledger.isNull(); }, 30000));
        const qint64 waited = clock.elapsed() - asked;
        QTest::qWait(100);
        messages = prompts_.MessageTexts();
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[2].contains(c.location)) << messages[2].toStdString();
        EXPECT_EQ(archive().ledger(), nullptr);

        EXPECT_GE(connections.size(), 2);  // the server was reached, and kept silent
        EXPECT_LT(longest, 1000) << "a wait for the server takes 2 s";
        EXPECT_GE(waited, 1900);
        EXPECT_LT(waited, 8000) << "the default of 10 s instead of the 2 s asked for";
    }
}

// A reload asked while an export or a removal runs (by the filters, or by a
// read-out archived meanwhile) waits its turn: the export holds every row
// shown when it was asked, and the table ends with whole rows, as the
// archive holds them.
TEST_F(LedgerTest, AReloadDuringAnExportOrARemovalWaitsItsTurn) {
    const QString large = Folder() + "/large";
    ASSERT_EQ(test::WriteLargeReadOut(large, 100, 500), 100);
    QString error;
    ASSERT_TRUE(ArchiveReadOut(large, Location(), &error)) << error.toStdString();
    UseArchive(Location());
    archive().OpenLedger();
    LedgerWindow* ledger = archive().ledger();
    ASSERT_NE(ledger, nullptr);
    Settle(ledger);
    const std::vector<ArchiveRow> asked = ledger->ShownRows();
    ASSERT_EQ(asked.size(), 100u);

    const QString exported = Folder() + "/ledger.gpkg";
    prompts_.saveAnswers = {exported};
    ledger->ExportShown(ParcelArchive::ExportFormat::GeoPackage);
    EXPECT_FALSE(ledger->isEnabled());
    ledger->Reload();
    ledger->SetKindFilter(kAreaRecord);
    ASSERT_TRUE(ReadAndArchive());  // its end reloads the ledger too
    Settle(ledger);
    EXPECT_TRUE(ledger->isEnabled());
    // The read-out's message, and the export's naming the file it wrote.
    QStringList told = prompts_.MessageTexts();
    told.sort();
    QStringList expected{kSuccess, messages::ExportedFiles({exported})};
    expected.sort();
    EXPECT_EQ(told, expected);
    ParcelArchive copy;
    ASSERT_TRUE(copy.Open(exported, &error)) << error.toStdString();
    EXPECT_EQ(Whole(copy.List({})), Whole(asked));
    ArchiveFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_GT(Archived(areas).size(), asked.size());  // the read-out's areas went in
    EXPECT_EQ(Whole(ledger->ShownRows()), Whole(Archived(areas)));
    EXPECT_EQ(ledger->TotalsText(), LedgerTotalsText(ParcelArchive::Totals(Archived(areas))));

    // Every area shown goes; the reloads asked meanwhile show what is left.
    ledger->table()->selectAll();
    prompts_.confirmAnswers = {true};
    ledger->RemoveSelected();
    ledger->Reload();
    ledger->SetKindFilter(std::nullopt);
    Settle(ledger);
    EXPECT_TRUE(Archived(areas).empty());
    EXPECT_FALSE(Archived().empty());  // lines and points stay
    EXPECT_EQ(Whole(ledger->ShownRows()), Whole(Archived()));
}

}  // namespace
}  // namespace quenth
