#include "export/BitmapFile.h"

#include "core/OutputFiles.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <unordered_map>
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
    const std::vector<Rgb> sixteen = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                      {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    if (bitsPerPixel == 4) return sixteen;
    std::vector<Rgb> p = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                          {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({r * 51, g * 51, b * 51});
    for (int i = 1; i <= 20; ++i) p.push_back({i * 12, i * 12, i * 12});
    const std::vector<Rgb> top = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                  {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    p.insert(p.end(), top.begin(), top.end());
    return p;
}

// The nearest palette colour by squared RGB distance, the first one on a tie.
// The colour space is cut into cells of 8 × 8 × 8; for each cell the palette
// colours that can be nearest to some colour inside it are listed once per
// palette and process (those not farther from the cell than the best worst
// case), so a pixel compares with a handful of candidates instead of all 256,
// and with none when its cell has one.  Candidates stay in palette order,
// which keeps the first-on-a-tie rule of the plain search.
class PaletteCells {
public:
    explicit PaletteCells(const std::vector<Rgb>& palette) : palette_(palette) {
        quads_.resize(static_cast<std::size_t>(kCells));
        overflow_.assign(static_cast<std::size_t>(kCells), 0);
        std::vector<std::uint8_t> found;
        for (int cell = 0; cell < kCells; ++cell) {
            Candidates(cell, &found);
            // Four candidates, the first repeated to fill: a repeat never wins
            // over its own earlier place, so the first-on-a-tie rule holds.
            const auto at = static_cast<std::size_t>(cell);
            for (std::size_t i = 0; i < kQuad; ++i) quads_[at][i] = found[i < found.size() ? i : 0];
            if (found.size() > kQuad) {
                overflow_[at] = 1;
                lists_.emplace(cell, found);
            }
        }
    }

    int IndexOf(std::uint32_t rgb) const {
        const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        const int cell = (r >> kCellShift) << (2 * kCellBits) | (g >> kCellShift) << kCellBits | (b >> kCellShift);
        const auto at = static_cast<std::size_t>(cell);
        if (overflow_[at]) return Nearest(r, g, b, lists_.at(cell));
        // Without branches on the data: the choice compiles to conditional moves.
        const std::array<std::uint8_t, kQuad>& q = quads_[at];
        int best = q[0];
        int bestDistance = Distance(r, g, b, palette_[q[0]]);
        for (std::size_t i = 1; i < kQuad; ++i) {
            const int d = Distance(r, g, b, palette_[q[i]]);
            const bool closer = d < bestDistance;
            best = closer ? q[i] : best;
            bestDistance = closer ? d : bestDistance;
        }
        return best;
    }

private:
    static constexpr int kCellShift = 3;
    static constexpr int kCellBits = 8 - kCellShift;
    static constexpr int kCells = 1 << (3 * kCellBits);
    static constexpr int kCellSide = 1 << kCellShift;
    static constexpr std::size_t kQuad = 4;

    static int Distance(int r, int g, int b, const Rgb& p) {
        const int dr = r - p.r, dg = g - p.g, db = b - p.b;
        return dr * dr + dg * dg + db * db;
    }
    int Nearest(int r, int g, int b, const std::vector<std::uint8_t>& candidates) const {
        int best = candidates[0];
        int bestDistance = Distance(r, g, b, palette_[candidates[0]]);
        for (std::uint8_t c : candidates) {
            const int d = Distance(r, g, b, palette_[c]);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }
    // Squared distance from a palette channel to the nearest and to the
    // farthest value of the cell's range lo..lo+side-1.
    static int NearOnAxis(int v, int lo) {
        const int hi = lo + kCellSide - 1;
        const int d = v < lo ? lo - v : (v > hi ? v - hi : 0);
        return d * d;
    }
    static int FarOnAxis(int v, int lo) {
        const int d = std::max(std::abs(v - lo), std::abs(v - (lo + kCellSide - 1)));
        return d * d;
    }

    void Candidates(int cell, std::vector<std::uint8_t>* found) const {
        found->clear();
        const int r0 = (cell >> (2 * kCellBits)) << kCellShift;
        const int g0 = ((cell >> kCellBits) & ((1 << kCellBits) - 1)) << kCellShift;
        const int b0 = (cell & ((1 << kCellBits) - 1)) << kCellShift;
        // Every colour of the cell has some palette colour within bound.
        int bound = std::numeric_limits<int>::max();
        for (const Rgb& p : palette_)
            bound = std::min(bound, FarOnAxis(p.r, r0) + FarOnAxis(p.g, g0) + FarOnAxis(p.b, b0));
        for (size_t i = 0; i < palette_.size(); ++i) {
            const Rgb& p = palette_[i];
            if (NearOnAxis(p.r, r0) + NearOnAxis(p.g, g0) + NearOnAxis(p.b, b0) <= bound)
                found->push_back(static_cast<std::uint8_t>(i));
        }
    }

    std::vector<Rgb> palette_;
    std::vector<std::array<std::uint8_t, kQuad>> quads_;  // up to four candidates per cell
    std::vector<std::uint8_t> overflow_;                  // 1: the cell has more; see lists_
    std::unordered_map<int, std::vector<std::uint8_t>> lists_;
};

// The cells of the standard palette of 1, 4 or 8 bits, made on first use.
const PaletteCells& StandardPaletteCells(int bitsPerPixel) {
    static const PaletteCells one(StandardPalette(1));
    static const PaletteCells four(StandardPalette(4));
    static const PaletteCells eight(StandardPalette(8));
    return bitsPerPixel == 1 ? one : bitsPerPixel == 4 ? four : eight;
}

// A picture's pixels mapped to palette indices; runs of one colour, the rule
// in a screenshot, are looked up once.
class NearestColour {
public:
    explicit NearestColour(const PaletteCells* cells) : cells_(cells) {}
    int IndexOf(std::uint32_t argb) {
        const std::uint32_t rgb = argb & 0xFFFFFFu;
        if (rgb != lastRgb_) {
            lastRgb_ = rgb;
            lastIndex_ = cells_->IndexOf(rgb);
        }
        return lastIndex_;
    }

private:
    const PaletteCells* cells_;
    std::uint32_t lastRgb_ = 0xFFFFFFFFu;  // no colour yet
    int lastIndex_ = 0;
};

void WriteRow(const std::uint32_t* in, int width, int bitsPerPixel, NearestColour* nearest, unsigned char* out) {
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
    case 8:
        for (int x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(nearest->IndexOf(in[x]));
        break;
    default: {
        // 1 or 4 bits: palette indices packed from the high bits down.
        const int perByteLog2 = bitsPerPixel == 1 ? 3 : 1;
        const int lastInByte = (1 << perByteLog2) - 1;
        for (int x = 0; x < width; ++x) {
            const int index = nearest->IndexOf(in[x]);
            const int shift = (lastInByte - (x & lastInByte)) * bitsPerPixel;
            out[x >> perByteLog2] |= static_cast<unsigned char>(index << shift);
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
    // Deeper displays (30-bit deep colour and the like) have no pixel form of
    // their own in a bitmap file; they are written as true colour.
    return {32, 0};
}

std::int64_t BitmapRowBytes(int width, int bitsPerPixel) {
    return (static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

QByteArray EncodeBitmapFile(const PixelBuffer& source, int displayDepth) {
    const BitmapFormat format = BitmapFormatForDepth(displayDepth);
    if (!source.pixels || source.width <= 0 || source.height <= 0 || source.pixelsPerRow < source.width) return {};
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
    NearestColour nearest(format.colourTableBytes > 0 ? &StandardPaletteCells(format.bitsPerPixel) : nullptr);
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
    return WriteFileAtomically(path, bytes, nullptr);
}

}  // namespace quenth
