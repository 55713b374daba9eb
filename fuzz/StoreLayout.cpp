/*
 * Decodes a fuzz input into a list of writes, each with an image offset and a store address, so
 * one input yields an image and a store of the same layout. The constructor decodes in one pass,
 * directories first, then chunks, and works out along the way whether a read-out should succeed;
 * the two flags for this start true and only ever fall to false. WriteImage and WriteStore replay
 * the list in order, so a later write wins where two overlap.
 */
#include "StoreLayout.h"

#include "records/ImageLayout.h"

#include <algorithm>
#include <cstring>

namespace quenth::fuzz {
namespace {

constexpr std::uint64_t kAreaDirectoryAddress = 0x2540u * 256u;
constexpr std::uint64_t kPointDirectoryAddress = 0x2550u * 256u;
constexpr std::uint64_t kLineDirectoryAddress = 0x2560u * 256u;
constexpr int kPointRoom = 1019;                // slots the point directory holds
constexpr std::uint32_t kDeltaBudget = 16'384;  // delta words of one input, in all
// The byte that asks for a large count or a long stream: none of the values
// a fuzzer likes to try (0, 0xFF, 0x7F, 0x80, ...), so large work stays rare.
constexpr unsigned kLarge = 0xA7;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; bytes 34 12 give 0x1234.
        const std::uint8_t lo = U8();
        return static_cast<std::uint16_t>(lo | U8() << 8);
    }
    std::size_t Left() const { return size_ - std::min(at_, size_); }
    const std::uint8_t* Here() const { return data_ + std::min(at_, size_); }
    void Skip(std::size_t n) { at_ += n; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Pages of the image, of the buffer's tail beyond it and a few past the
// buffer; above 0xF000 the value stands as it is.
constexpr unsigned kPagesReached = 2100;
std::uint16_t Page(std::uint16_t v) {
    return v < 0xF000 ? static_cast<std::uint16_t>(kFirstImagePage + v % kPagesReached) : v;
}
std::uint16_t Slot(std::uint16_t v) { return v < 0xF000 ? static_cast<std::uint16_t>(v % kImageBlocks) : v; }

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Tells whether a run of 256-byte blocks from the start of page lies inside the image. The offset
// is checked before the subtraction, which would otherwise wrap round and let a far page pass.
bool PageFits(std::uint16_t page, std::uint64_t blocks) {
    if (page < kFirstImagePage) return false;
    const std::uint64_t offset = PageOffset(page);
    return offset <= kImageSize && blocks * 256 <= kImageSize - offset;
}

}  // namespace

StoreLayout::StoreLayout(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    // Large counts and long streams cost time, not new paths: they are
    // asked for by the top values of a field, everything else stays small.
    const std::uint8_t flags = in.U8();
    // 6 gives a count of 2, while 0xA7 followed by 200 gives 200. The second byte is taken only in
    // the large case, so this choice shifts everything read after it.
    const auto count8 = [&in] {
        const std::uint8_t v = in.U8();
        return v == kLarge ? in.U8() : static_cast<std::uint8_t>(v % 4);
    };
    const std::uint8_t areaCount = count8();
    const std::uint8_t lineCount = count8();
    const std::uint16_t pointField = in.U16();
    // 0xA703 gives 24 points and 0xA7FF gives 2040, more than the room.
    const auto pointCount =
        static_cast<std::uint16_t>(pointField >> 8 == kLarge ? (pointField & 0xFF) * 8 : pointField % 4);
    std::uint32_t budget = kDeltaBudget;

    // Builds one directory and queues it as a write. The full count is stored even when it exceeds
    // the room, but entries are read only up to the room. The area call comes first and can leave
    // the line entries little of the budget.
    auto measure = [&](const MeasureDirectoryLayout& layout, std::size_t size, std::uint64_t address,
                       std::uint8_t count, bool wrongMarker) {
        std::vector<std::uint8_t> dir(size, 0);
        dir[1] = count;
        dir[layout.markerAt] = wrongMarker ? 0xA5 : kValidMarker;
        if (wrongMarker || count > layout.room) consistent_ = false;
        for (int i = 0; i < std::min<int>(count, layout.room); ++i) {
            const std::uint16_t header = Page(in.U16());
            const std::uint16_t stream = Page(in.U16());
            const std::uint16_t field = in.U16();
            std::uint32_t deltas = field >> 8 == kLarge ? (field & 0xFFu) * 64u : field % 32u;
            // A field of 0xA7FF asks for 255 * 64 = 16320 words and leaves 64 of the full budget;
            // once that is spent, later entries get 0.
            deltas = std::min(deltas, budget);
            budget -= deltas;
            Put16(dir, layout.headerPages + 2u * static_cast<std::size_t>(i), header);
            Put16(dir, layout.streamPages + 2u * static_cast<std::size_t>(i), stream);
            Put16(dir, layout.entries + kDirectoryEntrySize * static_cast<std::size_t>(i) + 2,
                  static_cast<std::uint16_t>(deltas));
            // A 256-byte block holds 64 delta words: 64 need one block and 65 need two. Zero words
            // still count as one block, since -1 / 64 truncates to 0.
            const std::uint64_t blocks = static_cast<std::uint16_t>((static_cast<std::int32_t>(deltas) - 1) / 64 + 1);
            if (!PageFits(header, 2) || !PageFits(stream, blocks)) consistent_ = false;
        }
        writes_.push_back({layout.offset, address, std::move(dir)});
    };
    measure(kAreaDirectory, kAreaDirectorySize, kAreaDirectoryAddress, areaCount, flags & 1);
    measure(kLineDirectory, kLineDirectorySize, kLineDirectoryAddress, lineCount, flags & 2);

    std::vector<std::uint8_t> points(kPointDirectorySize, 0);
    points[0] = (flags & 4) ? 0xA5 : kValidMarker;
    if (flags & 4) consistent_ = false;
    Put16(points, kPointCountAt, pointCount);
    if (pointCount > kPointRoom) consistent_ = false;
    for (int i = 0; i < std::min<int>(pointCount, kPointRoom); ++i) {
        const std::uint16_t slot = Slot(in.U16());
        Put16(points, kPointSlotsAt + 2u * static_cast<std::size_t>(i), slot);
        if (SlotOffset(slot) + 256 > kImageSize) consistent_ = false;
        // A slot below 33 lands on the directories' place in the image, and
        // the slots after it are read from what it brought.
        if (SlotOffset(slot) < kLineDirectoryOffset + kLineDirectorySize) known_ = false;
    }
    writes_.push_back({kPointDirectoryOffset, kPointDirectoryAddress, std::move(points)});

    while (in.Left() > 0) {
        const bool slot = in.U8() & 1;
        const std::uint16_t which = in.U16();
        const std::size_t length = std::min<std::size_t>(in.U16(), in.Left());
        std::vector<std::uint8_t> bytes(in.Here(), in.Here() + length);
        in.Skip(length);
        // In the store a slot is 256 bytes and a page 4096: which = 5 is address 1280 as a slot
        // and 601 * 4096 as a page.
        const std::uint64_t address = slot ? std::uint64_t{Slot(which)} * 256 : std::uint64_t{Page(which)} * 4096;
        const std::uint64_t image = slot ? SlotOffset(Slot(which)) : PageOffset(Page(which));
        // The directories sit in the store's first three image pages.
        if (address < kLineDirectoryAddress + kLineDirectorySize && address + length > kAreaDirectoryAddress)
            known_ = false;
        writes_.push_back({image, address, std::move(bytes)});
    }
}

namespace {

// Clears just the ranges written last time, not the whole buffer. The list must therefore belong
// to this very buffer, and the buffer must be zero before its first use.
void Zero(std::uint8_t* target, std::vector<std::pair<std::size_t, std::size_t>>& dirty) {
    for (const auto& [at, length] : dirty) std::memset(target + at, 0, length);
    dirty.clear();
}

void WriteInto(std::uint8_t* target, std::size_t size, std::uint64_t at, const std::vector<std::uint8_t>& bytes,
               std::vector<std::pair<std::size_t, std::size_t>>& dirty) {
    // Turning away a start at or past the end keeps size - at from wrapping. The clipped length
    // goes into dirty, so Zero stays inside the buffer.
    if (at >= size || bytes.empty()) return;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), size - at));
    std::memcpy(target + at, bytes.data(), length);
    dirty.emplace_back(static_cast<std::size_t>(at), length);
}

}  // namespace

void StoreLayout::WriteImage(std::uint8_t* image, std::size_t imageSize,
                             std::vector<std::pair<std::size_t, std::size_t>>& dirty) const {
    Zero(image, dirty);
    for (const Write& w : writes_) WriteInto(image, imageSize, w.imageOffset, w.bytes, dirty);
}

void StoreLayout::WriteStore(QByteArray& store, std::vector<std::pair<std::size_t, std::size_t>>& dirty) const {
    auto* bytes = reinterpret_cast<std::uint8_t*>(store.data());
    Zero(bytes, dirty);
    for (const Write& w : writes_)
        WriteInto(bytes, static_cast<std::size_t>(store.size()), w.storeAddress, w.bytes, dirty);
}

}  // namespace quenth::fuzz
