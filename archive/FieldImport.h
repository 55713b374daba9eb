#pragma once
// Fields drawn or measured elsewhere (a phone app's KML or CSV, a village's
// register Shapefile, a drone service's KMZ, a GPX track, GeoJSON,
// GeoPackage, DXF) read through GDAL/OGR into the archive: each feature an
// area, a line or a point with the figures an instrument record gets, its
// source (file, layer, feature) and the attributes that name billing
// fields.  Coordinates are put into WGS84: the file's coordinate system,
// else CGCS2000 Gauss-Krüger zones told from the numbers; the offset datums
// of Chinese web maps undone.
#include "archive/Billing.h"
#include "geo/ChinaDatums.h"
#include "records/Record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class GDALDataset;

namespace quenth {

class ParcelArchive;

enum class ImportDatum { Auto, Wgs84, Gcj02, Bd09 };
enum class ImportEncoding { Auto, Utf8, Gbk };

struct FieldImportOptions {
    ImportDatum datum = ImportDatum::Auto;
    std::optional<int> epsg;  // the file's coordinate system, where it does not say it right
    ImportEncoding encoding = ImportEncoding::Auto;
    // Central meridian (degrees east) of plane coordinates without a zone number.
    std::optional<double> centralMeridian;
    // Attribute (as in the file) → billing field, before the usual names.
    std::vector<std::pair<QString, BillingField>> map;
};

// One feature as it goes into the archive.
struct ImportedFeature {
    RecordKind kind = kAreaRecord;
    std::vector<PointPair> points;  // WGS84; an area's outer ring without its closing point
    QString source;                 // "file | layer | feature id"
    std::vector<std::pair<BillingField, QString>> billing;
    QString key;  // from source and geometry: the same file imported again gives the same keys
};

struct FieldImportResult {
    int features = 0;  // features the file holds
    int added = 0;
    int known = 0;           // already in the archive
    QStringList problems;    // one per feature (or layer) not taken
    QString coordinateNote;  // the coordinate system taken
    QString datumNote;       // the datum taken and why
    bool AllTaken() const { return problems.isEmpty(); }
};

// The attribute names that map to a billing field without --map.
std::optional<BillingField> UsualBillingField(const QString& attribute);
// A billing field by its column name or title (field_name, 地块名称 ...).
std::optional<BillingField> BillingFieldNamed(const QString& word);

// Reads the file and adds its features to the archive, in one transaction.
// nullopt and one message when the file is no GIS file GDAL can read or the
// archive cannot be written: then nothing was added.
[[nodiscard]] std::optional<FieldImportResult> ImportFieldFile(ParcelArchive& archive, const QString& path,
                                                               const FieldImportOptions& options, QString* error);

// The storage side, for ParcelArchive (which holds the dataset's lock).
// The outlines of the instrument's areas (those with a record file) within
// the box, longitude/latitude degrees.
std::vector<std::vector<PointPair>> InstrumentOutlinesIn(GDALDataset& dataset, double minLon, double minLat,
                                                         double maxLon, double maxLat);
// Adds the features whose keys are not there yet in one transaction.
[[nodiscard]] std::optional<std::pair<int, int>> AddImportedFeatures(GDALDataset& dataset,
                                                                     const std::vector<ImportedFeature>& features,
                                                                     QString* what);

}  // namespace quenth
