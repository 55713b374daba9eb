#pragma once
// The store image (the instrument's record store copied page by page) with
// the header copies the decoders take from it, and the decoders that turn
// it into record, point, track and all-points files.
#include "records/DecodeResult.h"
#include "records/ImageLayout.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quenth {

// What the three decoders of one read-out returned.
struct DecodedRecords {
    DecodeResult areas, lines, points;
    bool Ok() const { return areas.Ok() && lines.Ok() && points.Ok(); }
};

class StoreImage {
public:
    StoreImage() = default;  // the whole buffer is zero
    virtual ~StoreImage() = default;
    StoreImage(const StoreImage&) = delete;
    StoreImage& operator=(const StoreImage&) = delete;

    std::uint8_t* Image() { return image_; }
    const std::uint8_t* Image() const { return image_; }
    // Bounds-checked reads over the whole buffer.
    ImageView View() const { return ImageView(image_, kImageBufferSize); }

    // Each decoder writes its files under workingFolder (tmp/ and nmea/ must
    // exist) and returns the number of records written (0 when the directory
    // lists none) or why it stopped.  A count above the room of the tables
    // is cut to the room.
    DecodeResult DecodeAreaRecords(const QString& workingFolder);
    DecodeResult DecodeLineRecords(const QString& workingFolder);
    DecodeResult DecodePointRecords(const QString& workingFolder);
    // The three in their order (areas, lines, points); onFailure hears each
    // failure as soon as its decoder has returned.
    DecodedRecords DecodeAllRecords(const QString& workingFolder,
                                    const std::function<void(const DecodeResult&)>& onFailure);

private:
    std::uint8_t image_[kImageBufferSize]{};

public:
    // Set by the read-out as it fetches and again by the decoders.
    const std::uint8_t* areaDirectory = nullptr;
    const std::uint8_t* lineDirectory = nullptr;
    const std::uint8_t* pointDirectory = nullptr;

    std::uint8_t areaCount = 0;
    MeasureHeader areaHeaders[kMaxAreaRecords]{};
    const std::uint8_t* areaEntries = nullptr;  // 6-byte entries of the area directory
    std::uint32_t areaStartLat[kMaxAreaRecords]{};
    std::uint32_t areaStartLon[kMaxAreaRecords]{};

    std::uint8_t lineCount = 0;
    MeasureHeader lineHeaders[kMaxLineRecords]{};
    const std::uint8_t* lineEntries = nullptr;
    std::uint32_t lineStartLat[kMaxLineRecords]{};
    std::uint32_t lineStartLon[kMaxLineRecords]{};

    std::uint16_t pointCount = 0;
    PointRecord pointRecords[kMaxPointRecords]{};
};

}  // namespace quenth
