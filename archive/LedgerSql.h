#pragma once
// The archive's SQL side: a Qt SQL connection of its own to the same
// GeoPackage file (SQLite) or PostgreSQL database that GDAL writes, for what
// GDAL's layers do not do well: the ledger filtered, sorted, paged and
// summed in the database, billing edits that write only the fields they
// change, and adding the billing columns to an archive of an earlier
// version.  Every value from outside is a bound parameter.  ParcelArchive
// is its one user and holds its lock around every call; a connection
// belongs to the thread that made it, so a call from another thread
// connects again.
#include "archive/LedgerQuery.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QThread;

namespace quenth {

class LedgerSql {
public:
    // connection: a GeoPackage file's path, or "PG:..." as
    // ArchiveConnectionString gives it (password included).
    LedgerSql(const QString& connection, bool postgres);
    ~LedgerSql();
    LedgerSql(const LedgerSql&) = delete;
    LedgerSql& operator=(const LedgerSql&) = delete;

    // The billing columns added to the layers that lack them, due_fen filled
    // from the instrument's total, in one transaction; for a GeoPackage,
    // a copy of the file is first put at backupPath.  Layers that are missing
    // are left to GDAL.  *migrated: columns were added.
    bool AddBillingColumns(const QString& backupPath, bool* migrated, QString* what);

    // The indexes the ledger's filters and orders use, made where missing;
    // one that cannot be made now (a table busy with another program's
    // transaction) only makes the ledger slower until the next opening.
    void AddIndexes();

    std::optional<LedgerPage> Rows(const LedgerFilter& filter, const LedgerOrder& order, int offset, int limit,
                                   QString* what);
    std::optional<int> Count(const LedgerFilter& filter, QString* what);
    std::optional<LedgerTotals> Sum(const LedgerFilter& filter, QString* what);
    std::optional<std::vector<LedgerGroup>> Groups(const LedgerFilter& filter, LedgerGrouping grouping, QString* what);
    // Outcome Failed: *what says why (the caller words the message).
    BillingEditResult Edit(const BillingEdit& edit, QString* what);
    // nullopt: failed (what set) or no such record (what empty).
    std::optional<Billing> BillingOf(RecordKind kind, const QString& key, QString* what);
    std::optional<QStringList> UsedValues(BillingField field, QString* what);

private:
    // The connection of the calling thread, opened when needed; invalid and what set when it cannot be.
    QSqlDatabase Db(QString* what);
    void Close();

    QString connection_;
    bool postgres_;
    QString name_;               // the connection's name, unique in the process
    QThread* thread_ = nullptr;  // the thread the connection belongs to; none: not connected
    QSqlDatabase db_;
};

}  // namespace quenth
