// The archive in the window: a read-out goes into the archive by itself, the
// ledger opens with Ctrl+L, filters, sums, opens a row in the main window,
// removes rows after asking and exports what it shows; billing cells edit in
// place (a conflicting edit is told), several rows at once and 收款; sums by
// customer; statements; rows come a page at a time.  An archive that cannot
// be written or reached is told once and changes nothing of the read-out,
// and the window never waits on the archive.
#include "core/Messages.h"
#include "core/Settings.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/ledger/LedgerSummaryTab.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/maps/OverviewMapWindow.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/QtPrompts.h"
#include "gui/shell/WindowState.h"
#include "records/AreaUnits.h"
#include "report/ParcelReport.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/ArchiveOracle.h"
#include "support/DialogAreaFixture.h"
#include "support/FieldArchive.h"
#include "support/LargeReadOut.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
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

class LedgerTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        DialogAreaFixture::SetUp();
        sim_.emplace(std::make_shared<SimulatedInstrument>(DemoStore()));
        // The ledger keeps its column layout in the user's settings file: this test's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Folder() + "/config").toUtf8());
    }
    void TearDown() override {
        DialogAreaFixture::TearDown();
        settings_.reset();
        sim_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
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
    std::vector<ArchiveRow> Archived(const test::ArchiveFilter& filter = {}) const {
        ParcelArchive direct;
        EXPECT_TRUE(direct.Open(Location(), nullptr));
        return test::ListArchiveRows(Location(), filter);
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
    // A window in front, as the user brings it there.
    static void Activate(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Waits until the archive work the ledger asked for has come back.
    static void Settle(LedgerWindow* ledger) {
        ASSERT_TRUE(QTest::qWaitFor([ledger] { return !ledger->busy(); }, 30000));
    }

    // The ledger's column of that title.
    static int Column(const char* title) { return LedgerColumnTitles().indexOf(QString::fromUtf8(title)); }
    static QString Cell(LedgerWindow* ledger, int row, const char* title) {
        return ledger->model()->index(row, Column(title)).data().toString();
    }
    // The totals of the archive at Location() for filter, as the ledger words them.
    QString ArchiveTotalsText(const LedgerFilter& filter = {}) const {
        ParcelArchive direct;
        EXPECT_TRUE(direct.Open(Location(), nullptr));
        const std::optional<LedgerTotals> totals = direct.LedgerSum(filter, nullptr);
        return totals ? LedgerTotalsText(*totals) : QString();
    }
    // Sets text fields of archived rows as another program would.
    void SetBilling(ParcelArchive& direct, const ArchiveRow& row, BillingField field, const QVariant& value) {
        const std::optional<Billing> now = direct.BillingOf(row.kind, row.key, nullptr);
        ASSERT_TRUE(now);
        const BillingEditResult result = direct.EditBilling({row.kind, row.key, {{field, now->Value(field), value}}});
        ASSERT_EQ(result.outcome, BillingEditResult::Outcome::Saved) << result.message.toStdString();
    }
    LedgerWindow* OpenLedger(std::optional<RecordKind> kind = kAreaRecord) {
        archive().OpenLedger();
        LedgerWindow* ledger = archive().ledger();
        EXPECT_NE(ledger, nullptr);
        if (ledger) {
            ledger->SetKindFilter(kind);
            Settle(ledger);
        }
        return ledger;
    }
    static void SelectRows(QTableView* table, std::initializer_list<int> rows) {
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::optional<test::ScopedSettings> settings_;
    std::optional<ScopedSimulatedInstrument> sim_;
    QByteArray oldConfig_;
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
    const std::vector<ArchiveRow> all = test::ListArchiveRows(Location());
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(all.size()));
    EXPECT_EQ(ledger->TotalsText(), ArchiveTotalsText());

    // Filters: by kind, and a date range that holds nothing.
    ledger->SetKindFilter(kLineRecord);
    Settle(ledger);
    test::ArchiveFilter lines;
    lines.kind = kLineRecord;
    EXPECT_EQ(ledger->table()->model()->rowCount(), int(test::ListArchiveRows(Location(), lines).size()));
    ledger->SetKindFilter(std::nullopt);
    ledger->SetDateRange(QDate(2001, 1, 1), QDate(2001, 12, 31));
    Settle(ledger);
    EXPECT_EQ(ledger->table()->model()->rowCount(), 0);
    EXPECT_TRUE(ledger->TotalsText().startsWith(QStringLiteral("共 0 条"))) << ledger->TotalsText().toStdString();
    ledger->SetDateRange(std::nullopt, std::nullopt);

    // Sorting by what is due (the total price while no price per mu is set)
    // puts the dearest area last; a column the archive does not sort by
    // leaves the order as it is.
    ledger->SetKindFilter(kAreaRecord);
    Settle(ledger);
    ledger->table()->sortByColumn(Column("应收"), Qt::AscendingOrder);
    Settle(ledger);
    std::vector<ArchiveRow> shown = ledger->ShownRows();
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) {
        EXPECT_LE(shown[i - 1].billing.due, shown[i].billing.due);
        EXPECT_LE(shown[i - 1].totalPrice, shown[i].totalPrice);
    }
    ledger->table()->sortByColumn(Column("总价"), Qt::DescendingOrder);
    Settle(ledger);
    EXPECT_EQ(Whole(ledger->ShownRows()), Whole(shown));
    EXPECT_EQ(ledger->ShownRows().front().key, shown.front().key);
    EXPECT_EQ(ledger->table()->horizontalHeader()->sortIndicatorSection(), Column("应收"));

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

// Delete removes the selected rows after the same question as 删除; Ctrl+F
// goes to the search box; Enter opens the row, and the main window comes to
// the front with it.
TEST_F(LedgerTest, DeleteFindAndEnterInTheLedger) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    prompts_.messages.clear();
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    Activate(ledger);
    QTableView* table = ledger->table();
    const int areas = table->model()->rowCount();
    ASSERT_GT(areas, 1);

    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        table->setFocus();
        SelectFirstRow(table);
        prompts_.questions.clear();
        prompts_.confirmAnswers = {yes};
        QTest::keyClick(table, Qt::Key_Delete);
        Settle(ledger);
        ASSERT_EQ(prompts_.questions.size(), 1);
        EXPECT_TRUE(prompts_.questions[0].contains(QStringLiteral("删除所选的 1 条")))
            << prompts_.questions[0].toStdString();
        EXPECT_EQ(table->model()->rowCount(), yes ? areas - 1 : areas);
    }
    test::ArchiveFilter areasOnly;
    areasOnly.kind = kAreaRecord;
    EXPECT_EQ(int(Archived(areasOnly).size()), areas - 1);

    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    auto* search = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->placeholderText(), QStringLiteral("搜索客户、地块、地点、备注"));

    QSignalSpy opened(ledger, &LedgerWindow::openRecord);
    table->setFocus();
    SelectFirstRow(table);
    QTest::keyClick(table, Qt::Key_Return);
    Settle(ledger);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(browsing().selectedRecordPath().endsWith("/tmp/archived.tmp"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window(); }));
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('|').toStdString();
}

