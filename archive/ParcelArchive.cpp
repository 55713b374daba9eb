/*
 * Keeps one job archive open, a GeoPackage file or a PostGIS database, and offers its reading,
 * writing, searching and export. Open must succeed first: it sets up two handles on the same
 * archive, a GDAL dataset for the layers and an SQL connection for the ledger, and notes the
 * location, the password and any read-only reason that later calls and their messages use. Calls
 * that find their handle missing return an empty result or a failure, and imports, removals and
 * edits are turned away while a read-only reason is set. The free functions at the end chain these
 * steps: a folder is read into records, an archive is opened for them, and they are imported.
 */
#include "archive/ParcelArchive.h"

#include "archive/ArchiveStorage.h"
#include "archive/FieldImport.h"
#include "archive/LedgerTableExport.h"
#include "archive/Overlaps.h"
#include "archive/ledger/LedgerSql.h"
#include "archive/location/ArchiveLocation.h"
#include "core/OutputFiles.h"
#include "core/SettingsTable.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <chrono>
#include <set>
#include <thread>

// Every public operation locks mutex_ and hands the dataset to the part
// that does the job: storage, queries or table export.

namespace quenth {

ParcelArchive::ParcelArchive() = default;

// Closing the dataset also writes out what GDAL still buffers. The body runs before the members
// are destroyed, so the dataset goes before the ledger's connection.
ParcelArchive::~ParcelArchive() {
    if (dataset_) GDALClose(dataset_);
}

QString ParcelArchive::DefaultLocation() { return DefaultArchiveLocation(); }

QString ParcelArchive::ConfiguredLocation(const Settings& settings, QString* whyOff) {
    return ConfiguredArchiveLocation(settings, whyOff);
}

// A database location can carry a password, so messages show this form instead of the location
// itself.
QString ArchiveDisplayName(const QString& location) { return MaskPasswords(location); }

namespace {

QString ReadOnlyText(const QString& why) {
    return QCoreApplication::translate("quenth::Archive", "档案是只读的（%1）").arg(why);
}

// No layer of the archive's names there: no archive at all.
bool HasNoLayers(GDALDataset& dataset) {
    // One layer is enough to count as an archive: a database that has areas but no points is not
    // refused as missing.
    for (const KindLayer& spec : kKindLayers)
        if (dataset.GetLayerByName(spec.name)) return false;
    return true;
}

}  // namespace

// Empty when the archive can be written, and also before anything has been opened.
QString ParcelArchive::ReadOnlyReason() const {
    const std::lock_guard lock(mutex_);
    return readOnly_;
}

// The key is the SHA-1, as 40 hex digits, of the kind's number, the time line and the record's
// file bytes. The same record read out twice gets the same key, which is how a second import can
// recognise it. Keys are stored, so a change to these bytes, or to the numbers of the kinds, would
// make records already archived look new.
QString ArchiveKey(const Record& record) {
    QString time = record.timeLine;
    // Line ends and outer blanks are kept out of the hash, so a time line gives one key whether or
    // not it came with a carriage return.
    if (time.endsWith(QLatin1Char('\r'))) time.chop(1);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The bars keep the parts apart: kind 1 with time 23 hashes "1|23|", kind 12 with time 3
    // hashes "12|3|"; without them both would begin "123".
    hash.addData(QByteArray::number(int(record.kind)) + '|' + time.trimmed().toUtf8() + '|');
    hash.addData(RecordFileBytes(record));
    return QString::fromLatin1(hash.result().toHex());
}

// Works in a fixed order: check or create the file, connect the ledger, add missing billing
// columns, open the GDAL dataset, set up the layers, then bring the rest of the schema up to date.
// It may be called again on the same object: state from the earlier opening is reset here, and the
// old dataset is closed before the new one opens or when the opening fails.
bool ParcelArchive::Open(const QString& location, QString* error, const Settings& settings, Purpose purpose) {
    const std::lock_guard lock(mutex_);
    RegisterGdalDriversOnce();
    // Set before anything can fail, because the messages of later calls name this location.
    location_ = location;
    readOnly_.clear();
    const bool postgres = IsDatabaseLocation(location);
    const QString connection = ArchiveConnectionString(location, settings);
    // Kept only so that messages can have it masked; a database error may repeat the connection
    // string.
    secret_ = setting::kArchivePassword.Value(settings);
    sql_.reset();
    // Drops both handles, so that queries after a failed opening answer "not open" instead of
    // using a half-prepared archive. Callers pass LastGdalError() as an argument, which is read
    // before the close here can change it.
    const auto fail = [&](const QString& what) {
        if (dataset_) GDALClose(dataset_);
        dataset_ = nullptr;
        sql_.reset();
        if (error)
            *error = QCoreApplication::translate("quenth::Archive", "档案无法使用（%1）：%2")
                         .arg(ArchiveDisplayName(location), MaskPasswords(what, secret_));
        return false;
    };
    QString what;
    CPLErrorReset();
    bool lacksBilling = false;
    if (!postgres) {
        // No output of this run may replace the archive.
        ProtectFromOutput(location, QCoreApplication::translate("quenth::Archive", "作业档案"));
        // exists() follows a link and is false when its target is gone; the second test sends such
        // a link to the check instead of treating the path as free for a new archive.
        if (QFileInfo::exists(location) || QFileInfo(location).isSymLink()) {
            const ExistingArchive found = CheckExistingArchive(location);
            // Nothing has been written to the file up to here, which is what the message promises.
            if (found.notOurs)
                return fail(QCoreApplication::translate("quenth::Archive", "不是本程序的作业档案（%1），未作任何改动")
                                .arg(*found.notOurs));
            if (found.unusable) return fail(*found.unusable);
            // A read-only file is refused for writing. For reading it is accepted with its reason
            // kept in readOnly_, which from then on chooses GDAL's open mode and turns imports and
            // edits away.
            if (found.readOnly) {
                if (purpose == Purpose::Writing) return fail(ReadOnlyText(*found.readOnly));
                // Its ledger needs the billing columns, which a read-only file cannot be given.
                if (found.lacksBilling)
                    return fail(ReadOnlyText(*found.readOnly) +
                                QCoreApplication::translate(
                                    "quenth::Archive", "，而它是旧版本的档案：请在可写的位置打开一次，加上收费各列"));
                readOnly_ = *found.readOnly;
            }
            // The mark itself is added further down, once the layers are set up and only if the
            // archive can be written.
            markMissing_ = !found.marked;
            lacksBilling = found.lacksBilling;
        } else if (purpose == Purpose::Reading) {
            // Reading must not leave a new empty archive behind at a mistyped path, so only
            // Purpose::Writing gets as far as creating one.
            return fail(QCoreApplication::translate("quenth::Archive", "档案不存在"));
        } else if (!CreateArchiveGeoPackage(location, &what)) {
            return fail(what);
        } else {
            markMissing_ = false;
        }
    }
    // Comes after the checks above, so the ledger is not pointed at a file that was refused or
    // does not exist yet.
    sql_ = std::make_unique<LedgerSql>(postgres ? connection : location, postgres);
    // An archive of an earlier version gets the billing columns before GDAL
    // opens it for writing (it keeps the layers' fields as it found them).
    const QString backupPath = postgres ? QString() : location + QStringLiteral(".before-billing");
    // Success is judged by the version the schema has reached, not by whether a text came back.
    // For a file, the backup path is the location with a suffix, so work.gpkg gives
    // work.gpkg.before-billing; a database passes an empty path.
    const auto addBilling = [&] {
        const LedgerSchemaResult billing = sql_->UpgradeSchema(backupPath, kBillingColumnsVersion, 0);
        if (billing.version >= kBillingColumnsVersion) return true;
        what = QCoreApplication::translate("quenth::Archive", "无法为档案加上收费各列（%1）").arg(billing.what);
        return false;
    };
    // Only writable files get here, since a read-only one without the columns was refused above.
    // The upgrade also happens when the archive was opened just for reading. For a database the
    // same lack is found later, through the dataset.
    if (lacksBilling && !addBilling()) return fail(what);
    // A file name goes to GDAL in the encoding of the file system, a connection string as UTF-8.
    const QByteArray path = postgres ? connection.toUtf8() : QFile::encodeName(location);
    // Also closes what was open before, be it the dataset of the last attempt or of an earlier
    // Open. Files are offered to the GPKG driver alone; a database location lets GDAL choose the
    // driver.
    const auto openDataset = [&] {
        if (dataset_) GDALClose(dataset_);
        CPLErrorReset();
        const char* const fileDriver[] = {"GPKG", nullptr};
        dataset_ = GDALDataset::Open(path.constData(),
                                     GDAL_OF_VECTOR | (readOnly_.isEmpty() ? GDAL_OF_UPDATE : GDAL_OF_READONLY),
                                     postgres ? nullptr : fileDriver, nullptr, nullptr);
        return dataset_ != nullptr;
    };
    // A server's first use by two programs at once: one of them makes the
    // tables, the other finds them on its second look.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Failing to connect ends the opening at once. The second attempt is only for layers that
        // could not be set up, and it opens the dataset anew so that tables made meanwhile by the
        // other program are seen.
        if (!openDataset())
            return fail(
                postgres
                    ? QCoreApplication::translate("quenth::Archive", "无法连接档案数据库（%1）").arg(LastGdalError())
                    : LastGdalError());
        // The dataset has to be closed while the columns are added, because GDAL would go on using
        // the fields it read at opening. The pointer is cleared so that neither fail nor
        // openDataset closes it a second time.
        if (postgres && LacksBillingColumns(*dataset_)) {
            GDALClose(dataset_);
            dataset_ = nullptr;
            if (!addBilling()) return fail(what);
            if (!openDataset())
                return fail(
                    QCoreApplication::translate("quenth::Archive", "无法连接档案数据库（%1）").arg(LastGdalError()));
        }
        if (!postgres) {
            // Another program archiving at the same time holds the file for
            // a moment: wait for it rather than fail.
            if (OGRLayer* r = dataset_->ExecuteSQL("PRAGMA busy_timeout = 2000", nullptr, nullptr))
                dataset_->ReleaseResultSet(r);
        }
        // Reading makes nothing where there is no archive.
        if (postgres && purpose == Purpose::Reading && HasNoLayers(*dataset_))
            return fail(
                QCoreApplication::translate("quenth::Archive", "档案不存在（数据库中没有 areas、lines、points 表）"));
        // Stays false for a read-only archive, where SetUpLayers is not called. When this opening
        // made the layers itself, the schema upgrade below is told so through its last argument.
        bool layersMade = false;
        if (readOnly_.isEmpty() && !SetUpLayers(*dataset_, &what, &layersMade)) continue;
        // The rest of the ledger's schema; what cannot be made now (a table
        // busy with another program's transaction, a user who may only read,
        // a read-only file) is made at a later opening, and the ledger does
        // without meanwhile.
        static_cast<void>(sql_->UpgradeSchema(backupPath, kLedgerSchemaVersion,
                                              layersMade ? kBillingColumnsVersion : kLedgerSchemaVersion));
        // The remaining steps change the archive, so a read-only one is ready at this point.
        if (!readOnly_.isEmpty()) return true;
        // An archive of an earlier version gets its mark.
        if (!postgres && markMissing_) MarkArchive(*dataset_);
        KeepSideTablesOutOfLayerLists(*dataset_);
        // Features other programs added without a key; what cannot be done
        // now (another program's lock) is done at a later opening.
        QString keysWhy;
        // The result is dropped on purpose: features still without a key do not keep the archive
        // from opening.
        static_cast<void>(AssignMissingKeys(*dataset_, &keysWhy));
        return true;
    }
    // Reached when the layers could not be set up in either attempt; what holds the reason of the
    // second.
    return fail(what);
}

