// Billing edits, each field written only while it still holds what the
// user saw; a record's billing as stored; the values a field has been given.
#include "archive/ArchiveStorage.h"
#include "archive/ledger/AccountsSql.h"
#include "archive/ledger/LedgerSql.h"
#include "archive/ledger/SqlStatement.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>

namespace quenth {
namespace {

// Equal as the user sees them: an unset text is empty, unset paid is 0.
bool SameValue(BillingField field, const QVariant& a, const QVariant& b) {
    if (!IsMoneyField(field)) return TextOf(a) == TextOf(b);
    if (field == BillingField::Paid) return a.toLongLong() == b.toLongLong();
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// Why a new value cannot be stored; nullopt when it can.
std::optional<QString> Refusal(BillingField field, const QVariant& after) {
    if (!IsMoneyField(field)) {
        // Characters as people count them: a character beyond the BMP is one.
        const qsizetype length = TextOf(after).toUcs4().size();
        if (length <= BillingTextLimit(field)) return std::nullopt;
        return QCoreApplication::translate("quenth::Ledger", "%1最多 %2 个字，现有 %3 个字")
            .arg(BillingFieldTitle(field))
            .arg(BillingTextLimit(field))
            .arg(length);
    }
    if (after.isNull() || (after.typeId() == QMetaType::QString && after.toString().isEmpty())) {
        if (field == BillingField::PricePerMu) return std::nullopt;
        return QCoreApplication::translate("quenth::Ledger", "%1不能为空").arg(BillingFieldTitle(field));
    }
    bool ok = false;
    const qlonglong fen = after.toLongLong(&ok);
    if (!ok)
        return QCoreApplication::translate("quenth::Ledger", "%1不是金额：%2")
            .arg(BillingFieldTitle(field), after.toString());
    if (fen < 0)
        return QCoreApplication::translate("quenth::Ledger", "%1不能为负数：%2")
            .arg(BillingFieldTitle(field), YuanText(fen));
    if (fen > kMaxFen)
        return QCoreApplication::translate("quenth::Ledger", "%1过大：%2").arg(BillingFieldTitle(field), YuanText(fen));
    return std::nullopt;
}

// A value as stored: empty text and an unset price as NULL.
QVariant Stored(BillingField field, const QVariant& after) {
    if (!IsMoneyField(field)) {
        const QString text = TextOf(after);
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    }
    if (after.isNull() || (after.typeId() == QMetaType::QString && after.toString().isEmpty()))
        return QVariant(QMetaType(QMetaType::LongLong));
    return QVariant(after.toLongLong());
}

}  // namespace

std::optional<Billing> LedgerSql::BillingOf(RecordKind kind, const QString& key, QString* what) {
    what->clear();
    if (!IsHexKey(key)) return std::nullopt;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    Sql sql;
    (sql << QStringLiteral("SELECT %1 FROM %2 WHERE record_key = ").arg(Latin(kBillingSelect), LayerName(kind)))
        .Bind(key);
    QSqlQuery q(db);
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    return BillingAt(q, 0);
}

std::optional<QStringList> LedgerSql::UsedValues(BillingField field, QString* what) {
    QStringList values;
    if (IsMoneyField(field)) return values;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QStringList parts;
    for (const KindLayer& spec : kKindLayers)
        parts << QStringLiteral("SELECT %1 AS v FROM %2").arg(Latin(BillingColumnName(field)), Latin(spec.name));
    Sql sql;
    sql << QStringLiteral("SELECT DISTINCT v FROM (%1) AS u WHERE v IS NOT NULL AND v <> '' ORDER BY v")
               .arg(parts.join(QStringLiteral(" UNION ")));
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    while (q.next()) values << q.value(0).toString();
    return values;
}

BillingEditResult LedgerSql::Edit(const BillingEdit& edit, QString* what) {
    using Outcome = BillingEditResult::Outcome;
    BillingEditResult result;
    for (const BillingChange& change : edit.changes) {
        if (std::optional<QString> why = Refusal(change.field, change.after)) {
            result.outcome = Outcome::Refused;
            result.message = *why;
            return result;
        }
    }
    if (!IsHexKey(edit.key)) {
        result.outcome = Outcome::RecordGone;
        result.message = QCoreApplication::translate("quenth::Ledger", "档案中没有这条记录");
        return result;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) {
        result.outcome = Outcome::Failed;
        return result;
    }
    const QString table = LayerName(edit.kind);
    const auto failed = [&](const QSqlQuery* query = nullptr) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Failed;
        // A row another session holds, a role that may only read: nothing
        // written, and told so in words the user can act on.
        if (query)
            if (std::optional<QString> why = dialect_->WriteRefusal(query->lastError())) {
                result.outcome = Outcome::Refused;
                result.message = *why;
            }
        return result;
    };
    // The write lock first, so that the row read is the row written.
    if (!Exec(db, dialect_->BeginWrite(), what)) {
        result.outcome = Outcome::Failed;
        return result;
    }
    Sql read;
    (read << QStringLiteral("SELECT %1, area_m2, total_price, area_mu%2 FROM %3 WHERE record_key = ")
                 .arg(Latin(kBillingSelect), accounts_ ? QStringLiteral(", customer_id") : QString(), table))
        .Bind(edit.key);
    read << dialect_->ForUpdate();
    QSqlQuery q(db);
    if (!Run(q, read, what)) return failed(&q);
    if (!q.next()) {
        q.finish();
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::RecordGone;
        result.message = QCoreApplication::translate("quenth::Ledger", "这条记录已被他人从档案中删除");
        return result;
    }
    result.current = BillingAt(q, 0);
    const Fen muCents = BilledMuCents(
        q.value(12).isNull() ? std::nullopt : std::optional<double>(q.value(12).toDouble()), q.value(10).toDouble());
    const double total = q.value(11).toDouble();
    QVariant customerId = accounts_ ? q.value(13) : QVariant();
    const QVariant customerBefore = customerId;
    q.finish();
    if (edit.changes.empty()) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Saved;
        return result;
    }
    // A field that holds what this edit writes lost nothing to it.
    for (const BillingChange& change : edit.changes) {
        const QVariant now = result.current.Value(change.field);
        if (!SameValue(change.field, now, change.before) && !SameValue(change.field, now, change.after))
            result.conflicts.push_back(change.field);
    }
    if (!result.conflicts.empty()) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        QStringList titles;
        for (BillingField f : result.conflicts) titles << BillingFieldTitle(f);
        result.outcome = Outcome::ChangedMeanwhile;
        result.message = QCoreApplication::translate("quenth::Ledger",
                                                     "这条记录的%1已被他人修改，现显示的是最新的值；请确认后再改。")
                             .arg(titles.join(QCoreApplication::translate("quenth::Ledger", "、")));
        return result;
    }
    Billing updated = result.current;
    Sql write;
    write << QStringLiteral("UPDATE %1 SET ").arg(table);
    // The latest change of a field in this edit.
    const auto latest = [&](BillingField field) -> const BillingChange* {
        for (auto c = edit.changes.rbegin(); c != edit.changes.rend(); ++c)
            if (c->field == field) return &*c;
        return nullptr;
    };
    const BillingChange* customerChange = latest(BillingField::Customer);
    const BillingChange* phoneChange = latest(BillingField::Phone);
    const BillingChange* paidChange = latest(BillingField::Paid);
    if (accounts_) {
        // A customer named is found or made, and the record takes its phone;
        // a phone given is the customer's, on every one of their records.
        if (customerChange) {
            const QString name = TextOf(Stored(BillingField::Customer, customerChange->after));
            if (name.isEmpty()) {
                customerId = QVariant(QMetaType(QMetaType::LongLong));
            } else {
                // A customer made here starts with the phone given, or the one
                // the record had before it had a customer.
                const QString phone = phoneChange           ? TextOf(Stored(BillingField::Phone, phoneChange->after))
                                      : customerId.isNull() ? result.current.phone
                                                            : QString();
                const std::optional<CustomerRow> found = FoundOrMadeCustomer(db, *dialect_, name, phone, what);
                if (!found) return failed();
                customerId = qlonglong(found->id);
                if (!phoneChange) {
                    updated.phone = found->phone;
                    (write << QStringLiteral("phone = ")).Bind(NullableText(found->phone)) << QStringLiteral(", ");
                }
            }
            (write << QStringLiteral("customer_id = ")).Bind(customerId) << QStringLiteral(", ");
        } else if (!customerId.isNull() && paidChange) {
            // The customer's payments are entered one at a time.
            Sql lock;
            (lock << QStringLiteral("SELECT id FROM customers WHERE id = ")).Bind(customerId) << dialect_->ForUpdate();
            QSqlQuery l(db);
            if (!Run(l, lock, what)) return failed(&l);
        }
        if (phoneChange && !customerId.isNull() &&
            !SetCustomerPhone(db, customerId.toLongLong(), TextOf(Stored(BillingField::Phone, phoneChange->after)),
                              edit.key, nullptr, what))
            return failed();
    }
    // An 已收 typed for a field with a customer is a payment of theirs: the
    // field takes up to its due (written below, once the due is known) and
    // the rest stays with the customer as credit (预收).
    const bool paidByCustomer = accounts_ && paidChange && !customerId.isNull();
    bool priceChanged = false;
    for (auto change = edit.changes.begin(); change != edit.changes.end(); ++change) {
        // A field changed twice in one edit: the later change.
        if (std::any_of(change + 1, edit.changes.end(),
                        [&](const BillingChange& c) { return c.field == change->field; }))
            continue;
        const QVariant stored = Stored(change->field, change->after);
        if (paidByCustomer && change->field == BillingField::Paid) {
            updated.SetValue(change->field, stored);
            continue;
        }
        (write << Latin(BillingColumnName(change->field)) << QStringLiteral(" = ")).Bind(stored)
            << QStringLiteral(", ");
        updated.SetValue(change->field, stored);
        priceChanged |= change->field == BillingField::PricePerMu;
    }
    // A record whose values are 数值异常 stays out of every sum, whatever its price.
    if (priceChanged && !updated.dueUncounted) updated.due = DueFen(muCents, total, updated.pricePerMu);
    // What a field no longer owes goes back to its customer's credit, and a
    // field that changes customer gives the one before all it was paid: the
    // money stays with who paid it, and no 未收 goes below zero.  A field
    // without a customer keeps what it was paid (no one holds a credit for
    // it), and so does an 已收 typed in this edit.
    Fen released = 0;
    if (accounts_ && !customerBefore.isNull()) {
        const bool moved = customerId.isNull() || customerId.toLongLong() != customerBefore.toLongLong();
        const Fen due = updated.dueUncounted ? 0 : updated.due;
        const Fen dueBefore = result.current.dueUncounted ? 0 : result.current.due;
        std::optional<Fen> keep;
        if (moved)
            keep = 0;
        else if (!paidChange && due < dueBefore && result.current.paid > due)
            keep = due;
        if (keep) {
            // The customer's credit grows: under their lock, as a payment takes it.
            Sql lock;
            (lock << QStringLiteral("SELECT id FROM customers WHERE id = ")).Bind(customerBefore)
                << dialect_->ForUpdate();
            QSqlQuery l(db);
            if (!Run(l, lock, what)) return failed(&l);
            l.finish();
            const std::optional<Fen> given = ReleaseAllocations(db, edit.kind, edit.key, *keep, what);
            if (!given) return failed();
            released = *given;
        }
    }
    const Fen paidNow = result.current.paid - released;
    if (released != 0 && !paidChange) {
        updated.paid = paidNow;
        (write << QStringLiteral("paid_fen = ")).Bind(qlonglong(paidNow)) << QStringLiteral(", ");
    }
    const Fen typedPaid = updated.paid;
    Fen allocated = typedPaid - paidNow;
    if (paidByCustomer) {
        const Fen due = updated.dueUncounted ? 0 : updated.due;
        if (allocated > 0) allocated = std::min(allocated, std::max<Fen>(0, due - paidNow));
        updated.paid = paidNow + allocated;
        (write << QStringLiteral("paid_fen = ")).Bind(qlonglong(updated.paid)) << QStringLiteral(", ");
    }
    (write << QStringLiteral("due_fen = "))
        .Bind(updated.dueUncounted ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(qlonglong(updated.due)));
    (write << QStringLiteral(", row_version = COALESCE(row_version, 0) + 1 WHERE record_key = ")).Bind(edit.key);
    QSqlQuery update(db);
    if (!Run(update, write, what)) return failed(&update);
    // What was paid is kept as entries: the difference entered against the
    // field's customer and allocated to the field (paid_fen is written above).
    if (accounts_ && paidChange && typedPaid != paidNow) {
        NewEntry entry;
        if (!customerId.isNull()) entry.customer = customerId.toLongLong();
        entry.date = QDate::currentDate();
        entry.amount = typedPaid - paidNow;
        entry.method = PaymentMethod::Other;
        entry.payer = updated.customer;
        entry.note = QStringLiteral("台账中修改已收");
        if (entry.amount < 0) entry.reason = entry.note;
        if (allocated != 0) entry.allocations.push_back({edit.kind, edit.key, allocated});
        if (!WriteEntry(db, *dialect_, entry, false, nullptr, nullptr, what)) return failed();
    }
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
    updated.version = result.current.version + 1;
    result.current = updated;
    result.outcome = Outcome::Saved;
    return result;
}

}  // namespace quenth
