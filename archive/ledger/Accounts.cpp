// Customers and payments: the customers' table and the records that point
// at them, payments entered and allocated under the customer's write lock,
// and what they add up to.  Entries are only ever added.
#include "archive/ArchiveStorage.h"
#include "archive/ledger/AccountsSql.h"
#include "archive/ledger/LedgerSql.h"
#include "archive/ledger/SqlStatement.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <tuple>

namespace quenth {

// Empty text is stored as NULL, through a typed null variant. Comparisons on the phone and
// customer columns therefore use COALESCE(column, ''): in SQL a NULL compared with <> is not true,
// and such a row would be passed over.
QVariant NullableText(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

namespace {

QString NoAccounts() {
    return QCoreApplication::translate("quenth::Ledger", "档案是旧版本，尚无客户与收款：请在可写的位置打开一次");
}

// A date can arrive typed or as text, depending on the database driver. From text the first ten
// characters count, so "2024-05-01T08:00" gives 2024-05-01; text that is no ISO date gives an
// invalid QDate.
QDate DateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    return QDate::fromString(TextOf(v).left(10), Qt::ISODate);
}

// WriteEntry stores UTC text, and a typed value may carry another zone; toUTC brings both to the
// same terms.
QDateTime UtcOf(const QVariant& v) {
    QDateTime t =
        v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime::fromString(TextOf(v), Qt::ISODateWithMs);
    return t.toUTC();
}

// Every layer's rows as one table of (kind, columns...).
QString FieldsUnion(const QString& columns) {
    QStringList parts;
    for (const KindLayer& spec : kKindLayers)
        parts << QStringLiteral("SELECT %1 AS kind, %2 FROM %3").arg(int(spec.kind)).arg(columns, Latin(spec.name));
    // UNION ALL, not UNION: callers count and sum these rows. Two records of one customer in one
    // layer are identical rows when customer_id is the one column asked for, and UNION would fold
    // them into one.
    return QLatin1Char('(') + parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
}

// Runs a query for a single number. nullopt means that the query failed; a result without rows
// counts as 0, so callers need to test just for failure.
std::optional<qlonglong> One(QSqlDatabase& db, const Sql& sql, QString* what) {
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The customer's every payment summed, and what of them was allocated.
struct Money {
    // Credit is derived and not stored: payments of 1000 with 700 allocated leave 300. A negative
    // allocation row raises it again.
    Fen paid = 0, allocated = 0;
    Fen Credit() const { return paid - allocated; }
};
// Allocations are tied to a customer through their payment, so moving a payment to another
// customer moves its allocations and its credit with it.
std::optional<Money> MoneyOf(QSqlDatabase& db, std::int64_t customer, QString* what) {
    Sql paid;
    (paid << QStringLiteral("SELECT COALESCE(sum(amount_fen), 0) FROM payments WHERE customer_id = "))
        .Bind(qlonglong(customer));
    Sql allocated;
    (allocated << QStringLiteral("SELECT COALESCE(sum(a.amount_fen), 0) FROM payment_allocations a JOIN payments p "
                                 "ON p.number = a.payment_number WHERE p.customer_id = "))
        .Bind(qlonglong(customer));
    const std::optional<qlonglong> p = One(db, paid, what);
    const std::optional<qlonglong> a = p ? One(db, allocated, what) : std::nullopt;
    if (!a) return std::nullopt;
    return Money{*p, *a};
}

// CustomerAt reads these by position, so the two change together. A query that needs more columns
// puts them after these, as Customers does with its count in column 6.
constexpr const char* kCustomerSelect = "id, name, phone, place, note, row_version";

Customer CustomerAt(const QSqlQuery& q) {
    Customer c;
    c.id = q.value(0).toLongLong();
    c.name = TextOf(q.value(1));
    c.phone = TextOf(q.value(2));
    c.place = TextOf(q.value(3));
    c.note = TextOf(q.value(4));
    c.version = q.value(5).toLongLong();
    return c;
}

// The customer by id or by name (one of them given); nullopt with what empty: none.
std::optional<Customer> ReadCustomer(QSqlDatabase& db, const SqlDialect& dialect, std::optional<std::int64_t> id,
                                     const QString& name, bool lock, QString* what) {
    // Cleared first, because callers tell "no such customer" from a failed query by whether what
    // is still empty.
    what->clear();
    Sql sql;
    sql << QStringLiteral("SELECT %1 FROM customers WHERE ").arg(Latin(kCustomerSelect));
    if (id)
        (sql << QStringLiteral("id = ")).Bind(qlonglong(*id));
    else
        (sql << QStringLiteral("name = ")).Bind(name);
    if (lock) sql << dialect.ForUpdate();
    QSqlQuery q(db);
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    Customer c = CustomerAt(q);
    // The row is copied out by now; the query is finished before the next one runs on the same
    // connection.
    q.finish();
    Sql count;
    count << QStringLiteral("SELECT count(*) FROM %1 AS f WHERE customer_id = ")
                 .arg(FieldsUnion(QStringLiteral("customer_id")));
    count.Bind(qlonglong(c.id));
    const std::optional<qlonglong> records = One(db, count, what);
    if (!records) return std::nullopt;
    c.records = int(*records);
    return c;
}

// A customer's value of a field.
QString& ValueOf(Customer& c, CustomerChange::Field field) {
    // Gives a reference, so that callers can write a field through it as well as read it.
    switch (field) {
    case CustomerChange::Field::Name: return c.name;
    case CustomerChange::Field::Phone: return c.phone;
    case CustomerChange::Field::Place: return c.place;
    case CustomerChange::Field::Note: return c.note;
    }
    return c.note;
}
const char* ColumnOf(CustomerChange::Field field) {
    switch (field) {
    case CustomerChange::Field::Name: return "name";
    case CustomerChange::Field::Phone: return "phone";
    case CustomerChange::Field::Place: return "place";
    case CustomerChange::Field::Note: return "note";
    }
    return "note";
}
BillingField BillingFieldOf(CustomerChange::Field field) {
    switch (field) {
    case CustomerChange::Field::Name: return BillingField::Customer;
    case CustomerChange::Field::Phone: return BillingField::Phone;
    case CustomerChange::Field::Place: return BillingField::Place;
    case CustomerChange::Field::Note: return BillingField::Note;
    }
    return BillingField::Note;
}

// Why a customer's value cannot be stored; nullopt when it can.
std::optional<QString> CustomerRefusal(const CustomerChange& change) {
    const QString text = change.after.trimmed();
    if (change.field == CustomerChange::Field::Name && text.isEmpty())
        return QCoreApplication::translate("quenth::Ledger", "客户名称不能为空");
    const BillingField field = BillingFieldOf(change.field);
    // Counted in code points, not in UTF-16 units, so a rare character stored as a surrogate pair
    // counts as one against the limit.
    const qsizetype length = change.after.toUcs4().size();
    if (length > BillingTextLimit(field))
        return QCoreApplication::translate("quenth::Ledger", "%1最多 %2 个字，现有 %3 个字")
            .arg(change.field == CustomerChange::Field::Name ? QCoreApplication::translate("quenth::Ledger", "客户名称")
                                                             : BillingFieldTitle(field))
            .arg(BillingTextLimit(field))
            .arg(length);
    return std::nullopt;
}

// The customer's records' customer and phone columns made the customer's (where they differ).
bool CopyToRecords(QSqlDatabase& db, const Customer& c, bool name, bool phone, int* records, QString* what) {
    // With neither column to copy, the SET and WHERE clauses below would have nothing to compare,
    // so this returns early.
    if (!name && !phone) return true;
    for (const KindLayer& spec : kKindLayers) {
        Sql write;
        write << QStringLiteral("UPDATE %1 SET ").arg(Latin(spec.name));
        if (name) (write << QStringLiteral("customer = ")).Bind(c.name) << QStringLiteral(", ");
        if (phone) (write << QStringLiteral("phone = ")).Bind(NullableText(c.phone)) << QStringLiteral(", ");
        (write << QStringLiteral("row_version = COALESCE(row_version, 0) + 1 WHERE customer_id = "))
                .Bind(qlonglong(c.id))
            << QStringLiteral(" AND (");
        // Rows that already hold the values are left out, so their row_version stays put and they
        // are not counted as changed. When both columns are copied, a difference in either one
        // rewrites both and raises the version once.
        if (name) (write << QStringLiteral("COALESCE(customer, '') <> ")).Bind(c.name);
        if (name && phone) write << QStringLiteral(" OR ");
        if (phone) (write << QStringLiteral("COALESCE(phone, '') <> ")).Bind(c.phone);
        write << QStringLiteral(")");
        QSqlQuery q(db);
        if (!Run(q, write, what)) return false;
        *records += std::max(0, q.numRowsAffected());
    }
    return true;
}

// A record as payments see it: what it costs and what has been allocated to it, both in fen.
struct Field {
    RecordKind kind = kAreaRecord;
    QString key, time, name;
    std::optional<std::int64_t> customer;
    Fen due = 0, paid = 0;
    // Floored at zero, so an overpaid field does not hide another's debt. Due 500 and paid 800
    // gives 0, not -300, when the fields are summed.
    Fen Outstanding() const { return std::max<Fen>(0, due - paid); }
};

// Reads the columns by position in the order of kFieldSelect. The kind is not among them and comes
// from the caller, who knows which layer was queried.
std::vector<Field> FieldsAt(QSqlQuery& q, RecordKind kind) {
    std::vector<Field> fields;
    while (q.next()) {
        Field f;
        f.kind = kind;
        f.key = q.value(0).toString();
        f.time = TextOf(q.value(1));
        f.due = q.value(2).toLongLong();
        f.paid = q.value(3).toLongLong();
        f.name = TextOf(q.value(4));
        // A record without a customer keeps an empty optional, which equals no customer id; Pay
        // relies on this when it checks whose field was picked.
        if (!q.value(5).isNull()) f.customer = q.value(5).toLongLong();
        fields.push_back(std::move(f));
    }
    return fields;
}
constexpr const char* kFieldSelect = "record_key, measure_time, due_fen, paid_fen, field_name, customer_id";

// Oldest measured first; ties by record key; fields without a time last.
bool Older(const Field& a, const Field& b) {
    // The isEmpty flag leads because false sorts before true; without it an empty time would
    // compare as the smallest text and come first.
    return std::tuple(a.time.isEmpty(), a.time, a.key) < std::tuple(b.time.isEmpty(), b.time, b.key);
}

}  // namespace

// Finds the customer by name or adds one, and leaves the row locked for the caller's transaction.
// It neither begins nor commits. The phone is used only for a new row: for an existing customer
// the stored phone is returned and the caller decides between the two.
std::optional<CustomerRow> FoundOrMadeCustomer(QSqlDatabase& db, const SqlDialect& dialect, const QString& name,
                                               const QString& phone, QString* what) {
    // Made unless there: a second writer adding the same name waits for the first and then finds it.
    Sql insert;
    (insert << QStringLiteral("INSERT INTO customers (name, phone, row_version) VALUES (")).Bind(name)
        << QStringLiteral(", ");
    insert.Bind(NullableText(phone)) << QStringLiteral(", 0) ON CONFLICT (name) DO NOTHING");
    QSqlQuery q(db);
    if (!Run(q, insert, what)) return std::nullopt;
    // ON CONFLICT DO NOTHING succeeds without touching a row when the name is there, so the row
    // count is what tells a new customer from a found one.
    const bool made = q.numRowsAffected() == 1;
    q.finish();
    // Read back in both cases, since the insert returns no id when the name already existed.
    Sql read;
    (read << QStringLiteral("SELECT id, phone FROM customers WHERE name = ")).Bind(name) << dialect.ForUpdate();
    QSqlQuery r(db);
    if (!Run(r, read, what)) return std::nullopt;
    if (!r.next()) {
        *what = QCoreApplication::translate("quenth::Ledger", "客户“%1”未能写入").arg(name);
        return std::nullopt;
    }
    return CustomerRow{r.value(0).toLongLong(), TextOf(r.value(1)), made};
}

// Gives the customer and their records a new phone, except the record whose key is in except. It
// opens no transaction: a false return can leave some layers updated until the caller rolls back.
// Rows that already have the phone keep their row_version.
bool SetCustomerPhone(QSqlDatabase& db, std::int64_t customer, const QString& phone, const QString& except,
                      int* records, QString* what) {
    Sql write;
    (write << QStringLiteral("UPDATE customers SET phone = ")).Bind(NullableText(phone));
    (write << QStringLiteral(", row_version = row_version + 1 WHERE id = ")).Bind(qlonglong(customer));
    (write << QStringLiteral(" AND COALESCE(phone, '') <> ")).Bind(phone);
    QSqlQuery q(db);
    if (!Run(q, write, what)) return false;
    // Runs even when the customer's own row already had this phone, since a record may still hold
    // a different one.
    for (const KindLayer& spec : kKindLayers) {
        Sql rows;
        (rows << QStringLiteral("UPDATE %1 SET phone = ").arg(Latin(spec.name))).Bind(NullableText(phone));
        (rows << QStringLiteral(", row_version = COALESCE(row_version, 0) + 1 WHERE customer_id = "))
            .Bind(qlonglong(customer));
        (rows << QStringLiteral(" AND COALESCE(phone, '') <> ")).Bind(phone);
        (rows << QStringLiteral(" AND record_key <> ")).Bind(except);
        QSqlQuery u(db);
        if (!Run(u, rows, what)) return false;
        // The driver may report -1 for an unknown row count; max keeps that out of the total.
        if (records) *records += std::max(0, u.numRowsAffected());
    }
    return true;
}

// Writes a payment, its allocations and, with addToPaid, the fields' paid_fen. It must run inside
// the caller's transaction, as a failure midway leaves earlier rows behind until a rollback. It
// does not compare the allocations with the amount: the caller has to get them right.
std::optional<std::int64_t> WriteEntry(QSqlDatabase& db, const SqlDialect& dialect, const NewEntry& entry,
                                       bool addToPaid, QDateTime* enteredAt, QString* enteredBy, QString* what) {
    // Taken once, so the payment and its allocations carry the same time, and so does the value
    // handed back to the caller.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString at = now.toString(Qt::ISODateWithMs);
    const QString by = EnteringName(db, dialect);
    std::int64_t number = 0;
    {
        Sql insert;
        insert << QStringLiteral(
            "INSERT INTO payments (customer_id, paid_on, amount_fen, method, payer, note, reason, corrects, "
            "entered_by, entered_at) VALUES (");
        // A payment may have no customer; the typed null keeps the column NULL. ReadPayments joins
        // customers with LEFT JOIN so that such an entry is still listed.
        insert.Bind(entry.customer ? QVariant(qlonglong(*entry.customer)) : QVariant(QMetaType(QMetaType::LongLong)))
            << QStringLiteral(", ");
        insert.Bind(entry.date.toString(Qt::ISODate)) << QStringLiteral(", ");
        insert.Bind(qlonglong(entry.amount)) << QStringLiteral(", ");
        insert.Bind(Latin(PaymentMethodName(entry.method))) << QStringLiteral(", ");
        insert.Bind(NullableText(entry.payer)) << QStringLiteral(", ");
        insert.Bind(NullableText(entry.note)) << QStringLiteral(", ");
        insert.Bind(NullableText(entry.reason)) << QStringLiteral(", ");
        insert.Bind(entry.corrects ? QVariant(qlonglong(*entry.corrects)) : QVariant(QMetaType(QMetaType::LongLong)))
            << QStringLiteral(", ");
        insert.Bind(by) << QStringLiteral(", ");
        insert.Bind(at) << QStringLiteral(") RETURNING number");
        QSqlQuery q(db);
        if (!Run(q, insert, what) || !q.next()) return std::nullopt;
        // The database assigns the number, and the allocations below need it, so the payment has
        // to be inserted first.
        number = q.value(0).toLongLong();
    }
    for (const EntryAllocation& a : entry.allocations) {
        Sql insert;
        (insert << QStringLiteral(
             "INSERT INTO payment_allocations (payment_number, kind, record_key, amount_fen, allocated_at) VALUES ("))
                .Bind(qlonglong(number))
            << QStringLiteral(", ");
        insert.Bind(int(a.kind)) << QStringLiteral(", ");
        insert.Bind(a.key) << QStringLiteral(", ");
        insert.Bind(qlonglong(a.amount)) << QStringLiteral(", ");
        insert.Bind(at) << QStringLiteral(")");
        QSqlQuery q(db);
        if (!Run(q, insert, what)) return std::nullopt;
        // Without addToPaid only the allocation rows are written, and paid_fen stays as the caller
        // has it.
        if (!addToPaid) continue;
        // Added to, not replaced: a correction's allocation of -250 takes 250 off paid_fen through
        // the same statement. The row_version goes up so that the record counts as changed.
        Sql paid;
        (paid << QStringLiteral("UPDATE %1 SET paid_fen = COALESCE(paid_fen, 0) + ").arg(LayerName(a.kind)))
            .Bind(qlonglong(a.amount));
        (paid << QStringLiteral(", row_version = COALESCE(row_version, 0) + 1 WHERE record_key = ")).Bind(a.key);
        QSqlQuery u(db);
        if (!Run(u, paid, what)) return std::nullopt;
    }
    if (enteredAt) *enteredAt = now;
    if (enteredBy) *enteredBy = by;
    return number;
}

// Frees what is allocated to a field beyond keep. The old rows stay, and negative rows are added
// against the payments the money came from, newest allocation first; the sum freed becomes the
// customer's credit. Returns that sum, 0 when there is no excess. The field's paid_fen is not
// written here, and the caller supplies the transaction.
std::optional<Fen> ReleaseAllocations(QSqlDatabase& db, RecordKind kind, const QString& key, Fen keep, QString* what) {
    struct Row {
        std::int64_t payment;
        Fen amount;
    };
    std::vector<Row> rows;
    // Needed because rows are not changed when money is taken back: a payment with a row of 500
    // and a later one of -200 has 300 left to give, though its first row still says 500.
    std::map<std::int64_t, Fen> net;  // what each payment still gives the field
    Fen allocated = 0;
    {
        Sql read;
        (read << QStringLiteral("SELECT payment_number, amount_fen FROM payment_allocations WHERE kind = "))
            .Bind(int(kind));
        (read << QStringLiteral(" AND record_key = ")).Bind(key) << QStringLiteral(" ORDER BY id DESC");
        QSqlQuery q(db);
        if (!Run(q, read, what)) return std::nullopt;
        while (q.next()) {
            const Row r{q.value(0).toLongLong(), q.value(1).toLongLong()};
            net[r.payment] += r.amount;
            allocated += r.amount;
            if (r.amount > 0) rows.push_back(r);
        }
    }
    // With 300 from payment 1, then 500 from payment 2, and keep at 600, the allocated 800 leaves
    // 200 to free. It comes wholly from payment 2, which gets a row of -200.
    Fen left = allocated - std::max<Fen>(0, keep);
    if (left <= 0) return 0;
    const Fen excess = left;
    std::vector<std::pair<std::int64_t, Fen>> taken;
    for (const Row& r : rows) {
        Fen& still = net[r.payment];
        // Bounded three ways: by what is still to be freed, by this row, and by what its payment
        // has left after earlier negative rows.
        const Fen part = std::min({left, r.amount, still});
        if (part <= 0) continue;
        still -= part;
        left -= part;
        // Parts from the same payment are merged, so each payment drawn on gets one negative row.
        const auto t = std::find_if(taken.begin(), taken.end(), [&](const auto& p) { return p.first == r.payment; });
        if (t == taken.end())
            taken.emplace_back(r.payment, part);
        else
            t->second += part;
        if (left == 0) break;
    }
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    for (const auto& [payment, amount] : taken) {
        Sql insert;
        (insert << QStringLiteral(
             "INSERT INTO payment_allocations (payment_number, kind, record_key, amount_fen, allocated_at) VALUES ("))
                .Bind(qlonglong(payment))
            << QStringLiteral(", ");
        insert.Bind(int(kind)) << QStringLiteral(", ");
        insert.Bind(key) << QStringLiteral(", ");
        insert.Bind(qlonglong(-amount)) << QStringLiteral(", ");
        insert.Bind(at) << QStringLiteral(")");
        QSqlQuery q(db);
        if (!Run(q, insert, what)) return std::nullopt;
    }
    return excess - left;
}

// Lists the customers by name, each with a count of their records over the layers.
std::optional<std::vector<Customer>> LedgerSql::Customers(QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    Sql sql;
    sql << QStringLiteral(
               "SELECT c.id, c.name, c.phone, c.place, c.note, c.row_version, "
               "(SELECT count(*) FROM %1 AS f WHERE f.customer_id = c.id) FROM customers c ORDER BY c.name")
               .arg(FieldsUnion(QStringLiteral("customer_id")));
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    std::vector<Customer> customers;
    while (q.next()) {
        Customer c = CustomerAt(q);
        c.records = q.value(6).toInt();
        customers.push_back(std::move(c));
    }
    return customers;
}

// Reads without a lock, so the result may be out of date by the time it is edited; EditCustomer
// compares again under its own lock. An empty what with no customer means that the name is not
// there.
std::optional<Customer> LedgerSql::CustomerNamed(const QString& name, QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    return ReadCustomer(db, *dialect_, std::nullopt, name, false, what);
}

// Id 0 adds a customer, another id changes one. Texts are checked before the database is opened.
// Then, in one write transaction, come the name clash, the locked read, the comparison with what
// the user saw, the update, and the copy of name and phone to the customer's records. Once the
// transaction has begun, each exit commits or rolls back.
CustomerEditResult LedgerSql::EditCustomer(const CustomerEdit& edit, QString* what) {
    using Outcome = CustomerEditResult::Outcome;
    CustomerEditResult result;
    const auto refused = [&](const QString& message) {
        result.outcome = Outcome::Refused;
        result.message = message;
        return result;
    };
    for (const CustomerChange& change : edit.changes)
        if (std::optional<QString> why = CustomerRefusal(change)) return refused(*why);
    if (!accounts_) {
        *what = NoAccounts();
        result.outcome = Outcome::Failed;
        return result;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) {
        result.outcome = Outcome::Failed;
        return result;
    }
    // Given the query that failed, this lets the dialect turn the driver's error into a refusal in
    // the user's words; the outcome then becomes Refused instead of Failed.
    const auto failed = [&](const QSqlQuery* query = nullptr) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Failed;
        if (query)
            if (std::optional<QString> why = dialect_->WriteRefusal(query->lastError())) return refused(*why);
        return result;
    };
    // For endings that have nothing to store, including a Saved where no value differed; the
    // rollback just ends the transaction and its locks.
    const auto done = [&](Outcome outcome, const QString& message = {}) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = outcome;
        result.message = message;
        return result;
    };
    // The latest change of each field.
    std::vector<CustomerChange> changes;
    // Walked from the back, so the first change met for a field is its latest and the earlier ones
    // are skipped.
    for (auto c = edit.changes.rbegin(); c != edit.changes.rend(); ++c)
        if (std::none_of(changes.begin(), changes.end(), [&](const CustomerChange& k) { return k.field == c->field; }))
            changes.push_back(*c);
    if (!Exec(db, dialect_->BeginWrite(), what)) {
        result.outcome = Outcome::Failed;
        return result;
    }
    // Stays empty when the name is not being changed. A change to a blank name cannot get this
    // far, as CustomerRefusal has already refused it.
    QString nameAfter;
    for (const CustomerChange& c : changes)
        if (c.field == CustomerChange::Field::Name) nameAfter = c.after.trimmed();
    if (!nameAfter.isEmpty()) {
        QString ignored;
        const std::optional<Customer> other = ReadCustomer(db, *dialect_, std::nullopt, nameAfter, false, &ignored);
        if (!ignored.isEmpty()) return failed();
        // Finding the customer itself is no clash, as when the new name equals the stored one. For
        // a new customer the id is 0, so a row found under the name is taken as someone else.
        if (other && other->id != edit.id)
            return done(Outcome::Refused,
                        QCoreApplication::translate("quenth::Ledger", "客户“%1”已存在；若两者是同一人，请用合并")
                            .arg(nameAfter));
    }
    // A new customer has no records yet, so there is nothing to copy and no earlier value to
    // conflict with.
    if (edit.id == 0) {
        if (nameAfter.isEmpty())
            return done(Outcome::Refused, QCoreApplication::translate("quenth::Ledger", "客户名称不能为空"));
        Customer c;
        for (const CustomerChange& change : changes)
            ValueOf(c, change.field) = change.field == CustomerChange::Field::Name ? nameAfter : change.after;
        Sql insert;
        (insert << QStringLiteral("INSERT INTO customers (name, phone, place, note, row_version) VALUES ("))
                .Bind(c.name)
            << QStringLiteral(", ");
        insert.Bind(NullableText(c.phone)) << QStringLiteral(", ");
        insert.Bind(NullableText(c.place)) << QStringLiteral(", ");
        insert.Bind(NullableText(c.note)) << QStringLiteral(", 0) RETURNING id");
        QSqlQuery q(db);
        if (!Run(q, insert, what) || !q.next()) return failed(&q);
        c.id = q.value(0).toLongLong();
        q.finish();
        if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
        result.current = c;
        result.outcome = Outcome::Saved;
        return result;
    }
    // Locked until the commit or rollback, so the values compared below are still the stored ones
    // when the update runs.
    std::optional<Customer> current = ReadCustomer(db, *dialect_, edit.id, {}, true, what);
    if (!current) {
        if (!what->isEmpty()) return failed();
        return done(Outcome::Gone, QCoreApplication::translate("quenth::Ledger", "这个客户已被他人删除或合并"));
    }
    // Set before the conflict check, so that a ChangedMeanwhile answer carries the values now
    // stored.
    result.current = *current;
    QStringList conflicts;
    for (const CustomerChange& c : changes) {
        const QString now = ValueOf(*current, c.field);
        // Compares just the edited fields, not the row's version, so someone else's change to the
        // note does not stop a change of phone. A field that already holds the wanted value is no
        // conflict: with before 138, stored 139 and after 139 it passes, while after 137 is
        // reported.
        if (now != c.before && now != c.after)
            conflicts << (c.field == CustomerChange::Field::Name ? QCoreApplication::translate("quenth::Ledger", "名称")
                                                                 : BillingFieldTitle(BillingFieldOf(c.field)));
    }
    if (!conflicts.isEmpty())
        return done(Outcome::ChangedMeanwhile,
                    QCoreApplication::translate("quenth::Ledger",
                                                "这个客户的%1已被他人修改，现显示的是最新的值；请确认后再改。")
                        .arg(conflicts.join(QCoreApplication::translate("quenth::Ledger", "、"))));
    Customer updated = *current;
    bool nameChanged = false, phoneChanged = false;
    Sql write;
    write << QStringLiteral("UPDATE customers SET ");
    for (const CustomerChange& c : changes) {
        const QString after = c.field == CustomerChange::Field::Name ? nameAfter : c.after;
        QString& value = ValueOf(updated, c.field);
        // Fields already at the wanted value stay out of the statement, and their flags stay
        // false, so the records are not touched for them.
        if (value == after) continue;
        value = after;
        nameChanged |= c.field == CustomerChange::Field::Name;
        phoneChanged |= c.field == CustomerChange::Field::Phone;
        (write << Latin(ColumnOf(c.field)) << QStringLiteral(" = "))
                .Bind(c.field == CustomerChange::Field::Name ? QVariant(after) : NullableText(after))
            << QStringLiteral(", ");
    }
    // Without this, saving unchanged values would still raise row_version.
    if (updated.name == current->name && updated.phone == current->phone && updated.place == current->place &&
        updated.note == current->note)
        return done(Outcome::Saved);
    (write << QStringLiteral("row_version = row_version + 1 WHERE id = ")).Bind(qlonglong(edit.id));
    QSqlQuery q(db);
    if (!Run(q, write, what)) return failed(&q);
    // The records hold their own copies of name and phone. They are updated in the same
    // transaction, so that the ledger and the customers' table do not part ways.
    if (!CopyToRecords(db, updated, nameChanged, phoneChanged, &result.recordsChanged, what)) return failed();
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
    // Mirrors the row_version + 1 of the statement; the row lock keeps this in step without
    // reading it again.
    updated.version = current->version + 1;
    result.current = updated;
    result.outcome = Outcome::Saved;
    return result;
}

