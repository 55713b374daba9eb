#pragma once
// The statements of customers as the archive gives them: one line per
// record of the customer in the date range, by time, with its due amount
// and its outline as measured; the customer's phone, what they owed before
// the period and their payments in it.
#include "archive/ParcelArchive.h"
#include "report/Statement.h"

#include <QDate>
#include <QStringList>

#include <optional>
#include <vector>

namespace quenth {

// A customer's statement over from..to (either end open) of these rows:
// the rows' phone and their sum of due; no outline, no payments (paid 0).
// Nothing when a sum of them is beyond what an amount can be (kMaxFen).
std::optional<CustomerStatement> StatementOfRows(const QString& customer, const std::vector<ArchiveRow>& rows,
                                                 std::optional<QDate> from, std::optional<QDate> to);
// The statements of customers, one after the other, read from the archive,
// each from sender: the phone of the customer's entry (the rows' when there
// is none), the balance before from (0 with no start), the payments dated
// in from..to, closing at opening + due − paid.  Nothing and a message when
// the archive fails.
std::optional<std::vector<CustomerStatement>> ArchiveStatements(const ParcelArchive& archive,
                                                                const QStringList& customers, std::optional<QDate> from,
                                                                std::optional<QDate> to, QString* error,
                                                                const Sender& sender = {});

}  // namespace quenth
