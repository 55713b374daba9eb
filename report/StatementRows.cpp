#include "report/StatementRows.h"

#include "records/AreaUnits.h"

namespace quenth {
namespace {

// a + b while the sum is an amount the statement can print (at most kMaxFen).
std::optional<Fen> Total(Fen a, Fen b) {
    const std::optional<Fen> sum = AddFen(a, b);
    if (!sum || *sum > kMaxFen || *sum < -kMaxFen) return std::nullopt;
    return sum;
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
                                                                std::optional<QDate> to, QString* error) {
    std::vector<CustomerStatement> statements;
    for (const QString& customer : customers) {
        LedgerFilter filter;
        filter.from = from;
        filter.to = to;
        filter.customer = customer;
        std::vector<ArchiveRow> rows;
        if (!AllLedgerRows(archive, filter, {LedgerSortKey::Time, false}, &rows, error)) return std::nullopt;
        std::optional<CustomerStatement> statement = StatementOfRows(customer, rows, from, to);
        if (!statement) {
            if (error) *error = QStringLiteral("客户“%1”的金额合计超出可记的范围，请检查档案中的金额").arg(customer);
            return std::nullopt;
        }
        statements.push_back(std::move(*statement));
    }
    return statements;
}

}  // namespace quenth