// Moves the payments and records of from to into, fills gaps in the kept customer's details, and
// deletes from. It is one transaction, so a failure leaves both customers as they were. Credit
// moves along: if one paid 500 and the other 300, MoneyOf finds 800 paid afterwards, with the
// allocations of both.
CustomerEditResult LedgerSql::MergeCustomers(std::int64_t from, std::int64_t into, QString* what) {
    using Outcome = CustomerEditResult::Outcome;
    CustomerEditResult result;
    if (from == into) {
        result.outcome = Outcome::Refused;
        result.message = QCoreApplication::translate("quenth::Ledger", "不能把客户与自己合并");
        return result;
    }
    if (!accounts_) {
        *what = NoAccounts();
        result.outcome = Outcome::Failed;
        return result;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid() || !Exec(db, dialect_->BeginWrite(), what)) {
        result.outcome = Outcome::Failed;
        return result;
    }
    const auto failed = [&](const QSqlQuery* query = nullptr) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Failed;
        if (query)
            if (std::optional<QString> why = dialect_->WriteRefusal(query->lastError())) {
                result.outcome = Outcome::Refused;
                result.message = *why;
            }
        return result;
    };
    std::optional<Customer> gone = ReadCustomer(db, *dialect_, from, {}, true, what);
    // ReadCustomer clears what, so after a failed first read the second is skipped; otherwise its
    // error would be lost and the failure would pass for a customer that is gone.
    const std::optional<Customer> kept =
        gone || what->isEmpty() ? ReadCustomer(db, *dialect_, into, {}, true, what) : std::nullopt;
    if (!gone || !kept) {
        if (!what->isEmpty()) return failed();
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Gone;
        result.message = QCoreApplication::translate("quenth::Ledger", "要合并的客户已被他人删除或合并");
        return result;
    }
    // The kept customer's values win, and the other's fill only what is empty. The name is not in
    // the list: it stays that of into.
    Customer merged = *kept;
    for (CustomerChange::Field f :
         {CustomerChange::Field::Phone, CustomerChange::Field::Place, CustomerChange::Field::Note})
        if (ValueOf(merged, f).isEmpty()) ValueOf(merged, f) = ValueOf(*gone, f);
    Sql customer;
    (customer << QStringLiteral("UPDATE customers SET phone = ")).Bind(NullableText(merged.phone));
    (customer << QStringLiteral(", place = ")).Bind(NullableText(merged.place));
    (customer << QStringLiteral(", note = ")).Bind(NullableText(merged.note));
    (customer << QStringLiteral(", row_version = row_version + 1 WHERE id = ")).Bind(qlonglong(into));
    // The allocations need no update, as they refer to payments by number and not to customers.
    Sql payments;
    (payments << QStringLiteral("UPDATE payments SET customer_id = ")).Bind(qlonglong(into));
    (payments << QStringLiteral(" WHERE customer_id = ")).Bind(qlonglong(from));
    QSqlQuery q(db);
    if (!Run(q, customer, what) || !Run(q, payments, what)) return failed(&q);
    // No test for differing values here, unlike in CopyToRecords: customer_id changes on each of
    // these rows, so each gets a new version and is counted.
    for (const KindLayer& spec : kKindLayers) {
        Sql records;
        (records << QStringLiteral("UPDATE %1 SET customer_id = ").arg(Latin(spec.name))).Bind(qlonglong(into));
        (records << QStringLiteral(", customer = ")).Bind(merged.name);
        (records << QStringLiteral(", phone = ")).Bind(NullableText(merged.phone));
        (records << QStringLiteral(", row_version = COALESCE(row_version, 0) + 1 WHERE customer_id = "))
            .Bind(qlonglong(from));
        QSqlQuery u(db);
        if (!Run(u, records, what)) return failed(&u);
        result.recordsChanged += std::max(0, u.numRowsAffected());
    }
    // The kept customer's phone, when it had none and took the other's, on their own records too.
    if (merged.phone != kept->phone && !CopyToRecords(db, merged, false, true, &result.recordsChanged, what))
        return failed();
    // Comes last, when the payments and the layers' records no longer point at this customer.
    Sql remove;
    (remove << QStringLiteral("DELETE FROM customers WHERE id = ")).Bind(qlonglong(from));
    if (!Run(q, remove, what)) return failed(&q);
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
    merged.version = kept->version + 1;
    // Both counts were read inside this transaction, and a record has one customer_id, so the sum
    // counts none twice.
    merged.records = kept->records + gone->records;
    result.current = merged;
    result.outcome = Outcome::Saved;
    return result;
}

