#pragma once
// quenth-cli archive's customers and payments: customer (list, add, rename,
// merge, set-phone), pay, payments and receipt.  A line is read whole
// before the archive is opened, so that a usage fault touches nothing.
#include "archive/Payments.h"
#include "core/CommandLine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quenth {
class ParcelArchive;
}

namespace quenth::cli {

enum class AccountAction {
    CustomerList,
    CustomerAdd,
    CustomerRename,
    CustomerMerge,
    CustomerSetPhone,
    Pay,
    Payments,
    Receipt
};

// One of these actions as the line asks it.
struct AccountRequest {
    AccountAction action = AccountAction::CustomerList;
    QStringList arguments;                // after the action's words: NAME, OLD NEW, FROM INTO, NAME PHONE, OUT.pdf
    std::optional<QString> phone, place;  // customer add
    bool csv = false;
    PaymentEntry entry;       // pay; its fields resolved to their kinds once the archive is open
    QStringList fieldKeys;    // pay --fields
    PaymentFilter filter;     // payments
    std::int64_t number = 0;  // receipt
};

// The request of a line whose first plain argument is customer, pay,
// payments or receipt (from and to: its --from and --to, read as dates).
// Nothing, and the fault in usageError, when the line is not one.
[[nodiscard]] std::optional<AccountRequest> ReadAccountRequest(const CommandLine& line, std::optional<QDate> from,
                                                               std::optional<QDate> to, QString* usageError);

// Whether the request changes the archive (it is opened for writing).
bool AccountRequestWrites(const AccountRequest& request);

// Runs it on the open archive: 0 done, 1 with one message on standard error.
int RunAccountRequest(ParcelArchive& archive, const AccountRequest& request);

// A negative AMOUNT of pay ("-50") is an amount, not an option: the
// arguments with each such one moved past a "--", so that the strict
// parser takes it as plain.  Other lines are given back as they are.
QStringList NegativeAmountsAsPlain(const QStringList& arguments, const CommandLineSpec& spec);

}  // namespace quenth::cli
