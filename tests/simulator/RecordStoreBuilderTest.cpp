// The builder lays records out the way the decoders and the read-out find them.
#include "simulator/RecordStoreBuilder.h"

#include <gtest/gtest.h>

namespace quenth {
namespace {

TEST(RecordStoreBuilder, ImageAndStoreFollowTheLayout) {
    sim::RecordStoreBuilder b;
    sim::MeasureSpec area;
    area.header.time = {21, 3, 3, 9, 5, 7};
    area.header.mode = 5;
    area.header.startLat = 39'916'527;
    area.header.startLon = 116'397'128;
    // The second word is given as raw bytes, a set sign bit over a zero magnitude in both halves:
    // a negative zero that must decode as no movement.
    area.deltas = {sim::Delta(-5, 10), {0x80, 0x00, 0x80, 0x00}};
    b.AddArea(area);
    sim::MeasureSpec line;
    line.header.mode = 7;
    b.AddLine(line);
    sim::PointSpec point;
    point.record.system = kXian80;
    point.record.y80 = -12345;
    b.AddPoint(point);

    const std::vector<std::uint8_t> image = b.Image();
    ASSERT_EQ(image.size(), kImageSize);
    const ImageView v(image.data(), image.size());

    const MeasureDirectory areas{v, kAreaDirectory};
    ASSERT_TRUE(areas.Valid());
    ASSERT_EQ(areas.Count(), 1);
    EXPECT_EQ(areas.DeltaCount(0), 2);
    const MeasureHeader h = MeasureHeader::Read(v, PageOffset(areas.HeaderPage(0)));
    EXPECT_EQ(h.time.minute, 5);
    EXPECT_EQ(h.mode, 5);
    EXPECT_EQ(h.startLat, 39'916'527u);
    const std::uint64_t stream = PageOffset(areas.StreamPage(0));
    EXPECT_EQ(v.U32(stream), 0x0A000580u);  // bytes 80 05 00 0A
    PointStream s(v, stream, h.startLat, h.startLon);
    s.Next();
    EXPECT_EQ(s.Lat(), 39'916'522u);
    EXPECT_EQ(s.Lon(), 116'397'138u);
    s.Next();  // 80 00 80 00 repeats the point
    EXPECT_EQ(s.Lat(), 39'916'522u);

    const MeasureDirectory lines{v, kLineDirectory};
    ASSERT_TRUE(lines.Valid());
    EXPECT_EQ(MeasureHeader::Read(v, PageOffset(lines.HeaderPage(0))).mode, 7);

    const PointDirectory points{v};
    ASSERT_TRUE(points.Valid());
    ASSERT_EQ(points.Count(), 1);
    EXPECT_EQ(PointRecord::Read(v, SlotOffset(points.Slot(0))).y80, -12345);

    // Raw store: page p at p * 4096, slots at s * 256.
    const std::vector<std::uint8_t> store = b.Store();
    ASSERT_EQ(store.size(), sim::kStoreSize);
    const ImageView sv(store.data(), store.size());
    // The markers are read at literal offsets rather than through the directory classes, so a
    // mistake shared by builder and readers would still show. Slot 0x2540 starts at 0x254000,
    // which is page 596.
    EXPECT_EQ(sv.U8(0x2540 * 256 + 0x195), kValidMarker);
    EXPECT_EQ(sv.U8(0x2560 * 256 + 0x55), kValidMarker);
    EXPECT_EQ(sv.U8(0x2550 * 256), kValidMarker);
    EXPECT_EQ(sv.U32(std::uint64_t(areas.StreamPage(0)) * 4096), 0x0A000580u);
    // The slot offset that found this record in the image finds it in the store too, whereas a
    // stream page needs PageOffset in the one and page * 4096 in the other.
    EXPECT_EQ(PointRecord::Read(sv, SlotOffset(points.Slot(0))).y80, -12345);
}

TEST(RecordStoreBuilder, RefusesRecordsThatDoNotFit) {
    sim::RecordStoreBuilder b;
    sim::MeasureSpec big;
    // Each stream is 65535 * 4 = 262140 bytes, just under 64 * 4096, so the thirty areas ask for
    // 1920 stream pages. The result must then be empty, not cut short.
    big.deltas.assign(65535, sim::Delta(1, 1));  // 64 pages per stream
    for (int i = 0; i < 30; ++i) b.AddArea(big);
    EXPECT_TRUE(b.Image().empty());
    EXPECT_TRUE(b.Store().empty());
}

TEST(ImageView, ReadsOutsideTheImageAsZero) {
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03};
    const ImageView v(bytes, sizeof bytes);
    EXPECT_EQ(v.U16(1), 0x0302);
    EXPECT_EQ(v.U32(1), 0x0302u);
    // The offset is 2^64 - 2: adding the four bytes of the read wraps round to 2, below the size
    // of 3, so a bounds check on that sum would let it through.
    EXPECT_EQ(v.U32(~std::uint64_t(0) - 1), 0u);
    EXPECT_EQ(PageOffset(595) > v.Size(), true);  // page below 596 lands outside
    EXPECT_EQ(sim::Delta(-5, 10), (sim::DeltaWord{0x80, 0x05, 0x00, 0x0A}));
    // Differences are sign and magnitude, not two's complement: the top bit is the sign, the other
    // 15 bits give 32767.
    EXPECT_EQ(DecodeDifference(0xFF, 0xFF), -32767);
}

}  // namespace
}  // namespace quenth
