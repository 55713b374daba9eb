// The facade's customers and payments: each call under the archive's lock,
// handed to the ledger's SQL connection (archive/ledger/Accounts.cpp).
#include "archive/ParcelArchive.h"
#include "archive/ledger/LedgerSql.h"
#include "archive/location/ArchiveLocation.h"

#include <QCoreApplication>

namespace quenth {
namespace {

// Shared by the calls below as the text they start with: it stays the reason when sql_ is null,
// and the ledger's own text takes its place when a query fails.
QString NotOpen() { return QCoreApplication::translate("quenth::Archive", "档案未打开"); }

}  // namespace

// An archive without customers is not a failure: the optional is tested, not the list, so an empty
// list that the ledger returns goes back as the answer.
std::optional<std::vector<Customer>> ParcelArchive::Customers(QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_)
        if (std::optional<std::vector<Customer>> customers = sql_->Customers(&what)) return customers;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// Three results: the customer; nothing with error cleared, when the ledger knows no such name;
// nothing with a text, when the query failed or the archive is not open.
std::optional<Customer> ParcelArchive::CustomerNamed(const QString& name, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_) {
        if (std::optional<Customer> customer = sql_->CustomerNamed(name, &what)) return customer;
        // The text began as the not-open one, so it can be empty here only because the ledger
        // emptied it: nobody found, and nothing went wrong.
        if (what.isEmpty()) {
            if (error) error->clear();
            return std::nullopt;
        }
    }
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

namespace {

// A write's result with the archive's words for a failure.
template <typename Result>
Result Written(Result result, const QString& location, const QString& what, const QString& secret) {
    // Other outcomes keep the message the ledger gave them; only Failed is worded here, with
    // passwords masked because the database's own text may quote the connection.
    if (result.outcome == Result::Outcome::Failed)
        result.message = QCoreApplication::translate("quenth::Archive", "档案写入失败（%1）：%2")
                             .arg(ArchiveDisplayName(location), MaskPasswords(what, secret));
    return result;
}

}  // namespace

// The result starts as Failed, so a read-only archive and one that is not open both reach Written
// with their reason in what. Otherwise the ledger's result replaces it whole.
CustomerEditResult ParcelArchive::EditCustomer(const CustomerEdit& edit) {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    CustomerEditResult result;
    result.outcome = CustomerEditResult::Outcome::Failed;
    if (!readOnly_.isEmpty())
        what = QCoreApplication::translate("quenth::Archive", "档案是只读的（%1）").arg(readOnly_);
    else if (sql_)
        result = sql_->EditCustomer(edit, &what);
    return Written(std::move(result), location_, what, secret_);
}

CustomerEditResult ParcelArchive::MergeCustomers(std::int64_t from, std::int64_t into) {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    CustomerEditResult result;
    result.outcome = CustomerEditResult::Outcome::Failed;
    if (!readOnly_.isEmpty())
        what = QCoreApplication::translate("quenth::Archive", "档案是只读的（%1）").arg(readOnly_);
    else if (sql_)
        result = sql_->MergeCustomers(from, into, &what);
    return Written(std::move(result), location_, what, secret_);
}

// Differs from the customer edits on a read-only archive: the payment is Refused with a complete
// message and returns before Written, while an archive that is not open still gives Failed.
PaymentResult ParcelArchive::Pay(const PaymentEntry& entry) {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    PaymentResult result;
    result.outcome = PaymentResult::Outcome::Failed;
    if (!readOnly_.isEmpty()) {
        result.outcome = PaymentResult::Outcome::Refused;
        result.message = QCoreApplication::translate("quenth::Archive", "档案是只读的（%1），不能收款").arg(readOnly_);
        return result;
    }
    if (sql_) result = sql_->Pay(entry, &what);
    return Written(std::move(result), location_, what, secret_);
}

std::optional<std::vector<Payment>> ParcelArchive::Payments(const PaymentFilter& filter, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_)
        if (std::optional<std::vector<Payment>> payments = sql_->Payments(filter, &what)) return payments;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// As with CustomerNamed, an empty text after the ledger's call means that no payment has this
// number, and error is cleared to tell that from a failure.
std::optional<Payment> ParcelArchive::PaymentNumbered(std::int64_t number, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_) {
        if (std::optional<Payment> payment = sql_->PaymentNumbered(number, &what)) return payment;
        if (what.isEmpty()) {
            if (error) error->clear();
            return std::nullopt;
        }
    }
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// There is no "not found" result here: whenever the ledger returns nothing, the caller gets a
// failure text.
std::optional<CustomerBalance> ParcelArchive::BalanceOf(const QString& customer, std::optional<QDate> before,
                                                        QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_)
        if (std::optional<CustomerBalance> balance = sql_->BalanceOf(customer, before, &what)) return balance;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// A credit of 0 is an answer like any other, since the test is whether the optional holds a value.
std::optional<Fen> ParcelArchive::CreditOf(const QString& customer, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = NotOpen();
    if (sql_)
        if (std::optional<Fen> credit = sql_->CreditOf(customer, &what)) return credit;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

}  // namespace quenth
