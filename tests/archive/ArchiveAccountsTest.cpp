// Customers and payments kept as entries, in a GeoPackage and (under
// with_postgis.sh, the ArchivePostGis instance) in PostgreSQL: the customers
// made from an archive of the version before, what was paid kept to the fen;
// payments allocated oldest field first, credit and its use, pay in full as
// the dues are at the commit, corrections, picked fields, merge and rename;
// what a lowered due or another customer leaves paid given back as credit;
// two cashiers at once; entries the database itself keeps unchanged.
#include "archive/LedgerColumns.h"
#include "archive/ParcelArchive.h"
#include "archive/ledger/LedgerSchema.h"
#include "support/ExportFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

namespace quenth {
namespace {

using ::testing::HasSubstr;
using Outcome = PaymentResult::Outcome;

// The test parameter: it picks the archive's location and the few places where the two databases
// differ, in SQL wording, in the backup file and in roles.
enum class Backend { GeoPackage, PostGis };

// Empty when the variable is not set, which SetUp() takes as the reason to skip the PostgreSQL
// instance. The text is used as it stands as a GDAL connection string.
QString Server() { return qEnvironmentVariable("QUENTH_TEST_PG"); }

// Runs statements through a GDAL connection of the test's own; false when one was refused.
bool RunSql(const QString& location, const QStringList& statements) {
    // Repeated calls are harmless. Column() does not register the drivers itself: it relies on
    // SetUp(), which has gone through RunSql() on either database before a test body starts.
    GDALAllRegister();
    GDALDataset* db =
        GDALDataset::Open(location.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    if (!db) return false;
    bool ran = true;
    for (const QString& sql : statements) {
        // ExecuteSQL() gives null for a statement without rows as well as for a refused one, so
        // the error state is what tells them apart. It is cleared before each statement, or an
        // earlier failure would be counted again.
        CPLErrorReset();
        // A result set belongs to the dataset and has to be handed back to it before GDALClose().
        if (OGRLayer* r = db->ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr)) db->ReleaseResultSet(r);
        // Warnings pass; failures and fatal errors do not. The loop goes on after a refusal, so
        // later statements still run and the result speaks for the list as a whole.
        ran &= CPLGetLastErrorType() < CE_Failure;
    }
    GDALClose(db);
    return ran;
}

// The first column of the statement's rows, as text.
QStringList Column(const QString& location, const QString& sql) {
    // The list is empty when the location cannot be opened and when the statement gives no rows. A
    // test that expects no rows therefore has to check separately that the file is there.
    QStringList values;
    GDALDataset* db = GDALDataset::Open(location.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    if (!db) return values;
    if (OGRLayer* r = db->ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr)) {
        // Numbers come back as text too, so a sum of 1000 is compared with "1000".
        for (auto& f : *r) values << QString::fromUtf8(f->GetFieldAsString(0));
        db->ReleaseResultSet(r);
    }
    GDALClose(db);
    return values;
}

// Gives each test a freshly filled archive with four unbilled area records, plus helpers that
// bill, pay and cross-check them. The helpers take the archive as an argument because several
// tests hold more than one connection to the same location.
class ArchiveAccountsTest : public ::testing::TestWithParam<Backend> {
protected:
    // A skip or a fatal failure in here keeps the test body from running, so the tests can rely on
    // four entries in both records_ and keys_.
    void SetUp() override {
        if (Postgres() && Server().isEmpty())
            GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
        ASSERT_TRUE(dir_.isValid());
        location_ = Postgres() ? Server() : dir_.path() + "/archive.gpkg";
        // The GeoPackage lies in a new temporary folder for each test, but the server's database
        // is shared, so what the previous test left is dropped first. CASCADE takes along whatever
        // depends on the tables.
        if (Postgres())
            RunSql(Server(), {"DROP TABLE IF EXISTS areas, lines, points, customers, payments, payment_allocations, "
                              "ledger_schema CASCADE"});
        // Four fields of 10.00 mu, measured a day apart, the second oldest first.
        const QString folder = dir_.path() + "/fields";
        ASSERT_TRUE(test::WriteAreaRecordsOfSize(
            folder, {{"6670", "10.00"}, {"6670", "10.00"}, {"6670", "10.00"}, {"6670", "10.00"}}));
        records_ = ReadWorkingFolderRecords(folder);
        ASSERT_EQ(records_.size(), 4u);
        std::unique_ptr<ParcelArchive> archive = Opened();
        QString error;
        ASSERT_TRUE(archive->Import(records_, &error)) << error.toStdString();
        // Indexed like records_: keys_[1] is the oldest, then keys_[0], keys_[2] and keys_[3]. Age
        // and index differ on purpose for the first two, so an allocation that went by index would
        // be caught.
        const char* days[] = {"2024-05-02 08:00:00", "2024-05-01 08:00:00", "2024-05-03 08:00:00",
                              "2024-05-04 08:00:00"};
        for (std::size_t i = 0; i < records_.size(); ++i) {
            // Pushed before the UPDATE, which reads it back with keys_.back(). The times are
            // written by SQL of the test's own, after the import has made the rows.
            keys_.push_back(ArchiveKey(records_[i]));
            ASSERT_TRUE(RunSql(
                location_,
                {QString("UPDATE areas SET measure_time = '%1' WHERE record_key = '%2'").arg(days[i], keys_.back())}));
        }
    }

