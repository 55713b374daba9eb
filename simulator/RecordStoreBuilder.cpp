/*
 * Lays out area, line and point records as the bytes of a data image or a raw store. The Add
 * methods only collect records; a build then runs Place to give them slots and pages, and writes
 * directories and records through a bounds-checked writer. Place depends only on the collected
 * lists, so repeated runs give the same positions, and the raw store relies on that to find the
 * point slots again.
 */
#include "simulator/RecordStoreBuilder.h"

#include <algorithm>
#include <cstring>

namespace quenth::sim {
namespace {

// Point records go into the slots right after the three directory pages,
// where neither the image nor the raw store has anything else.
constexpr std::uint16_t kFirstSlot = 0x3000 / kSlotSize;

// Sign and magnitude, high byte first: bit 7 of the first byte is the sign and the other 15 bits
// the size, so -5 becomes 80 05 and 300 becomes 01 2C. Larger magnitudes are cut to 0x7FFF so that
// they can't run into the sign bit.
std::array<std::uint8_t, 2> Difference(int d) {
    const int magnitude = std::min(d < 0 ? -d : d, 0x7FFF);
    return {std::uint8_t((d < 0 ? 0x80 : 0) | magnitude >> 8), std::uint8_t(magnitude)};
}

class Writer {
public:
    Writer(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Writes that fall outside the buffer are dropped (fault tests may name
    // pages outside the image on purpose).
    void Bytes(std::uint64_t offset, const std::uint8_t* src, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (offset + i < size_) data_[offset + i] = src[i];
    }
    void U8(std::uint64_t offset, std::uint8_t v) { Bytes(offset, &v, 1); }
    void U16(std::uint64_t offset, std::uint16_t v) {
        const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        Bytes(offset, b, 2);
    }

private:
    std::uint8_t* data_;
    std::size_t size_;
};

// Rounds up to whole pages, with one page even for no deltas: 1024 words fill one page, 1025 take
// two.
std::uint16_t StreamPages(const MeasureSpec& m) {
    const std::size_t bytes = m.deltas.size() * kDeltaWordSize;
    return std::uint16_t(std::max<std::size_t>(1, (bytes + kPageSize - 1) / kPageSize));
}

}  // namespace

DeltaWord Delta(int dLat, int dLon) {
    const auto a = Difference(dLat);
    const auto b = Difference(dLon);
    return {a[0], a[1], b[0], b[1]};
}

void SetSlopeHundredths(MeasureHeader& header, std::uint32_t hundredths) {
    header.slopeByte |= 0x80;
    header.longSide = hundredths;
}

// Areas keep the order they are added in, both in the directory and when pages are handed out.
RecordStoreBuilder& RecordStoreBuilder::AddArea(const MeasureSpec& area) {
    areas_.push_back(area);
    return *this;
}
RecordStoreBuilder& RecordStoreBuilder::AddLine(const MeasureSpec& line) {
    lines_.push_back(line);
    return *this;
}
RecordStoreBuilder& RecordStoreBuilder::AddPoint(const PointSpec& point) {
    points_.push_back(point);
    return *this;
}

// Appends to out, which must start empty so that its entries line up with the record lists.
bool RecordStoreBuilder::Place(Placement& out) const {
    std::uint16_t slot = kFirstSlot;
    // A slot set in the spec does not advance the running number.
    for (const PointSpec& p : points_) out.pointSlot.push_back(p.slot ? *p.slot : slot++);
    const std::size_t slotsEnd = std::size_t(slot) * kSlotSize;
    // Areas and lines start on the first whole page past the allocated slots. With no points that
    // is 596 + 3 = 599; one allocated point ends at 49 * 256 = 12544 bytes, which makes it page
    // 600.
    unsigned page = kFirstImagePage + unsigned((slotsEnd + kPageSize - 1) / kPageSize);
    auto place = [&](const std::vector<MeasureSpec>& specs, std::vector<std::uint16_t>& headers,
                     std::vector<std::uint16_t>& streams) {
        for (const MeasureSpec& m : specs) {
            headers.push_back(m.headerPage ? *m.headerPage : std::uint16_t(page++));
            if (m.streamPage) {
                streams.push_back(*m.streamPage);
            } else {
                streams.push_back(std::uint16_t(page));
                page += StreamPages(m);
            }
        }
    };
    place(areas_, out.areaHeader, out.areaStream);
    place(lines_, out.lineHeader, out.lineStream);
    // page is now one past the last page handed out, so 2042 still fits.
    return page <= kLastImagePage + 1;
}

// The image is cleared before placement, so a false return leaves it all zeros.
bool RecordStoreBuilder::BuildImage(std::uint8_t* image, std::size_t size) const {
    std::memset(image, 0, size);
    Placement at;
    if (!Place(at)) return false;
    Writer w(image, size);

    auto measures = [&](const MeasureDirectoryLayout& dir, const std::vector<MeasureSpec>& specs,
                        const std::vector<std::uint16_t>& headers, const std::vector<std::uint16_t>& streams,
                        std::optional<std::uint8_t> count, bool valid) {
        w.U8(dir.offset + 1, count ? *count : std::uint8_t(specs.size()));
        w.U8(dir.offset + dir.markerAt, valid ? kValidMarker : 0);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const MeasureSpec& m = specs[i];
            // Records past the directory's room get no entry, though their header and deltas are
            // still written.
            if (int(i) < dir.room) {
                w.U16(dir.offset + dir.headerPages + 2 * i, headers[i]);
                w.U16(dir.offset + dir.streamPages + 2 * i, streams[i]);
                w.U16(dir.offset + dir.entries + kDirectoryEntrySize * i + 2,
                      m.deltaCount ? *m.deltaCount : std::uint16_t(m.deltas.size()));
            }
            std::uint8_t header[kMeasureHeaderSize] = {};
            m.header.Write(header);
            w.Bytes(PageOffset(headers[i]), header, sizeof header);
            std::uint64_t offset = PageOffset(streams[i]);
            for (const DeltaWord& d : m.deltas) {
                w.Bytes(offset, d.data(), d.size());
                offset += kDeltaWordSize;
            }
        }
    };
    measures(kAreaDirectory, areas_, at.areaHeader, at.areaStream, areaCount, areaValid);
    measures(kLineDirectory, lines_, at.lineHeader, at.lineStream, lineCount, lineValid);

