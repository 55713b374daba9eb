#pragma once
// The ledger's columns, once: each column's title, the value of an archived
// row it shows, its decimals and alignment.  The ledger's table and its
// CSV/XLSX exports are all read from this table, so that a file holds what
// the table shows.
#include "archive/ArchiveQueries.h"
#include "archive/Billing.h"
#include "archive/LedgerQuery.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

namespace quenth {

struct LedgerColumn {
    // Decimals of a number shown and written as it is stored (a price as entered).
    static constexpr int kAsStored = -1;

    const char* title;  // UTF-8
    Qt::Alignment alignment;
    // A text column's value; nullopt: the row leaves the cell empty.
    std::optional<QString> (*text)(const ArchiveRow&) = nullptr;
    // A number column's value; nullopt: the row leaves the cell empty.
    std::optional<double> (*number)(const ArchiveRow&) = nullptr;
    int decimals = kAsStored;
    // The order the ledger asks the archive for when this column is clicked; none: not sortable there.
    std::optional<LedgerSortKey> sortKey = std::nullopt;
    // The billing field the cell edits; none: read only.
    std::optional<BillingField> edits = std::nullopt;
};

std::span<const LedgerColumn> LedgerColumns();

// The ledger's column heads and a row's texts as the ledger shows them.
// The titles name the columns in files and in the saved layout, so they stay
// as they are; the headings are the titles in the user's language.
QStringList LedgerColumnTitles();
QStringList LedgerColumnHeadings();
QString LedgerKindText(RecordKind kind);
QString LedgerCellText(const LedgerColumn& column, const ArchiveRow& row);
// A number cell's value as the table shows it (rounded to its decimals), for files that keep numbers.
std::optional<double> LedgerCellNumber(const LedgerColumn& column, const ArchiveRow& row);

}  // namespace quenth