    bool Postgres() const { return GetParam() == Backend::PostGis; }

    // Each call makes a connection of its own. A failed open is reported without ending the test,
    // and the archive is returned all the same.
    std::unique_ptr<ParcelArchive> Opened() {
        auto archive = std::make_unique<ParcelArchive>();
        QString error;
        EXPECT_TRUE(archive->Open(location_, &error)) << error.toStdString();
        return archive;
    }
    // One edit of the record, each change from the value stored now.
    static BillingEditResult Set(ParcelArchive& archive, const QString& key,
                                 const std::vector<std::pair<BillingField, QVariant>>& changes) {
        // The value read here becomes the "before" of each change, so an edit made earlier through
        // another connection does not count as a conflict. A record that is not found is treated
        // as a blank Billing.
        const Billing now = archive.BillingOf(kAreaRecord, key, nullptr).value_or(Billing());
        BillingEdit edit{kAreaRecord, key, {}};
        for (const auto& [field, after] : changes) edit.changes.push_back({field, now.Value(field), after});
        return archive.EditBilling(edit);
    }
    // The fields 0..n-1 given to the customer at 10 元/亩: 100.00 due each.
    void Bill(ParcelArchive& archive, const QString& customer, std::size_t n) {
        // The price is in fen: 1000 fen times 10.00 mu is 10000 fen. Calling it again with a
        // larger n sets the earlier fields to the same customer and to this price once more. An
        // assertion that fails here only leaves Bill(), which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(Set(archive, keys_[i],
                          {{BillingField::Customer, customer}, {BillingField::PricePerMu, qlonglong(1000)}})
                          .outcome,
                      BillingEditResult::Outcome::Saved);
    }
    static Fen Paid(ParcelArchive& archive, const QString& key) {
        return archive.BillingOf(kAreaRecord, key, nullptr).value_or(Billing()).paid;
    }
    // Without an amount the entry means pay in full. Payer, reason, fields and the corrected
    // payment's number stay unset, so a test fills in just what it is about. The fixed date is
    // later than the four measuring days.
    static PaymentEntry Entry(const QString& customer, std::optional<Fen> amount) {
        PaymentEntry e;
        e.customer = customer;
        e.amount = amount;
        e.date = QDate(2024, 6, 1);
        return e;
    }
    // Every field's allocations sum to its paid and stay within its due; the
    // customer's credit is their payments less their allocations.
    void ExpectConsistent(ParcelArchive& archive, const QString& customer) {
        QString error;
        // Payments of all customers are fetched, not just the named one's: a field can carry
        // allocations from an earlier customer or from a payment without one, and its paid amount
        // has to match their sum.
        const std::optional<std::vector<Payment>> payments = archive.Payments({}, &error);
        ASSERT_TRUE(payments) << error.toStdString();
        // Keyed by the record key alone, which is enough while the fixture's records are all
        // areas.
        std::map<QString, Fen> allocated;
        Fen paid = 0, toFields = 0;
        for (const Payment& p : *payments) {
            // Counted before the customer filter below, since fields are checked against
            // everyone's payments. Negative allocations take their part back: 10000 and -4000
            // leave 6000 on the field.
            for (const PaymentAllocation& a : p.allocations) allocated[a.key] += a.amount;
            if (p.customer != customer) continue;
            paid += p.amount;
            for (const PaymentAllocation& a : p.allocations) toFields += a.amount;
        }
        for (const QString& key : keys_) {
            const Billing b = archive.BillingOf(kAreaRecord, key, nullptr).value_or(Billing());
            // Indexing the map adds a zero for a field without allocations, so an unpaid field is
            // checked as well.
            EXPECT_EQ(allocated[key], b.paid) << key.toStdString();
            EXPECT_LE(b.paid, b.due) << key.toStdString();
            EXPECT_GE(b.paid, 0) << key.toStdString();
        }
        // For example, payments of 45100 with 40000 on fields must give a credit of 5100.
        EXPECT_EQ(archive.CreditOf(customer, &error), std::optional<Fen>(paid - toFields)) << error.toStdString();
    }

    QTemporaryDir dir_;
    QString location_;
    std::vector<Record> records_;
    // keys_[i] is the archive key of records_[i].
    std::vector<QString> keys_;
};

