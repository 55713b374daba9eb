// Under the English locale: the ledger, its tabs and every dialog it opens
// (客户, 收款, 收款记录, 批量设置) and what they tell or ask hold no Chinese.
// The fields' own names are record data: written in Latin letters here, so
// that any Chinese found is ours.
#include "gui/ledger/CustomerDialog.h"
#include "gui/ledger/LedgerUndo.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/ledger/PaymentListDialog.h"
#include "support/CjkText.h"
#include "support/FieldArchive.h"
#include "support/RecordingPrompts.h"
#include "support/WidgetTexts.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quenth {
namespace {

// Opens a LedgerWindow on a small archive and searches the texts of the window, its dialogs and
// its prompts for Chinese characters. The field data is in Latin letters, so a hit can only come
// from the program's own texts. The ledger works in the background: a test starts an action, calls
// Settle() until the ledger is no longer busy, and only then reads texts or rows. Messages,
// questions and save requests are caught in prompts_ and examined there. Found texts are joined to
// one string and compared with "", so that a failure prints the texts themselves.
std::string Lines(const QStringList& found) { return found.join(QLatin1Char('\n')).toStdString(); }

class EnglishLedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        // Points the configuration at the temporary folder before the window is made, so that the
        // settings of whoever runs the test do not reach it.
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        // The customers are chosen for the tests below: East and West share one, South has another
        // and North has none. Changing a name here changes which payments and statements are
        // accepted.
        const std::vector<test::ArchivedField> fields =
            test::WriteFieldArchive(Location(), dir_.path() + "/work",
                                    {{40000000, 116000000, 2000, "Zhang", "East", "harvest", 3000},
                                     {40100000, 116100000, 3000, "Zhang", "West", "harvest", 3000},
                                     {40200000, 116200000, 2000, "Li", "South", "tilling", 2000},
                                     {40300000, 116300000, 2000, "", "North", "tilling", 2000}});
        ASSERT_EQ(fields.size(), 4u);
        ledger_ = std::make_unique<LedgerWindow>(Location());
        ledger_->show();
        // The rows arrive after the window is shown, so counting them without waiting could find
        // too few.
        Settle();
        ASSERT_EQ(ledger_->model()->rowCount(), 4);
    }
    void TearDown() override {
        // The window goes while the temporary configuration is still in force and its archive
        // still exists; the folder is removed later, with the fixture's members.
        ledger_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString Location() const { return dir_.path() + "/archive.gpkg"; }
    void Settle() {
        // Keeps the event loop running for up to 30 seconds while waiting. A timeout fails the
        // test, but the assert leaves only this helper.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ledger_->busy(); }, 30000));
    }
    // The rows of the fields named so selected.
    void Select(std::initializer_list<const char*> names) {
        QTableView* table = ledger_->table();
        // The selections below add to what is there, so the rows of an earlier call must go first.
        table->clearSelection();
        // The order of this list is taken as the order of the table's rows: entry i selects row i.
        const std::vector<ArchiveRow> shown = ledger_->ShownRows();
        for (const char* name : names)
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i].billing.fieldName == QLatin1String(name))
                    table->selectionModel()->select(table->model()->index(int(i), 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    test::RecordingPrompts prompts_;
    std::unique_ptr<LedgerWindow> ledger_;
};

TEST_F(EnglishLedgerTest, TheLedgerAndItsTabsAreEnglish) {
    EXPECT_EQ(Lines(test::ChineseTexts(ledger_.get())), "");
    EXPECT_EQ(ledger_->windowTitle(), QStringLiteral("Ledger"));
    EXPECT_FALSE(test::HasCjk(ledger_->TotalsText())) << ledger_->TotalsText().toStdString();
    // The sums tab's heads follow its grouping.
    for (LedgerGrouping grouping : {LedgerGrouping::Customer, LedgerGrouping::Month, LedgerGrouping::WorkType}) {
        ledger_->ShowSummary(grouping);
        Settle();
        EXPECT_EQ(Lines(test::ChineseTexts(ledger_.get())), "") << int(grouping);
    }
    // The undo items, before and after a step.
    Select({"East"});
    // Only the work type is set. The change becomes a step that can be undone, which gives the
    // undo item a text of its own to check.
    ledger_->SetSelectedBilling({.workType = QStringLiteral("sowing")});
    Settle();
    for (const QAction* action : {ledger_->undo()->undoAction(), ledger_->undo()->redoAction()})
        for (const QString& text : {action->text(), action->toolTip()})
            EXPECT_FALSE(test::HasCjk(text)) << text.toStdString();
    EXPECT_TRUE(ledger_->undo()->undoAction()->text().startsWith(QStringLiteral("Undo ")));
}

TEST_F(EnglishLedgerTest, EveryDialogOfTheLedgerIsEnglish) {
    // The dialogs are kept as functions so that each opens only at its turn. The payment one
    // selects its fields first: East and West belong to one customer, and a mixed selection would
    // return no dialog.
    const struct {
        const char* name;
        std::function<QDialog*()> open;
    } dialogs[] = {
        {"customers", [this] { return ledger_->OpenCustomers(); }},
        {"payment",
         [this] {
             Select({"East", "West"});
             return ledger_->PaySelected();
         }},
        {"payments", [this] { return ledger_->OpenPayments(); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        QDialog* dialog = d.open();
        ASSERT_NE(dialog, nullptr);
        Settle();
        // The customer dialog has a busy state of its own, which Settle() does not cover.
        if (auto* customers = qobject_cast<CustomerDialog*>(dialog))
            ASSERT_TRUE(QTest::qWaitFor([customers] { return !customers->busy(); }, 30000));
        EXPECT_EQ(Lines(test::ChineseTexts(dialog)), "");
        dialog->reject();
    }
    // 批量设置 waits for its answer: walked while it is open.
    QStringList chinese;
    bool opened = false;
    // Set before the click, because the click does not return while the form is open; the timer
    // fires in the form's own event loop.
    QTimer::singleShot(0, ledger_.get(), [&] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        opened = true;
        chinese = test::ChineseTexts(form);
        // Queued, so that the form is closed from its event loop after this function has returned.
        QMetaObject::invokeMethod(form, "reject", Qt::QueuedConnection);
    });
    Select({"East"});
    for (QPushButton* b : ledger_->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("Set for several"))) b->click();
    // The button is found by its English label. If that label were different, nothing would be
    // clicked, and this check fails instead of letting an empty list pass.
    EXPECT_TRUE(opened);
    EXPECT_EQ(Lines(chinese), "");
}

TEST_F(EnglishLedgerTest, WhatTheLedgerTellsAndAsksIsEnglish) {
    // 收款 of fields of two customers, and of a field without one.
    for (const auto& fields : {std::initializer_list<const char*>{"East", "South"}, {"East", "North"}}) {
        Select(fields);
        // A refused payment returns no dialog and leaves one message, so the two rounds account
        // for two of the three messages counted below.
        EXPECT_EQ(ledger_->PaySelected(), nullptr);
    }
    // A statement with neither a customer selected nor filtered.
    Select({"North"});
    // North has no customer, so there is nobody to make a statement for, and the third message
    // follows.
    ledger_->StatementsOfSelected(false);
    Settle();
    ASSERT_EQ(prompts_.messages.size(), 3);
    for (const auto& message : prompts_.messages) {
        EXPECT_FALSE(test::HasCjk(message.text)) << message.text.toStdString();
        EXPECT_FALSE(test::HasCjk(message.caption)) << message.caption.toStdString();
    }
    // Removal asks first (answered no).
    Select({"East"});
    ledger_->RemoveSelected();
    // The question carries the number of selected records, here 1. After the refusal the archive
    // must still hold all four rows.
    ASSERT_EQ(prompts_.questions.size(), 1);
    EXPECT_EQ(prompts_.questions[0],
              QStringLiteral("Delete the 1 selected records from the archive? This cannot be undone."));
    Settle();
    EXPECT_EQ(ledger_->model()->rowCount(), 4);
    // The report's and the statement's save dialogs (cancelled).
    ledger_->ReportSelected(false);
    Settle();
    // East has a customer, so the same call that ended in a message for North now gets as far as
    // asking for a file name.
    ledger_->StatementsOfSelected(false);
    Settle();
    // If a save dialog is absent, the messages printed here tell what stopped the report or the
    // statement.
    ASSERT_EQ(prompts_.saveRequests.size(), 2) << prompts_.MessageTexts().join('\n').toStdString();
    for (const SaveRequest& request : prompts_.saveRequests)
        EXPECT_EQ(request.filter, QStringLiteral("PDF file (*.pdf)|*.pdf||"));
}

}  // namespace
}  // namespace quenth
