// The facade's customers and payments: each call under the archive's lock,
// handed to the ledger's SQL connection.
#include "archive/ParcelArchive.h"

namespace quenth {
namespace {
// Placeholder until the accounts' SQL is in.
const QString kNotYet = QStringLiteral("档案尚不支持客户与收款");
}  // namespace

std::optional<std::vector<Customer>> ParcelArchive::Customers(QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}
std::optional<Customer> ParcelArchive::CustomerNamed(const QString&, QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}
CustomerEditResult ParcelArchive::EditCustomer(const CustomerEdit&) {
    CustomerEditResult result;
    result.outcome = CustomerEditResult::Outcome::Failed;
    result.message = kNotYet;
    return result;
}
CustomerEditResult ParcelArchive::MergeCustomers(std::int64_t, std::int64_t) {
    CustomerEditResult result;
    result.outcome = CustomerEditResult::Outcome::Failed;
    result.message = kNotYet;
    return result;
}
PaymentResult ParcelArchive::Pay(const PaymentEntry&) {
    PaymentResult result;
    result.outcome = PaymentResult::Outcome::Failed;
    result.message = kNotYet;
    return result;
}
std::optional<std::vector<Payment>> ParcelArchive::Payments(const PaymentFilter&, QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}
std::optional<Payment> ParcelArchive::PaymentNumbered(std::int64_t, QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}
std::optional<CustomerBalance> ParcelArchive::BalanceOf(const QString&, std::optional<QDate>, QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}
std::optional<Fen> ParcelArchive::CreditOf(const QString&, QString* error) const {
    if (error) *error = kNotYet;
    return std::nullopt;
}

}  // namespace quenth
