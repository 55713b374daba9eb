/*
 * Creates a "ledger" layer without geometry, gives it one text or real field for each ledger
 * column, then writes one feature for each row. The fields must come first, since a feature takes
 * its shape from the layer's definition. The first refusal by GDAL ends the call with false, and
 * what was written before it stays in the dataset.
 */
#include "archive/LedgerTableExport.h"

#include "archive/LedgerColumns.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace quenth {

bool WriteLedgerTable(GDALDataset& out, const std::vector<ArchiveRow>& rows, bool csv) {
    char** options = nullptr;
    if (csv) options = CSLSetNameValue(options, "WRITE_BOM", "YES");
    OGRLayer* layer = out.CreateLayer("ledger", nullptr, wkbNone, options);
    CSLDestroy(options);
    if (!layer) return false;
    const std::span<const LedgerColumn> columns = LedgerColumns();
    for (const LedgerColumn& column : columns) {
        OGRFieldDefn field(column.title, column.text ? OFTString : OFTReal);
        if (layer->CreateField(&field) != OGRERR_NONE) return false;
    }
    for (const ArchiveRow& row : rows) {
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        // Field i holds column i only because the loop above created the fields in column order.
        for (int i = 0; i < int(columns.size()); ++i) {
            const LedgerColumn& column = columns[size_t(i)];
            // An empty cell stays unset, as the table leaves it blank.
            if (column.text) {
                if (const std::optional<QString> text = column.text(row))
                    feature->SetField(i, text->toUtf8().constData());
            } else if (const std::optional<double> value = LedgerCellNumber(column, row)) {
                feature->SetField(i, *value);
            }
        }
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return false;
    }
    return true;
}

}  // namespace quenth
