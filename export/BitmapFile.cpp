#include "export/BitmapFile.h"

#include <QFile>
#include <QHash>

#include <limits>
#include <vector>

namespace quenth {
namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;

struct Rgb {
    int r, g, b;
};

void Put16(char* at, std::uint16_t v) {
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}

void Put32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The palettes a screen of low depth shows: black and white; the sixteen
// standard colours; the twenty fixed colours at both ends of 256 with a
// 6×6×6 colour cube and a grey ramp between them.
std::vector<Rgb> StandardPalette(int bitsPerPixel) {
    if (bitsPerPixel == 1) return {{0, 0, 0}, {255, 255, 255}};
    const std::vector<Rgb> sixteen = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},     {128, 0, 128},
        {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    if (bitsPerPixel == 4) return sixteen;
    std::vector<Rgb> p = {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},    {128, 128, 0},
                          {0, 0, 128},   {128, 0, 128},   {0, 128, 128},  {192, 192, 192},
                          {192, 220, 192}, {166, 202, 240}};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({r * 51, g * 51, b * 51});
    for (int i = 1; i <= 20; ++i) p.push_back({i * 12, i * 12, i * 12});
    const std::vector<Rgb> top = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                  {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                  {0, 255, 255},   {255, 255, 255}};
    p.insert(p.end(), top.begin(), top.end());
    return p;
}

class NearestColour {
public:
    explicit NearestColour(const std::vector<Rgb>& palette) : palette_(palette) {}
    int IndexOf(std::uint32_t argb) {
        const std::uint32_t rgb = argb & 0xFFFFFFu;
        auto it = cache_.constFind(rgb);
        if (it != cache_.constEnd()) return *it;
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        int best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        for (size_t i = 0; i < palette_.size(); ++i) {
            const long dr = r - palette_[i].r, dg = g - palette_[i].g, db = b - palette_[i].b;
            const long d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        cache_.insert(rgb, best);
        return best;
    }

private:
    const std::vector<Rgb>& palette_;
    QHash<std::uint32_t, int> cache_;
};

void WriteRow(const std::uint32_t* in, int width, int bitsPerPixel, NearestColour* nearest,
              unsigned char* out) {
    switch (bitsPerPixel) {
    case 32:
        for (int x = 0; x < width; ++x) {
            // Blue, green, red and a zero byte, as a screen read gives them.
            out[4 * x] = in[x] & 0xFF;
            out[4 * x + 1] = (in[x] >> 8) & 0xFF;
            out[4 * x + 2] = (in[x] >> 16) & 0xFF;
            out[4 * x + 3] = 0;
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[x] & 0xFF;
            out[3 * x + 1] = (in[x] >> 8) & 0xFF;
            out[3 * x + 2] = (in[x] >> 16) & 0xFF;
        }
        break;
    default: {
        // 1, 4 or 8 bits: palette indices packed from the high bits down.
        const int perByte = 8 / bitsPerPixel;
        for (int x = 0; x < width; ++x) {
            const int index = nearest->IndexOf(in[x]);
            const int shift = (perByte - 1 - x % perByte) * bitsPerPixel;
            out[x / perByte] |= static_cast<unsigned char>(index << shift);
        }
    }
    }
}

}  // namespace

BitmapFormat BitmapFormatForDepth(int displayDepth) {
    if (displayDepth <= 1) return {1, 8};
    if (displayDepth <= 4) return {4, 64};
    if (displayDepth <= 8) return {8, 1024};
    if (displayDepth <= 24) return {24, 0};
    return {displayDepth, 0};
}

std::int64_t BitmapRowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

QByteArray EncodeBitmapFile(const PixelBuffer& source, int displayDepth) {
    const BitmapFormat format = BitmapFormatForDepth(displayDepth);
    // Only the layouts a screen read yields; a depth above 32 has no pixel form.
    if (format.bitsPerPixel != 1 && format.bitsPerPixel != 4 && format.bitsPerPixel != 8 &&
        format.bitsPerPixel != 24 && format.bitsPerPixel != 32)
        return {};
    if (!source.pixels || source.width <= 0 || source.height <= 0 || source.pixelsPerRow < source.width)
        return {};
    const std::int64_t rowBytes = BitmapRowBytes(source.width, format.bitsPerPixel);
    const std::int64_t pixelBytes = rowBytes * source.height;
    const std::int64_t offset = kFileHeaderBytes + kInfoHeaderBytes + format.colourTableBytes;
    const std::int64_t total = offset + pixelBytes;
    if (total > std::numeric_limits<std::int32_t>::max()) return {};

    QByteArray file(static_cast<qsizetype>(total), '\0');
    char* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, static_cast<std::uint32_t>(total));
    Put32(h + 10, static_cast<std::uint32_t>(offset));
    Put32(h + 14, kInfoHeaderBytes);
    Put32(h + 18, static_cast<std::uint32_t>(source.width));
    Put32(h + 22, static_cast<std::uint32_t>(source.height));  // positive: bottom row first
    Put16(h + 26, 1);
    Put16(h + 28, static_cast<std::uint16_t>(format.bitsPerPixel));
    // Compression, image size, resolutions and colour counts stay 0.

    std::vector<Rgb> palette;
    if (format.colourTableBytes > 0) {
        palette = StandardPalette(format.bitsPerPixel);
        char* table = h + kFileHeaderBytes + kInfoHeaderBytes;
        for (size_t i = 0; i < palette.size(); ++i) {
            table[4 * i] = static_cast<char>(palette[i].b);
            table[4 * i + 1] = static_cast<char>(palette[i].g);
            table[4 * i + 2] = static_cast<char>(palette[i].r);
        }
    }
    NearestColour nearest(palette);
    auto* rows = reinterpret_cast<unsigned char*>(h + offset);
    for (int y = 0; y < source.height; ++y) {
        const std::uint32_t* in = source.pixels + (source.height - 1 - y) * source.pixelsPerRow;
        WriteRow(in, source.width, format.bitsPerPixel, &nearest, rows + y * rowBytes);
    }
    return file;
}

bool SaveBitmapFile(const QString& path, const PixelBuffer& source, int displayDepth) {
    const QByteArray bytes = EncodeBitmapFile(source, displayDepth);
    if (bytes.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace quenth
