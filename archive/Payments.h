#pragma once
// Payments as entries: what came in, when, how and from whom, made against
// a customer and allocated to that customer's unpaid fields, oldest
// (measured earliest) first, or to the fields the user picks.  Entries are
// never changed or removed: a correction is a new entry with a negative
// amount and a reason.  A field's 已收 is what was allocated to it; what a
// customer paid beyond the fields' dues is their credit (预收), used by the
// next allocation, never a negative 未收.
#include "core/Money.h"
#include "records/RecordPaths.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace quenth {

enum class PaymentMethod { Cash, WeChat, Alipay, BankTransfer, Other };
inline constexpr PaymentMethod kPaymentMethods[] = {PaymentMethod::Cash, PaymentMethod::WeChat, PaymentMethod::Alipay,
                                                    PaymentMethod::BankTransfer, PaymentMethod::Other};
// 现金, 微信, 支付宝, 银行转账, 其他, in the user's language.
QString PaymentMethodTitle(PaymentMethod method);
// The method of its title (translated or Chinese) or of its stored name (cash, wechat, alipay, bank, other).
std::optional<PaymentMethod> PaymentMethodNamed(const QString& text);
// The name stored in the archive: cash, wechat, alipay, bank, other.
const char* PaymentMethodName(PaymentMethod method);

// A payment's number, unique in the archive, as receipts print it: "000123".
QString PaymentNumberText(std::int64_t number);
// "000123", "123", "No.000123": the number; nothing for other text.
std::optional<std::int64_t> ParsePaymentNumber(const QString& text);

using FieldRef = std::pair<RecordKind, QString>;  // a record's kind and key

// A payment to enter.
struct PaymentEntry {
    QString customer;  // the customer's name; must be one of the archive's customers
    // Nothing: pay in full, what the fields (or the customer's every field)
    // still owe, computed inside the transaction from the dues as they are then.
    std::optional<Fen> amount;
    QDate date;  // the day the money came in
    PaymentMethod method = PaymentMethod::Cash;
    QString payer;  // empty: the customer
    QString note;
    std::vector<FieldRef> fields;  // empty: the customer's unpaid fields, oldest first
    // A correction: a negative amount, the reason, and the entry it corrects (if one).
    std::optional<std::int64_t> corrects;
    QString reason;
};

struct PaymentAllocation {
    RecordKind kind = kAreaRecord;
    QString key, time, fieldName;  // time: the record's measure time, as the ledger shows it
    Fen amount = 0;                // negative for what a correction took back
};

struct Payment {
    std::int64_t number = 0;
    QString customer, payer, note, reason;
    QDate date;
    Fen amount = 0;  // negative for a correction
    PaymentMethod method = PaymentMethod::Cash;
    QString enteredBy;    // the login (GeoPackage) or database role (PostgreSQL) that entered it
    QDateTime enteredAt;  // UTC
    std::optional<std::int64_t> corrects;
    std::vector<PaymentAllocation> allocations;  // the fields it paid (or took back)
    Fen credit = 0;                              // what of it went to the customer's credit (预收), not to a field
};

struct [[nodiscard]] PaymentResult {
    enum class Outcome { Saved, Refused, Failed };
    Outcome outcome = Outcome::Saved;
    Payment payment;  // Saved: the entry as stored, with its number and allocations
    QString message;  // in the user's words, for every outcome but Saved
};

struct PaymentFilter {
    std::optional<QString> customer;
    std::optional<QDate> from, to;  // payment dates, both ends included
};

// What a customer owes at a point in time: the dues of their fields
// measured before it less their payments dated before it.  Below zero: credit.
struct CustomerBalance {
    Fen due = 0, paid = 0;
    Fen Balance() const { return due - paid; }
};

}  // namespace quenth
