// Customers and payments in the ledger: 收款 asks how much of the selected
// fields' outstanding sum came in and refuses rows of several customers;
// a payment through the dialog pays the fields, keeps what is beyond their
// dues as 预收 and lists in 收款记录; a rename and a merge in 客户 reach the
// ledger's rows, a change made meanwhile is shown and asked again; 批量设置
// with a new customer leaves no stale phone.
#include "core/Settings.h"
#include "gui/ledger/CustomerDialog.h"
#include "gui/ledger/LedgerUndo.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/ledger/PaymentListDialog.h"
#include "support/FieldArchive.h"
#include "support/ProgramOutput.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// Each test starts from a fresh archive of four fields with a ledger window open on it and a
// second connection, other_, beside it. Outcomes are checked from both sides: Row() reads what the
// window shows, Stored() and StoredCustomer() read what the archive holds. A change that was
// written but not shown, or shown but not written, therefore fails on its own side. The calls that
// change something run on while the window is busy, so Settle() comes between an action and its
// checks.
class LedgerAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The ledger keeps its column layout in the user's settings file: this test's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        // Two fields of 张三, one of 李四 and one with no customer: the tests count on this split, for
        // the refused selections as for the record counts, 2 before the merge and 3 after it.
        fields_ = test::WriteFieldArchive(Location(), dir_.path() + "/work",
                                          {{40000000, 116000000, 2000, "张三", "东地", "收割", 3000},
                                           {40100000, 116100000, 3000, "张三", "西地", "收割", 3000},
                                           {40200000, 116200000, 2000, "李四", "南地", "旋耕", 2000},
                                           {40300000, 116300000, 2000, "", "北地", "旋耕", 2000}});
        ASSERT_EQ(fields_.size(), 4u);
        ASSERT_TRUE(other_.Open(Location(), nullptr));
        ledger_ = std::make_unique<LedgerWindow>(Location());
        ledger_->show();
        Settle();
        ASSERT_EQ(ledger_->model()->rowCount(), 4);
    }
    void TearDown() override {
        // The window goes while the variable still names this test's directory, so nothing it does
        // on closing can reach the user's own settings.
        ledger_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString Location() const { return dir_.path() + "/archive.gpkg"; }
    // Runs the event loop until the ledger is idle, for at most 30 seconds. On a timeout the
    // ASSERT fails the test but returns from this helper only; the caller goes on. It watches the
    // ledger alone: a dialog with a busy state of its own is waited for separately.
    void Settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ledger_->busy(); }, 30000));
    }
    // The ledger's rows of the field named so.
    std::vector<int> RowsNamed(std::initializer_list<const char*> names) const {
        std::vector<int> rows;
        const std::vector<ArchiveRow> shown = ledger_->ShownRows();
        // The names lead, so the rows come in the order of the names asked for, not in the
        // table's. A name shown twice gives both its rows, an unknown one gives none.
        for (const char* name : names)
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i].billing.fieldName == QString::fromUtf8(name)) rows.push_back(int(i));
        return rows;
    }
    void Select(std::initializer_list<const char*> names) {
        QTableView* table = ledger_->table();
        table->clearSelection();
        // Each row is added to the selection, hence the clearing first: an earlier selection would
        // otherwise stay part of it. The position in ShownRows() serves as the table's row, so the
        // two must keep the same order.
        for (int row : RowsNamed(names))
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A name that isn't shown makes at() throw, which ends the test there instead of reading past
    // the rows.
    ArchiveRow Row(const char* name) const { return ledger_->ShownRows().at(size_t(RowsNamed({name}).at(0))); }
    // The billing of the field as the archive holds it now.
    Billing Stored(const char* name) {
        // Kind and key come from the window's row, the billing from the other connection, so the
        // field must be shown in the ledger, under any filter set, to be looked up.
        const ArchiveRow r = Row(name);
        const std::optional<Billing> billing = other_.BillingOf(r.kind, r.key, nullptr);
        EXPECT_TRUE(billing);
        // An empty billing after the recorded failure lets the caller's remaining checks run.
        return billing.value_or(Billing());
    }
    Customer StoredCustomer(const QString& name) {
        QString error;
        const std::optional<Customer> c = other_.CustomerNamed(name, &error);
        EXPECT_TRUE(c) << name.toStdString() << ": " << error.toStdString();
        return c.value_or(Customer());
    }
    CustomerDialog* OpenCustomers() {
        CustomerDialog* dialog = ledger_->OpenCustomers();
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->busy(); }, 30000));
        return dialog;
    }
    // Added to failed expectations, so that the log tells what the ledger said to the user.
    std::string Messages() const { return prompts_.MessageTexts().join('\n').toStdString(); }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    test::RecordingPrompts prompts_;
    std::vector<test::ArchivedField> fields_;
    ParcelArchive other_;  // another user's connection
    std::unique_ptr<LedgerWindow> ledger_;
};