// A box or file dialog belongs to the window the user works in: the ledger,
// its overview map, the main window.
TEST_F(LedgerTest, PromptsBelongToTheWindowTheyStartFrom) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    QtPrompts real(&window());
    IPrompts* const recording = SetPrompts(&real);
    // The box or dialog shown, answered at once.
    QList<QWidget*> owners;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            owners << shown->parentWidget();
            if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
        }
    });
    answer.start();

    // 结算单 with nothing chosen tells so over the ledger; its CSV export asks over it.
    Activate(ledger);
    ledger->table()->clearSelection();
    ledger->StatementsOfSelected(false);
    Activate(ledger);  // as the window manager gives it back when the box closes
    ledger->ExportShown(ParcelArchive::ExportFormat::Csv);
    Settle(ledger);
    OverviewMapWindow* map = ledger->OpenOverviewMap();
    Activate(map);
    ShowMessage(QStringLiteral("总览地图的消息"));
    EXPECT_FALSE(real.SaveFile(
        {QStringLiteral("png"), QStringLiteral("总览地图.png"), QStringLiteral("PNG 图片(*.png)|*.png||")}));
    map->close();
    Activate(&window());
    ShowMessage(QStringLiteral("主窗口的消息"));
    SetPrompts(recording);
    EXPECT_EQ(owners, (QList<QWidget*>{ledger, ledger, map, map, &window()}));
}

