/*
 * Reads archive rows straight through GDAL and adds up their totals. A listing opens its own
 * read-only dataset, walks the layers named in kKindLayers, drops features outside the filter,
 * copies the rest into plain rows and sorts them once all layers are read. The summing step works
 * on such rows alone and opens nothing, so it can be given any subset. No state is kept between
 * calls, and the dataset closes when the listing returns.
 */
#include "support/ArchiveOracle.h"

#include "archive/location/ArchiveLocation.h"
#include "geo/OgrSupport.h"
#include "records/AreaUnits.h"

#include <QFile>

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <memory>

namespace quenth::test {
namespace {

// An archive not yet given the billing columns has none: an empty Billing.
Billing BillingOfFeature(const OGRFeature& feature) {
    Billing b;
    // Gives the column's index, or -1 when the column is absent, unset or null, so that the field
    // of b keeps its default instead of taking GDAL's 0 or empty text.
    const auto set = [&](const char* name) {
        const int i = feature.GetFieldIndex(name);
        return i >= 0 && feature.IsFieldSetAndNotNull(i) ? i : -1;
    };
    for (const auto& [name, target] :
         {std::pair{"customer", &b.customer}, std::pair{"phone", &b.phone}, std::pair{"field_name", &b.fieldName},
          std::pair{"place", &b.place}, std::pair{"work_type", &b.workType}, std::pair{"note", &b.note}}) {
        if (const int i = set(name); i >= 0) *target = QString::fromUtf8(feature.GetFieldAsString(i));
    }
    // Amounts in fen are read as 64-bit integers and never pass through a double, so no rounding
    // creeps in.
    if (const int i = set("price_per_mu_fen"); i >= 0) b.pricePerMu = feature.GetFieldAsInteger64(i);
    if (const int i = set("paid_fen"); i >= 0) b.paid = feature.GetFieldAsInteger64(i);
    if (const int i = set("due_fen"); i >= 0) b.due = feature.GetFieldAsInteger64(i);
    if (const int i = set("row_version"); i >= 0) b.version = feature.GetFieldAsInteger64(i);
    return b;
}

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Read-only, never through the archive's own objects.  GDAL waits for a
// GeoPackage that a writer is committing to (its SQLite busy timeout).
Dataset OpenReadOnly(const QString& location, const Settings& settings) {
    // The drivers must be registered before Open, which can only use drivers GDAL already knows.
    RegisterGdalDriversOnce();
    if (IsDatabaseLocation(location))
        return Dataset(GDALDataset::Open(ArchiveConnectionString(location, settings).toUtf8().constData(),
                                         GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    // The null-terminated list lets GDAL try the GeoPackage driver alone, so a file of another
    // format fails to open.
    const char* const fileDriver[] = {"GPKG", nullptr};
    return Dataset(GDALDataset::Open(QFile::encodeName(location).constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                     fileDriver, nullptr, nullptr));
}

}  // namespace

std::vector<ArchiveRow> ListArchiveRows(const QString& location, const ArchiveFilter& filter,
                                        const Settings& settings) {
    const Dataset dataset = OpenReadOnly(location, settings);
    std::vector<ArchiveRow> rows;
    // A failed open gives the same empty list as an archive without rows; callers cannot tell the
    // two apart.
    if (!dataset) return rows;
    for (const KindLayer& spec : kKindLayers) {
        if (filter.kind && *filter.kind != spec.kind) continue;
        // The layer belongs to the dataset, which must stay open for the whole loop.
        OGRLayer* layer = dataset->GetLayerByName(spec.name);
        if (!layer) continue;
        // The rows need neither the outline nor the file.
        const char* ignored[] = {"record_file", "OGR_GEOMETRY", nullptr};
        layer->SetIgnoredFields(ignored);
        layer->ResetReading();
        for (auto& feature : *layer) {
            ArchiveRow row;
            row.kind = spec.kind;
            row.key = QString::fromLatin1(feature->GetFieldAsString("record_key"));
            row.time = QString::fromUtf8(feature->GetFieldAsString("measure_time"));
            // Only the leading date counts: "2024-05-01,10:15:30" is cut to "2024-05-01". A row
            // whose date does not parse is dropped once either bound is set, but kept when neither
            // is.
            const QDate date = QDate::fromString(row.time.left(10), Qt::ISODate);
            if (filter.from && (!date.isValid() || date < *filter.from)) continue;
            if (filter.to && (!date.isValid() || date > *filter.to)) continue;
            row.mode = QString::fromUtf8(feature->GetFieldAsString("mode"));
            row.unit = QString::fromUtf8(feature->GetFieldAsString("unit"));
            row.areaSquareMetres = feature->GetFieldAsDouble("area_m2");
            row.areaMu = feature->GetFieldAsDouble("area_mu");
            row.perimeter = feature->GetFieldAsDouble("perimeter_m");
            row.trackLength = feature->GetFieldAsDouble("track_length_m");
            row.unitPrice = feature->GetFieldAsDouble("unit_price");
            row.totalPrice = feature->GetFieldAsDouble("total_price");
            row.pointCount = feature->GetFieldAsInteger("point_count");
            // These two columns may be missing or null; the row's default then stays, which keeps
            // "not computed" apart from a stored 0.
            for (const auto& [field, target] :
                 {std::pair{"geo_area_m2", &row.geodesicArea}, std::pair{"geo_diff_pct", &row.geodesicDifference}}) {
                const int index = feature->GetFieldIndex(field);
                if (index >= 0 && feature->IsFieldSetAndNotNull(index)) *target = feature->GetFieldAsDouble(index);
            }
            row.billing = BillingOfFeature(*feature);
            rows.push_back(row);
        }
    }
    // Times compare as text, which is chronological for year-first, zero-padded values. Rows with
    // equal times come in no guaranteed order.
    std::sort(rows.begin(), rows.end(), [](const ArchiveRow& a, const ArchiveRow& b) { return a.time < b.time; });
    return rows;
}

ArchiveTotals SumArchiveRows(const std::vector<ArchiveRow>& rows) {
    ArchiveTotals t;
    for (const ArchiveRow& r : rows) {
        ++t.records;
        // The record is already counted here, so lines and points add to the count but not to the
        // sums.
        if (r.kind != kAreaRecord) continue;
        t.areaSquareMetres += r.areaSquareMetres;
        t.totalPrice += r.totalPrice;
    }
    // Converted once from the summed square metres, not added up from the rows' own mu, so
    // rounding in those values cannot pile up.
    t.areaMu = SquareMetresToMu(t.areaSquareMetres);
    t.areaHectares = SquareMetresToHectares(t.areaSquareMetres);
    return t;
}

}  // namespace quenth::test