TEST_P(ArchiveAccountsTest, AnArchiveOfTheVersionBeforeGetsItsCustomersAndKeepsEveryFen) {
    {
        // The scope ends this connection before the schema is taken apart underneath it.
        std::unique_ptr<ParcelArchive> archive = Opened();
        ASSERT_NO_FATAL_FAILURE(Bill(*archive, "张三", 3));
    }
    // As the version before left it: names, phones and paid on the rows only.
    QStringList back = {"DROP TABLE payment_allocations", "DROP TABLE payments", "DROP TABLE customers",
                        "UPDATE areas SET customer_id = NULL", "UPDATE ledger_schema SET version = 7"};
    // Prepended, so the triggers go before the tables are dropped and before the rows are updated.
    // PostgreSQL wants the table named in DROP TRIGGER, SQLite does not accept it.
    for (const char* layer : {"areas", "lines", "points"})
        back.prepend(QString("DROP TRIGGER IF EXISTS %1_allocations_released%2")
                         .arg(layer, Postgres() ? QString(" ON ") + layer : ""));
    // Only the customer and the key are quoted in the template. The phone argument brings its own
    // quotes and the paid amount goes in as a bare number.
    const QString set = "UPDATE areas SET customer = '%1', phone = %2, paid_fen = %3 WHERE record_key = '%4'";
    // 张三 has paid 2500 + 0 + 10000 = 12500 over three rows, two of them with phone 138 and one
    // with 139. The fourth row has 700 paid and no customer.
    back << set.arg("张三", "'139'", "2500", keys_[0]) << set.arg("张三", "'138'", "0", keys_[1])
         << set.arg("张三", "'138'", "10000", keys_[2]) << set.arg("", "'137'", "700", keys_[3]);
    ASSERT_TRUE(RunSql(location_, back));
    // The template above can only write a quoted name, so the missing customer is turned from an
    // empty string into NULL in a second step.
    ASSERT_TRUE(RunSql(location_, {"UPDATE areas SET customer = NULL WHERE customer = ''"}));
    // No upgrade is asked for by name: the customers and opening payments checked below have to be
    // there after an ordinary open.
    std::unique_ptr<ParcelArchive> archive = Opened();
    QString error;
    const std::optional<std::vector<Customer>> customers = archive->Customers(&error);
    ASSERT_TRUE(customers) << error.toStdString();
    ASSERT_EQ(customers->size(), 1u);
    EXPECT_EQ(customers->front().name, "张三");
    EXPECT_EQ(customers->front().phone, "138");  // the phone most of the rows give
    EXPECT_EQ(customers->front().records, 3);
    // Every field's 已收 and the totals as they were.
    EXPECT_EQ(Paid(*archive, keys_[0]), 2500);
    EXPECT_EQ(Paid(*archive, keys_[2]), 10000);
    EXPECT_EQ(Paid(*archive, keys_[3]), 700);
    // An empty filter takes in the field without a customer too, which makes 13200.
    EXPECT_EQ(archive->LedgerSum({}, nullptr)->paid, 2500 + 10000 + 700);
    const std::optional<std::vector<Payment>> payments = archive->Payments({}, &error);
    ASSERT_TRUE(payments) << error.toStdString();
    ASSERT_EQ(payments->size(), 2u);  // 张三's, and the field without a customer
    // The old amounts become ordinary payments with a fixed note. They carry no credit, because
    // each fen was already standing on a field.
    for (const Payment& p : *payments) {
        EXPECT_EQ(p.note, "启用收款记录前的已收");
        EXPECT_EQ(p.method, PaymentMethod::Other);
        EXPECT_EQ(p.credit, 0);
    }
    // The order of the two payments is not relied on.
    const Payment& opening = payments->front().customer == "张三" ? payments->front() : payments->back();
    EXPECT_EQ(opening.amount, 12500);
    // 张三's fields were measured on May 1, 2 and 3. May 4 is the field without a customer and must
    // not move this date.
    EXPECT_EQ(opening.date, QDate(2024, 5, 3));  // the customer's latest record
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "张三"));
    // The GeoPackage is copied beside itself before the upgrade. Existence is checked first,
    // because Column() also gives an empty list for a file it cannot open; the missing customers
    // table then shows that the copy holds the earlier state.
    if (!Postgres()) {
        EXPECT_TRUE(QFileInfo::exists(location_ + ".before-accounts"));
        EXPECT_TRUE(Column(location_ + ".before-accounts", "SELECT name FROM sqlite_master WHERE name = 'customers'")
                        .isEmpty());
    }
}

