#pragma once
// The parcel archive: every record ever read, kept in a GeoPackage file (the
// default, one per user) or, for a team, in PostgreSQL/PostGIS, written
// through GDAL/OGR.  Three layers in EPSG:4326: "areas" (polygons), "lines"
// (line strings) and "points" (points; plane-coordinate points without a
// geometry).  A record is stored once, by its identity (ArchiveKey).
// This is the facade: storage is archive/ArchiveStorage, the queries
// archive/ArchiveQueries, the table exports archive/LedgerTableExport with
// the columns of archive/LedgerColumns, the ledger's SQL and the billing
// edits archive/ledger/LedgerSql.
#include "archive/ArchiveQueries.h"
#include "archive/Billing.h"
#include "archive/Customers.h"
#include "archive/LedgerColumns.h"
#include "archive/LedgerFeatures.h"
#include "archive/LedgerQuery.h"
#include "archive/Overlaps.h"
#include "archive/Payments.h"
#include "core/Settings.h"
#include "geo/OutputFormats.h"
#include "records/Record.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class GDALDataset;

namespace quenth {

class LedgerSql;
struct ImportedFeature;

// The identity a record is archived under, the same whenever the same
// record is read again: hex SHA-1 of its kind, its time line (trimmed) and
// its record file's bytes.  Stored archives hold these keys.
QString ArchiveKey(const Record& record);

class ParcelArchive {
public:
    ParcelArchive();
    ~ParcelArchive();
    ParcelArchive(const ParcelArchive&) = delete;
    ParcelArchive& operator=(const ParcelArchive&) = delete;

    // ~/.local/share/quenth/archive.gpkg, XDG_DATA_HOME respected.
    static QString DefaultLocation();
    // [archive] url from the settings ("~" and paths relative to the
    // settings file's folder resolved), or the default; empty, and why in
    // whyOff, when the setting could not be read (archiving is then off).
    static QString ConfiguredLocation(const Settings& settings, QString* whyOff = nullptr);

    // What an opening is for.  Writing (archiving a read-out, an edit from
    // the command line): a missing archive is made, and one that cannot be
    // written is refused saying why.  Reading (the ledger, the maps, the
    // lists, totals, statements and exports): a missing archive is told and
    // nothing is made; one that cannot be written (mode 0444, a read-only
    // file system) opens read-only, and what would write says why.
    enum class Purpose { Writing, Reading };

    // Opens the archive at location (a file path, or a PostgreSQL location
    // as archive/location/ArchiveLocation.h names them), creating a GeoPackage and the
    // layers when missing (for writing).  Only an archive this program made is written:
    // any other existing file, or database tables of the archive's names
    // without our record columns, are refused untouched; columns, tables
    // and features other programs add to ours are kept (a feature without a
    // key gets one).  A write another program (or this one) left half done
    // is rolled back; a lock another program holds is waited for a while.
    // settings give the connect timeout and the password of [archive].
    // false and a one-line message naming the location (password masked)
    // when it cannot be used.
    [[nodiscard]] bool Open(const QString& location, QString* error, const Settings& settings = Settings(),
                            Purpose purpose = Purpose::Writing);
    // Why the archive was opened read-only (opened for reading where it
    // cannot be written); empty when it can be written.
    QString ReadOnlyReason() const;

    struct ImportResult {
        int added = 0;
        int known = 0;  // already in the archive
        // Records added with their values but without a geometry (a vertex
        // that cannot be measured) or marked 数值异常 (values no ledger can
        // sum), one message each.
        QStringList notes;
    };
    // Adds the records in one transaction: all of them or none.  A
    // transaction that another writer makes fail (a busy file, a key that
    // went in meanwhile) is tried again from the start.
    [[nodiscard]] std::optional<ImportResult> Import(const std::vector<Record>& records, QString* error);

    // Adds features read from a GIS file (archive/FieldImport.h) whose keys
    // are not there yet, in one transaction: all of them or none.
    [[nodiscard]] std::optional<ImportResult> ImportFeatures(const std::vector<ImportedFeature>& features,
                                                             QString* error);
    // The outlines of the areas measured by the instrument within the box
    // (degrees), to hold imported outlines against.
    std::vector<std::vector<PointPair>> InstrumentOutlines(double minLon, double minLat, double maxLon,
                                                           double maxLat) const;

