// Undo and redo in the ledger: a cell edit and a 批量设置 come back and go
// again in the archive as one step each, from the buttons and from the keys
// in the table; an undo of a field another user changed since is refused
// and the step stays; a customer merge clears the steps; a customer edit
// is undone by the reverse edit, a payment by a correction entry.
#include "gui/ledger/LedgerUndo.h"
#include "gui/ledger/LedgerWindow.h"
#include "support/FieldArchive.h"
#include "support/RecordingPrompts.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

class LedgerUndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The ledger keeps its column layout in the user's settings file: this test's own.
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
        fields_ = test::WriteFieldArchive(Location(), dir_.path() + "/work",
                                          {{40000000, 116000000, 2000, "张三", "东地", "收割", 3000},
                                           {40100000, 116100000, 2000, "张三", "西地", "收割", 3000},
                                           {40200000, 116200000, 2000, "李四", "南地", "旋耕"}});
        ASSERT_EQ(fields_.size(), 3u);
        ledger_ = std::make_unique<LedgerWindow>(Location());
        ledger_->show();
        Settle();
        ASSERT_EQ(ledger_->model()->rowCount(), 3);
        ASSERT_TRUE(other_.Open(Location(), nullptr));
    }
    void TearDown() override {
        ledger_.reset();
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    QString Location() const { return dir_.path() + "/archive.gpkg"; }
    void Settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ledger_->busy() && !undo().running(); }, 30000));
    }
    LedgerUndo& undo() { return *ledger_->undo(); }
    // The billing of the ledger's row as the archive holds it now.
    Billing Stored(int row) {
        const ArchiveRow r = ledger_->ShownRows().at(size_t(row));
        QString error;
        const std::optional<Billing> billing = other_.BillingOf(r.kind, r.key, &error);
        EXPECT_TRUE(billing) << error.toStdString();
        return billing.value_or(Billing());
    }
    void Edit(int row, const char* title, const QString& text) {
        LedgerModel* model = ledger_->model();
        ASSERT_TRUE(model->setData(model->index(row, LedgerColumnTitles().indexOf(QString::fromUtf8(title))), text));
        // The undo waits for the edit's answer.
        EXPECT_FALSE(undo().undoAction()->isEnabled());
        Settle();
    }
    static void Trigger(QAction* action) {
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }

    QTemporaryDir dir_;
    QByteArray oldConfig_;
    test::RecordingPrompts prompts_;
    std::vector<test::ArchivedField> fields_;
    std::unique_ptr<LedgerWindow> ledger_;
    ParcelArchive other_;  // another user's connection
};

