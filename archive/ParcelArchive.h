#pragma once
// The parcel archive: every record ever read, kept in a GeoPackage file (the
// default, one per user) or, for a team, in PostgreSQL/PostGIS, written
// through GDAL/OGR.  Three layers in EPSG:4326: "areas" (polygons), "lines"
// (line strings) and "points" (points; plane-coordinate points without a
// geometry).  A record is stored once, by its identity (ArchiveRecord::key).
#include "archive/ArchiveRecord.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class GDALDataset;

namespace quenth {

struct ArchiveFilter {
    std::optional<QDate> from, to;  // measure dates, both ends included
    std::optional<RecordKind> kind;
};

struct ArchiveRow {
    RecordKind kind = kAreaRecord;
    QString time, mode, unit;
    double areaSquareMetres = 0, areaMu = 0, perimeter = 0, trackLength = 0, unitPrice = 0, totalPrice = 0;
    int pointCount = 0;
};

struct ArchiveTotals {
    int records = 0;
    double areaSquareMetres = 0, areaMu = 0, areaHectares = 0, totalPrice = 0;
};

class ParcelArchive {
public:
    ParcelArchive();
    ~ParcelArchive();
    ParcelArchive(const ParcelArchive&) = delete;
    ParcelArchive& operator=(const ParcelArchive&) = delete;

    // ~/.local/share/quenth/archive.gpkg, XDG_DATA_HOME respected.
    static QString DefaultLocation();

    // Opens the archive at location (a file path, or "PG:..." for PostGIS),
    // creating a GeoPackage and the layers when missing.  false and a
    // one-line message naming the location when it cannot be used.
    bool Open(const QString& location, QString* error);

    struct ImportResult {
        int added = 0;
        int known = 0;  // already in the archive
    };
    // Adds the records in one transaction: all of them or none.
    std::optional<ImportResult> Import(const std::vector<ArchiveRecord>& records, QString* error);

    std::vector<ArchiveRow> List(const ArchiveFilter& filter) const;
    static ArchiveTotals Totals(const std::vector<ArchiveRow>& rows);

private:
    GDALDataset* dataset_ = nullptr;
    QString location_;
};

}  // namespace quenth