// Checks the entry by itself first, then takes the locks, and only then reads the money and the
// fields, so that amounts are worked out from values that hold until the commit. A positive or
// absent amount is shared out over fields; a negative one is a correction and takes money back
// from credit and fields. Both ways fill one NewEntry, which WriteEntry stores before the commit.
PaymentResult LedgerSql::Pay(const PaymentEntry& entry, QString* what) {
    using Outcome = PaymentResult::Outcome;
    PaymentResult result;
    const auto refused = [&](const QString& message) {
        result.outcome = Outcome::Refused;
        result.message = message;
        return result;
    };
    const QString name = entry.customer.trimmed();
    if (name.isEmpty()) return refused(QCoreApplication::translate("quenth::Ledger", "请选择客户"));
    if (!entry.date.isValid()) return refused(QCoreApplication::translate("quenth::Ledger", "请填写收款日期"));
    if (entry.amount && *entry.amount == 0)
        return refused(QCoreApplication::translate("quenth::Ledger", "收款金额不能为零"));
    // Bounded on both sides, so later sums and the negation of a correction's amount start from a
    // limited value.
    if (entry.amount && (*entry.amount > kMaxFen || *entry.amount < -kMaxFen))
        return refused(QCoreApplication::translate("quenth::Ledger", "收款金额过大：%1").arg(YuanText(*entry.amount)));
    // An absent amount means payment in full and so is not a correction.
    const bool correction = entry.amount && *entry.amount < 0;
    if (correction && entry.reason.trimmed().isEmpty())
        return refused(QCoreApplication::translate("quenth::Ledger", "冲正须写明原因"));
    if (!correction && entry.corrects)
        return refused(QCoreApplication::translate("quenth::Ledger", "只有负数金额的冲正才能指明所冲正的收款"));
    if (!accounts_) {
        *what = NoAccounts();
        result.outcome = Outcome::Failed;
        return result;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) {
        result.outcome = Outcome::Failed;
        return result;
    }
    // The rollback also releases the customer's lock. With a query given, its error may become a
    // refusal in the user's words.
    const auto failed = [&](const QSqlQuery* query = nullptr) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        result.outcome = Outcome::Failed;
        if (query)
            if (std::optional<QString> why = dialect_->WriteRefusal(query->lastError())) return refused(*why);
        return result;
    };
    // For refusals found after the transaction has begun; plain refused() would leave it open.
    const auto refusedInside = [&](const QString& message) {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        return refused(message);
    };
    // The write lock, then the customer's row: two cashiers paying one customer take turns here.
    if (!Exec(db, dialect_->BeginWrite(), what)) return failed();
    Sql lock;
    (lock << QStringLiteral("SELECT id FROM customers WHERE name = ")).Bind(name) << dialect_->ForUpdate();
    QSqlQuery locked(db);
    if (!Run(locked, lock, what)) return failed(&locked);
    if (!locked.next())
        return refusedInside(QCoreApplication::translate("quenth::Ledger", "档案中没有客户“%1”").arg(name));
    const std::int64_t customer = locked.value(0).toLongLong();
    locked.finish();
    // Read after the lock, since another payment entered in between would change the credit that
    // the allocation below spends.
    const std::optional<Money> money = MoneyOf(db, customer, what);
    if (!money) return failed();

    NewEntry stored;
    stored.customer = customer;
    stored.date = entry.date;
    stored.method = entry.method;
    // A blank payer is stored as the customer's name, so the receipt data has a payer either way.
    stored.payer = entry.payer.trimmed().isEmpty() ? name : entry.payer;
    stored.note = entry.note;
    stored.reason = entry.reason;
    stored.corrects = entry.corrects;

    if (!correction) {
        // The fields as they are now, locked until the commit: a price changed meanwhile is the price paid.
        std::vector<Field> fields;
        // With no fields picked, the customer's records in all layers are read, paid ones
        // included; these have nothing outstanding and get no part later.
        if (entry.fields.empty()) {
            for (const KindLayer& spec : kKindLayers) {
                Sql read;
                (read
                 << QStringLiteral("SELECT %1 FROM %2 WHERE customer_id = ").arg(Latin(kFieldSelect), Latin(spec.name)))
                        .Bind(qlonglong(customer))
                    << dialect_->ForUpdate();
                QSqlQuery q(db);
                if (!Run(q, read, what)) return failed(&q);
                for (Field& f : FieldsAt(q, spec.kind)) fields.push_back(std::move(f));
            }
        } else {
            for (const auto& [kind, key] : entry.fields) {
                // A field picked twice is taken once, or its debt would be counted twice in a
                // payment in full.
                if (std::any_of(fields.begin(), fields.end(),
                                [&k = kind, &rk = key](const Field& f) { return f.kind == k && f.key == rk; }))
                    continue;
                std::vector<Field> found;
                // A key or kind that cannot name a record skips the query, since LayerName needs a
                // valid kind; found stays empty and the refusal below answers.
                if (IsHexKey(key) && kind >= kAreaRecord && kind <= kPointRecord) {
                    Sql read;
                    (read << QStringLiteral("SELECT %1 FROM %2 WHERE record_key = ")
                                 .arg(Latin(kFieldSelect), LayerName(kind)))
                            .Bind(key)
                        << dialect_->ForUpdate();
                    QSqlQuery q(db);
                    if (!Run(q, read, what)) return failed(&q);
                    found = FieldsAt(q, kind);
                }
                if (found.empty())
                    return refusedInside(
                        QCoreApplication::translate("quenth::Ledger", "档案中没有所选的地块 %1").arg(key));
                // Also true for a record with no customer at all, so money is not put on a field
                // that belongs to nobody.
                if (found.front().customer != customer)
                    return refusedInside(QCoreApplication::translate("quenth::Ledger", "所选的地块%1不是客户“%2”的")
                                             .arg(found.front().name.isEmpty()
                                                      ? found.front().time
                                                      : QStringLiteral("“%1”").arg(found.front().name),
                                                  name));
                fields.push_back(std::move(found.front()));
            }
        }
        // Picked fields are paid oldest first too, not in the order they were picked.
        std::sort(fields.begin(), fields.end(), Older);
        Fen outstanding = 0;
        for (const Field& f : fields) outstanding += f.Outstanding();
        // Floored, so that a negative figure does not reduce what the new payment can cover.
        const Fen credit = std::max<Fen>(0, money->Credit());
        if (entry.amount) {
            stored.amount = *entry.amount;
        } else {
            // In full: what the fields owe now, less the credit that goes to them first.
            if (outstanding == 0)
                return refusedInside(QCoreApplication::translate("quenth::Ledger", "所选地块没有未收的款项"));
            // Fields owing 500 and 300 with a credit of 200 make a payment of 600. A credit of 800
            // or more makes it 0: the entry then records no new money, just the credit being put
            // to the fields.
            stored.amount = std::max<Fen>(0, outstanding - credit);
        }
        // Old credit is spent together with the new money and recorded under the new payment. In
        // the example above, the payment of 600 carries allocations of 800, which uses up the 200
        // left by earlier payments.
        Fen available = credit + stored.amount;
        for (const Field& f : fields) {
            // Whatever is still available after the last field gets no row, and being unallocated
            // it is the customer's credit: 1000 paid against 800 owed leaves 200.
            const Fen part = std::min(available, f.Outstanding());
            if (part <= 0) continue;
            stored.allocations.push_back({f.kind, f.key, part});
            available -= part;
        }
    } else {
        stored.amount = *entry.amount;
        // A correction cannot take back more than the customer has paid in all.
        if (money->paid + stored.amount < 0)
            return refusedInside(
                QCoreApplication::translate("quenth::Ledger", "冲正 %1 元后，客户“%2”的收款合计将低于零（现为 %3 元）")
                    .arg(YuanText(-stored.amount), name, YuanText(money->paid)));
        // The corrected entry must be this customer's own, or the correction would point at
        // another's payment.
        if (entry.corrects) {
            Sql check;
            (check << QStringLiteral("SELECT count(*) FROM payments WHERE number = ")).Bind(qlonglong(*entry.corrects));
            (check << QStringLiteral(" AND customer_id = ")).Bind(qlonglong(customer));
            const std::optional<qlonglong> found = One(db, check, what);
            if (!found) return failed();
            if (*found == 0)
                return refusedInside(QCoreApplication::translate("quenth::Ledger", "客户“%1”没有编号为 %2 的收款")
                                         .arg(name, PaymentNumberText(*entry.corrects)));
        }
        // Taken back from the credit first, then from the fields the corrected
        // entry (else the latest allocations) paid, newest first.
        Fen left = -stored.amount - std::min(-stored.amount, std::max<Fen>(0, money->Credit()));
        if (left > 0) {
            struct Row {
                std::int64_t id, payment;
                RecordKind kind;
                QString key;
                Fen amount;
            };
            std::vector<Row> rows;
            // Summed by field over the customer's payments, not by payment as in
            // ReleaseAllocations. Negative rows count here, so money already taken back from a
            // field is not taken again.
            std::map<std::pair<int, QString>, Fen> net;
            Sql read;
            (read << QStringLiteral("SELECT a.id, a.payment_number, a.kind, a.record_key, a.amount_fen FROM "
                                    "payment_allocations a JOIN payments p ON p.number = a.payment_number "
                                    "WHERE p.customer_id = "))
                    .Bind(qlonglong(customer))
                << QStringLiteral(" ORDER BY a.id DESC");
            QSqlQuery q(db);
            if (!Run(q, read, what)) return failed(&q);
            while (q.next()) {
                Row r{q.value(0).toLongLong(), q.value(1).toLongLong(), RecordKind(q.value(2).toInt()),
                      q.value(3).toString(), q.value(4).toLongLong()};
                net[{int(r.kind), r.key}] += r.amount;
                if (r.amount > 0) rows.push_back(std::move(r));
            }
            q.finish();
            // The corrected entry's rows move to the front and the rest follow as a reserve. The
            // partition has to be stable to keep each group newest first.
            if (entry.corrects)
                std::stable_partition(rows.begin(), rows.end(),
                                      [&](const Row& r) { return r.payment == *entry.corrects; });
            std::map<std::pair<int, QString>, Fen> taken;
            for (const Row& r : rows) {
                Fen& still = net[{int(r.kind), r.key}];
                // A row of 400 on a field that has since given back 150 yields at most 250,
                // whatever the row itself says.
                const Fen part = std::min({left, r.amount, still});
                if (part <= 0) continue;
                still -= part;
                taken[{int(r.kind), r.key}] += part;
                left -= part;
                if (left == 0) break;
            }
            // The check on the total paid keeps left within what is allocated, so a remainder
            // means that the rows do not add up; the correction is then dropped as a whole.
            if (left > 0) {
                *what = QCoreApplication::translate("quenth::Ledger", "客户“%1”的收款与分配不符，无法冲正").arg(name);
                return failed();
            }
            // The rows are walked again so that the allocations keep the order of taking, which
            // the map has lost. Erasing each field once used gives it a single negative
            // allocation, even if several of its rows were drawn on.
            for (const Row& r : rows)
                if (auto t = taken.find({int(r.kind), r.key}); t != taken.end()) {
                    stored.allocations.push_back({r.kind, r.key, -t->second});
                    taken.erase(t);
                }
        }
    }
    QDateTime enteredAt;
    QString enteredBy;
    // With addToPaid set, each field's paid_fen moves by its allocation, down for a correction, in
    // the same transaction as the entry.
    const std::optional<std::int64_t> number = WriteEntry(db, *dialect_, stored, true, &enteredAt, &enteredBy, what);
    if (!number) {
        // The statement that failed is gone with its query: a role that may only read says so at the lock above.
        return failed();
    }
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
    Payment& p = result.payment;
    p.number = *number;
    p.customer = name;
    p.payer = stored.payer;
    p.note = stored.note;
    p.reason = stored.reason;
    p.date = stored.date;
    p.amount = stored.amount;
    p.method = stored.method;
    p.enteredBy = enteredBy;
    p.enteredAt = enteredAt;
    p.corrects = stored.corrects;
    Fen allocated = 0;
    // The payment is committed by now, so an error while reading it back must not reach the
    // caller; the allocations built below then stand, without time and name.
    QString ignored;
    for (const EntryAllocation& a : stored.allocations) {
        PaymentAllocation out{a.kind, a.key, {}, {}, a.amount};
        allocated += a.amount;
        p.allocations.push_back(out);
    }
    // Negative when older credit was spent: 600 paid with 800 allocated gives -200. A correction
    // of -500 that took 300 from fields gives -200 as well.
    p.credit = p.amount - allocated;
    // The fields' times and names as the ledger shows them.
    if (std::optional<Payment> read = PaymentNumbered(*number, &ignored)) p.allocations = read->allocations;
    result.outcome = Outcome::Saved;
    return result;
}