TEST_P(ArchiveAccountsTest, PaymentsGoToTheOldestFieldsFirstAndWhatIsLeftIsCreditUsedNext) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    // Three fields of 10000 each, 30000 owed in all.
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "李四", 3));
    // Oldest measured first: key 1 (May 1), key 0, key 2.
    PaymentResult first = archive->Pay(Entry("李四", 15000));
    ASSERT_EQ(first.outcome, Outcome::Saved) << first.message.toStdString();
    // The entry named no payer, so the customer stands in; the archive also fills in who entered
    // it.
    EXPECT_EQ(first.payment.payer, "李四");
    EXPECT_FALSE(first.payment.enteredBy.isEmpty());
    // 15000 fills the oldest field with 10000 and puts 5000 on the next. The third field gets
    // nothing and has no allocation of zero.
    ASSERT_EQ(first.payment.allocations.size(), 2u);
    EXPECT_EQ(first.payment.allocations[0].key, keys_[1]);
    EXPECT_EQ(first.payment.allocations[0].amount, 10000);
    EXPECT_EQ(first.payment.allocations[1].key, keys_[0]);
    EXPECT_EQ(first.payment.allocations[1].amount, 5000);
    EXPECT_EQ(first.payment.credit, 0);
    // More than is owed: the rest is credit, and no field shows a negative 未收.
    const PaymentResult second = archive->Pay(Entry("李四", 30000));
    ASSERT_EQ(second.outcome, Outcome::Saved) << second.message.toStdString();
    // The fields still lack 5000 and 10000, so 15000 of the 30000 finds a place and 15000 is left
    // over.
    EXPECT_EQ(second.payment.credit, 15000);
    EXPECT_EQ(archive->CreditOf("李四", nullptr), std::optional<Fen>(15000));
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "李四"));
    // A field that becomes due later does not take the credit by itself ...
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "李四", 4));
    // Billing the first three fields again changes nothing for them; only the fourth is new.
    EXPECT_EQ(Paid(*archive, keys_[3]), 0);
    // ... the next payment uses it first.
    const PaymentResult third = archive->Pay(Entry("李四", 100));
    ASSERT_EQ(third.outcome, Outcome::Saved) << third.message.toStdString();
    // The 15000 of credit and the new 100 make 15100; the field takes 10000 and 5100 remains.
    EXPECT_EQ(Paid(*archive, keys_[3]), 10000);
    EXPECT_EQ(archive->CreditOf("李四", nullptr), std::optional<Fen>(5100));
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "李四"));
    // The balance owed before a day and now.
    EXPECT_EQ(archive->BalanceOf("李四", QDate(2024, 5, 2), nullptr)->due, 10000);
    // A negative balance is money the customer has in hand, here -5100.
    EXPECT_EQ(archive->BalanceOf("李四", std::nullopt, nullptr)->Balance(), 40000 - 45100);
    // Numbers are unique and read back with their allocations.
    const std::optional<Payment> read = archive->PaymentNumbered(first.payment.number, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->amount, 15000);
    ASSERT_EQ(read->allocations.size(), 2u);
    // An allocation read back also carries the measuring time of its field.
    EXPECT_EQ(read->allocations[0].time, "2024-05-01 08:00:00");
    EXPECT_LT(first.payment.number, second.payment.number);
}

TEST_P(ArchiveAccountsTest, PayInFullIsWhatIsOwedAtTheCommitAndCorrectionsNeverGoBelowZero) {
    std::unique_ptr<ParcelArchive> cashier = Opened();
    // A second connection, so the cashier's archive object has no part in the price change and
    // must find the new due in the database.
    std::unique_ptr<ParcelArchive> other = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*cashier, "王五", 2));
    // The price changed by another user after the cashier's window was filled.
    ASSERT_EQ(Set(*other, keys_[0], {{BillingField::PricePerMu, qlonglong(2000)}}).outcome,
              BillingEditResult::Outcome::Saved);
    // No amount, so the sum is settled by Pay() itself: 2000 fen times 10.00 mu gives 20000, not
    // the 10000 that was due when the fields were billed.
    PaymentEntry full = Entry("王五", std::nullopt);
    full.fields = {{kAreaRecord, keys_[0]}};
    const PaymentResult paid = cashier->Pay(full);
    ASSERT_EQ(paid.outcome, Outcome::Saved) << paid.message.toStdString();
    EXPECT_EQ(paid.payment.amount, 20000);
    EXPECT_EQ(Paid(*cashier, keys_[0]), 20000);
    EXPECT_EQ(Paid(*cashier, keys_[1]), 0);  // only the field picked

    // One fen more than the 20000 paid. The reason is given, so the refusal can only be about
    // going below zero.
    PaymentEntry tooMuch = Entry("王五", -20001);
    tooMuch.reason = "多记";
    const PaymentResult refused = cashier->Pay(tooMuch);
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_THAT(refused.message.toStdString(), HasSubstr("低于零"));
    PaymentEntry correction = Entry("王五", -5000);
    correction.reason = "多记";
    // Ties the correction to the payment it takes back from. The 5000 comes off the one field that
    // has money on it, as a negative allocation, and leaves 15000.
    correction.corrects = paid.payment.number;
    const PaymentResult corrected = cashier->Pay(correction);
    ASSERT_EQ(corrected.outcome, Outcome::Saved) << corrected.message.toStdString();
    ASSERT_EQ(corrected.payment.allocations.size(), 1u);
    EXPECT_EQ(corrected.payment.allocations[0].amount, -5000);
    EXPECT_EQ(Paid(*cashier, keys_[0]), 15000);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*cashier, "王五"));
}

