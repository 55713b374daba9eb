#pragma once
// The statements of customers as the archive's rows give them: one line per
// record of the customer in the date range, by time, with its due amount;
// the sums of what is due and paid.
#include "archive/ParcelArchive.h"
#include "report/Statement.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

namespace quenth {

// A customer's statement over from..to (either end open) of these rows;
// nothing when a sum of them is beyond what an amount can be (kMaxFen).
std::optional<CustomerStatement> StatementOfRows(const QString& customer, const std::vector<ArchiveRow>& rows,
                                                 std::optional<QDate> from, std::optional<QDate> to);
// The statements of customers, one after the other, read from the archive;
// nothing and a message when the archive fails.
std::optional<std::vector<CustomerStatement>> ArchiveStatements(const ParcelArchive& archive,
                                                                const QStringList& customers, std::optional<QDate> from,
                                                                std::optional<QDate> to, QString* error);

}  // namespace quenth