namespace {

// Reads payments in one query and their allocations in a second, then joins them by number. The
// condition goes into both, so it may name the aliases p and c and must use placeholders that
// match values in order.
std::optional<std::vector<Payment>> ReadPayments(QSqlDatabase& db, const QString& where, const QVariantList& values,
                                                 QString* what) {
    Sql sql;
    sql.text = QStringLiteral(
                   "SELECT p.number, c.name, p.payer, p.note, p.reason, p.paid_on, p.amount_fen, p.method, "
                   "p.entered_by, p.entered_at, p.corrects FROM payments p LEFT JOIN customers c ON c.id = "
                   "p.customer_id WHERE %1 ORDER BY p.number")
                   .arg(where);
    sql.values = values;
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    std::vector<Payment> payments;
    // Maps a payment's number to its index; an index stays good while the vector grows, where a
    // pointer would not.
    std::map<std::int64_t, std::size_t> at;
    while (q.next()) {
        Payment p;
        p.number = q.value(0).toLongLong();
        p.customer = TextOf(q.value(1));
        p.payer = TextOf(q.value(2));
        p.note = TextOf(q.value(3));
        p.reason = TextOf(q.value(4));
        p.date = DateOf(q.value(5));
        p.amount = q.value(6).toLongLong();
        // A method name that is not recognised is shown as Other, so one odd row does not fail the
        // list.
        p.method = PaymentMethodNamed(TextOf(q.value(7))).value_or(PaymentMethod::Other);
        p.enteredBy = TextOf(q.value(8));
        p.enteredAt = UtcOf(q.value(9));
        if (!q.value(10).isNull()) p.corrects = q.value(10).toLongLong();
        // Starts as the whole amount and loses each allocation below: 1000 with allocations of 600
        // and 150 leaves 250. The negative rows of ReleaseAllocations add back to it.
        p.credit = p.amount;
        at[p.number] = payments.size();
        payments.push_back(std::move(p));
    }
    q.finish();
    if (payments.empty()) return payments;
    Sql allocations;
    // customers is joined again because the condition may test c.name. The join to the fields is a
    // LEFT JOIN, so an allocation whose record is no longer in a layer is kept, with empty time
    // and name, and the credit still adds up.
    allocations.text = QStringLiteral(
                           "SELECT a.payment_number, a.kind, a.record_key, a.amount_fen, f.measure_time, f.field_name "
                           "FROM payment_allocations a JOIN payments p ON p.number = a.payment_number "
                           "LEFT JOIN customers c ON c.id = p.customer_id LEFT JOIN %1 AS f ON f.kind = a.kind AND "
                           "f.record_key = a.record_key WHERE %2 ORDER BY a.id")
                           .arg(FieldsUnion(QStringLiteral("record_key, measure_time, field_name")), where);
    allocations.values = values;
    QSqlQuery a(db);
    if (!Run(a, allocations, what)) return std::nullopt;
    while (a.next()) {
        const auto found = at.find(a.value(0).toLongLong());
        // Skips an allocation whose payment the first query did not return, as can happen when one
        // is entered between the two reads.
        if (found == at.end()) continue;
        Payment& p = payments[found->second];
        PaymentAllocation allocation{RecordKind(a.value(1).toInt()), a.value(2).toString(), TextOf(a.value(4)),
                                     TextOf(a.value(5)), a.value(3).toLongLong()};
        p.credit -= allocation.amount;
        p.allocations.push_back(std::move(allocation));
    }
    return payments;
}

}  // namespace