// 台账 → 结算单 from the main menu with no customer chosen: the ledger comes
// up and asks which of the archive's customers, then writes that statement.
TEST_F(LedgerTest, TheMenusStatementAsksForTheCustomer) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    LedgerModel* model = ledger->model();
    ASSERT_TRUE(model->setData(model->index(0, Column("客户")), QStringLiteral("赵六合作社")));
    ASSERT_TRUE(model->setData(model->index(1, Column("客户")), QStringLiteral("钱七")));
    Settle(ledger);
    ledger->hide();
    prompts_.messages.clear();
    const QString pdf = Folder() + "/statement.pdf";
    prompts_.saveAnswers = {pdf};
    QStringList offered;
    QWidget* owner = nullptr;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            offered = ask->comboBoxItems();
            owner = ask->parentWidget();
            ask->setTextValue(QStringLiteral("钱七"));
            ask->accept();
        }
    });
    answer.start();
    session_->extension()->OpenLedgerView(LedgerView::Statement);
    EXPECT_TRUE(ledger->isVisible());
    Settle(ledger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !offered.isEmpty(); }, 10000));
    Settle(ledger);
    EXPECT_EQ(owner, ledger);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("赵六合作社"), QStringLiteral("钱七")}));
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{messages::ExportedFiles({pdf})});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("钱七"))) << content.toStdString();
    EXPECT_FALSE(content.contains(QStringLiteral("赵六合作社"))) << content.toStdString();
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
    EXPECT_EQ(Whole(test::ListArchiveRows(exported)), Whole(asked));
    test::ArchiveFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_GT(Archived(areas).size(), asked.size());  // the read-out's areas went in
    EXPECT_EQ(Whole(ledger->ShownRows()), Whole(Archived(areas)));
    LedgerFilter areaTotals;
    areaTotals.kind = kAreaRecord;
    EXPECT_EQ(ledger->TotalsText(), ArchiveTotalsText(areaTotals));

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

// A billing cell edits in place and is stored; a bad amount is refused and
// the cell keeps its value; an edit of a field someone changed meanwhile is
// told with the value now stored, which the row then shows; an edit of a
// record someone removed says so and the row goes.
TEST_F(LedgerTest, BillingCellsEditInPlaceAndConflictsAreTold) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    prompts_.messages.clear();
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    LedgerModel* model = ledger->model();
    ASSERT_GT(model->rowCount(), 2);
    const ArchiveRow first = ledger->ShownRows()[0];
    ParcelArchive other;
    ASSERT_TRUE(other.Open(Location(), nullptr));

    EXPECT_TRUE(model->setData(model->index(0, Column("客户")), QStringLiteral(" 张三 ")));
    EXPECT_TRUE(model->setData(model->index(0, Column("单价(元/亩)")), QStringLiteral("30")));
    Settle(ledger);
    std::optional<Billing> stored = other.BillingOf(first.kind, first.key, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->customer, QStringLiteral("张三"));
    EXPECT_EQ(stored->pricePerMu, Fen(3000));
    EXPECT_EQ(stored->due, DueFen(BilledMuCents(first.areaMu, first.areaSquareMetres), first.totalPrice, Fen(3000)));
    EXPECT_EQ(Cell(ledger, 0, "客户"), QStringLiteral("张三"));
    EXPECT_EQ(Cell(ledger, 0, "应收"), YuanText(stored->due));
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('\n').toStdString();

    // Not an amount: refused with the reason, nothing asked of the archive.
    EXPECT_FALSE(model->setData(model->index(0, Column("已收")), QStringLiteral("12.345")));
    Settle(ledger);
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.contains(QStringLiteral("已收")));
    EXPECT_EQ(Cell(ledger, 0, "已收"), QStringLiteral("0.00"));
    EXPECT_EQ(other.BillingOf(first.kind, first.key, nullptr)->paid, 0);

    // Another program changes the customer first.
    SetBilling(other, first, BillingField::Customer, QStringLiteral("李四"));
    EXPECT_TRUE(model->setData(model->index(0, Column("客户")), QStringLiteral("王五")));
    Settle(ledger);
    ASSERT_EQ(prompts_.messages.size(), 2);
    const QString told = prompts_.messages[1].text;
    EXPECT_TRUE(told.contains(QStringLiteral("已被他人修改")) && told.contains(QStringLiteral("客户")) &&
                told.contains(QStringLiteral("李四")))
        << told.toStdString();
    EXPECT_EQ(Cell(ledger, 0, "客户"), QStringLiteral("李四"));
    EXPECT_EQ(other.BillingOf(first.kind, first.key, nullptr)->customer, QStringLiteral("李四"));

    // Another program removes the record.
    const int rows = model->rowCount();
    ASSERT_EQ(other.Remove({{first.kind, first.key}}, nullptr), 1);
    EXPECT_TRUE(model->setData(model->index(0, Column("备注")), QStringLiteral("余款秋后付")));
    Settle(ledger);
    ASSERT_EQ(prompts_.messages.size(), 3);
    EXPECT_TRUE(prompts_.messages[2].text.contains(QStringLiteral("删除"))) << prompts_.messages[2].text.toStdString();
    EXPECT_EQ(model->rowCount(), rows - 1);
    EXPECT_NE(ledger->ShownRows()[0].key, first.key);
}

