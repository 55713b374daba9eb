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
            for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x5A;
    }
    PixelBuffer Buffer() const { return {pixels.data(), width, height, width}; }
    int width, height;
    std::vector<std::uint32_t> pixels;
};

TEST(BitmapFileTest, DepthChoosesBitsAndColourTable) {
    const struct {
        int depth, bits, table;
    } rows[] = {{0, 1, 8},  {1, 1, 8},   {2, 4, 64},  {4, 4, 64},  {5, 8, 1024},
                {8, 8, 1024}, {9, 24, 0}, {16, 24, 0}, {24, 24, 0}, {32, 32, 0}};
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
        {1000, 600, 32, 32, 0, 4000},
        {1001, 3, 24, 24, 0, 3004},
        {10, 2, 8, 8, 1024, 12},
        {5, 2, 4, 4, 64, 4},
        {40, 2, 1, 1, 8, 8},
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
    } low[] = {{1, {true, true, false, false, false}}, {4, {true, true, true, true, true}},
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
    EXPECT_TRUE(EncodeBitmapFile({px, 2, 2, 4}, 48).isEmpty());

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
