#pragma once
// A record store described by a short fuzz input, so that any page, many
// records and long point streams are reached without megabyte inputs.
//
// Input, little-endian, zeros past its end:
//   u8  flags        bit 0/1/2: area/line/point directory marker wrong
//   u8  area count, u8 line count: v % 4, or the next byte when v is 0xA7
//   u16 point count: v % 4, or low byte * 8 when the high byte is 0xA7 (may pass the room)
//   per area and line entry (up to the room): u16 header page, u16 stream
//       page, u16 delta words (pages: 596 + v % 2100 below 0xF000, else v
//       as it stands; deltas: v % 32, or low byte * 64 when the high byte is 0xA7,
//       all entries sharing a budget)
//   per point entry (up to 1019): u16 slot (v % kImageBlocks below 0xF000, else v)
//   then chunks until the end: u8 kind (even: page, odd: slot), u16 which,
//       u16 length, that many bytes, written at the page's or slot's start
// The directories are written first, so chunks can overwrite them too.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quenth::fuzz {

class StoreLayout {
public:
    StoreLayout(const std::uint8_t* data, std::size_t size);

    // Bytes written at image offsets / at store addresses.
    struct Write {
        std::uint64_t imageOffset;
        std::uint64_t storeAddress;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Write>& Writes() const { return writes_; }

    // Zeroes what the last call wrote, then writes this layout into image
    // (imageSize bytes) or store; parts that fall outside are dropped.
    void WriteImage(std::uint8_t* image, std::size_t imageSize,
                    std::vector<std::pair<std::size_t, std::size_t>>& dirty) const;
    void WriteStore(QByteArray& store, std::vector<std::pair<std::size_t, std::size_t>>& dirty) const;

    // What a correct read-out must conclude about this store: every marker
    // right, every count within its room, every page, stream and slot inside
    // the image.
    bool Consistent() const { return consistent_; }
    // False when a chunk overwrote a directory, or a slot lands on the
    // directories' place in the image: the header alone no longer tells
    // whether the read-out must succeed.
    bool Known() const { return known_; }

private:
    std::vector<Write> writes_;
    bool consistent_ = true;
    bool known_ = true;
};

}  // namespace quenth::fuzz