// Enter in a cell's editor stores the value and opens nothing; the column
// choice and widths are kept in [ledger] of the user's settings file.
TEST_F(LedgerTest, EnterConfirmsAnEditAndTheColumnLayoutIsKept) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    QApplication::setActiveWindow(ledger);
    QSignalSpy opened(ledger, &LedgerWindow::openRecord);
    QTableView* table = ledger->table();
    table->setFocus();
    table->setCurrentIndex(ledger->model()->index(0, Column("地块名称")));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("东坡"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once back in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(ledger, 0, "地块名称") == QStringLiteral("东坡"); }, 10000));
    Settle(ledger);
    EXPECT_EQ(opened.size(), 0);

    // The instrument's unit price is hidden at first; shown, and 备注 widened, it stays so.
    QHeaderView* header = table->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(Column("单价")));
    EXPECT_FALSE(header->isSectionHidden(Column("客户")));
    header->setSectionHidden(Column("单价"), false);
    header->resizeSection(Column("客户"), 157);
    ledger->close();
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    EXPECT_TRUE(state->value("ledger/columns").toString().split(',').contains(QStringLiteral("单价")));
    EXPECT_TRUE(state->value("ledger/widths").toString().split(',').contains(QStringLiteral("客户:157")));
    LedgerWindow again(Location());
    EXPECT_FALSE(again.table()->horizontalHeader()->isSectionHidden(Column("单价")));
    EXPECT_EQ(again.table()->horizontalHeader()->sectionSize(Column("客户")), 157);
}

// A money cell's editor that holds no amount keeps the text as typed and
// says why, whether Enter was pressed or the focus went elsewhere; nothing
// reaches the archive until the text is an amount.
TEST_F(LedgerTest, AWrongAmountStaysInItsEditor) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    prompts_.messages.clear();
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    const ArchiveRow first = ledger->ShownRows()[0];
    QApplication::setActiveWindow(ledger);
    QTableView* table = ledger->table();
    table->setFocus();
    table->setCurrentIndex(ledger->model()->index(0, Column("单价(元/亩)")));
    QTest::keyClick(table, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("1,23"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{QStringLiteral("单价(元/亩)：金额格式不对（1,23）")});
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("1,23"));

    // The focus leaves: the editor closes, is told once and opens again with the text.
    editor->setText(QStringLiteral("12,34.5"));
    table->setFocus();
    QLineEdit* again = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            again = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return again && again->text() == QStringLiteral("12,34.5");
        },
        10000));
    EXPECT_EQ(prompts_.MessageTexts(), (QStringList{QStringLiteral("单价(元/亩)：金额格式不对（1,23）"),
                                                    QStringLiteral("单价(元/亩)：金额格式不对（12,34.5）")}));
    EXPECT_EQ(table->currentIndex().column(), Column("单价(元/亩)"));
    Settle(ledger);
    ParcelArchive other;
    ASSERT_TRUE(other.Open(Location(), nullptr));
    EXPECT_EQ(other.BillingOf(first.kind, first.key, nullptr)->pricePerMu, first.billing.pricePerMu);

    // Put right, it is stored.
    again->setText(QStringLiteral("１，２３４．５"));
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cell(ledger, 0, "单价(元/亩)") == QStringLiteral("1234.50"); }, 10000));
    Settle(ledger);
    EXPECT_EQ(other.BillingOf(first.kind, first.key, nullptr)->pricePerMu, Fen(123450));
    EXPECT_EQ(prompts_.messages.size(), 2);
}

