#pragma once
// The ledger's filter as SQL: its conditions on a layer's columns, and the
// rows of every layer it takes as one select.
#include "archive/LedgerQuery.h"
#include "archive/ledger/SqlDialect.h"
#include "archive/ledger/SqlStatement.h"

#include <QString>
#include <QVariant>

namespace quenth {

// The filter's conditions on the ledger's columns, each " AND ...", with
// their values bound in order: the same conditions the ledger's rows pass.
Sql LedgerConditions(const LedgerFilter& filter, const SqlDialect& dialect);

// The rows of every layer the filter takes, as one select; empty when it
// takes none.  columns must hold those the conditions name.  SQLite gets
// the conditions in each branch of a compound select, which it orders by
// merging the branches' index order; PostgreSQL gets them once outside,
// where they reach each table.  outer: what PostgreSQL's outer select takes
// of the union's columns.
Sql LedgerUnion(const LedgerFilter& filter, const SqlDialect& dialect, const QString& columns,
                const QString& outer = QStringLiteral("*"));

}  // namespace quenth