    // The record file as it was read; empty when the key is unknown.
    QByteArray RecordFile(RecordKind kind, const QString& key) const;
    // The record read back from that file, named for its measure time (its
    // file "<time>.tmp"; no name when time is empty); nothing when the key is unknown.
    std::optional<Record> StoredRecord(RecordKind kind, const QString& key, const QString& time = {}) const;

    // Removes the records with these keys, in one transaction; the number removed.
    [[nodiscard]] std::optional<int> Remove(const std::vector<std::pair<RecordKind, QString>>& records, QString* error);

    // The ledger as SQL answers it (archive/LedgerQuery.h): a page of the
    // rows that pass the filter in the order asked, their count, their
    // totals and the totals by group.  nullopt and a message naming the
    // archive when the database cannot answer.
    [[nodiscard]] std::optional<LedgerPage> LedgerRows(const LedgerFilter& filter, const LedgerOrder& order, int offset,
                                                       int limit, QString* error) const;
    [[nodiscard]] std::optional<int> LedgerCount(const LedgerFilter& filter, QString* error) const;
    [[nodiscard]] std::optional<LedgerTotals> LedgerSum(const LedgerFilter& filter, QString* error) const;
    [[nodiscard]] std::optional<std::vector<LedgerGroup>> LedgerGroups(const LedgerFilter& filter,
                                                                       LedgerGrouping grouping, QString* error) const;

    // The features of the rows that pass the filter and have a geometry, up
    // to limit after the cursor (archive/LedgerFeatures.h), for the overview
    // map; nullopt and a message naming the archive when it cannot answer.
    [[nodiscard]] std::optional<LedgerFeaturePage> LedgerFeatures(const LedgerFilter& filter,
                                                                  const LedgerFeatureCursor& after, int limit,
                                                                  QString* error) const;

    // Writes the changes of one edit, each only while its field still holds
    // the value the user saw, all in one transaction or none (see
    // BillingEditResult).  Changing the price recomputes what is due.
    BillingEditResult EditBilling(const BillingEdit& edit);
    // The billing of a record as stored now; nullopt when the key is unknown (error empty) or on failure.
    [[nodiscard]] std::optional<Billing> BillingOf(RecordKind kind, const QString& key, QString* error) const;
    // The distinct non-empty values of a text field (customers, work types,
    // places ...), sorted, for the editor to offer.
    QStringList UsedValues(BillingField field) const;

    // The customers (archive/Customers.h), by name; nullopt and a message on failure.
    [[nodiscard]] std::optional<std::vector<Customer>> Customers(QString* error) const;
    // The customer of that name; nullopt with error empty when there is none.
    [[nodiscard]] std::optional<Customer> CustomerNamed(const QString& name, QString* error) const;
    // Adds a customer (edit.id 0) or changes one; a new name or phone is
    // written to the customer's records too, in the same transaction.
    CustomerEditResult EditCustomer(const CustomerEdit& edit);
    // Two spellings of one farmer made one: from's records and payments go
    // to into, from is removed; into's phone, place and note are kept where
    // set, else from's taken.
    CustomerEditResult MergeCustomers(std::int64_t from, std::int64_t into);

    // Enters a payment (archive/Payments.h) and allocates it, in one
    // transaction that holds the customer's write lock, so that two cashiers
    // paying at once both keep their payment.
    PaymentResult Pay(const PaymentEntry& entry);
    // The payments that pass the filter, by number; nullopt and a message on failure.
    [[nodiscard]] std::optional<std::vector<Payment>> Payments(const PaymentFilter& filter, QString* error) const;
    // One payment with its allocations; nullopt with error empty when there is no such number.
    [[nodiscard]] std::optional<Payment> PaymentNumbered(std::int64_t number, QString* error) const;
    // What the customer owed before the day (no day: now); nullopt and a message on failure.
    [[nodiscard]] std::optional<CustomerBalance> BalanceOf(const QString& customer, std::optional<QDate> before,
                                                           QString* error) const;
    // The customer's credit (预收) not yet allocated to a field.
    [[nodiscard]] std::optional<Fen> CreditOf(const QString& customer, QString* error) const;