TEST_F(LedgerUndoTest, ACellEditIsUndoneAndRedoneInTheArchive) {
    struct Case {
        const char* title;
        QString typed;
        BillingField field;
        QVariant after;
    } cases[] = {
        {"客户", QStringLiteral("王五"), BillingField::Customer, QStringLiteral("王五")},
        {"单价(元/亩)", QStringLiteral("35"), BillingField::PricePerMu, qlonglong(3500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Billing before = Stored(0);
        Edit(0, c.title, c.typed);
        const Billing after = Stored(0);
        ASSERT_EQ(after.Value(c.field), c.after);
        EXPECT_EQ(undo().undoAction()->text(), QStringLiteral("撤销 修改%1").arg(BillingFieldTitle(c.field)));
        // The buttons show the steps by name.
        auto* undoButton = ledger_->findChild<QPushButton*>(QStringLiteral("undoActionButton"));
        ASSERT_NE(undoButton, nullptr);
        EXPECT_EQ(undoButton->text(), undo().undoAction()->text());

        Trigger(undo().undoAction());
        Settle();
        EXPECT_EQ(Stored(0).Value(c.field), before.Value(c.field));
        EXPECT_EQ(Stored(0).due, before.due);  // a price undone is billed as before
        EXPECT_EQ(ledger_->ShownRows()[0].billing.Value(c.field), before.Value(c.field));
        EXPECT_EQ(undo().redoAction()->text(), QStringLiteral("重做 修改%1").arg(BillingFieldTitle(c.field)));

        Trigger(undo().redoAction());
        Settle();
        EXPECT_EQ(Stored(0).Value(c.field), c.after);
        EXPECT_EQ(Stored(0).due, after.due);
        EXPECT_FALSE(undo().redoAction()->isEnabled());
    }
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('\n').toStdString();
}

TEST_F(LedgerUndoTest, ABatchOfRowsIsUndoneInOneStep) {
    std::vector<Billing> before;
    for (int row = 0; row < 3; ++row) before.push_back(Stored(row));
    ledger_->table()->selectAll();
    LedgerBatch batch;
    batch.workType = QStringLiteral("植保");
    batch.pricePerMu = Fen(4550);
    ledger_->SetSelectedBilling(batch);
    Settle();
    for (int row = 0; row < 3; ++row) ASSERT_EQ(Stored(row).workType, QStringLiteral("植保"));
    EXPECT_EQ(undo().undoAction()->text(), QStringLiteral("撤销 批量设置（3 条记录）"));

    Trigger(undo().undoAction());
    Settle();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const Billing now = Stored(row);
        EXPECT_EQ(now.workType, before[size_t(row)].workType);
        EXPECT_EQ(now.pricePerMu, before[size_t(row)].pricePerMu);
        EXPECT_EQ(now.due, before[size_t(row)].due);
    }
    EXPECT_EQ(undo().stack().index(), 0);
    EXPECT_FALSE(undo().undoAction()->isEnabled());
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('\n').toStdString();
}

TEST_F(LedgerUndoTest, AnUndoOfAFieldChangedMeanwhileIsRefusedAndTheStepStays) {
    Edit(0, "客户", QStringLiteral("王五"));
    Edit(1, "备注", QStringLiteral("秋后付"));
    // Another user sets the first row's customer after this window did.
    const ArchiveRow first = ledger_->ShownRows()[0];
    ASSERT_EQ(
        other_
            .EditBilling(
                {first.kind, first.key, {{BillingField::Customer, QStringLiteral("王五"), QStringLiteral("赵六")}}})
            .outcome,
        BillingEditResult::Outcome::Saved);

    Trigger(undo().undoAction());  // the note: nobody touched it
    Settle();
    EXPECT_EQ(Stored(1).note, QString());
    Trigger(undo().undoAction());  // the customer: refused
    Settle();
    ASSERT_EQ(prompts_.messages.size(), 1);
    const QString told = prompts_.messages[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("无法撤销“修改客户”")) && told.contains(QStringLiteral("已被他人修改")))
        << told.toStdString();
    EXPECT_EQ(Stored(0).customer, QStringLiteral("赵六"));
    EXPECT_EQ(ledger_->ShownRows()[0].billing.customer, QStringLiteral("赵六"));
    // Still the step to undo, and the note's step still the one to redo.
    EXPECT_EQ(undo().stack().index(), 1);
    EXPECT_EQ(undo().undoAction()->text(), QStringLiteral("撤销 修改客户"));
    EXPECT_EQ(undo().redoAction()->text(), QStringLiteral("重做 修改备注"));

    // A merge of two customers cannot be undone, nor what came before it.
    CustomerEditResult merged;
    merged.current.name = QStringLiteral("赵六");
    ledger_->RecordCustomerMerge(merged);
    EXPECT_EQ(undo().stack().count(), 0);
    EXPECT_FALSE(undo().undoAction()->isEnabled());
    EXPECT_TRUE(undo().undoAction()->text().contains(QStringLiteral("合并")))
        << undo().undoAction()->text().toStdString();
}

TEST_F(LedgerUndoTest, TheKeysReachTheStepsFromTheTable) {
    const QString before = Stored(2).customer;
    Edit(2, "客户", QStringLiteral("王五"));
    QApplication::setActiveWindow(ledger_.get());
    QTableView* table = ledger_->table();
    table->setFocus();
    struct Key {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QString stored;
    } keys[] = {
        {Qt::ControlModifier, Qt::Key_Z, before},
        {Qt::ControlModifier, Qt::Key_Y, QStringLiteral("王五")},
        {Qt::ControlModifier, Qt::Key_Z, before},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, QStringLiteral("王五")},
    };
    for (const Key& k : keys) {
        QTest::keyClick(table, k.key, k.modifiers);
        Settle();
        EXPECT_EQ(Stored(2).customer, k.stored);
    }
    // No editor was opened by the keys.
    EXPECT_EQ(table->indexWidget(table->currentIndex()), nullptr);
}

