#include "export/BitmapFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace quenth {
namespace {

std::uint32_t U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
std::uint16_t U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

// A picture whose every pixel tells where it is: red = x, green = y, blue fixed.
struct TestPicture {
    TestPicture(int w, int h) : width(w), height(h), pixels(size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[size_t(y) * w + x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A;
    }
    PixelBuffer Buffer() const { return {pixels.data(), width, height, width}; }
    int width, height;
    std::vector<std::uint32_t> pixels;
};

TEST(BitmapFileTest, DepthChoosesBitsAndColourTable) {
    const struct {
        int depth, bits, table;
    } rows[] = {{0, 1, 8},   {1, 1, 8},   {2, 4, 64},  {4, 4, 64},  {5, 8, 1024}, {8, 8, 1024}, {9, 24, 0},
                {16, 24, 0}, {24, 24, 0}, {25, 32, 0}, {30, 32, 0}, {31, 32, 0},  {32, 32, 0},  {48, 32, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.depth);
        EXPECT_EQ(BitmapFormatForDepth(r.depth).bitsPerPixel, r.bits);
        EXPECT_EQ(BitmapFormatForDepth(r.depth).colourTableBytes, r.table);
    }
    EXPECT_EQ(BitmapRowBytes(1001, 24), 3004);
    EXPECT_EQ(BitmapRowBytes(1000, 32), 4000);
    EXPECT_EQ(BitmapRowBytes(3, 1), 4);
    EXPECT_EQ(BitmapRowBytes(33, 1), 8);
    EXPECT_EQ(BitmapRowBytes(9, 4), 8);
}

// Every header field, for the sizes and depths that matter.
TEST(BitmapFileTest, HeadersAndSizes) {
    const struct {
        int width, height, depth;
        int bits, tableBytes, rowBytes;
    } rows[] = {
        {1000, 600, 32, 32, 0, 4000}, {1001, 3, 24, 24, 0, 3004}, {10, 2, 8, 8, 1024, 12},
        {5, 2, 4, 4, 64, 4},          {40, 2, 1, 1, 8, 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << "@" << r.depth);
        const TestPicture picture(r.width, r.height);
        const QByteArray f = EncodeBitmapFile(picture.Buffer(), r.depth);
        const int offset = 54 + r.tableBytes;
        ASSERT_EQ(f.size(), offset + r.rowBytes * r.height);
        EXPECT_EQ(f.left(2), QByteArray("BM"));
        EXPECT_EQ(U32(f, 2), std::uint32_t(f.size()));
        EXPECT_EQ(U16(f, 6), 0);
        EXPECT_EQ(U16(f, 8), 0);
        EXPECT_EQ(U32(f, 10), std::uint32_t(offset));
        EXPECT_EQ(U32(f, 14), 40u);
        EXPECT_EQ(U32(f, 18), std::uint32_t(r.width));
        EXPECT_EQ(U32(f, 22), std::uint32_t(r.height));
        EXPECT_EQ(U16(f, 26), 1);
        EXPECT_EQ(U16(f, 28), r.bits);
        for (int at = 30; at < 54; at += 4) EXPECT_EQ(U32(f, at), 0u) << "offset " << at;
    }
    // The acceptance figure: 1000 × 600 at 32 bits.
    const TestPicture big(1000, 600);
    EXPECT_EQ(EncodeBitmapFile(big.Buffer(), 32).size(), 54 + 2'400'000);
}

TEST(BitmapFileTest, RowsAreBottomUpBgrWithZeroPadding) {
    const TestPicture picture(3, 2);  // 24 bits: 9 bytes of pixels + 3 of padding per row
    const QByteArray f = EncodeBitmapFile(picture.Buffer(), 24);
    ASSERT_EQ(f.size(), 54 + 2 * 12);
    const auto byte = [&](int at) { return static_cast<unsigned char>(f[at]); };
    // First stored row is the bottom row (y = 1): blue 0x5A, green = y, red = x.
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(byte(54 + 3 * x), 0x5A);
        EXPECT_EQ(byte(54 + 3 * x + 1), 1);
        EXPECT_EQ(byte(54 + 3 * x + 2), x);
        EXPECT_EQ(byte(54 + 12 + 3 * x + 1), 0);
    }
    for (int pad = 9; pad < 12; ++pad) EXPECT_EQ(byte(54 + pad), 0);
    // 32 bits: blue, green, red, 0.
    const QByteArray g = EncodeBitmapFile(picture.Buffer(), 32);
    EXPECT_EQ(g.mid(54, 4), QByteArray::fromHex("5a010000"));
    EXPECT_EQ(g.mid(54 + 8, 4), QByteArray::fromHex("5a010200"));
}

// An independent reader (Qt's) sees the same picture at every depth; at low
// depths exactly representable colours survive the palette.
TEST(BitmapFileTest, QtReaderSeesThePicture) {
    const TestPicture picture(37, 11);
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        QImage image;
        ASSERT_TRUE(image.loadFromData(EncodeBitmapFile(picture.Buffer(), depth), "BMP"));
        ASSERT_EQ(image.size(), QSize(37, 11));
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, picture.pixels[size_t(y) * 37 + x] & 0xFFFFFF);
    }
    // Black, white, pure red and grey are in every standard palette of their depth.
    const std::vector<std::uint32_t> colours = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF808080, 0xFF0000FF};
    const struct {
        int depth;
        std::vector<bool> exact;
    } low[] = {{1, {true, true, false, false, false}},
               {4, {true, true, true, true, true}},
               {8, {true, true, true, true, true}}};
    for (const auto& l : low) {
        SCOPED_TRACE(l.depth);
        QImage image;
        ASSERT_TRUE(image.loadFromData(EncodeBitmapFile({colours.data(), 5, 1, 5}, l.depth), "BMP"));
        ASSERT_EQ(image.size(), QSize(5, 1));
        for (int x = 0; x < 5; ++x) {
            if (!l.exact[x]) continue;
            EXPECT_EQ(image.pixel(x, 0), colours[x]) << "x " << x;
        }
    }
}