// Filters by customer, unpaid and search (a "%" matches only itself) narrow
// the rows and the totals; the form sets fields of several rows; 收款 pays
// them in full; the sums tab totals by customer.
TEST_F(LedgerTest, FiltersTheFormPaymentAndCustomerTotals) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    const std::vector<ArchiveRow> areas = [&] {
        test::ArchiveFilter filter;
        filter.kind = kAreaRecord;
        return Archived(filter);
    }();
    ASSERT_GE(areas.size(), 3u);
    {
        ParcelArchive direct;
        ASSERT_TRUE(direct.Open(Location(), nullptr));
        SetBilling(direct, areas[0], BillingField::Customer, QStringLiteral("张三"));
        SetBilling(direct, areas[1], BillingField::Customer, QStringLiteral("张三"));
        SetBilling(direct, areas[1], BillingField::Paid, qlonglong(areas[1].billing.due));
        SetBilling(direct, areas[2], BillingField::Customer, QStringLiteral("李四"));
        SetBilling(direct, areas[2], BillingField::Note, QStringLiteral("满意度100%"));
    }
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    const int all = ledger->model()->rowCount();
    ASSERT_EQ(all, int(areas.size()));

    struct Case {
        const char* name;
        std::optional<QString> customer;
        bool unpaid;
        QString search;
        std::vector<size_t> rows;  // of areas
    } cases[] = {
        {"customer", QStringLiteral("张三"), false, {}, {0, 1}},
        {"customer, unpaid", QStringLiteral("张三"), true, {}, {0}},
        {"search %", std::nullopt, false, QStringLiteral("%"), {2}},
        {"search part of a customer", std::nullopt, false, QStringLiteral("李"), {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger->SetCustomerFilter(c.customer);
        ledger->SetUnpaidOnly(c.unpaid);
        ledger->SetSearchText(c.search);
        Settle(ledger);
        QStringList expected;
        for (size_t i : c.rows) expected << areas[i].key;
        QStringList shown;
        for (const ArchiveRow& r : ledger->ShownRows()) shown << r.key;
        expected.sort();
        shown.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(ledger->TotalsText().startsWith(QStringLiteral("共 %1 条").arg(c.rows.size())))
            << ledger->TotalsText().toStdString();
    }

    // The GIS file of the rows shown carries their billing as the ledger shows it.
    ledger->SetCustomerFilter(QStringLiteral("张三"));
    ledger->SetUnpaidOnly(false);
    ledger->SetSearchText({});
    Settle(ledger);
    const QString geojson = Folder() + "/张三.geojson";
    prompts_.saveAnswers = {geojson};
    ledger->ExportShownGis(GisFormat::GeoJson);
    Settle(ledger);
    QProcess read;
    read.start("ogr2ogr", {"-f", "GeoJSON", "/vsistdout/", geojson});
    ASSERT_TRUE(read.waitForFinished(60000));
    const QJsonArray features =
        QJsonDocument::fromJson(read.readAllStandardOutput()).object().value("features").toArray();
    ASSERT_EQ(features.size(), 2);
    for (const QJsonValue& f : features) {
        const QJsonObject p = f.toObject().value("properties").toObject();
        EXPECT_EQ(p.value("customer").toString(), QStringLiteral("张三"));
        const double due = p.value("due").toDouble();
        EXPECT_GT(due, 0);
        // The one paid in full owes nothing; the other all of it.
        EXPECT_DOUBLE_EQ(p.value("paid").toDouble() + p.value("unpaid").toDouble(), due);
    }
    EXPECT_NE(features[0].toObject().value("properties").toObject().value("unpaid").toDouble(),
              features[1].toObject().value("properties").toObject().value("unpaid").toDouble());
    // The same rows as a KMZ for drone planners, with how far the outlines moved.
    const QString kmz = Folder() + "/张三.kmz";
    prompts_.saveAnswers = {kmz};
    prompts_.messages.clear();
    ledger->ExportShownKmz();
    Settle(ledger);
    ASSERT_FALSE(prompts_.messages.empty());
    EXPECT_TRUE(prompts_.messages.back().text.contains(QStringLiteral("轮廓已简化：面积最大变化 ")))
        << prompts_.messages.back().text.toStdString();
    read.start("ogr2ogr", {"-f", "GeoJSON", "/vsistdout/", "/vsizip/" + kmz + "/doc.kml", QStringLiteral("面")});
    ASSERT_TRUE(read.waitForFinished(60000));
    EXPECT_EQ(QJsonDocument::fromJson(read.readAllStandardOutput()).object().value("features").toArray().size(), 2);
    ledger->SetCustomerFilter(std::nullopt);
    ledger->SetUnpaidOnly(false);
    ledger->SetSearchText({});
    Settle(ledger);

    // The form: a work type and a price on the first three rows, the rest as they were.
    SelectRows(ledger->table(), {0, 1, 2});
    const std::vector<ArchiveRow> before = ledger->ShownRows();
    LedgerBatch batch;
    batch.workType = QStringLiteral("收割");
    batch.pricePerMu = Fen(2550);
    ledger->SetSelectedBilling(batch);
    Settle(ledger);
    ParcelArchive direct;
    ASSERT_TRUE(direct.Open(Location(), nullptr));
    for (int i = 0; i < 3; ++i) {
        const ArchiveRow& row = before[size_t(i)];
        const std::optional<Billing> stored = direct.BillingOf(row.kind, row.key, nullptr);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->workType, QStringLiteral("收割"));
        EXPECT_EQ(stored->pricePerMu, Fen(2550));
        EXPECT_EQ(stored->customer, row.billing.customer);  // left as it was
        EXPECT_EQ(Cell(ledger, i, "作业类型"), QStringLiteral("收割"));
    }
    EXPECT_FALSE(direct.BillingOf(before[3].kind, before[3].key, nullptr)->pricePerMu);

    // The form as the user fills it: only 已收, on the fourth row.
    SelectRows(ledger->table(), {3});
    QTimer::singleShot(0, ledger, [] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        const QList<QLineEdit*> fields = form->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 4);  // customer, work type, price per mu, paid
        fields[3]->setText(QStringLiteral("12.5"));
        QMetaObject::invokeMethod(form, "accept", Qt::QueuedConnection);
    });
    for (QPushButton* b : ledger->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("批量设置"))) b->click();
    Settle(ledger);
    const std::optional<Billing> fourth = direct.BillingOf(before[3].kind, before[3].key, nullptr);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->paid, 1250);
    EXPECT_EQ(fourth->customer, before[3].billing.customer);
    EXPECT_EQ(fourth->workType, before[3].billing.workType);

    // 收款 of 张三's rows, paid in full: nothing outstanding for him.  Rows of
    // several customers are refused.
    ledger->table()->selectAll();
    EXPECT_EQ(ledger->PaySelected(), nullptr);
    EXPECT_TRUE(prompts_.MessageTexts().last().contains(QStringLiteral("多位客户")));
    ledger->SetCustomerFilter(QStringLiteral("张三"));
    Settle(ledger);
    ledger->table()->selectAll();
    PaymentDialog* pay = ledger->PaySelected();
    ASSERT_NE(pay, nullptr);
    pay->payInFullBox()->setChecked(true);
    pay->Submit();
    Settle(ledger);
    ASSERT_TRUE(pay->saved()) << prompts_.MessageTexts().join('\n').toStdString();
    pay->accept();
    LedgerFilter areaFilter;
    areaFilter.kind = kAreaRecord;
    areaFilter.customer = QStringLiteral("张三");
    const std::optional<LedgerTotals> totals = direct.LedgerSum(areaFilter, nullptr);
    ASSERT_TRUE(totals);
    EXPECT_GT(totals->due, 0);
    // The second row was paid in full before the price above lowered its due: paid beyond it.
    EXPECT_LE(totals->Outstanding(), 0);
    const std::optional<Fen> credit = direct.CreditOf(QStringLiteral("张三"), nullptr);
    ASSERT_TRUE(credit);
    EXPECT_EQ(ledger->TotalsText(), LedgerTotalsText(*totals, *credit));
    for (const ArchiveRow& row : ledger->ShownRows()) EXPECT_LE(row.billing.Outstanding(), 0);
    ledger->SetCustomerFilter(std::nullopt);
    Settle(ledger);

    // The sums by customer: 张三's two rows, as the archive sums them.
    ledger->ShowSummary(LedgerGrouping::Customer);
    Settle(ledger);
    QTableWidget* summary = ledger->summary();
    std::map<QString, QStringList> byName;
    for (int r = 0; r < summary->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < summary->columnCount(); ++c) cells << summary->item(r, c)->text();
        byName[cells[0]] = cells;
    }
    ASSERT_TRUE(byName.count(QStringLiteral("张三")));
    areaFilter.customer = QStringLiteral("张三");
    const std::optional<LedgerTotals> zhang = direct.LedgerSum(areaFilter, nullptr);
    ASSERT_TRUE(zhang);
    // Its 亩: the rows' as the table shows them, added up.
    Fen zhangMu = 0;
    for (int i = 0; i < all; ++i)
        if (Cell(ledger, i, "客户") == QStringLiteral("张三"))
            zhangMu += std::llround(Cell(ledger, i, "面积(亩)").toDouble() * 100);
    EXPECT_EQ(zhang->muCents, zhangMu);
    EXPECT_EQ(byName[QStringLiteral("张三")],
              (QStringList{QStringLiteral("张三"), QStringLiteral("2"), MuText(zhangMu), YuanText(zhang->due),
                           YuanText(zhang->paid), OutstandingCell(zhang->Outstanding(), *credit)}));
    EXPECT_TRUE(byName.count(QStringLiteral("李四")));
    EXPECT_EQ(summary->rowCount(), 3);  // 张三, 李四 and the rows without a customer
}

