#pragma once
// Reading the archive: a row of the ledger, and a record's file as it was
// read.  The caller (ParcelArchive) holds the dataset's lock.
#include "archive/Billing.h"
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class GDALDataset;

namespace quenth {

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

// The record file kept for kind and key; empty when the key is unknown.
QByteArray ArchivedRecordFile(GDALDataset& dataset, RecordKind kind, const QString& key);

}  // namespace quenth