// The 未收 of the field's row in the ledger, as the table shows it.
QString OutstandingCell(const ParcelArchive& archive, const QString& key) {
    QString error;
    const std::optional<LedgerPage> page = archive.LedgerRows({}, {}, 0, 1000, &error);
    EXPECT_TRUE(page) << error.toStdString();
    // Without a page the loop runs over an empty list, so a failed query ends in "none" after the
    // expectation above has reported it.
    for (const ArchiveRow& row : page ? page->rows : std::vector<ArchiveRow>())
        if (row.key == key)
            for (const LedgerColumn& column : LedgerColumns())
                if (QString::fromUtf8(column.title) == "未收") return LedgerCellText(column, row);
    // Reached when the record has no row or no column bears the title; it cannot be mistaken for
    // an amount.
    return "none";
}

TEST_P(ArchiveAccountsTest, ALoweredPriceGivesWhatIsPaidBeyondTheDueBackAsCredit) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "郑一", 1));
    // Neither amount nor fields are given, so it covers all that the customer owes: one field,
    // 10000.
    const PaymentResult paid = archive->Pay(Entry("郑一", std::nullopt));
    ASSERT_EQ(paid.outcome, Outcome::Saved) << paid.message.toStdString();
    EXPECT_EQ(Paid(*archive, keys_[0]), 10000);
    // 10 元/亩 lowered to 6: 60.00 due, the 40.00 paid beyond it the customer's credit.
    const BillingEditResult lowered = Set(*archive, keys_[0], {{BillingField::PricePerMu, qlonglong(600)}});
    ASSERT_EQ(lowered.outcome, BillingEditResult::Outcome::Saved) << lowered.message.toStdString();
    // The edit's result already shows the state after the money was moved, without a second read.
    EXPECT_EQ(lowered.current.paid, 6000);
    EXPECT_EQ(lowered.current.due, 6000);
    EXPECT_EQ(Paid(*archive, keys_[0]), 6000);
    EXPECT_EQ(OutstandingCell(*archive, keys_[0]), "0.00");
    EXPECT_EQ(archive->CreditOf("郑一", nullptr), std::optional<Fen>(4000));
    // 6000 due less the 10000 paid in.
    EXPECT_EQ(archive->BalanceOf("郑一", std::nullopt, nullptr)->Balance(), -4000);
    LedgerFilter mine;
    mine.customer = "郑一";
    EXPECT_EQ(archive->LedgerSum(mine, nullptr)->Outstanding(), 0);
    // Taken back under the payment it came from; the payment itself is as entered.
    const std::optional<Payment> entry = archive->PaymentNumbered(paid.payment.number, nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->amount, 10000);
    // The first allocation stays as it was and the return is added behind it: 10000 - 4000 leaves
    // 6000 on the field, and 10000 - 6000 is the credit.
    ASSERT_EQ(entry->allocations.size(), 2u);
    EXPECT_EQ(entry->allocations[1].amount, -4000);
    EXPECT_EQ(entry->credit, 4000);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "郑一"));
    // The next payment of another field uses the credit first; a price raised
    // again (Bill sets 10 元/亩) owes the difference and takes none of it.
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "郑一", 2));
    // The due is back at 10000 and 4000 is open again, yet a price edit does not draw on the
    // credit.
    EXPECT_EQ(Paid(*archive, keys_[0]), 6000);
    PaymentEntry next = Entry("郑一", 100);
    next.fields = {{kAreaRecord, keys_[1]}};
    const PaymentResult used = archive->Pay(next);
    ASSERT_EQ(used.outcome, Outcome::Saved) << used.message.toStdString();
    // The 4000 of credit plus the new 100, all on the field picked, which leaves no credit.
    EXPECT_EQ(Paid(*archive, keys_[1]), 4100);
    EXPECT_EQ(archive->CreditOf("郑一", nullptr), std::optional<Fen>(0));
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "郑一"));
}