// At 8 bits or fewer each pixel's index must be the one a plain search of the
// file's own colour table gives: least squared RGB distance, first on a tie.
// Random pictures (every pixel a new colour) and the colours of the palette
// itself and their neighbours (ties and near-ties) are both tried.
TEST(BitmapFileTest, PaletteIndexIsTheNearestColourOfTheTable) {
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int depth : {1, 4, 8}) {
        SCOPED_TRACE(depth);
        const int entries = 1 << depth;
        std::vector<std::uint32_t> pixels(257 * 61);
        for (auto& p : pixels) p = 0xFF000000u | (next() >> 8);
        // Palette colours and their neighbours one step away on each channel.
        const QByteArray probe = EncodeBitmapFile({pixels.data(), 1, 1, 1}, depth);
        for (int i = 0; i < entries && 6 * i + 5 < int(pixels.size()); ++i) {
            const auto* e = reinterpret_cast<const unsigned char*>(probe.constData() + 54 + 4 * i);
            const std::uint32_t rgb = e[2] << 16 | e[1] << 8 | e[0];
            pixels[6 * i] = rgb;
            pixels[6 * i + 1] = rgb ^ 0x010000;
            pixels[6 * i + 2] = rgb ^ 0x000100;
            pixels[6 * i + 3] = rgb ^ 0x000001;
            pixels[6 * i + 4] = rgb ^ 0x040404;
            pixels[6 * i + 5] = rgb ^ 0x808080;
        }
        const int width = 257, height = 61;
        const QByteArray f = EncodeBitmapFile({pixels.data(), width, height, width}, depth);
        const int tableBytes = 4 * entries;
        ASSERT_EQ(f.size(), 54 + tableBytes + BitmapRowBytes(width, depth) * height);
        const auto* table = reinterpret_cast<const unsigned char*>(f.constData() + 54);
        const auto* rows = reinterpret_cast<const unsigned char*>(f.constData() + 54 + tableBytes);
        const int perByte = 8 / depth;
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = pixels[size_t(height - 1 - y) * width + x];
                const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                int expected = 0;
                long best = -1;
                for (int i = 0; i < entries; ++i) {
                    const long dr = r - table[4 * i + 2], dg = g - table[4 * i + 1], db = b - table[4 * i];
                    const long d = dr * dr + dg * dg + db * db;
                    if (best < 0 || d < best) best = d, expected = i;
                }
                const unsigned char byte = rows[y * BitmapRowBytes(width, depth) + x / perByte];
                const int shift = (perByte - 1 - x % perByte) * depth;
                const int index = (byte >> shift) & (entries - 1);
                if (index != expected && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " colour " << std::hex << c << std::dec << ": index "
                                  << index << ", nearest " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BitmapFileTest, StrideIsHonouredAndBadInputWritesNothing) {
    // Two rows of 2 pixels inside rows of 4: the extra pixels must not leak in.
    const std::uint32_t px[] = {1, 2, 0xDEAD, 0xBEEF, 3, 4, 0xDEAD, 0xBEEF};
    const QByteArray f = EncodeBitmapFile({px, 2, 2, 4}, 32);
    ASSERT_EQ(f.size(), 54 + 16);
    EXPECT_EQ(U32(f, 54), 3u);
    EXPECT_EQ(U32(f, 58), 4u);
    EXPECT_EQ(U32(f, 62), 1u);
    EXPECT_EQ(U32(f, 66), 2u);

    EXPECT_TRUE(EncodeBitmapFile({px, 0, 2, 4}, 32).isEmpty());
    EXPECT_TRUE(EncodeBitmapFile({nullptr, 2, 2, 2}, 32).isEmpty());
    // Deep-colour displays still get a file: the same one as at 32 bits.
    for (int deep : {25, 30, 31, 48}) EXPECT_EQ(EncodeBitmapFile({px, 2, 2, 4}, deep), f) << deep;

    QTemporaryDir dir;
    EXPECT_FALSE(SaveBitmapFile(dir.path() + "/missing/x.bmp", {px, 2, 2, 4}, 32));
    const QString path = dir.path() + "/截图.bmp";
    ASSERT_TRUE(SaveBitmapFile(path, {px, 2, 2, 4}, 32));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), f);
}

}  // namespace
}  // namespace quenth