TEST_F(LedgerUndoTest, ACustomerEditIsUndoneByTheReverseEdit) {
    using Field = CustomerChange::Field;
    QString error;
    const std::optional<Customer> zhang = other_.CustomerNamed(QStringLiteral("张三"), &error);
    ASSERT_TRUE(zhang) << error.toStdString();
    const CustomerEdit edit{zhang->id,
                            {{Field::Name, zhang->name, QStringLiteral("张叁")},
                             {Field::Phone, zhang->phone, QStringLiteral("13800138000")}}};
    const CustomerEditResult result = other_.EditCustomer(edit);
    ASSERT_EQ(result.outcome, CustomerEditResult::Outcome::Saved) << result.message.toStdString();
    ledger_->RecordCustomerEdit(edit, result);
    EXPECT_EQ(undo().undoAction()->text(), QStringLiteral("撤销 修改客户（张叁）"));

    Trigger(undo().undoAction());
    Settle();
    // The customer, their records' columns and the rows shown as before.
    EXPECT_EQ(Stored(0).customer, QStringLiteral("张三"));
    EXPECT_EQ(Stored(1).phone, zhang->phone);
    EXPECT_EQ(ledger_->ShownRows()[0].billing.customer, QStringLiteral("张三"));
    Trigger(undo().redoAction());
    Settle();
    EXPECT_EQ(Stored(1).customer, QStringLiteral("张叁"));
    EXPECT_EQ(Stored(1).phone, QStringLiteral("13800138000"));

    // Another user gives the customer another phone: the undo is refused, the step stays.
    const CustomerEdit theirs{zhang->id,
                              {{Field::Phone, QStringLiteral("13800138000"), QStringLiteral("13900139000")}}};
    ASSERT_EQ(other_.EditCustomer(theirs).outcome, CustomerEditResult::Outcome::Saved);
    Trigger(undo().undoAction());
    Settle();
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.startsWith(QStringLiteral("无法撤销“修改客户（张叁）”")))
        << prompts_.messages[0].text.toStdString();
    EXPECT_EQ(Stored(0).customer, QStringLiteral("张叁"));
    EXPECT_EQ(Stored(0).phone, QStringLiteral("13900139000"));
    EXPECT_EQ(undo().stack().index(), 1);
}

TEST_F(LedgerUndoTest, APaymentIsUndoneByACorrectionEntry) {
    QString error;
    PaymentFilter filter;
    filter.customer = QStringLiteral("张三");
    const auto payments = [&] {
        std::optional<std::vector<Payment>> found = other_.Payments(filter, &error);
        EXPECT_TRUE(found) << error.toStdString();
        return found.value_or(std::vector<Payment>());
    };
    const size_t earlier = payments().size();
    ASSERT_EQ(Stored(0).paid, 0);
    PaymentEntry entry;
    entry.customer = QStringLiteral("张三");
    entry.amount = Fen(10000);
    entry.date = QDate::currentDate();
    entry.method = PaymentMethod::WeChat;
    const PaymentResult paid = other_.Pay(entry);
    ASSERT_EQ(paid.outcome, PaymentResult::Outcome::Saved) << paid.message.toStdString();
    ledger_->RecordPayment(paid.payment);
    EXPECT_EQ(undo().undoAction()->text(), QStringLiteral("撤销 收款 100.00（张三）"));
    ASSERT_EQ(Stored(0).paid, Fen(10000));  // the oldest field owes more than that

    Trigger(undo().undoAction());
    Settle();
    EXPECT_EQ(Stored(0).paid, 0);
    EXPECT_EQ(ledger_->ShownRows()[0].billing.paid, 0);  // the rows read again
    std::vector<Payment> entries = payments();
    ASSERT_EQ(entries.size(), earlier + 2);
    EXPECT_EQ(entries.back().amount, Fen(-10000));
    EXPECT_EQ(entries.back().corrects, paid.payment.number);
    EXPECT_EQ(entries.back().reason, QString::fromUtf8(kUndonePaymentReason));

    // Paid again, and the entry made so is the one the next undo takes back.
    Trigger(undo().redoAction());
    Settle();
    EXPECT_EQ(Stored(0).paid, Fen(10000));
    Trigger(undo().undoAction());
    Settle();
    entries = payments();
    ASSERT_EQ(entries.size(), earlier + 4);
    EXPECT_EQ(entries[earlier + 2].amount, Fen(10000));
    EXPECT_EQ(entries[earlier + 3].corrects, entries[earlier + 2].number);
    EXPECT_EQ(Stored(0).paid, 0);
    EXPECT_TRUE(prompts_.messages.isEmpty()) << prompts_.MessageTexts().join('\n').toStdString();
}

}  // namespace
}  // namespace quenth
