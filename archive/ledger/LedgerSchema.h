#pragma once
// The ledger's schema beside the layers GDAL makes, with a version kept in
// the archive (ledger_schema, one row) and numbered migrations, each run
// once in a transaction of its own:
//   1  the billing columns on the layers, due_fen filled from the instrument's total
//   2  the indexes the ledger's filters and orders use
//   3  the running totals of each kind and the triggers that keep them
//   4  the tables of the overlapping areas as last checked (archive/Overlaps.h)
//   5  the areas' change counter, by which the overlaps kept are known current;
//      on PostgreSQL the triggers' functions run as their owner
//   6  the dues no field can have, counted in no total and marked
//   7  the amounts due at a price per mu brought to the billed mu (the
//      instrument's mu to the hundredth, archive/Billing.h)
//   8  customers and payments as entries (archive/Customers.h,
//      archive/Payments.h), made from the layers' customer, phone and paid;
//      a GeoPackage is first copied to "<file>.before-accounts"
// An archive made by an earlier build has no version: it is given the
// version of what it has, then migrated onward.  An archive at the current
// version opens with one query.
#include "archive/ledger/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

namespace quenth {

inline constexpr int kLedgerSchemaVersion = 8;
inline constexpr int kBillingColumnsVersion = 1;
inline constexpr int kRunningTotalsVersion = 3;
inline constexpr int kOverlapTablesVersion = 4;
inline constexpr int kAreaChangesVersion = 5;
inline constexpr int kImpossibleDuesVersion = 6;
inline constexpr int kBilledMuVersion = 7;
inline constexpr int kAccountsVersion = 8;

struct LedgerSchemaResult {
    int version = 0;   // what the archive has now
    int migrated = 0;  // migrations this call ran
    // A migration (or the connection) failed: why; the version is the last one reached.
    bool failed = false;
    QString what;
};

struct LedgerSchemaUpgrade {
    int target = kLedgerSchemaVersion;
    // A GeoPackage (its file) and where its copy goes before the billing
    // columns are added to it; empty for PostgreSQL.
    QString geoPackage, backupPath;
    // What the layers as GDAL found them allow, whatever the version says:
    // 0 when they lack the billing columns, kBillingColumnsVersion when GDAL
    // made one anew (its indexes and triggers are to be made).
    int atMost = kLedgerSchemaVersion;
};

[[nodiscard]] LedgerSchemaResult UpgradeLedgerSchema(QSqlDatabase& db, const SqlDialect& dialect,
                                                     const LedgerSchemaUpgrade& upgrade);

}  // namespace quenth
