/*
 * Fetches one stored record file by filtering its kind's layer on the key. A malformed key,
 * missing layer, absent row or empty field gives empty bytes.
 */
#include "archive/ArchiveQueries.h"

#include "archive/ArchiveStorage.h"
#include "geo/OgrSupport.h"

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace quenth {

QByteArray ArchivedRecordFile(GDALDataset& dataset, RecordKind kind, const QString& key) {
    if (!IsHexKey(key)) return {};
    OGRLayer* layer = dataset.GetLayerByName(kKindLayers[kind - 1].name);
    if (!layer) return {};
    layer->SetAttributeFilter(KeyFilter(key).constData());
    layer->ResetReading();
    QByteArray bytes;
    if (auto feature = std::unique_ptr<OGRFeature>(layer->GetNextFeature())) {
        int size = 0;
        const GByte* data = feature->GetFieldAsBinary(feature->GetFieldIndex("record_file"), &size);
        // Copied here because GDAL's pointer dies with the feature.
        if (data && size > 0) bytes = QByteArray(reinterpret_cast<const char*>(data), size);
    }
    // A leftover filter would hide other rows from later readers.
    layer->SetAttributeFilter(nullptr);
    return bytes;
}

}  // namespace quenth
