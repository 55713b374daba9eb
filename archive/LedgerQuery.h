#pragma once
// The ledger as SQL answers it: the rows that pass a filter, in any column's
// order, a page at a time; their count and totals; totals by customer, month
// or work type.  Filtering, sorting and summing happen in the database (a
// GeoPackage through SQLite, PostgreSQL/PostGIS for a team), with the
// indexes that needs, so that a season of a large cooperative never has to
// be loaded into the program.  Every value from outside is a bound
// parameter; a text filter matches literally (a customer named "%" matches
// only "%").
#include "archive/ArchiveQueries.h"
#include "archive/Billing.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quenth {

struct LedgerFilter {
    std::optional<QDate> from, to;  // measure dates, both ends included
    std::optional<RecordKind> kind;
    // Exact matches when set.
    std::optional<QString> customer, workType, place;
    bool unpaidOnly = false;       // 未收清: paid below due
    bool overlappingOnly = false;  // 有重叠: areas that overlap another as last checked
    // Part of the customer, the field's name, the place or the note (any
    // case of Latin letters); empty: no search.
    QString search;
};

// The columns the ledger sorts by.
enum class LedgerSortKey {
    Time,
    Kind,
    AreaSquareMetres,
    Customer,
    FieldName,
    Place,
    WorkType,
    PricePerMu,
    Due,
    Paid,
    Outstanding,
};
struct LedgerOrder {
    LedgerSortKey key = LedgerSortKey::Time;
    bool descending = false;
};

struct LedgerPage {
    // In order, empty cells first going up; ties in the record's key's order.
    std::vector<ArchiveRow> rows;
    bool more = false;  // rows follow this page
};

struct LedgerTotals {
    int records = 0;
    double areaSquareMetres = 0;  // of the areas
    // The billed mu of the areas due counts (BilledMuCents, not the area
    // summed then divided), in hundredths: the sum of the rows as shown.
    Fen muCents = 0;
    Fen due = 0, paid = 0;
    double instrumentTotalPrice = 0;  // the instrument's total prices of the areas, in yuan
    Fen Outstanding() const { return due - paid; }
};

enum class LedgerGrouping { Customer, Month, WorkType };
struct LedgerGroup {
    QString name;  // the customer, "2024-05" or the work type; empty for rows without one
    LedgerTotals totals;
};

}  // namespace quenth
