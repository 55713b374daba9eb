#include "records/StoreImage.h"

#include "records/AreaLineDecoder.h"
#include "records/PointDecoder.h"

namespace quenth {

DecodeResult StoreImage::DecodeAreaRecords(const QString& workingFolder) {
    return DecodeMeasureRecords(*this, workingFolder, kAreaRecord);
}

DecodeResult StoreImage::DecodeLineRecords(const QString& workingFolder) {
    return DecodeMeasureRecords(*this, workingFolder, kLineRecord);
}

DecodeResult StoreImage::DecodePointRecords(const QString& workingFolder) {
    return quenth::DecodePointRecords(*this, workingFolder);
}

DecodedRecords StoreImage::DecodeAllRecords(const QString& workingFolder,
                                            const std::function<void(const DecodeResult&)>& onFailure) {
    DecodedRecords d;
    for (auto [result, decode] :
         {std::pair{&d.areas, &StoreImage::DecodeAreaRecords}, std::pair{&d.lines, &StoreImage::DecodeLineRecords},
          std::pair{&d.points, &StoreImage::DecodePointRecords}}) {
        *result = (this->*decode)(workingFolder);
        if (!result->Ok() && onFailure) onFailure(*result);
    }
    return d;
}

}  // namespace quenth
