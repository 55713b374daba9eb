#pragma once
// Byte layout of the instrument's record store as it sits in the data image:
// the three directories, the record headers, point records and point streams.
// Every read goes through ImageView, which is bounds-checked: a byte outside
// the image reads as zero, so a corrupt page, slot or count can never make us
// touch memory outside the buffer.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quenth {

inline constexpr std::size_t kImageBufferSize = 8'388'608;  // 8 MiB buffer
inline constexpr std::size_t kImageSize = 5'922'816;        // pages 596..2041

inline constexpr std::size_t kPageSize = 4096;
inline constexpr std::size_t kSlotSize = 256;
// The image in 256-byte blocks (slots): what a read-out can fetch, and so
// also the count of a full read-out's progress.
inline constexpr std::int32_t kImageBlocks = 23136;
static_assert(static_cast<std::size_t>(kImageBlocks) * kSlotSize == kImageSize);
inline constexpr unsigned kFirstImagePage = 596;
inline constexpr unsigned kLastImagePage = 2041;

// Where the directories land in the data image.
inline constexpr std::size_t kAreaDirectoryOffset = 0x0000;
inline constexpr std::size_t kPointDirectoryOffset = 0x1000;
inline constexpr std::size_t kLineDirectoryOffset = 0x2000;
inline constexpr std::size_t kAreaDirectorySize = 1024;
inline constexpr std::size_t kPointDirectorySize = 2048;
inline constexpr std::size_t kLineDirectorySize = 256;

inline constexpr std::uint8_t kValidMarker = 0x5A;

// Room of the tables in StoreImage.
inline constexpr int kMaxAreaRecords = 100;
inline constexpr int kMaxLineRecords = 20;
inline constexpr int kMaxPointRecords = 992;

inline constexpr std::size_t kMeasureHeaderSize = 76;
inline constexpr std::size_t kPointRecordSize = 88;
inline constexpr std::size_t kDeltaWordSize = 4;

// Image offset of page p; 64-bit so that pages below 596 give a huge offset
// that ImageView treats as outside instead of wrapping into the image.
constexpr std::uint64_t PageOffset(std::uint16_t page) { return (std::uint64_t(page) - kFirstImagePage) * kPageSize; }
constexpr std::uint64_t SlotOffset(std::uint16_t slot) { return std::uint64_t(slot) * kSlotSize; }

// Little-endian, bounds-checked reads of the data image.
class ImageView {
public:
    ImageView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool Contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    std::uint8_t U8(std::uint64_t offset) const { return offset < size_ ? data_[offset] : 0; }
    std::uint16_t U16(std::uint64_t offset) const {
        if (offset >= size_) return 0;  // also keeps offset + 1 from wrapping
        return std::uint16_t(data_[offset] | U8(offset + 1) << 8);
    }
    std::uint32_t U32(std::uint64_t offset) const {
        if (Contains(offset, 4)) {
            const std::uint8_t* p = data_ + offset;
            return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[3]) << 24;
        }
        if (offset >= size_) return 0;
        return std::uint32_t(U16(offset)) | std::uint32_t(U16(offset + 2)) << 16;
    }
    std::int32_t I32(std::uint64_t offset) const { return std::int32_t(U32(offset)); }
    // Copies length bytes from offset; bytes outside the image come out as zero.
    void Copy(std::uint64_t offset, std::uint8_t* out, std::size_t length) const;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Time stamp of a record: year minus 2000, month, day, hour, minute, second.
struct RecordTime {
    std::uint8_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    int SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// The first 76 bytes of an area or line record's header page.
struct MeasureHeader {
    RecordTime time;
    std::uint8_t mode = 0;
    std::uint32_t trackLength = 0;  // tenths of a metre
    std::uint32_t perimeter = 0;    // tenths of a metre
    std::uint32_t area = 0;         // square metres
    std::uint16_t unitPrice = 0;    // yuan per unit
    std::int32_t totalPrice = 0;    // yuan
    std::uint32_t unitCode = 0;
    std::uint8_t slopeByte = 0;  // bit 7: slope in hundredths at 0x40
    std::uint32_t startLat = 0;  // millionths of a degree
    std::uint32_t startLon = 0;
    std::uint32_t longSide = 0;          // tenths; hundredths of a degree of slope when bit 7
    std::uint32_t shortSide = 0;         // tenths of a metre
    std::uint32_t straightDistance = 0;  // tenths of a metre

    static MeasureHeader Read(const ImageView& image, std::uint64_t offset);
    // Writes the 76 bytes (fields this system does not use stay as they are).
    void Write(std::uint8_t* out76) const;
};

// The first 88 bytes of a point record's slot.
struct PointRecord {
    RecordTime time;
    std::uint16_t altitude = 0;     // magnitude, tenths of a metre
    std::uint8_t altitudeSign = 0;  // non-zero: negative
    std::uint32_t lat = 0;          // millionths of a degree
    std::uint32_t lon = 0;
    std::uint32_t system = 0;  // coordinate system code
    std::int32_t y54 = 0, x54 = 0;
    std::int32_t y80 = 0, x80 = 0;
    std::int32_t y2000 = 0, x2000 = 0;