TEST_F(LedgerAccountsTest, ThePaymentDialogOffersTheOutstandingSumAndRefusesMixedCustomers) {
    struct Refused {
        std::initializer_list<const char*> fields;
        const char* told;
    } refusals[] = {
        {{"东地", "南地"}, "多位客户"},
        {{"东地", "北地"}, "未填客户"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(r.told);
        Select(r.fields);
        // No dialog is made for a refused selection; the reason reaches the user as a message.
        EXPECT_EQ(ledger_->PaySelected(), nullptr);
        ASSERT_FALSE(prompts_.MessageTexts().isEmpty());
        EXPECT_TRUE(prompts_.MessageTexts().last().contains(QString::fromUtf8(r.told))) << Messages();
    }

    Select({"东地", "西地"});
    PaymentDialog* pay = ledger_->PaySelected();
    ASSERT_NE(pay, nullptr);
    const Fen outstanding = Row("东地").billing.Outstanding() + Row("西地").billing.Outstanding();
    // With nothing outstanding, the comparisons below would hold for an empty offer too.
    ASSERT_GT(outstanding, 0);
    EXPECT_EQ(pay->amountEdit()->text(), YuanText(outstanding));
    EXPECT_EQ(pay->payerEdit()->text(), QStringLiteral("张三"));
    EXPECT_EQ(pay->dateEdit()->date(), QDate::currentDate());
    const std::optional<PaymentEntry> entry = pay->Entry(nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->amount, outstanding);
    EXPECT_EQ(entry->fields.size(), 2u);
    // A mistyped decimal comma is refused naming the field; the text stays as typed.
    pay->amountEdit()->setText(QStringLiteral("1,23"));
    QString error;
    EXPECT_FALSE(pay->Entry(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("金额"))) << error.toStdString();
    pay->Submit();
    EXPECT_EQ(pay->amountEdit()->text(), QStringLiteral("1,23"));
    EXPECT_FALSE(pay->saved());
    // Pay in full leaves the amount to the archive; oldest first leaves the fields to it.
    pay->payInFullBox()->setChecked(true);
    pay->oldestFirstBox()->setChecked(true);
    const std::optional<PaymentEntry> full = pay->Entry(nullptr);
    ASSERT_TRUE(full);
    EXPECT_FALSE(full->amount);
    EXPECT_TRUE(full->fields.empty());
    pay->reject();
}

TEST_F(LedgerAccountsTest, APaymentThroughTheDialogPaysTheFieldsAndShowsCredit) {
    Select({"东地", "西地"});
    PaymentDialog* pay = ledger_->PaySelected();
    ASSERT_NE(pay, nullptr);
    const Fen due = Row("东地").billing.due + Row("西地").billing.due;
    // 5000 Fen more than both fields' dues, and nothing was paid before, so exactly 5000 is left
    // over. At 100 Fen to the yuan it is shown as 50.00.
    pay->amountEdit()->setText(YuanText(due + 5000));
    pay->methodBox()->setCurrentText(QStringLiteral("微信"));
    // The payer differs from the customer: the payment list must name 张小三, while the credit is
    // still counted for 张三.
    pay->payerEdit()->setText(QStringLiteral("张小三"));
    // Watches from before the submission: the payment makes one signal, the correction further
    // down the second.
    QSignalSpy entered(ledger_.get(), &LedgerWindow::PaymentEntered);
    pay->Submit();
    Settle();
    ASSERT_TRUE(pay->saved()) << Messages();
    EXPECT_EQ(entered.size(), 1);
    // Ctrl+Z would take it back with a correction.
    EXPECT_TRUE(ledger_->undo()->undoAction()->text().startsWith(QStringLiteral("撤销 收款 ")))
        << ledger_->undo()->undoAction()->text().toStdString();
    EXPECT_EQ(pay->saved()->credit, 5000);
    EXPECT_EQ(pay->saved()->method, PaymentMethod::WeChat);
    EXPECT_TRUE(pay->resultText().contains(QStringLiteral("预收 50.00"))) << pay->resultText().toStdString();
    for (const char* name : {"东地", "西地"}) {
        EXPECT_EQ(Stored(name).paid, Stored(name).due) << name;
        EXPECT_EQ(Row(name).billing.paid, Row(name).billing.due) << name;  // the ledger read them again
    }
    // The surplus must not spill over to another customer's field.
    EXPECT_EQ(Stored("南地").paid, 0);
    // The sender as the settings dialog left it a moment ago, not as the window was opened.
    const Settings before = CurrentSettings();
    Settings withSender = before;
    withSender.SetValue(QStringLiteral("sender/name"), QStringLiteral("丰收农机服务队"));
    SetCurrentSettings(withSender);
    const QString receipt = dir_.path() + "/收据.pdf";
    // The answer to the prompt for a file name, so it has to be there before printing starts.
    prompts_.saveAnswers = {receipt};
    pay->PrintReceipt();
    Settle();
    // Put back only after the printing has settled, since the receipt has to carry the sender set
    // above; the settings are shared by the whole process.
    SetCurrentSettings(before);
    EXPECT_TRUE(QFile::exists(receipt)) << Messages();
    EXPECT_TRUE(test::ProgramOutput("pdftotext", {receipt, "-"}).contains(QStringLiteral("丰收农机服务队")));
    pay->accept();

    // The credit where 未收 is: the totals of his rows and the sums by customer.
    ledger_->SetCustomerFilter(QStringLiteral("张三"));
    Settle();
    EXPECT_TRUE(ledger_->TotalsText().endsWith(QStringLiteral("未收 0.00　预收 50.00")))
        << ledger_->TotalsText().toStdString();
    ledger_->SetCustomerFilter(std::nullopt);
    ledger_->ShowSummary(LedgerGrouping::Customer);
    Settle();
    // Collects every row of 张三, so that the comparison with a one-entry list fails for a missing
    // group as well as for a repeated one.
    QStringList zhang;
    for (int r = 0; r < ledger_->summary()->rowCount(); ++r)
        if (ledger_->summary()->item(r, 0)->text() == QStringLiteral("张三"))
            zhang << ledger_->summary()->item(r, 5)->text();
    EXPECT_EQ(zhang, QStringList{QStringLiteral("预收 50.00")});

    // 收款记录: the entry, and a correction that takes the credit back.
    PaymentListDialog* list = ledger_->OpenPayments();
    Settle();
    ASSERT_EQ(list->payments().size(), 1u);
    EXPECT_EQ(list->table()->item(0, 3)->text(), QStringLiteral("张小三"));
    // The sum taken back is given as a positive number and entered as a negative one: 5000 becomes
    // -5000, tied to the first entry by its number, and the credit comes to 5000 - 5000 = 0.
    list->Correct(list->payments()[0], 5000, QStringLiteral("多收退回"));
    Settle();
    ASSERT_EQ(list->payments().size(), 2u) << Messages();
    EXPECT_EQ(list->payments()[1].amount, -5000);
    EXPECT_EQ(list->payments()[1].reason, QStringLiteral("多收退回"));
    EXPECT_EQ(list->payments()[1].corrects, list->payments()[0].number);
    EXPECT_EQ(other_.CreditOf(QStringLiteral("张三"), nullptr), Fen(0));
    EXPECT_EQ(entered.size(), 2);
    list->accept();
}

TEST_F(LedgerAccountsTest, ARenameAndAMergeThroughTheCustomerDialogReachTheLedgerRows) {
    CustomerDialog* customers = OpenCustomers();
    ASSERT_TRUE(customers->Named(QStringLiteral("张三"))) << Messages();
    EXPECT_EQ(customers->Named(QStringLiteral("张三"))->records, 2);
    QSignalSpy edited(ledger_.get(), &LedgerWindow::CustomerEdited);

    customers->Rename(*customers->Named(QStringLiteral("张三")), QStringLiteral("张叁"));
    Settle();
    EXPECT_EQ(edited.size(), 1) << Messages();
    for (const char* name : {"东地", "西地"}) EXPECT_EQ(Row(name).billing.customer, QStringLiteral("张叁"));

    // Another user sets 李四's phone meanwhile: the dialog's change is asked again against it.
    const Customer li = *customers->Named(QStringLiteral("李四"));
    ASSERT_EQ(
        other_.EditCustomer({li.id, {{CustomerChange::Field::Phone, li.phone, QStringLiteral("13900000000")}}}).outcome,
        CustomerEditResult::Outcome::Saved);
    // Says yes to the question, which must quote the other user's number; the dialog's own number
    // then wins.
    prompts_.confirmAnswers = {true};
    customers->SetDetails(li, QStringLiteral("13800138000"), QStringLiteral("东村"), {});
    Settle();
    ASSERT_FALSE(prompts_.questions.isEmpty());
    EXPECT_TRUE(prompts_.questions.last().contains(QStringLiteral("13900000000")));
    EXPECT_EQ(StoredCustomer(QStringLiteral("李四")).phone, QStringLiteral("13800138000"));
    // The phone has to reach the billing of his field, not just the customer's record.
    EXPECT_EQ(Stored("南地").phone, QStringLiteral("13800138000"));

    // A name in use is refused with the archive's message and the merge offered: 李四 into 张叁.
    ASSERT_TRUE(QTest::qWaitFor([customers] { return !customers->busy(); }, 30000));
    QSignalSpy merged(ledger_.get(), &LedgerWindow::CustomersMerged);
    prompts_.confirmAnswers = {true};
    // Earlier messages stay recorded, so only a higher count proves that the refusal was told.
    const int told = int(prompts_.MessageTexts().size());
    customers->Rename(*customers->Named(QStringLiteral("李四")), QStringLiteral("张叁"));
    Settle();
    EXPECT_GT(prompts_.MessageTexts().size(), told);
    ASSERT_EQ(merged.size(), 1) << Messages();
    EXPECT_TRUE(prompts_.questions.last().contains(QStringLiteral("合并")));
    for (const char* name : {"东地", "西地", "南地"}) EXPECT_EQ(Row(name).billing.customer, QStringLiteral("张叁"));
    // 张叁 had no phone: 李四's is taken.
    EXPECT_EQ(Stored("东地").phone, QStringLiteral("13800138000"));
    ASSERT_TRUE(QTest::qWaitFor([customers] { return !customers->busy(); }, 30000));
    EXPECT_FALSE(customers->Named(QStringLiteral("李四")));
    EXPECT_EQ(customers->Named(QStringLiteral("张叁"))->records, 3);
    customers->accept();
}

TEST_F(LedgerAccountsTest, TheBatchDialogWithANewCustomerLeavesNoStalePhone) {
    const Customer zhang = StoredCustomer(QStringLiteral("张三"));
    ASSERT_EQ(
        other_.EditCustomer({zhang.id, {{CustomerChange::Field::Phone, zhang.phone, QStringLiteral("13800138001")}}})
            .outcome,
        CustomerEditResult::Outcome::Saved);
    // Makes sure the old phone really is on the field; otherwise finding none at the end would
    // prove nothing.
    ASSERT_EQ(Stored("东地").phone, QStringLiteral("13800138001"));
    // The phone was set through the other connection, so the window reads its rows again before
    // they are edited.
    ledger_->Reload();
    Settle();
    Select({"东地", "西地"});
    QStringList offered;
    // Set up before the click, because the form is modal: the timer fires in the form's event
    // loop, while the click has yet to return.
    QTimer::singleShot(0, ledger_.get(), [&offered] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        QComboBox* customer = form->findChild<QComboBox*>();
        ASSERT_NE(customer, nullptr);
        for (int i = 0; i < customer->count(); ++i) offered << customer->itemText(i);
        // No phone to type: it comes with the customer.
        for (QLabel* label : form->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(QStringLiteral("电话")));
        customer->setEditText(QStringLiteral("王五"));
        // Queued, so that the form closes after this function has returned and not in the middle
        // of it.
        QMetaObject::invokeMethod(form, "accept", Qt::QueuedConnection);
    });
    for (QPushButton* b : ledger_->findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("批量设置"))) b->click();
    Settle();
    EXPECT_TRUE(offered.contains(QStringLiteral("张三")) && offered.contains(QStringLiteral("李四")))
        << offered.join(',').toStdString();
    for (const char* name : {"东地", "西地"}) {
        EXPECT_EQ(Stored(name).customer, QStringLiteral("王五")) << name << Messages();
        EXPECT_EQ(Stored(name).phone, QString()) << name;
    }
    EXPECT_EQ(StoredCustomer(QStringLiteral("王五")).records, 2);
    // Moving his fields to 王五 must leave 张三's own record as it was.
    EXPECT_EQ(StoredCustomer(QStringLiteral("张三")).phone, QStringLiteral("13800138001"));
}

}  // namespace
}  // namespace quenth