    w.U8(kPointDirectoryOffset, pointValid ? kValidMarker : 0);
    w.U16(kPointDirectoryOffset + kPointCountAt, pointCount ? *pointCount : std::uint16_t(points_.size()));
    for (std::size_t i = 0; i < points_.size(); ++i) {
        // The entry must fit whole inside the point directory; the record is written either way.
        if (kPointSlotsAt + 2 * i + 2 <= kPointDirectorySize)
            w.U16(kPointDirectoryOffset + kPointSlotsAt + 2 * i, at.pointSlot[i]);
        std::uint8_t record[kPointRecordSize] = {};
        points_[i].record.Write(record);
        w.Bytes(SlotOffset(at.pointSlot[i]), record, sizeof record);
    }
    return true;
}

std::vector<std::uint8_t> RecordStoreBuilder::Image() const {
    std::vector<std::uint8_t> image(kImageSize);
    if (!BuildImage(image.data(), image.size())) image.clear();
    return image;
}

std::vector<std::uint8_t> RecordStoreBuilder::Store() const {
    std::vector<std::uint8_t> image = Image();
    if (image.empty()) return {};
    std::vector<std::uint8_t> store(kStoreSize);
    std::memcpy(store.data() + std::size_t(kFirstImagePage) * kPageSize, image.data(), image.size());
    // A point record is fetched from block s of the store into image offset
    // s * 256, so the store holds it at address s * 256 as well.
    Placement at;
    // Image() has already succeeded with these lists, so this run can't fail.
    Place(at);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const std::size_t address = SlotOffset(at.pointSlot[i]);
        // A slot override past the end of the store is skipped, because memcpy has no bounds check
        // of its own.
        if (address + kPointRecordSize > store.size()) continue;
        std::uint8_t record[kPointRecordSize] = {};
        points_[i].record.Write(record);
        std::memcpy(store.data() + address, record, sizeof record);
    }
    return store;
}

}  // namespace quenth::sim
