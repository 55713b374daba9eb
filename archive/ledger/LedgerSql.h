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
#include "archive/LedgerFeatures.h"
#include "archive/LedgerQuery.h"
#include "archive/Overlaps.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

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

    // The running totals of each kind (count, area, due, paid), kept by
    // triggers in the database for every writer, so that the whole ledger's
    // totals need not read every row: made and filled where missing, and on
    // PostgreSQL (where each statement adds a row of changes, so that
    // writers never wait for one another) folded together when many rows
    // have gathered.  When they cannot be made now, the totals are summed
    // from the rows as before.
    void AddRunningTotals();

    // The table of the overlapping areas as last checked (archive/Overlaps.h),
    // made empty where missing; without it the ledger has no overlaps to show.
    void AddOverlapTable();
    // What the areas were when their overlaps were found: their count and
    // the sum of their sizes, which any import or removal changes.
    struct AreasState {
        qint64 areas = 0;
        double squareMetres = 0;
    };
    std::optional<AreasState> CurrentAreasState(QString* what);
    // The pairs found under threshold in the areas of state, replacing those kept before.
    bool StoreOverlaps(const std::vector<AreaOverlap>& overlaps, const OverlapThreshold& threshold,
                       const AreasState& state, QString* what);
    // The pairs kept of these areas dropped (they were removed).
    bool ForgetOverlaps(const std::vector<QString>& keys, QString* what);
    // True when the pairs kept were found under threshold in the areas as they are now.
    std::optional<bool> OverlapsCurrent(const OverlapThreshold& threshold, QString* what);
    // Every key of the pairs kept, each once.
    std::optional<QStringList> KeptOverlapKeys(QString* what);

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
    // Up to limit features that pass the filter, after the cursor (archive/LedgerFeatures.h).
    // The layers' feature id and geometry columns: fidColumn, geometryColumn.
    std::optional<LedgerFeaturePage> Features(const LedgerFilter& filter, const LedgerFeatureCursor& after, int limit,
                                              const QString& fidColumn, const QString& geometryColumn, QString* what);

private:
    // The connection of the calling thread, opened when needed; invalid and what set when it cannot be.
    QSqlDatabase Db(QString* what);
    void Close();
    // The whole ledger's totals (of one kind, when the filter asks it) from the running totals.
    std::optional<LedgerTotals> RunningTotals(const LedgerFilter& filter, QString* what);
    // The page's areas with the other areas each overlaps, as kept.
    std::optional<LedgerPage> AddOverlapNotes(LedgerPage page, QString* what);

    QString connection_;
    bool postgres_;
    QString name_;               // the connection's name, unique in the process
    QThread* thread_ = nullptr;  // the thread the connection belongs to; none: not connected
    QSqlDatabase db_;
    bool runningTotals_ = false;  // the running totals and their triggers are in place
    bool overlapTable_ = false;   // archive_overlaps is there
};

// The filter's conditions on a layer's columns, each " AND ..." with its
// values bound in order: the same conditions the ledger's rows pass.
void LedgerConditions(const LedgerFilter& filter, bool postgres, QString* text, QVariantList* values);

}  // namespace quenth
