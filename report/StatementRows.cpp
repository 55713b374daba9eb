#include "report/StatementRows.h"

#include <QCoreApplication>

#include "archive/Billing.h"
#include "geo/GeodesicCheck.h"

namespace quenth {
namespace {

// a + b while the sum is an amount the statement can print (at most kMaxFen).
std::optional<Fen> Total(Fen a, Fen b) {
    const std::optional<Fen> sum = AddFen(a, b);
    if (!sum || *sum > kMaxFen || *sum < -kMaxFen) return std::nullopt;
    return sum;
}

// Placeholder of the archive's accounts before customers and payments are stored.
bool NotYetStored(const QString& why) { return why == QStringLiteral("档案尚不支持客户与收款"); }

// The customer's entry, balance and payments into the statement: false when
// a sum is beyond what an amount can be, nothing and a message when the
// archive fails.
std::optional<bool> Accounts(const ParcelArchive& archive, CustomerStatement& s, QString* error) {
    QString why;
    const auto failed = [&]() -> std::optional<bool> {
        if (NotYetStored(why)) return true;  // the rows' phone and paid, as before
        if (error) *error = why;
        return std::nullopt;
    };
    const std::optional<Customer> entry = archive.CustomerNamed(s.customer, &why);
    if (!entry && !why.isEmpty()) return failed();
    if (entry) s.phone = entry->phone;
    // Nothing is owed before the beginning.
    std::optional<Fen> opening = 0;
    if (s.from) {
        const std::optional<CustomerBalance> before = archive.BalanceOf(s.customer, s.from, &why);
        if (!before) return failed();
        opening = Total(before->due, -before->paid);
    }
    PaymentFilter filter;
    filter.customer = s.customer;
    filter.from = s.from;
    filter.to = s.to;
    const std::optional<std::vector<Payment>> payments = archive.Payments(filter, &why);
    if (!payments) return failed();
    std::optional<Fen> paid = 0;
    s.payments.clear();
    for (const Payment& payment : *payments) {
        s.payments.push_back({payment.number, payment.date, PaymentMethodTitle(payment.method), payment.amount,
                              payment.corrects, payment.reason, payment.payer, payment.note});
        if (paid) paid = Total(*paid, payment.amount);
    }
    if (!opening || !paid) return false;
    s.opening = *opening;
    s.paid = *paid;
    s.paymentsListed = true;
    // What is left must be an amount too.
    const std::optional<Fen> owed = Total(s.opening, s.due);
    return owed && Total(*owed, -s.paid);
}

}  // namespace

std::optional<CustomerStatement> StatementOfRows(const QString& customer, const std::vector<ArchiveRow>& rows,
                                                 std::optional<QDate> from, std::optional<QDate> to) {
    CustomerStatement statement;
    statement.customer = customer;
    statement.from = from;
    statement.to = to;
    for (const ArchiveRow& row : rows) {
        if (statement.phone.isEmpty()) statement.phone = row.billing.phone;
        StatementLine line;
        line.date = QDate::fromString(row.time.left(10), Qt::ISODate);
        line.fieldName = row.billing.fieldName;
        line.place = row.billing.place;
        line.workType = row.billing.workType;
        // The billed mu, as its amount was computed from it.
        line.areaMu = double(BilledMuCents(row.areaMu, row.areaSquareMetres)) / 100.0;
        line.pricePerMu = row.billing.pricePerMu;
        line.uncounted = row.billing.dueUncounted;
        line.kind = row.kind;
        line.amount = line.uncounted ? 0 : row.billing.due;
        statement.lines.push_back(line);
        // Paid is money received, counted even where the due is not.
        const std::optional<Fen> due = Total(statement.due, line.amount);
        const std::optional<Fen> paid = Total(statement.paid, row.billing.paid);
        if (!due || !paid) return std::nullopt;
        statement.due = *due;
        statement.paid = *paid;
    }
    return statement;
}

std::optional<std::vector<CustomerStatement>> ArchiveStatements(const ParcelArchive& archive,
                                                                const QStringList& customers, std::optional<QDate> from,
                                                                std::optional<QDate> to, QString* error,
                                                                const Sender& sender) {
    std::vector<CustomerStatement> statements;
    const auto beyond = [error](const QString& customer) {
        if (error)
            *error =
                QCoreApplication::translate("quenth::Statement", "客户“%1”的金额合计超出可记的范围，请检查档案中的金额")
                    .arg(customer);
        return std::nullopt;
    };
    for (const QString& customer : customers) {
        LedgerFilter filter;
        filter.from = from;
        filter.to = to;
        filter.customer = customer;
        std::vector<ArchiveRow> rows;
        if (!AllLedgerRows(archive, filter, {LedgerSortKey::Time, false}, &rows, error)) return std::nullopt;
        std::optional<CustomerStatement> statement = StatementOfRows(customer, rows, from, to);
        if (!statement) return beyond(customer);
        statement->sender = sender;
        // The field as measured: the outline of its record file.
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::optional<Record> record = archive.StoredRecord(rows[i].kind, rows[i].key, rows[i].time);
            if (record && !record->IsPlanePoint() && !FirstUnmeasurableVertex(record->vertices))
                statement->lines[i].outline = record->vertices;
        }
        const std::optional<bool> counted = Accounts(archive, *statement, error);
        if (!counted) return std::nullopt;
        if (!*counted) return beyond(customer);
        statements.push_back(std::move(*statement));
    }
    return statements;
}

}  // namespace quenth
