#include "archive/ledger/LedgerSql.h"

namespace quenth {

LedgerSql::LedgerSql(const QString& connection, bool postgres)
    : dialect_(MakeSqlDialect(postgres)), connection_(connection, *dialect_) {}

LedgerSql::~LedgerSql() = default;

LedgerSchemaResult LedgerSql::UpgradeSchema(const QString& backupPath, int target, int atMost) {
    LedgerSchemaResult result;
    QSqlDatabase db = Db(&result.what);
    if (!db.isValid()) {
        result.failed = true;
    } else {
        LedgerSchemaUpgrade upgrade;
        upgrade.target = target;
        if (dialect_->KeepsBackup()) upgrade.geoPackage = connection_.Location();
        upgrade.backupPath = backupPath;
        upgrade.atMost = atMost;
        result = UpgradeLedgerSchema(db, *dialect_, upgrade);
    }
    // When they cannot be made now, the totals are summed from the rows and there are no overlaps to show.
    runningTotals_ = result.version >= kRunningTotalsVersion;
    overlapTable_ = result.version >= kOverlapTablesVersion;
    return result;
}

}  // namespace quenth
