#pragma once
// The archive's SQL side: a Qt SQL connection of its own to the same
// GeoPackage file (SQLite) or PostgreSQL database that GDAL writes, for what
// GDAL's layers do not do well: the ledger filtered, sorted, paged and
// summed in the database, billing edits that write only the fields they
// change, the overlaps kept, and the ledger's schema brought to its version.
// Every value from outside is a bound parameter.  ParcelArchive is its one
// user and holds its lock around every call.  The work is in files by job:
// the connection (LedgerConnection), the dialect of each database
// (SqlDialect), the schema (LedgerSchema), the filter's conditions
// (LedgerConditions), rows and totals (LedgerRows.cpp), billing edits
// (BillingEdits.cpp), the overlap store (OverlapStore.cpp), and customers
// and payments (Accounts.cpp).
#include "archive/Customers.h"
#include "archive/LedgerFeatures.h"
#include "archive/LedgerQuery.h"
#include "archive/Overlaps.h"
#include "archive/Payments.h"
#include "archive/ledger/LedgerConnection.h"
#include "archive/ledger/LedgerSchema.h"
#include "archive/ledger/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace quenth {

class LedgerSql {
public:
    // connection: a GeoPackage file's path, or "PG:..." as
    // ArchiveConnectionString gives it (password included).
    LedgerSql(const QString& connection, bool postgres);
    ~LedgerSql();
    LedgerSql(const LedgerSql&) = delete;
    LedgerSql& operator=(const LedgerSql&) = delete;

    // The ledger's schema brought up to `target` (archive/ledger/LedgerSchema.h);
    // for a GeoPackage, a copy of the file is first put at backupPath when
    // the billing columns are added.  atMost: what the layers as GDAL found
    // them allow (LedgerSchemaUpgrade).  What the ledger's queries may use
    // follows the version reached.
    [[nodiscard]] LedgerSchemaResult UpgradeSchema(const QString& backupPath, int target, int atMost);

    // What the areas were when their overlaps were found: their count, the
    // sum of their sizes, and the change counter the triggers keep, which
    // every area added, removed or redrawn moves on (none: below
    // kAreaChangesVersion, and nothing kept is current).
    struct AreasState {
        qint64 areas = 0;
        double squareMetres = 0;
        std::optional<qint64> changes;
    };
    [[nodiscard]] std::optional<AreasState> CurrentAreasState(QString* what);
    // The pairs found under threshold in the areas of state, replacing those kept before.
    [[nodiscard]] bool StoreOverlaps(const std::vector<AreaOverlap>& overlaps, const OverlapThreshold& threshold,
                                     const AreasState& state, QString* what);
    // The pairs kept of these areas dropped (they were removed).
    [[nodiscard]] bool ForgetOverlaps(const std::vector<QString>& keys, QString* what);
    // True when the pairs kept were found under threshold in the areas as they are now.
    [[nodiscard]] std::optional<bool> OverlapsCurrent(const OverlapThreshold& threshold, QString* what);
    // Every key of the pairs kept, each once.
    [[nodiscard]] std::optional<QStringList> KeptOverlapKeys(QString* what);
    // What role may do in a team's archive: a member's rights or a viewer's (SqlDialect::GrantRole).
    [[nodiscard]] bool GrantRole(const QString& role, bool member, QString* what);

    [[nodiscard]] std::optional<LedgerPage> Rows(const LedgerFilter& filter, const LedgerOrder& order, int offset,
                                                 int limit, QString* what);
    [[nodiscard]] std::optional<int> Count(const LedgerFilter& filter, QString* what);
    [[nodiscard]] std::optional<LedgerTotals> Sum(const LedgerFilter& filter, QString* what);
    [[nodiscard]] std::optional<std::vector<LedgerGroup>> Groups(const LedgerFilter& filter, LedgerGrouping grouping,
                                                                 QString* what);
    // Outcome Failed: *what says why (the caller words the message).
    [[nodiscard]] BillingEditResult Edit(const BillingEdit& edit, QString* what);
    // nullopt: failed (what set) or no such record (what empty).
    [[nodiscard]] std::optional<Billing> BillingOf(RecordKind kind, const QString& key, QString* what);
    [[nodiscard]] std::optional<QStringList> UsedValues(BillingField field, QString* what);
    // Customers and payments (archive/Customers.h, archive/Payments.h).  A
    // lookup that finds nothing: nullopt with what empty.  Outcome Failed:
    // *what says why (the caller words the message).
    [[nodiscard]] std::optional<std::vector<Customer>> Customers(QString* what);
    [[nodiscard]] std::optional<Customer> CustomerNamed(const QString& name, QString* what);
    [[nodiscard]] CustomerEditResult EditCustomer(const CustomerEdit& edit, QString* what);
    [[nodiscard]] CustomerEditResult MergeCustomers(std::int64_t from, std::int64_t into, QString* what);
    [[nodiscard]] PaymentResult Pay(const PaymentEntry& entry, QString* what);
    [[nodiscard]] std::optional<std::vector<Payment>> Payments(const PaymentFilter& filter, QString* what);
    [[nodiscard]] std::optional<Payment> PaymentNumbered(std::int64_t number, QString* what);
    [[nodiscard]] std::optional<CustomerBalance> BalanceOf(const QString& customer, std::optional<QDate> before,
                                                           QString* what);
    [[nodiscard]] std::optional<Fen> CreditOf(const QString& customer, QString* what);

    // Up to limit features that pass the filter, after the cursor (archive/LedgerFeatures.h).
    // The layers' feature id and geometry columns: fidColumn, geometryColumn.
    [[nodiscard]] std::optional<LedgerFeaturePage> Features(const LedgerFilter& filter,
                                                            const LedgerFeatureCursor& after, int limit,
                                                            const QString& fidColumn, const QString& geometryColumn,
                                                            QString* what);

private:
    QSqlDatabase Db(QString* what) { return connection_.Db(what); }
    // The whole ledger's totals (of one kind, when the filter asks it) from the running totals.
    [[nodiscard]] std::optional<LedgerTotals> RunningTotals(const LedgerFilter& filter, QString* what);
    // The page's areas with the other areas each overlaps, as kept.
    [[nodiscard]] std::optional<LedgerPage> AddOverlapNotes(LedgerPage page, QString* what);

    std::unique_ptr<SqlDialect> dialect_;
    LedgerConnection connection_;
    bool runningTotals_ = false;  // the running totals and their triggers are in place
    bool overlapTable_ = false;   // archive_overlaps is there
    bool areaChanges_ = false;    // the areas' change counter is kept
    bool accounts_ = false;       // customers and payments are kept as entries
};

}  // namespace quenth
