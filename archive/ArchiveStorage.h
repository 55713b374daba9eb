#pragma once
// The archive's storage over GDAL/OGR: its three layers and their fields,
// the mark of an archive this program made, making a new GeoPackage, and
// adding, removing and copying records.  ParcelArchive is its one user: it
// holds the dataset's lock around every call.
#include "archive/ParcelArchive.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <set>
#include <utility>
#include <vector>

class GDALDataset;

namespace quenth {

// A record identity is hex digits only, so that it cannot change a filter it goes into.
bool IsHexKey(const QString& key);
// The archive's own tables beside its layers (running totals, overlaps ...):
// named "ledger_..." or "archive_...".  They are no layers of records.
bool IsArchiveSideTable(const char* name);
// The attribute filter on one record identity.
QByteArray KeyFilter(const QString& key);

// What an existing file at path is, found without writing into a file that
// is not ours: the mark is read plainly first (SQLite, read-only, and as
// the file stands when another program holds it); only a marked file is
// then opened for writing, so that SQLite rolls back a write left half done
// (a hot journal), waiting a while for another program's lock.
struct ExistingArchive {
    std::optional<QString> notOurs;   // why it is no archive this program made; nothing was written
    std::optional<QString> unusable;  // ours, but it cannot be used now: why
    std::optional<QString> readOnly;  // ours, but it cannot be written: why (file mode, file system)
    bool marked = false;              // an archive of an earlier version has no mark
    bool lacksBilling = false;        // its layers are ours but lack the billing columns
};
ExistingArchive CheckExistingArchive(const QString& path);
// True when the layers there are ours and one lacks a billing column (an
// archive of an earlier version, to be given them before GDAL writes it).
bool LacksBillingColumns(GDALDataset& dataset);
// A new GeoPackage archive at path, put into place whole.  False only when it could not be made.
[[nodiscard]] bool CreateArchiveGeoPackage(const QString& path, QString* what);
// Makes the layers and fields the dataset lacks; refuses (and changes
// nothing) when a layer of our name is another program's.  layersMade (when
// given): a layer was made.
[[nodiscard]] bool SetUpLayers(GDALDataset& dataset, QString* what, bool* layersMade = nullptr);
// Marks an archive of an earlier version as this program's.
void MarkArchive(GDALDataset& dataset);
// Gives every feature that another program added without a record identity
// (drawn in QGIS, say) a key of its own, its kind, nothing paid, and an
// area's or a line's size measured from its geometry where it has none,
// all in one transaction.  The number of features given a key.
[[nodiscard]] std::optional<int> AssignMissingKeys(GDALDataset& dataset, QString* what);
// Keeps the GeoPackage's side tables out of the layer lists of GDAL and of
// the GIS programs that open it through GDAL: gpkg_contents lists the three
// layers only, and GDAL's aspatial extension says that a table not listed
// there is none of the user's layers.
void KeepSideTablesOutOfLayerLists(GDALDataset& dataset);

// Adds the records not yet there in one transaction; nullopt and what
// failed (the transaction rolled back) otherwise.
// keys: ArchiveKey of each record.
[[nodiscard]] std::optional<ParcelArchive::ImportResult> ImportRecordsOnce(GDALDataset& dataset,
                                                                           const std::vector<Record>& records,
                                                                           const std::vector<QString>& keys,
                                                                           QString* what);
// Removes the records in one transaction; the number removed.
std::optional<int> RemoveRecords(GDALDataset& dataset, const std::vector<std::pair<RecordKind, QString>>& records,
                                 QString* what);
// Copies the features of these keys, all fields and geometries, into the archive's three layers made in out.
[[nodiscard]] bool CopyArchiveFeatures(GDALDataset& archive, const std::set<QString>& keys, GDALDataset& out);

}  // namespace quenth
