#pragma once
// Reading the archive: the rows of the ledger that pass a filter, their
// totals, and a record's file as it was read.  The caller (ParcelArchive)
// holds the dataset's lock.
#include "archive/Billing.h"
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class GDALDataset;

namespace quenth {

struct ArchiveFilter {
    std::optional<QDate> from, to;  // measure dates, both ends included
    std::optional<RecordKind> kind;
};

// Another area this one overlaps (archive/Overlaps.h), as the ledger names it.
struct OverlapNote {
    QString otherKey, otherTime, otherFieldName;
    double squareMetres = 0;
    double percentOfThis = 0;  // of this row's area
};

struct ArchiveRow {
    RecordKind kind = kAreaRecord;
    QString key, time, mode, unit;
    double areaSquareMetres = 0, areaMu = 0, perimeter = 0, trackLength = 0, unitPrice = 0, totalPrice = 0;
    int pointCount = 0;
    // The area on the WGS84 ellipsoid and the instrument's difference from
    // it in per cent; unset for an outline that crosses itself or no area.
    std::optional<double> geodesicArea, geodesicDifference;
    Billing billing;
    // The other areas it overlaps as last checked, largest share first.
    std::vector<OverlapNote> overlaps;
};

struct ArchiveTotals {
    int records = 0;
    double areaSquareMetres = 0, areaMu = 0, areaHectares = 0, totalPrice = 0;
};

// The rows of the archive's layers whose measure date and kind pass the filter, by time.
std::vector<ArchiveRow> ListArchiveRows(GDALDataset& dataset, const ArchiveFilter& filter);
// The count of the rows, and the sums of their areas' sizes and prices.
ArchiveTotals SumArchiveRows(const std::vector<ArchiveRow>& rows);
// The record file kept for kind and key; empty when the key is unknown.
QByteArray ArchivedRecordFile(GDALDataset& dataset, RecordKind kind, const QString& key);

}  // namespace quenth