// Rows come a page at a time as the table scrolls, and the totals are of
// every row that passes the filters from the start.
// The ledger checks the archive's overlaps by itself when they are stale:
// the 重叠 column names the other field and 有重叠 keeps only those.
TEST_F(LedgerTest, FieldsMeasuredTwiceAreNamedAndFiltered) {
    const std::vector<test::ArchivedField> fields =
        test::WriteFieldArchive(Location(), Folder() + "/fields",
                                {{40000000, 116000000, 2000, "甲", "东地", "收割"},
                                 {40000000, 116001000, 2000, "乙", "西地", "收割"},
                                 {40100000, 116100000, 2000, "丙", "南地", "收割"}});
    ASSERT_EQ(fields.size(), 3u);
    UseArchive(Location());
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    ASSERT_EQ(ledger->model()->rowCount(), 3);
    std::map<QString, QString> overlapOf;
    for (int row = 0; row < 3; ++row) overlapOf[Cell(ledger, row, "地块名称")] = Cell(ledger, row, "重叠");
    EXPECT_TRUE(overlapOf["东地"].startsWith(QStringLiteral("西地 50"))) << overlapOf["东地"].toStdString();
    EXPECT_TRUE(overlapOf["西地"].startsWith(QStringLiteral("东地 50"))) << overlapOf["西地"].toStdString();
    EXPECT_EQ(overlapOf["南地"], QString());

    ledger->SetOverlappingOnly(true);
    Settle(ledger);
    ASSERT_EQ(ledger->model()->rowCount(), 2);
    EXPECT_NE(Cell(ledger, 0, "地块名称"), QStringLiteral("南地"));
    EXPECT_NE(Cell(ledger, 1, "地块名称"), QStringLiteral("南地"));
}

