#pragma once
// Uncompressed bitmap files (14-byte file header, 40-byte info header, colour
// table for 8 bits or fewer, bottom-up rows padded to 4 bytes), written from
// a screenshot held as 32-bit pixels.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace quenth {

// Bits per pixel B and colour table bytes P for a display of depth D
// (1 → 1/8, 2..4 → 4/64, 5..8 → 8/1024, 9..24 → 24/0, above → D/0).
struct BitmapFormat {
    int bitsPerPixel;
    int colourTableBytes;
};
BitmapFormat BitmapFormatForDepth(int displayDepth);

// Bytes of one pixel row: ((W × B + 31) / 32) × 4.
std::int64_t BitmapRowBytes(int width, int bitsPerPixel);

// Top-down rows of 0xAARRGGBB words, as a QImage of Format_RGB32 holds them.
// The alpha byte is ignored.
struct PixelBuffer {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::int64_t pixelsPerRow = 0;  // row stride in pixels (>= width)
};

// The whole file for the pixels at the display's depth; empty when the
// picture is empty or too large for the header's 32-bit fields.  At 8 bits
// or fewer every pixel takes the nearest colour of the standard palette of
// that depth.
QByteArray EncodeBitmapFile(const PixelBuffer& source, int displayDepth);

// Writes EncodeBitmapFile to path, replacing any file there.  false when the
// picture is empty or the file cannot be written completely.
[[nodiscard]] bool SaveBitmapFile(const QString& path, const PixelBuffer& source, int displayDepth);

}  // namespace quenth
