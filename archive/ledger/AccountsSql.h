#pragma once
// The customers' and payments' SQL that a billing edit shares with the
// accounts' own calls (Accounts.cpp): each runs inside the caller's write
// transaction.
#include "archive/Payments.h"
#include "archive/ledger/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenth {

// A customer's id and phone.
struct CustomerRow {
    std::int64_t id = 0;
    QString phone;
    bool made = false;  // added by this call
};
// The customer of that name, added with phone when there is none; locked for the rest of the transaction.
[[nodiscard]] std::optional<CustomerRow> FoundOrMadeCustomer(QSqlDatabase& db, const SqlDialect& dialect,
                                                             const QString& name, const QString& phone, QString* what);
// The customer's phone, and every one of their records' but except's (rows rewritten added to *records).
[[nodiscard]] bool SetCustomerPhone(QSqlDatabase& db, std::int64_t customer, const QString& phone,
                                    const QString& except, int* records, QString* what);

struct EntryAllocation {
    RecordKind kind = kAreaRecord;
    QString key;
    Fen amount = 0;
};
struct NewEntry {
    std::optional<std::int64_t> customer;  // none: a field without a customer, paid in the ledger
    QDate date;
    Fen amount = 0;
    PaymentMethod method = PaymentMethod::Other;
    QString payer, note, reason;
    std::optional<std::int64_t> corrects;
    std::vector<EntryAllocation> allocations;
};
// The entry and its allocations written; with addToPaid, each field's paid_fen
// raised by its allocation (and its row version).  The entry's number, and
// when it was entered, in *enteredAt.
[[nodiscard]] std::optional<std::int64_t> WriteEntry(QSqlDatabase& db, const SqlDialect& dialect, const NewEntry& entry,
                                                     bool addToPaid, QDateTime* enteredAt, QString* enteredBy,
                                                     QString* what);

// What was allocated to the field beyond keep given back to the payments
// it came from, newest allocation first, as rows that take it back (and so
// to their customer's credit); what was given back.  The field's paid_fen
// is the caller's to lower.
[[nodiscard]] std::optional<Fen> ReleaseAllocations(QSqlDatabase& db, RecordKind kind, const QString& key, Fen keep,
                                                    QString* what);

// Text as stored: empty as NULL.
QVariant NullableText(const QString& text);

}  // namespace quenth
