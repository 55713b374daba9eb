#pragma once
// Point records of the store image into their record and point files, then
// the two all-points files.
#include "records/DecodeResult.h"

namespace quenth {

class FileSink;
class StoreImage;

DecodeResult DecodePointRecords(StoreImage& image, const QString& folder, FileSink& sink);

}  // namespace quenth
