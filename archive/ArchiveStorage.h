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

// Why the existing file at path is not an archive this program made, read
// without writing anything to it; nullopt when it is ours.  marked: it
// carries the mark (an archive of an earlier version does not);
// lacksBilling: its layers are ours but lack the billing columns.
std::optional<QString> NotOurArchive(const QString& path, bool* marked, bool* lacksBilling);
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
