#pragma once
// The data image (the instrument's record store copied page by page) with
// the header copies the decoders take from it, and the decoders that turn
// it into record, point, track and all-points files.
#include "records/ImageLayout.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace quenth {

class CFomatData {
public:
    CFomatData() = default;  // the whole buffer is zero
    virtual ~CFomatData() = default;
    CFomatData(const CFomatData&) = delete;
    CFomatData& operator=(const CFomatData&) = delete;

    std::uint8_t* Image() { return image_; }
    const std::uint8_t* Image() const { return image_; }
    // Bounds-checked reads over the whole buffer.
    ImageView View() const { return ImageView(image_, kImageBufferSize); }

    // Each decoder writes its files under workingFolder (tmp/ and nmea/ must
    // exist) and returns the number of records written, 0 when the directory
    // lists none, -1 for an invalid directory, -3 when a record file and -4
    // when a point, track or all-points file cannot be created.  A count
    // above the room of the tables is cut to the room.
    int DecodeAreaRecords(const QString& workingFolder);
    int DecodeLineRecords(const QString& workingFolder);
    int DecodePointRecords(const QString& workingFolder);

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

private:
    int DecodeMeasureRecords(const QString& workingFolder, bool area);
};

}  // namespace quenth