TEST_P(ArchiveAccountsTest, AFieldGivenToAnotherCustomerLeavesWhatWasPaidToTheFirst) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "甲", 2));
    ASSERT_EQ(archive->Pay(Entry("甲", 15000)).outcome, Outcome::Saved);  // key 1 in full, key 0 half
    // Only the customer changes. The price stays, so 乙 owes the full 10000 while the 10000 paid
    // goes back to 甲.
    ASSERT_EQ(Set(*archive, keys_[1], {{BillingField::Customer, "乙"}}).outcome, BillingEditResult::Outcome::Saved);
    EXPECT_EQ(Paid(*archive, keys_[1]), 0);
    EXPECT_EQ(Paid(*archive, keys_[0]), 5000);
    EXPECT_EQ(archive->CreditOf("甲", nullptr), std::optional<Fen>(10000));
    EXPECT_EQ(archive->CreditOf("乙", nullptr), std::optional<Fen>(0));
    EXPECT_EQ(archive->BalanceOf("乙", std::nullopt, nullptr)->Balance(), 10000);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "甲"));
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "乙"));
    // No customer at all: the same.
    ASSERT_EQ(Set(*archive, keys_[0], {{BillingField::Customer, ""}}).outcome, BillingEditResult::Outcome::Saved);
    EXPECT_EQ(Paid(*archive, keys_[0]), 0);
    // The 10000 from the first field and the 5000 released here: all of 甲's payment is credit
    // again.
    EXPECT_EQ(archive->CreditOf("甲", nullptr), std::optional<Fen>(15000));
    // An 已收 typed with the new customer is the new customer's payment.
    ASSERT_EQ(Set(*archive, keys_[1], {{BillingField::Customer, "丙"}, {BillingField::Paid, qlonglong(2500)}}).outcome,
              BillingEditResult::Outcome::Saved);
    EXPECT_EQ(Paid(*archive, keys_[1]), 2500);
    PaymentFilter third;
    third.customer = "丙";
    const std::optional<std::vector<Payment>> payments = archive->Payments(third, nullptr);
    // Fatal, since front() below needs exactly one payment.
    ASSERT_TRUE(payments && payments->size() == 1u);
    EXPECT_EQ(payments->front().amount, 2500);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "丙"));
    // A field paid while it had no customer keeps its 已收: those entries have no customer to credit.
    ASSERT_EQ(
        Set(*archive, keys_[2], {{BillingField::PricePerMu, qlonglong(1000)}, {BillingField::Paid, qlonglong(3000)}})
            .outcome,
        BillingEditResult::Outcome::Saved);
    ASSERT_EQ(Set(*archive, keys_[2], {{BillingField::Customer, "乙"}}).outcome, BillingEditResult::Outcome::Saved);
    // Handing the 3000 back would leave it with nobody, so it stays on the field under the new
    // customer.
    EXPECT_EQ(Paid(*archive, keys_[2]), 3000);
}

TEST_P(ArchiveAccountsTest, WhatCannotBeEnteredIsRefusedSayingWhy) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "赵六", 2));
    // The field gets an owner of its own, so the case below is about another customer's field and
    // not about one without a customer.
    ASSERT_EQ(Set(*archive, keys_[3], {{BillingField::Customer, "别人"}}).outcome, BillingEditResult::Outcome::Saved);
    struct Case {
        const char* what;
        PaymentEntry entry;
        const char* message;
    };
    PaymentEntry noDate = Entry("赵六", 100);
    noDate.date = {};
    // Nothing has been paid yet, so this amount would also fall below zero; the expected message
    // makes sure the missing reason is what the user is told.
    PaymentEntry noReason = Entry("赵六", -100);
    PaymentEntry notTheirs = Entry("赵六", 100);
    notTheirs.fields = {{kAreaRecord, keys_[3]}};
    PaymentEntry unknownField = Entry("赵六", 100);
    // A key that none of the imported records has.
    unknownField.fields = {{kAreaRecord, QString(40, 'a')}};
    const Case cases[] = {
        {"unknown customer", Entry("没有这人", 100), "没有客户"},
        {"zero", Entry("赵六", 0), "不能为零"},
        {"no date", noDate, "日期"},
        {"correction without reason", noReason, "原因"},
        {"another's field", notTheirs, "不是客户"},
        {"field not archived", unknownField, "没有所选的地块"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each entry breaks the rule named in its case, and the part of the message checked tells
        // the refusals apart.
        const PaymentResult result = archive->Pay(c.entry);
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_THAT(result.message.toStdString(), HasSubstr(c.message));
    }
    // Asked for all customers: a refusal must leave no payment behind, not even one without
    // allocations.
    EXPECT_TRUE(archive->Payments({}, nullptr)->empty());
}