// Tries up to four times, waiting 50, 100 and 150 ms in between, so at most 300 ms of waiting in
// all. The lock is held throughout, and other calls on this object wait as long.
std::optional<ParcelArchive::ImportResult> ParcelArchive::Import(const std::vector<Record>& records, QString* error) {
    const std::lock_guard lock(mutex_);
    QString what;
    if (!dataset_) {
        what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    } else if (!readOnly_.isEmpty()) {
        what = ReadOnlyText(readOnly_);
    } else {
        // A concurrent writer can make a transaction fail (SQLite gives up
        // at once where waiting could deadlock; PostgreSQL refuses a key that
        // the other committed first): start again, seeing its rows.
        // The first failure says what went wrong; later ones may only say
        // that the connection is gone.
        constexpr int kAttempts = 4;
        // Worked out once for all attempts, in the order of records: keys[i] belongs to
        // records[i]. Hashing again would give the same keys.
        std::vector<QString> keys;
        keys.reserve(records.size());
        for (const Record& r : records) keys.push_back(ArchiveKey(r));
        QString first;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            if (auto result = ImportRecordsOnce(*dataset_, records, keys, &what)) return result;
            if (first.isEmpty()) first = what;
            if (attempt < kAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
        // The loop ends without returning only when all attempts have failed, so first is set by
        // now.
        what = first;
    }
    if (error)
        *error = QCoreApplication::translate("quenth::Archive", "档案写入失败（%1）：%2")
                     .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return std::nullopt;
}

// Unlike Import this makes a single attempt, and a failure goes straight back to the caller.
std::optional<ParcelArchive::ImportResult> ParcelArchive::ImportFeatures(const std::vector<ImportedFeature>& features,
                                                                         QString* error) {
    const std::lock_guard lock(mutex_);
    QString what;
    if (!dataset_) {
        what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    } else if (!readOnly_.isEmpty()) {
        what = ReadOnlyText(readOnly_);
    } else if (const std::optional<std::pair<int, int>> counts = AddImportedFeatures(*dataset_, features, &what)) {
        ImportResult result;
        // The pair holds the features added first and those already known second.
        result.added = counts->first;
        result.known = counts->second;
        return result;
    }
    if (error)
        *error = QCoreApplication::translate("quenth::Archive", "档案写入失败（%1）：%2")
                     .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return std::nullopt;
}

// An empty list can mean that nothing lies in the box or that no archive is open; the caller is
// not told which.
std::vector<std::vector<PointPair>> ParcelArchive::InstrumentOutlines(double minLon, double minLat, double maxLon,
                                                                      double maxLat) const {
    const std::lock_guard lock(mutex_);
    if (!dataset_) return {};
    return InstrumentOutlinesIn(*dataset_, minLon, minLat, maxLon, maxLat);
}

// Empty bytes stand for "no file to give", including when the archive is not open; StoredRecord
// relies on this.
QByteArray ParcelArchive::RecordFile(RecordKind kind, const QString& key) const {
    const std::lock_guard lock(mutex_);
    if (!dataset_) return {};
    return ArchivedRecordFile(*dataset_, kind, key);
}

// Takes no lock itself: RecordFile locks for the reading, and a lock here would take mutex_ twice
// in one thread. The bytes are parsed after the lock is released.
std::optional<Record> ParcelArchive::StoredRecord(RecordKind kind, const QString& key, const QString& time) const {
    const QByteArray bytes = RecordFile(kind, key);
    if (bytes.isEmpty()) return std::nullopt;
    // The record's time is handed over in the form of a file name: a time of 0830 becomes
    // 0830.tmp. Without a time the name stays empty.
    return ReadRecordBytes(bytes, kind, time.isEmpty() ? QString() : time + QStringLiteral(".tmp"));
}

// Returns how many records were removed. The reason for a failure is chosen up front, read-only
// before not open, and RemoveRecords replaces it when the removal itself fails.
std::optional<int> ParcelArchive::Remove(const std::vector<std::pair<RecordKind, QString>>& records, QString* error) {
    const std::lock_guard lock(mutex_);
    QString what =
        readOnly_.isEmpty() ? QCoreApplication::translate("quenth::Archive", "档案未打开") : ReadOnlyText(readOnly_);
    if (dataset_ && readOnly_.isEmpty()) {
        if (std::optional<int> removed = RemoveRecords(*dataset_, records, &what)) {
            // A removed area overlaps nothing any more: its pairs go at once.
            std::vector<QString> areas;
            // Kept overlap pairs exist for areas only, so removed lines and points need no
            // clearing.
            for (const auto& [kind, key] : records)
                if (kind == kAreaRecord) areas.push_back(key);
            // The records are already gone by now, so a failure to clear their pairs is not
            // reported as a failed removal.
            QString ignored;
            if (sql_ && !areas.empty()) static_cast<void>(sql_->ForgetOverlaps(areas, &ignored));
            return removed;
        }
    }
    if (error)
        *error = QCoreApplication::translate("quenth::Archive", "档案删除失败（%1）：%2")
                     .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return std::nullopt;
}

// Reads location_ and secret_ without locking; it is called with mutex_ already held.
QString ParcelArchive::QueryFailure(const QString& what) const {
    return QCoreApplication::translate("quenth::Archive", "档案查询失败（%1）：%2")
        .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
}

// One page of the ledger, from offset on. AllLedgerRows calls this repeatedly to collect a whole
// list.
std::optional<LedgerPage> ParcelArchive::LedgerRows(const LedgerFilter& filter, const LedgerOrder& order, int offset,
                                                    int limit, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<LedgerPage> page = sql_->Rows(filter, order, offset, limit, &what)) return page;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// A count of 0 is returned as an answer; only an empty optional means failure.
std::optional<int> ParcelArchive::LedgerCount(const LedgerFilter& filter, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<int> count = sql_->Count(filter, &what)) return count;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

std::optional<LedgerTotals> ParcelArchive::LedgerSum(const LedgerFilter& filter, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<LedgerTotals> totals = sql_->Sum(filter, &what)) return totals;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

std::optional<std::vector<LedgerGroup>> ParcelArchive::LedgerGroups(const LedgerFilter& filter, LedgerGrouping grouping,
                                                                    QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<std::vector<LedgerGroup>> groups = sql_->Groups(filter, grouping, &what)) return groups;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// Needs both handles: the dataset tells what the columns are called, the ledger's connection runs
// the query.
std::optional<LedgerFeaturePage> ParcelArchive::LedgerFeatures(const LedgerFilter& filter,
                                                               const LedgerFeatureCursor& after, int limit,
                                                               QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_ && dataset_) {
        // The names GDAL gave the columns: fid and geom in a GeoPackage, ogc_fid and wkb_geometry in PostGIS.
        OGRLayer* areas = dataset_->GetLayerByName("areas");
        const QString fid = areas ? QString::fromUtf8(areas->GetFIDColumn()) : QString();
        const QString geometry = areas ? QString::fromUtf8(areas->GetGeometryColumn()) : QString();
        // GDAL gives an empty name when a layer has no such column, and the names are empty too
        // when the areas layer is missing. Either way a query could not be written, so the call
        // fails with a text of its own.
        if (!fid.isEmpty() && !geometry.isEmpty()) {
            if (std::optional<LedgerFeaturePage> page = sql_->Features(filter, after, limit, fid, geometry, &what))
                return page;
        } else {
            what = QCoreApplication::translate("quenth::Archive", "档案缺少图层 areas 的要素编号或几何列");
        }
    }
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// Starts as Failed, so that a read-only archive and one that is not open share the wording at the
// end. An outcome other than Failed keeps the message the ledger gave it.
BillingEditResult ParcelArchive::EditBilling(const BillingEdit& edit) {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    BillingEditResult result;
    result.outcome = BillingEditResult::Outcome::Failed;
    if (!readOnly_.isEmpty())
        what = ReadOnlyText(readOnly_);
    else if (sql_)
        result = sql_->Edit(edit, &what);
    if (result.outcome == BillingEditResult::Outcome::Failed)
        result.message = QCoreApplication::translate("quenth::Archive", "档案写入失败（%1）：%2")
                             .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return result;
}

std::optional<Billing> ParcelArchive::BillingOf(RecordKind kind, const QString& key, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_) {
        if (std::optional<Billing> billing = sql_->BillingOf(kind, key, &what)) return billing;
        // An empty text from the ledger means that there is no such record, which is not an error;
        // error is cleared so that the caller can tell the two apart.
        if (what.isEmpty()) {
            if (error) error->clear();
            return std::nullopt;
        }
    }
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// Gives an empty list on any failure and reports no reason, so a caller cannot tell a failure from
// a field nobody has filled in.
QStringList ParcelArchive::UsedValues(BillingField field) const {
    const std::lock_guard lock(mutex_);
    QString what;
    if (!sql_) return {};
    return sql_->UsedValues(field, &what).value_or(QStringList());
}

// Searches anew at each call and stores nothing, which is why it also works on a read-only
// archive.
std::optional<std::vector<AreaOverlap>> ParcelArchive::Overlaps(const OverlapThreshold& threshold,
                                                                QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (dataset_)
        if (auto overlaps = FindAreaOverlaps(*dataset_, IsDatabaseLocation(location_), threshold, &what))
            return overlaps;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

std::optional<std::vector<AreaOverlap>> ParcelArchive::CheckOverlaps(const OverlapThreshold& threshold,
                                                                     QString* error) {
    const std::lock_guard lock(mutex_);
    // A read-only archive cannot keep the pairs: Overlaps finds them without.
    QString what =
        readOnly_.isEmpty() ? QCoreApplication::translate("quenth::Archive", "档案未打开") : ReadOnlyText(readOnly_);
    // The order matters: state of the areas, search, store. Taking the state after the search
    // would pass off pairs as current when an area had changed in between. If any step fails the
    // call fails with that step's reason, even when the pairs were found but could not be stored.
    if (dataset_ && sql_ && readOnly_.isEmpty()) {
        // The areas as they are before the search: a change meanwhile shows as not current.
        if (const std::optional<LedgerSql::AreasState> state = sql_->CurrentAreasState(&what))
            if (auto overlaps = FindAreaOverlaps(*dataset_, IsDatabaseLocation(location_), threshold, &what))
                if (sql_->StoreOverlaps(*overlaps, threshold, *state, &what)) return overlaps;
    }
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// A three-way answer: current, not current, or unknown because of a failure. The optional is
// tested, not the bool inside, so "not current" is returned and does not fall through to the
// error.
std::optional<bool> ParcelArchive::OverlapsCurrent(const OverlapThreshold& threshold, QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<bool> current = sql_->OverlapsCurrent(threshold, &what)) return current;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// Asks for what CheckOverlaps stored earlier; no search is made here.
std::optional<QStringList> ParcelArchive::KeptOverlapKeys(QString* error) const {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_)
        if (std::optional<QStringList> keys = sql_->KeptOverlapKeys(&what)) return keys;
    if (error) *error = QueryFailure(what);
    return std::nullopt;
}

// The ledger takes the rights as a flag: true for Member, false for any other role.
bool ParcelArchive::GrantTeamRole(const QString& role, TeamRole rights, QString* error) {
    const std::lock_guard lock(mutex_);
    QString what = QCoreApplication::translate("quenth::Archive", "档案未打开");
    if (sql_ && sql_->GrantRole(role, rights == TeamRole::Member, &what)) return true;
    if (error)
        *error = QCoreApplication::translate("quenth::Archive", "无法授予权限（%1）：%2")
                     .arg(ArchiveDisplayName(location_), MaskPasswords(what, secret_));
    return false;
}

// Writes the chosen rows to a new file, in one of two ways set by the format: copies of the
// archive's own features, or a table made from the rows. The target is replaced only after the
// whole file has been written and closed without error.
bool ParcelArchive::Export(const std::vector<ArchiveRow>& rows, ExportFormat format, const QString& requestedPath,
                           QString* error, QString* writtenPath, QString* note) const {
    const std::lock_guard lock(mutex_);
    RegisterGdalDriversOnce();
    const OutputFormatSpec& output = SpecOf(format);
    const QString path = WithExtension(requestedPath, OutputExtension(format));
    // Tested after the extension is added, so that the path checked is the path written. The
    // archive opened from a file was registered in Open as protected from output.
    if (const std::optional<QString> refused = OutputRefusal(path)) {
        if (error) *error = *refused;
        return false;
    }
    const auto fail = [&](const QString& what) {
        if (error) *error = QCoreApplication::translate("quenth::Archive", "无法导出到 %1：%2").arg(path, what);
        return false;
    };
    if (!output.archive)
        return fail(QCoreApplication::translate("quenth::Archive", "档案不能导出为 %1").arg(OutputName(format)));
    if (!dataset_) return fail(QCoreApplication::translate("quenth::Archive", "档案未打开"));
    const char* driverName = output.driver;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
    if (!driver)
        return fail(
            QCoreApplication::translate("quenth::Archive", "GDAL 没有 %1 驱动").arg(QString::fromLatin1(driverName)));

    // Written in a new folder of its own beside the target, renamed over it when complete.
    const QFileInfo target(path);
    if (target.isDir()) return fail(QCoreApplication::translate("quenth::Archive", "这是一个文件夹"));
    StagingFolder staging(target.absolutePath());
    if (!staging.isValid()) return fail(staging.errorString());
    const QString partial = staging.FilePath(target.fileName());
    CPLErrorReset();
    // Zero sizes, no bands and an unknown pixel type are how GDAL is asked for a dataset that
    // holds vector layers only.
    GDALDataset* out = driver->Create(QFile::encodeName(partial).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!out) return fail(LastGdalError());
    bool written = false;
    QString cutNote;
    // Here only the keys of the rows count: the features are copied from the archive itself, and a
    // key that occurs twice is copied as one. The table formats write the rows as they were passed
    // in.
    if (!output.ledgerTable) {
        std::set<QString> keys;
        for (const ArchiveRow& r : rows) keys.insert(r.key);
        written = CopyArchiveFeatures(*dataset_, keys, *out);
    } else {
        written = WriteLedgerTable(*out, rows, format == ExportFormat::Csv, &cutNote);
    }
    // Saved before the reset and the close, which would otherwise wipe or replace the reason for a
    // failed write.
    const QString what = LastGdalError();
    CPLErrorReset();
    GDALClose(out);  // writes what is still buffered
    // A full disk may show only when the buffers are written out, so an error raised by the close
    // also makes the export fail.
    if (CPLGetLastErrorType() >= CE_Failure) written = false;
    if (!written) return fail(what.isEmpty() ? LastGdalError() : what);
    QStringList files;
    QString moveError;
    // Up to this call an existing file at the target keeps its old content. The text from Publish
    // is passed on as it is, without the wording of fail.
    if (!staging.Publish(&files, &moveError)) {
        if (error) *error = moveError;
        return false;
    }
    if (writtenPath) *writtenPath = path;
    if (note) *note = cutNote;
    return true;
}

// The archive is open for this one import and closed on return. error comes from whichever of the
// two steps failed.
std::optional<ParcelArchive::ImportResult> ArchiveReadOut(const std::vector<Record>& records, const QString& location,
                                                          QString* error, const Settings& settings) {
    ParcelArchive archive;
    if (!archive.Open(location, error, settings)) return std::nullopt;
    return archive.Import(records, error);
}

// Touches no archive: location serves only to name it in the message.
std::optional<std::vector<Record>> ReadOutRecords(const QString& folder, const QString& location, QString* error) {
    QStringList problems;
    std::vector<Record> records = ReadWorkingFolderRecords(folder, &problems);
    if (problems.isEmpty()) return records;
    // A read-out is archived whole or not at all.
    if (error)
        *error = QCoreApplication::translate("quenth::Archive", "档案未写入（%1）：%2")
                     .arg(ArchiveDisplayName(location), problems.join(QLatin1Char(' ')));
    return std::nullopt;
}

std::optional<ParcelArchive::ImportResult> ArchiveReadOut(const QString& folder, const QString& location,
                                                          QString* error, const Settings& settings) {
    // The folder is read completely before the archive is opened, so a folder with problems
    // neither creates nor changes an archive.
    const std::optional<std::vector<Record>> records = ReadOutRecords(folder, location, error);
    if (!records) return std::nullopt;
    return ArchiveReadOut(*records, location, error, settings);
}

// rows must be empty at the start, because its size is the offset of the next page. With 1200 rows
// and pages of 500 the offsets are 0, 500 and 1000, and the last page brings 200. On failure the
// pages read so far stay in rows.
bool AllLedgerRows(const ParcelArchive& archive, const LedgerFilter& filter, const LedgerOrder& order,
                   std::vector<ArchiveRow>* rows, QString* error, int pageRows) {
    for (;;) {
        std::optional<LedgerPage> page = archive.LedgerRows(filter, order, int(rows->size()), pageRows, error);
        if (!page) return false;
        for (ArchiveRow& row : page->rows) rows->push_back(std::move(row));
        // The test for an empty page ends the loop even if more is still set; the offset would not
        // advance and the same page would be asked for again.
        if (!page->more || page->rows.empty()) return true;
    }
}

}  // namespace quenth
