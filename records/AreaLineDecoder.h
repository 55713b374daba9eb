#pragma once
// Area and line records of the store image into their record, point and
// track files.
#include "records/DecodeResult.h"

namespace quenth {

class FileSink;
class StoreImage;

// Writes A<r>.tmp / A<r>.poi (or L...) under folder/tmp and one track file
// per record under folder/nmea, and keeps the header copies in image.
DecodeResult DecodeMeasureRecords(StoreImage& image, const QString& folder, RecordKind kind, FileSink& sink);

}  // namespace quenth