TEST_P(ArchiveAccountsTest, RenameAndMergeKeepRecordsAndPaymentsTogether) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "张三", 1));
    ASSERT_EQ(
        Set(*archive, keys_[1], {{BillingField::Customer, "张 三"}, {BillingField::Phone, "13800138001"}}).outcome,
        BillingEditResult::Outcome::Saved);
    ASSERT_EQ(archive->Pay(Entry("张 三", 3000)).outcome, Outcome::Saved);
    // Both ids are taken before the merge, after which the first name no longer stands for a
    // customer.
    const Customer from = *archive->CustomerNamed("张 三", nullptr);
    const Customer into = *archive->CustomerNamed("张三", nullptr);
    EXPECT_EQ(from.phone, "13800138001");
    // A name in use is refused: two spellings of one farmer are merged.
    CustomerEditResult renamed = archive->EditCustomer({from.id, {{CustomerChange::Field::Name, "张 三", "张三"}}});
    // Renaming never joins two customers by itself; the message points to merging instead.
    EXPECT_EQ(renamed.outcome, CustomerEditResult::Outcome::Refused);
    EXPECT_THAT(renamed.message.toStdString(), HasSubstr("合并"));
    // The first id is the one that disappears, the second the one that stays with its name.
    const CustomerEditResult merged = archive->MergeCustomers(from.id, into.id);
    ASSERT_EQ(merged.outcome, CustomerEditResult::Outcome::Saved) << merged.message.toStdString();
    EXPECT_EQ(merged.current.phone, "13800138001");  // into had none
    EXPECT_EQ(archive->Customers(nullptr)->size(), 1u);
    // Name and phone are also kept on the record, so both have to follow the merge there.
    const Billing moved = *archive->BillingOf(kAreaRecord, keys_[1], nullptr);
    EXPECT_EQ(moved.customer, "张三");
    EXPECT_EQ(moved.phone, "13800138001");
    PaymentFilter zhang;
    zhang.customer = "张三";
    EXPECT_EQ(archive->Payments(zhang, nullptr)->size(), 1u);
    // A rename, checked against what the user saw, reaches every record.
    renamed = archive->EditCustomer(
        {into.id,
         {{CustomerChange::Field::Name, "张三", "张叁"}, {CustomerChange::Field::Phone, "13800138001", "139"}}});
    ASSERT_EQ(renamed.outcome, CustomerEditResult::Outcome::Saved) << renamed.message.toStdString();
    // The field that was 张三's from the start and the one that came with the merge.
    EXPECT_EQ(renamed.recordsChanged, 2);
    for (const QString& key : {keys_[0], keys_[1]}) {
        const Billing b = *archive->BillingOf(kAreaRecord, key, nullptr);
        EXPECT_EQ(b.customer, "张叁");
        EXPECT_EQ(b.phone, "139");
    }
    // The stored place is not 旧村, so the edit rests on a value the user could not have seen and is
    // turned down without overwriting.
    EXPECT_EQ(archive->EditCustomer({into.id, {{CustomerChange::Field::Place, "旧村", "新村"}}}).outcome,
              CustomerEditResult::Outcome::ChangedMeanwhile);
    // A new customer in the ledger never keeps the last one's phone.
    ASSERT_EQ(Set(*archive, keys_[0], {{BillingField::Customer, "王五"}}).outcome, BillingEditResult::Outcome::Saved);
    // The field carried 139 until now. 王五 is new and has no phone, so the field has to lose it.
    EXPECT_EQ(archive->BillingOf(kAreaRecord, keys_[0], nullptr)->phone, "");
}

TEST_P(ArchiveAccountsTest, TwoCashiersPayingTheSameCustomerAtOnceBothKeepTheirPayment) {
    {
        std::unique_ptr<ParcelArchive> archive = Opened();
        ASSERT_NO_FATAL_FAILURE(Bill(*archive, "钱七", 4));
    }
    constexpr int kEach = 8;
    // Sized up front so that each thread writes only its own elements, the first 0 to 7 and the
    // second 8 to 15, with no lock and no growth of the vector.
    std::vector<PaymentResult> results(2 * kEach);
    std::vector<std::thread> cashiers;
    for (int c = 0; c < 2; ++c)
        cashiers.emplace_back([&, c] {
            ParcelArchive archive;  // a connection of its own
            QString error;
            if (!archive.Open(location_, &error)) return;
            for (int i = 0; i < kEach; ++i) results[std::size_t(c * kEach + i)] = archive.Pay(Entry("钱七", 3000));
        });
    // The results are read only after both threads have ended, and the expectations run on the
    // main thread.
    for (std::thread& t : cashiers) t.join();
    for (const PaymentResult& r : results) EXPECT_EQ(r.outcome, Outcome::Saved) << r.message.toStdString();
    std::unique_ptr<ParcelArchive> archive = Opened();
    EXPECT_EQ(archive->Payments({}, nullptr)->size(), std::size_t(2 * kEach));
    // 16 payments of 3000 make 48000 against 40000 due, so the fields are full and 8000 is credit.
    // If one cashier's update overwrote the other's, either these sums or the check of allocations
    // against paid amounts would fail.
    EXPECT_EQ(archive->LedgerSum({}, nullptr)->paid, 40000);
    EXPECT_EQ(archive->CreditOf("钱七", nullptr), std::optional<Fen>(2 * kEach * 3000 - 40000));
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "钱七"));
}

TEST_P(ArchiveAccountsTest, EntriesSurviveAReimportAndARemovedFieldsMoneyIsCreditAgain) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "孙八", 2));
    // 10000 goes to keys_[1] and 5000 to keys_[0].
    ASSERT_EQ(archive->Pay(Entry("孙八", 15000)).outcome, Outcome::Saved);
    QString error;
    ASSERT_TRUE(archive->Import(records_, &error)) << error.toStdString();
    // Importing the same records again leaves customer, paid amount and payment in place.
    EXPECT_EQ(Paid(*archive, keys_[1]), 10000);
    EXPECT_EQ(archive->Payments({}, nullptr)->size(), 1u);
    EXPECT_EQ(archive->CustomerNamed("孙八", nullptr)->records, 2);
    // keys_[1] is removed and archived again: its 100.00 is the customer's credit, the field starts unpaid.
    ASSERT_EQ(archive->Remove({{kAreaRecord, keys_[1]}}, &error), 1) << error.toStdString();
    EXPECT_EQ(archive->CreditOf("孙八", nullptr), std::optional<Fen>(10000));
    ASSERT_TRUE(archive->Import(records_, &error)) << error.toStdString();
    // The new row does not take up the old allocations, although its key is the same. The check
    // below needs them to sum to zero, so the removal must have been booked against them.
    EXPECT_EQ(Paid(*archive, keys_[1]), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(*archive, "孙八"));
}

