/*
 * Builds customers' statements from ledger rows. ArchiveStatements queries the archive once per
 * customer over the same dates, and StatementOfRows turns each result into lines and sums, keeping
 * the rows' order. A customer without rows still gets a statement, with no lines and zero sums.
 */
#include "report/StatementRows.h"

#include "records/AreaUnits.h"

namespace quenth {

CustomerStatement StatementOfRows(const QString& customer, const std::vector<ArchiveRow>& rows,
                                  std::optional<QDate> from, std::optional<QDate> to) {
    CustomerStatement statement;
    statement.customer = customer;
    statement.from = from;
    statement.to = to;
    for (const ArchiveRow& row : rows) {
        // The first row that has a phone number supplies the statement's.
        if (statement.phone.isEmpty()) statement.phone = row.billing.phone;
        StatementLine line;
        // Reads the leading date, as in 2024-04-18; other text gives an invalid date, which the
        // table shows as blank.
        line.date = QDate::fromString(row.time.left(10), Qt::ISODate);
        line.fieldName = row.billing.fieldName;
        line.place = row.billing.place;
        line.workType = row.billing.workType;
        line.areaMu = RoundedTo(row.areaMu, 2);
        line.pricePerMu = row.billing.pricePerMu;
        line.amount = row.billing.due;
        statement.lines.push_back(line);
        statement.due += row.billing.due;
        statement.paid += row.billing.paid;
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
        // One failed query discards the statements already built, so the caller gets the complete
        // list or none.
        if (!AllLedgerRows(archive, filter, {LedgerSortKey::Time, false}, &rows, error)) return std::nullopt;
        statements.push_back(StatementOfRows(customer, rows, from, to));
    }
    return statements;
}

}  // namespace quenth