TEST_F(LedgerTest, RowsArriveAPageAtATimeAsTheTableScrolls) {
    // Five read-outs of 100 areas (one store holds no more), on days of their own.
    constexpr int kRows = 500;
    for (int day = 1; day <= 5; ++day) {
        const QString folder = Folder() + QStringLiteral("/large%1").arg(day);
        ASSERT_EQ(test::WriteLargeReadOut(folder, 100, 4, day), 100);
        QString error;
        ASSERT_TRUE(ArchiveReadOut(folder, Location(), &error)) << error.toStdString();
    }
    UseArchive(Location());
    LedgerWindow* ledger = OpenLedger(std::nullopt);
    ASSERT_NE(ledger, nullptr);
    ledger->resize(1200, 600);
    QTableView* table = ledger->table();
    EXPECT_EQ(table->model()->rowCount(), LedgerModel::kPageRows);
    EXPECT_TRUE(ledger->TotalsText().startsWith(QStringLiteral("共 %1 条").arg(kRows)))
        << ledger->TotalsText().toStdString();
    for (int i = 0; i < 5 && table->model()->rowCount() < kRows; ++i) {
        table->scrollToBottom();
        QTest::qWait(50);
        Settle(ledger);
    }
    EXPECT_EQ(table->model()->rowCount(), kRows);
    QStringList keys;
    for (const ArchiveRow& r : ledger->ShownRows()) keys << r.key;
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), kRows);
    const std::vector<ArchiveRow> shown = ledger->ShownRows();
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1].time, shown[i].time);
}