std::optional<std::vector<Payment>> LedgerSql::Payments(const PaymentFilter& filter, QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    // A condition that is true for all rows, so the WHERE clause stays valid with no filter set.
    // Each further condition adds its placeholder and its value together; their order must stay
    // the same.
    QStringList where = {QStringLiteral("1 = 1")};
    QVariantList values;
    if (filter.customer) {
        where << QStringLiteral("c.name = ?");
        values << *filter.customer;
    }
    if (filter.from) {
        where << QStringLiteral("p.paid_on >= ?");
        values << filter.from->toString(Qt::ISODate);
    }
    if (filter.to) {
        where << QStringLiteral("p.paid_on <= ?");
        values << filter.to->toString(Qt::ISODate);
    }
    return ReadPayments(db, where.join(QStringLiteral(" AND ")), values, what);
}

std::optional<Payment> LedgerSql::PaymentNumbered(std::int64_t number, QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    // Cleared so that nullopt with an empty what means there is no payment with this number.
    what->clear();
    std::optional<std::vector<Payment>> found =
        ReadPayments(db, QStringLiteral("p.number = ?"), {qlonglong(number)}, what);
    if (!found || found->empty()) return std::nullopt;
    return std::move(found->front());
}

// Dues and payments are summed apart and not field by field, so credit shows up as a balance below
// zero. A correction lowers paid through its negative amount.
std::optional<CustomerBalance> LedgerSql::BalanceOf(const QString& customer, std::optional<QDate> before,
                                                    QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    const std::optional<Customer> c = ReadCustomer(db, *dialect_, std::nullopt, customer, false, what);
    if (!c) {
        // An empty what means that the query ran and found nobody; a database error is already in
        // what and is kept.
        if (what->isEmpty()) *what = QCoreApplication::translate("quenth::Ledger", "档案中没有客户“%1”").arg(customer);
        return std::nullopt;
    }
    Sql due;
    (due << QStringLiteral("SELECT COALESCE(sum(due_fen), 0) FROM %1 AS f WHERE customer_id = ")
                .arg(FieldsUnion(QStringLiteral("customer_id, measure_time, due_fen"))))
        .Bind(qlonglong(c->id));
    Sql paid;
    (paid << QStringLiteral("SELECT COALESCE(sum(amount_fen), 0) FROM payments WHERE customer_id = "))
        .Bind(qlonglong(c->id));
    // Strictly before on both sides: a time on that day sorts after the bare date, so records
    // measured and payments dated on the day itself are left out. A record without a measure time
    // fails this comparison and is counted only when no date is given.
    if (before) {
        (due << QStringLiteral(" AND measure_time < ")).Bind(before->toString(Qt::ISODate));
        (paid << QStringLiteral(" AND paid_on < ")).Bind(before->toString(Qt::ISODate));
    }
    const std::optional<qlonglong> d = One(db, due, what);
    const std::optional<qlonglong> p = d ? One(db, paid, what) : std::nullopt;
    if (!p) return std::nullopt;
    return CustomerBalance{*d, *p};
}

// The credit over all of the customer's payments, whatever their dates. An unknown customer gives
// nullopt with a message, not a credit of 0.
std::optional<Fen> LedgerSql::CreditOf(const QString& customer, QString* what) {
    if (!accounts_) {
        *what = NoAccounts();
        return std::nullopt;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    const std::optional<Customer> c = ReadCustomer(db, *dialect_, std::nullopt, customer, false, what);
    if (!c) {
        if (what->isEmpty()) *what = QCoreApplication::translate("quenth::Ledger", "档案中没有客户“%1”").arg(customer);
        return std::nullopt;
    }
    const std::optional<Money> money = MoneyOf(db, c->id, what);
    if (!money) return std::nullopt;
    // Handed back as computed, without the floor at zero that Pay applies before spending it.
    return money->Credit();
}

}  // namespace quenth
