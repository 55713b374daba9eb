/*
 * Headers and point records are turned from their fixed little-endian bytes into structs and back.
 * Reads go through ImageView, so the part of a record outside the image comes out as zero. Writes
 * go to a bare pointer, so the caller must supply the full 76 or 88 bytes. Each Read and Write
 * pair repeats the same offsets and must be changed together.
 */
#include "records/ImageLayout.h"

#include <cstring>

namespace quenth {
namespace {

void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
// The lowest byte goes first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

RecordTime ReadTime(const ImageView& image, std::uint64_t offset) {
    return {image.U8(offset),     image.U8(offset + 1), image.U8(offset + 2),
            image.U8(offset + 3), image.U8(offset + 4), image.U8(offset + 5)};
}
void WriteTime(std::uint8_t* p, const RecordTime& t) {
    p[0] = t.year, p[1] = t.month, p[2] = t.day, p[3] = t.hour, p[4] = t.minute, p[5] = t.second;
}

}  // namespace

void ImageView::Copy(std::uint64_t offset, std::uint8_t* out, std::size_t length) const {
    // Clearing first gives the zeros for the part outside the image: 4 bytes copied from the last
    // image byte are that byte and three zeros.
    std::memset(out, 0, length);
    // Without this return the subtraction below would wrap to a huge length.
    if (offset >= size_) return;
    const std::size_t available = std::size_t(size_ - offset);
    std::memcpy(out, data_ + offset, length < available ? length : available);
}

MeasureHeader MeasureHeader::Read(const ImageView& image, std::uint64_t o) {
    MeasureHeader h;
    h.time = ReadTime(image, o);
    h.mode = image.U8(o + 0x06);
    h.trackLength = image.U32(o + 0x08);
    h.perimeter = image.U32(o + 0x0C);
    h.area = image.U32(o + 0x10);
    h.unitPrice = image.U16(o + 0x18);
    h.totalPrice = image.I32(o + 0x1C);
    h.unitCode = image.U32(o + 0x20);
    h.slopeByte = image.U8(o + 0x24);
    h.startLat = image.U32(o + 0x2C);
    h.startLon = image.U32(o + 0x30);
    h.longSide = image.U32(o + 0x40);
    h.shortSide = image.U32(o + 0x44);
    h.straightDistance = image.U32(o + 0x48);
    return h;
}

// Gaps such as 0x07 and 0x14 to 0x17 are not touched, so they hold whatever the caller had there.
// The last field ends at 0x4C, which is 76.
void MeasureHeader::Write(std::uint8_t* p) const {
    WriteTime(p, time);
    p[0x06] = mode;
    PutU32(p + 0x08, trackLength);
    PutU32(p + 0x0C, perimeter);
    PutU32(p + 0x10, area);
    PutU16(p + 0x18, unitPrice);
    PutU32(p + 0x1C, std::uint32_t(totalPrice));
    PutU32(p + 0x20, unitCode);
    p[0x24] = slopeByte;
    PutU32(p + 0x2C, startLat);
    PutU32(p + 0x30, startLon);
    PutU32(p + 0x40, longSide);
    PutU32(p + 0x44, shortSide);
    PutU32(p + 0x48, straightDistance);
}

PointRecord PointRecord::Read(const ImageView& image, std::uint64_t o) {
    PointRecord r;
    r.time = ReadTime(image, o);
    r.altitude = image.U16(o + 0x08);
    r.altitudeSign = image.U8(o + 0x0A);
    r.lat = image.U32(o + 0x0C);
    r.lon = image.U32(o + 0x10);
    r.system = image.U32(o + 0x2C);
    r.y54 = image.I32(o + 0x30);
    r.x54 = image.I32(o + 0x34);
    r.y80 = image.I32(o + 0x38);
    r.x80 = image.I32(o + 0x3C);
    r.y2000 = image.I32(o + 0x40);
    r.x2000 = image.I32(o + 0x44);
    return r;
}

// The fields end at 0x48, so the last 16 of the 88 bytes are neither read nor written. In each
// plane pair Y comes before X.
void PointRecord::Write(std::uint8_t* p) const {
    WriteTime(p, time);
    PutU16(p + 0x08, altitude);
    p[0x0A] = altitudeSign;
    PutU32(p + 0x0C, lat);
    PutU32(p + 0x10, lon);
    PutU32(p + 0x2C, system);
    PutU32(p + 0x30, std::uint32_t(y54));
    PutU32(p + 0x34, std::uint32_t(x54));
    PutU32(p + 0x38, std::uint32_t(y80));
    PutU32(p + 0x3C, std::uint32_t(x80));
    PutU32(p + 0x40, std::uint32_t(y2000));
    PutU32(p + 0x44, std::uint32_t(x2000));
}

}  // namespace quenth