    static PointRecord Read(const ImageView& image, std::uint64_t offset);
    void Write(std::uint8_t* out88) const;
};

enum CoordinateSystem : std::uint32_t {
    kWgs84 = 1,
    kBeijing54 = 2,
    kXian80 = 4,
    kCgcs2000 = 8,
    kWgs84Alt = 0x40,
};
// The measuring mode of an area record (2 to 6) or a line record (7, 8).
enum MeasureMode : std::uint8_t {
    kAreaAutoTrack = 2,
    kAreaOnboardEqualWidth = 3,
    kAreaOnboardEnclosed = 4,
    kAreaLengthWidth = 5,
    kAreaManualPoints = 6,
    kLineAutoTrack = 7,
    kLineManualPoints = 8,
};

// The unit an area record's price is per.
enum AreaUnitCode : std::uint32_t {
    kUnitMu = 1,
    kUnitHectares = 2,
    kUnitSquareMetres = 4,
    kUnitBigMu = 8,
};

// Codes 2, 4 and 8 carry plane coordinates; everything else is handled as WGS84.
constexpr bool IsPlaneSystem(std::uint32_t code) { return code == kBeijing54 || code == kXian80 || code == kCgcs2000; }

// ----- Directories -----

// Area (kind 1) and line (kind 2) directories share one shape at different offsets.
struct MeasureDirectoryLayout {
    std::size_t offset;       // of the directory in the image
    std::size_t markerAt;     // validity marker
    std::size_t headerPages;  // table of header page numbers
    std::size_t streamPages;  // table of first stream pages
    std::size_t entries;      // 6-byte entries, delta count in bytes 2-3
    int room;
};
inline constexpr MeasureDirectoryLayout kAreaDirectory{kAreaDirectoryOffset, 0x195, 0x004, 0x0CC, 0x196,
                                                       kMaxAreaRecords};
inline constexpr MeasureDirectoryLayout kLineDirectory{kLineDirectoryOffset, 0x55, 0x04, 0x2C, 0x56, kMaxLineRecords};
inline constexpr std::size_t kDirectoryEntrySize = 6;
inline constexpr std::size_t kPointCountAt = 0x004;
inline constexpr std::size_t kPointSlotsAt = 0x00A;

// Read accessors of a measure directory (areas or lines).
struct MeasureDirectory {
    ImageView image;
    MeasureDirectoryLayout layout;

    bool Valid() const { return image.U8(layout.offset + layout.markerAt) == kValidMarker; }
    int Count() const { return image.U8(layout.offset + 1); }
    std::uint16_t HeaderPage(int i) const { return image.U16(layout.offset + layout.headerPages + 2 * std::size_t(i)); }
    std::uint16_t StreamPage(int i) const { return image.U16(layout.offset + layout.streamPages + 2 * std::size_t(i)); }
    std::uint16_t DeltaCount(int i) const {
        return image.U16(layout.offset + layout.entries + kDirectoryEntrySize * std::size_t(i) + 2);
    }
};

struct PointDirectory {
    ImageView image;

    bool Valid() const { return image.U8(kPointDirectoryOffset) == kValidMarker; }
    int Count() const { return image.U16(kPointDirectoryOffset + kPointCountAt); }
    std::uint16_t Slot(int i) const { return image.U16(kPointDirectoryOffset + kPointSlotsAt + 2 * std::size_t(i)); }
};

// ----- Point stream -----

// One 16-bit difference: sign-magnitude, high byte first.
constexpr std::int32_t DecodeDifference(std::uint8_t high, std::uint8_t low) {
    const std::int32_t magnitude = (high & 0x7F) << 8 | low;
    return (high & 0x80) ? -magnitude : magnitude;
}

// Walks the n delta words of a stream starting at an image offset; words
// past the image end read as zero and so repeat the previous point.
class PointStream {
public:
    PointStream(const ImageView& image, std::uint64_t offset, std::uint32_t startLat, std::uint32_t startLon)
        : image_(image), offset_(offset), lat_(startLat), lon_(startLon) {}

    // Applies the next delta word; positions wrap as unsigned 32-bit values.
    void Next() {
        std::uint8_t w[4];
        if (image_.Contains(offset_, 4)) {
            const std::uint8_t* p = image_.Data() + offset_;
            w[0] = p[0], w[1] = p[1], w[2] = p[2], w[3] = p[3];
        } else {
            image_.Copy(offset_, w, 4);
        }
        offset_ += kDeltaWordSize;
        lat_ += std::uint32_t(DecodeDifference(w[0], w[1]));
        lon_ += std::uint32_t(DecodeDifference(w[2], w[3]));
    }
    std::uint32_t Lat() const { return lat_; }
    std::uint32_t Lon() const { return lon_; }

private:
    ImageView image_;
    std::uint64_t offset_;
    std::uint32_t lat_;
    std::uint32_t lon_;
};

}  // namespace quenth