TEST_P(ArchiveAccountsTest, TheDatabaseRefusesToChangeOrRemoveEntries) {
    std::unique_ptr<ParcelArchive> archive = Opened();
    ASSERT_NO_FATAL_FAILURE(Bill(*archive, "周九", 1));
    // Gives the statements below one payment and one allocation to act on.
    ASSERT_EQ(archive->Pay(Entry("周九", 1000)).outcome, Outcome::Saved);
    for (const char* sql : {"UPDATE payments SET amount_fen = 1", "DELETE FROM payments",
                            "UPDATE payment_allocations SET amount_fen = 1", "DELETE FROM payment_allocations"}) {
        SCOPED_TRACE(sql);
        // Sent over a plain GDAL connection, past ParcelArchive, so the refusal has to come from
        // the database.
        EXPECT_FALSE(RunSql(location_, {sql}));
    }
    EXPECT_EQ(Column(location_, "SELECT sum(amount_fen) FROM payments"), QStringList{"1000"});
    EXPECT_EQ(Column(location_, "SELECT count(*) FROM payment_allocations"), QStringList{"1"});
}

// A team's roles: a member enters payments and edits customers but cannot
// change an entry, a viewer is refused a payment with nothing written.
TEST_P(ArchiveAccountsTest, AMemberEntersPaymentsAndAViewerIsRefused) {
    // The GeoPackage instance has nothing to check here.
    if (!Postgres()) GTEST_SKIP() << "a GeoPackage has no roles";
    const QString member = "cashier-1", viewer = "viewer-1";
    // Roles belong to the server and outlast the tables that SetUp() drops, hence the drop before
    // each create. The results are not looked at. The names are quoted because of the hyphen.
    for (const QString& role : {member, viewer})
        RunSql(location_, {"DROP ROLE IF EXISTS \"" + role + "\"", "CREATE ROLE \"" + role + "\" LOGIN"});
    {
        std::unique_ptr<ParcelArchive> owner = Opened();
        ASSERT_NO_FATAL_FAILURE(Bill(*owner, "吴十", 2));
        QString error;
        ASSERT_TRUE(owner->GrantTeamRole(member, ParcelArchive::TeamRole::Member, &error)) << error.toStdString();
        ASSERT_TRUE(owner->GrantTeamRole(viewer, ParcelArchive::TeamRole::Viewer, &error)) << error.toStdString();
    }
    // Swaps the user in the connection string and leaves the rest. It works on a copy, since
    // replace() changes the string in place and location_ is still needed.
    const auto as = [&](const QString& role) {
        QString location = location_;
        return location.replace(QRegularExpression("user=\\S+"), "user=" + role);
    };
    ParcelArchive cashier;
    QString error;
    ASSERT_TRUE(cashier.Open(as(member), &error)) << error.toStdString();
    const PaymentResult paid = cashier.Pay(Entry("吴十", 12000));
    ASSERT_EQ(paid.outcome, Outcome::Saved) << paid.message.toStdString();
    // The name comes from the login and not from the entry, which did not give one.
    EXPECT_EQ(paid.payment.enteredBy, member);
    const Customer c = *cashier.CustomerNamed("吴十", nullptr);
    EXPECT_EQ(cashier.EditCustomer({c.id, {{CustomerChange::Field::Phone, "", "135"}}}).outcome,
              CustomerEditResult::Outcome::Saved);
    // The member may add payments through Pay(), but the same login is refused a change or a
    // removal by direct SQL.
    EXPECT_FALSE(RunSql(as(member), {"UPDATE payments SET amount_fen = 1"}));
    EXPECT_FALSE(RunSql(as(member), {"DELETE FROM payment_allocations"}));

    ParcelArchive reader;
    // Opened for reading, which is all a viewer's rights allow; the refusal then has to come from
    // Pay().
    ASSERT_TRUE(reader.Open(as(viewer), &error, Settings(), ParcelArchive::Purpose::Reading)) << error.toStdString();
    const PaymentResult refused = reader.Pay(Entry("吴十", 100));
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_EQ(refused.message, "没有修改档案的权限");
    // Just the cashier's payment. Its 12000 fits into the 20000 due on two fields, so there is no
    // credit either.
    EXPECT_EQ(reader.Payments({}, nullptr)->size(), 1u);
    EXPECT_EQ(reader.CreditOf("吴十", nullptr), std::optional<Fen>(0));
}

INSTANTIATE_TEST_SUITE_P(GeoPackage, ArchiveAccountsTest, ::testing::Values(Backend::GeoPackage));
// Run by archive_postgis_test (with_postgis.sh sets QUENTH_TEST_PG); skipped elsewhere.
INSTANTIATE_TEST_SUITE_P(ArchivePostGis, ArchiveAccountsTest, ::testing::Values(Backend::PostGis));

}  // namespace
}  // namespace quenth
