#pragma once
// The store image (the instrument's record store copied page by page) with
// the header copies the decoders take from it, and the decoders that turn
// it into record, point, track and all-points files.
#include "records/DecodeResult.h"
#include "records/FileSink.h"
#include "records/ImageLayout.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

namespace quenth {

// What the three decoders of one read-out returned.
struct DecodedRecords {
    DecodeResult areas, lines, points;
    bool Ok() const { return areas.Ok() && lines.Ok() && points.Ok(); }
    // The records of all three kinds: areas, then lines, then points.
    std::vector<Record> AllRecords() const;
};

class StoreImage {
public:
    StoreImage() = default;  // the whole buffer is zero
    virtual ~StoreImage() = default;
    StoreImage(const StoreImage&) = delete;
    StoreImage& operator=(const StoreImage&) = delete;

    std::uint8_t* Image() { return image_.get(); }
    const std::uint8_t* Image() const { return image_.get(); }
    // Bounds-checked reads over the whole buffer.
    ImageView View() const { return ImageView(image_.get(), kImageBufferSize); }

    // Each decoder writes its files under workingFolder (tmp/ and nmea/ must
    // exist) and returns the number of records written (0 when the directory
    // lists none) or why it stopped.  A count above the room of the tables
    // is cut to the room.
    // The files go to sink: to disk unless the caller says otherwise.
    DecodeResult DecodeAreaRecords(const QString& workingFolder, FileSink& sink = DiskFiles());
    DecodeResult DecodeLineRecords(const QString& workingFolder, FileSink& sink = DiskFiles());
    DecodeResult DecodePointRecords(const QString& workingFolder, FileSink& sink = DiskFiles());
    // The three in their order (areas, lines, points); onFailure hears each
    // failure as soon as its decoder has returned.
    DecodedRecords DecodeAllRecords(const QString& workingFolder,
                                    const std::function<void(const DecodeResult&)>& onFailure,
                                    FileSink& sink = DiskFiles());

private:
    // An allocation of its own, exactly the buffer's size, made once: an
    // overrun is the first byte past it, where AddressSanitizer looks.
    // calloc: zero pages the system maps as they are first touched, so that
    // the 8 MiB are not all written (and faulted in) before anything is
    // read into them.
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    // Large pages where the system offers them for the asking: a few faults
    // instead of two thousand when the buffer is first written.
    static void AskForLargePages(void* buffer, std::size_t size);
    static std::uint8_t* ZeroedBuffer() {
        void* buffer = std::calloc(kImageBufferSize, 1);
        if (!buffer) throw std::bad_alloc();
        AskForLargePages(buffer, kImageBufferSize);
        return static_cast<std::uint8_t*>(buffer);
    }
    std::unique_ptr<std::uint8_t[], Free> image_{ZeroedBuffer()};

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