    // The pairs of areas whose outlines overlap by more than threshold
    // (archive/Overlaps.h), largest overlap first, each pair once.  nullopt
    // and a message naming the archive when it cannot answer.
    [[nodiscard]] std::optional<std::vector<AreaOverlap>> Overlaps(const OverlapThreshold& threshold,
                                                                   QString* error) const;
    // The same, and the pairs kept in the archive for the ledger's 重叠
    // column and its 有重叠 filter (ArchiveRow::overlaps,
    // LedgerFilter::overlappingOnly).
    [[nodiscard]] std::optional<std::vector<AreaOverlap>> CheckOverlaps(const OverlapThreshold& threshold,
                                                                        QString* error);
    // True when the pairs kept were found under threshold in the areas as
    // they are now (no import or removal since); nullopt on failure.
    [[nodiscard]] std::optional<bool> OverlapsCurrent(const OverlapThreshold& threshold, QString* error) const;
    // The keys of the areas in the pairs kept, each once; nullopt on failure.
    [[nodiscard]] std::optional<QStringList> KeptOverlapKeys(QString* error) const;

    // A team's archive (PostgreSQL), opened by its owner: what a database
    // role may do in it, and no more.  A member archives read-outs, edits
    // and removes records; a viewer reads.
    enum class TeamRole { Member, Viewer };
    [[nodiscard]] bool GrantTeamRole(const QString& role, TeamRole rights, QString* error);

    // One of FormatsFor(&OutputFormatSpec::archive): GeoPackage, CSV, XLSX.
    using ExportFormat = OutputFormat;
    // Writes the rows to a new file at path: a GeoPackage with the archive's
    // three layers (the rows' features, all their fields and geometries), or
    // a table of the ledger's columns (CSV in UTF-8 with a byte-order mark,
    // or an XLSX workbook).  An existing file is replaced only once the new
    // one is complete.  path gets the format's extension unless it ends with
    // it; the archive itself is never the output.  writtenPath: the file written;
    // note: what the file holds otherwise than the ledger (XLSX cells cut), else empty.
    [[nodiscard]] bool Export(const std::vector<ArchiveRow>& rows, ExportFormat format, const QString& path,
                              QString* error, QString* writtenPath = nullptr, QString* note = nullptr) const;

private:
    QString QueryFailure(const QString& what) const;

    // A dataset serves one thread at a time: every public operation holds
    // this, so callers on different threads wait for each other.
    mutable std::mutex mutex_;
    GDALDataset* dataset_ = nullptr;
    QString location_;
    QString secret_;            // [archive] password, masked in every message
    bool markMissing_ = false;  // an archive of an earlier version, marked when opened
    QString readOnly_;          // why it cannot be written; empty when it can
    // The SQL connection of the ledger's queries and the billing edits, one per archive object.
    std::unique_ptr<LedgerSql> sql_;
};

// The record files of a read-out in folder, all of them or (and a message
// naming the archive at location) nothing.
[[nodiscard]] std::optional<std::vector<Record>> ReadOutRecords(const QString& folder, const QString& location,
                                                                QString* error);
// Reads the record files of a read-out in folder and adds them to the
// archive at location.  Nothing (and one message saying what failed and
// where the archive is) when a file cannot be read or the archive cannot be
// opened or written.
[[nodiscard]] std::optional<ParcelArchive::ImportResult> ArchiveReadOut(const QString& folder, const QString& location,
                                                                        QString* error,
                                                                        const Settings& settings = Settings());
// The same for the records of a read-out already read (DecodeResult::records).
[[nodiscard]] std::optional<ParcelArchive::ImportResult> ArchiveReadOut(const std::vector<Record>& records,
                                                                        const QString& location, QString* error,
                                                                        const Settings& settings = Settings());

// Tests: the hard link call that puts a new archive into place (nullptr:
// the system's), to stand in for a file system without hard links.
void SetArchiveHardLinkForTesting(int (*link)(const char* from, const char* to));

// Every row that passes filter, in order, fetched a page of pageRows at a
// time, appended to rows; false and a message when the archive fails.
[[nodiscard]] bool AllLedgerRows(const ParcelArchive& archive, const LedgerFilter& filter, const LedgerOrder& order,
                                 std::vector<ArchiveRow>* rows, QString* error, int pageRows = 5000);

// The location as messages show it: a connection string's password masked.
QString ArchiveDisplayName(const QString& location);

}  // namespace quenth
