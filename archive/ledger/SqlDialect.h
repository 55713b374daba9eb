#pragma once
// What differs between the two databases the ledger runs on: SQLite on the
// GeoPackage and PostgreSQL/PostGIS for a team.  Every part of the ledger's
// SQL asks its dialect where the two differ, so that each difference is
// written once for each database, here and nowhere else.
#include "archive/LedgerQuery.h"
#include "archive/ledger/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quenth {

// A billing column as both databases declare it.
struct BillingColumn {
    const char* name;
    const char* sqliteType;
    const char* postgresType;
};

// An index of the ledger: its name, the statements that make it (and drop
// what it replaces); optional: made where the server can, left out where not.
struct LedgerIndex {
    QString name;
    QStringList statements;
    bool optional = false;
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The connection: Qt's driver, the message when it is missing, the
    // settings from the archive's location (schema: the one to search
    // first, PostgreSQL only), and what the open connection needs.
    virtual QString DriverName() const = 0;
    virtual QString MissingDriver() const = 0;
    virtual std::optional<QString> Configure(QSqlDatabase& db, const QString& connection, QString* schema) const = 0;
    virtual std::optional<QString> Prepare(QSqlDatabase& db, const QString& schema) const = 0;

    // A transaction that writes: its lock taken at once where the database
    // has such a lock, so that what it reads is what it writes.
    virtual QString BeginWrite() const = 0;
    // What a read that is followed by a write of the same row adds.
    virtual QString ForUpdate() const = 0;
    // What a migration's transaction sets first: its own wait for a lock
    // before it fails (and no limit on how long its statements run); empty:
    // the database's busy timeout serves.
    virtual QString LocalLockTimeout() const = 0;
    // Why a write was refused when the user can do nothing but wait or ask
    // (a row another session holds, a role that may only read); nullopt for
    // any other failure.
    virtual std::optional<QString> WriteRefusal(const QSqlError& error) const = 0;

    // The filter's search: a first narrowing of the rows by an index, then
    // the position of a part in a column (above 0: found).
    virtual void AddSearchNarrowing(Sql& sql, const QString& needle) const = 0;
    virtual QString PositionIn(const QString& column) const = 0;
    // The conditions in each branch of the ledger's union (SQLite), or once outside it (PostgreSQL).
    virtual bool ConditionsInEachBranch() const = 0;
    // Empty cells first going up, as the ledger orders them.
    virtual QString NullsInOrder(bool descending) const = 0;
    // The columns a page past the first selects of each table to find its keys.
    virtual QString KeyColumns(LedgerSortKey key, const QString& sortColumn) const = 0;
    // The columns counts and totals select (and grouped by column, when not empty).
    virtual QString TotalsColumns(const QString& groupColumn) const = 0;

    // The schema: a table's columns, adding one, filling what is due.
    virtual Sql ColumnsOf(const QString& table) const = 0;
    virtual QString AddColumn(const QString& table, const BillingColumn& column) const = 0;
    virtual QString FillDue(const QString& table) const = 0;
    // The file as it was, kept at path before a migration changes it; PostgreSQL keeps none.
    virtual bool KeepsBackup() const = 0;
    virtual QString IndexNames() const = 0;
    // The ledger's indexes of one table beyond the ordered columns' and the sums'.
    virtual std::vector<LedgerIndex> OwnIndexes(const QString& table) const = 0;
    // How many running totals triggers there are; how many of these tables.
    virtual QString TriggerCount() const = 0;
    virtual QString TableCount(const QStringList& tables) const = 0;
    // The running totals: the statements that make them afresh before the
    // layers' triggers, and those of one layer.
    virtual std::optional<QStringList> RunningTotalsStart(QSqlDatabase& db, QString* what) const = 0;
    virtual QStringList DropRunningTotalTriggers(const QString& table) const = 0;
    virtual QStringList RunningTotalTriggers(const QString& table, RecordKind kind) const = 0;
    // The statement that folds the running totals' rows into one a kind; empty: they never need it.
    virtual QString FoldRunningTotals() const = 0;
    // The areas' change counter (ledger_area_changes, its value the sum of
    // its rows) and the triggers that count every area added, removed or
    // redrawn; on PostgreSQL with the running totals' function again, which
    // now runs as its owner.
    virtual std::optional<QStringList> AreaChanges(QSqlDatabase& db, QString* what) const = 0;
    // What role may do in a team's archive, and no more: a member archives,
    // edits and removes, a viewer reads.  nullopt and what set where the
    // database has no roles, or no such role.
    virtual std::optional<QStringList> GrantRole(QSqlDatabase& db, const QString& role, bool member,
                                                 QString* what) const = 0;
    // Customers and payments (LedgerSchema's migration 8): their tables, the
    // triggers that keep the entries as they were written, and those that
    // give a removed record's allocations back to its payments.
    virtual std::optional<QStringList> AccountsTables(QSqlDatabase& db, QString* what) const = 0;
    // The statement that names who enters a payment (the database role);
    // empty where the database has no roles (the login name serves).
    virtual QString RoleQuery() const = 0;
    // The overlap tables' column types: "real", "count" or "text".
    virtual QString OverlapTypes(const char* which) const = 0;

    // The features' geometry as well-known binary, or as the GeoPackage's blob.
    virtual QString GeometrySelect(const QString& column) const = 0;
    virtual bool GeometryIsWkb() const = 0;
};

std::unique_ptr<SqlDialect> MakeSqlDialect(bool postgres);

// Who enters a payment: the database role where there are roles, else the login name.
QString EnteringName(QSqlDatabase& db, const SqlDialect& dialect);

// The running totals' trigger SQL from the archive's resources: the
// statement named name, its ${...} replaced by the values given.
QString RunningTotalsSql(const QString& file, const QString& name,
                         const std::vector<std::pair<QString, QString>>& values);

}  // namespace quenth