// 结算单: the customers of the selected rows, each on a statement, as a PDF.
TEST_F(LedgerTest, TheStatementOfTheSelectedCustomersIsWrittenAsPdf) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    prompts_.messages.clear();
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    LedgerModel* model = ledger->model();
    ASSERT_TRUE(model->setData(model->index(0, Column("客户")), QStringLiteral("赵六合作社")));
    ASSERT_TRUE(model->setData(model->index(0, Column("地块名称")), QStringLiteral("西河滩")));
    Settle(ledger);
    SelectFirstRow(ledger->table());
    const QString pdf = Folder() + "/statement.pdf";
    prompts_.saveAnswers = {pdf};
    ledger->StatementsOfSelected(false);
    Settle(ledger);
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{messages::ExportedFiles({pdf})});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("赵六合作社"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("西河滩"))) << content.toStdString();

    // No customer on the selected rows and none chosen: a message, no file asked for.
    prompts_.messages.clear();
    ledger->table()->clearSelection();
    ledger->StatementsOfSelected(false);
    EXPECT_EQ(prompts_.messages.size(), 1);
    EXPECT_EQ(prompts_.saveRequests.size(), 1);
}

// 报告 of a ledger row: its billing (the due as the archive gives it) in a
// 收费 block beside the instrument's own 单价 and 总价.
TEST_F(LedgerTest, TheReportOfARowCarriesItsBilling) {
    UseArchive(Location());
    ASSERT_TRUE(ReadAndArchive());
    prompts_.messages.clear();
    LedgerWindow* ledger = OpenLedger();
    ASSERT_NE(ledger, nullptr);
    LedgerModel* model = ledger->model();
    const std::pair<const char*, QString> fields[] = {
        {"客户", QStringLiteral("赵六合作社")}, {"地块名称", QStringLiteral("西河滩")},
        {"地点", QStringLiteral("南村")},       {"作业类型", QStringLiteral("收割")},
        {"单价(元/亩)", QStringLiteral("35")},
    };
    for (const auto& [title, value] : fields) {
        ASSERT_TRUE(model->setData(model->index(0, Column(title)), value)) << title;
        Settle(ledger);
    }
    SelectFirstRow(ledger->table());
    const ArchiveRow row = ledger->ShownRows().front();
    std::optional<ArchiveRow> stored;
    for (const ArchiveRow& r : Archived())
        if (r.key == row.key) stored = r;
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->billing.pricePerMu, std::optional<Fen>(3500));

    const QString pdf = Folder() + "/report.pdf";
    prompts_.saveAnswers = {pdf};
    ledger->ReportSelected(false);
    Settle(ledger);
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{messages::ExportedFiles({pdf})});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    const auto shows = [&content](const QString& label, const QString& value) {
        return content.contains(
            QRegularExpression(QStringLiteral("\\n\\s*%1\\s+%2\\s*\\n")
                                   .arg(QRegularExpression::escape(label), QRegularExpression::escape(value))));
    };
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("客户"), QStringLiteral("赵六合作社")},
        {QStringLiteral("地块名称"), QStringLiteral("西河滩")},
        {QStringLiteral("地点"), QStringLiteral("南村")},
        {QStringLiteral("作业类型"), QStringLiteral("收割")},
        {QStringLiteral("收费单价(元/亩)"), QStringLiteral("35.00")},
        {QStringLiteral("应收(元)"), YuanText(stored->billing.due)},
        {QStringLiteral("已收(元)"), YuanText(stored->billing.paid)},
    };
    for (const auto& [label, value] : rows) EXPECT_TRUE(shows(label, value)) << label.toStdString();
    // The instrument's own figures, as a report of the record prints them.
    ParcelArchive direct;
    ASSERT_TRUE(direct.Open(Location(), nullptr));
    const std::optional<Record> record = direct.StoredRecord(row.kind, row.key, row.time);
    ASSERT_TRUE(record);
    int instrument = 0;
    for (const auto& [label, value] : ReportValueRows(*record)) {
        if (label != QStringLiteral("单价") && label != QStringLiteral("总价")) continue;
        ++instrument;
        EXPECT_TRUE(shows(label, value)) << label.toStdString() << " " << value.toStdString();
    }
    EXPECT_EQ(instrument, 2);
}

}  // namespace
}  // namespace quenth
