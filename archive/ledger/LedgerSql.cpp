/*
 * Sets up the ledger's SQL connection, brings its schema to a version and grants roles.
 * UpgradeSchema turns the version reached into the flags that say what the ledger's queries may
 * use, so it has to run before them; until then all four are false. GrantRole does its work in one
 * transaction.
 */
#include "archive/ledger/LedgerSql.h"

namespace quenth {

// dialect_ must stay declared before connection_, which is built from a reference to it.
LedgerSql::LedgerSql(const QString& connection, bool postgres)
    : dialect_(MakeSqlDialect(postgres)), connection_(connection, *dialect_) {}

LedgerSql::~LedgerSql() = default;

LedgerSchemaResult LedgerSql::UpgradeSchema(const QString& backupPath, int target, int atMost) {
    LedgerSchemaResult result;
    QSqlDatabase db = Db(&result.what);
    if (!db.isValid()) {
        // The version stays 0 here, so every flag below is cleared.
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
    // Stopping at version 4, for example, sets this flag and runningTotals_ but leaves
    // areaChanges_ and accounts_ false.
    overlapTable_ = result.version >= kOverlapTablesVersion;
    areaChanges_ = result.version >= kAreaChangesVersion;
    accounts_ = result.version >= kAccountsVersion;
    return result;
}

bool LedgerSql::GrantRole(const QString& role, bool member, QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return false;
    // All of it or nothing.
    if (!Exec(db, dialect_->BeginWrite(), what)) return false;
    const std::optional<QStringList> statements = dialect_->GrantRole(db, role, member, what);
    bool done = statements.has_value();
    for (qsizetype i = 0; done && statements && i < statements->size(); ++i) done = Exec(db, statements->at(i), what);
    // A failed COMMIT also falls through to the ROLLBACK.
    if (done && Exec(db, QStringLiteral("COMMIT"), what)) return true;
    ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
    return false;
}

}  // namespace quenth
