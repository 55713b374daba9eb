/*
 * Builds one fixed store of six areas, three lines and six points, so that decoded output can be
 * compared with known values. Measure fills the header fields that areas and lines share, Area and
 * Line set what differs on top of it, and FixtureStore then alters single fields before handing a
 * record to the builder. Records go in by kind and, within a kind, in order of time. The golden
 * files depend on these values, so a change here has to be matched there.
 */
#include "support/FixtureStore.h"

namespace quenth::test {

namespace {

sim::MeasureSpec Measure(std::uint8_t mode, RecordTime time, std::vector<sim::DeltaWord> deltas) {
    sim::MeasureSpec m;
    m.header.time = time;
    m.header.mode = mode;
    m.header.trackLength = 5678;
    m.header.perimeter = 1234;
    m.header.area = 6670;
    m.header.unitPrice = 5;
    m.header.totalPrice = 50;
    m.header.straightDistance = 910;
    m.header.startLat = kLat;
    m.header.startLon = kLon;
    m.deltas = std::move(deltas);
    return m;
}

}  // namespace

sim::MeasureSpec Area(std::uint8_t mode, RecordTime time, std::uint32_t unit, std::vector<sim::DeltaWord> deltas) {
    sim::MeasureSpec m = Measure(mode, time, std::move(deltas));
    m.header.unitCode = unit;
    return m;
}

// Replaces the 5678 and 910 that Measure sets with 1005 and 300, so a line's lengths can be told
// from an area's.
sim::MeasureSpec Line(std::uint8_t mode, RecordTime time, std::uint8_t slope, std::vector<sim::DeltaWord> deltas) {
    sim::MeasureSpec m = Measure(mode, time, std::move(deltas));
    m.header.trackLength = 1005;
    m.header.straightDistance = 300;
    m.header.slopeByte = slope;
    return m;
}

sim::PointSpec Point(std::uint32_t system, RecordTime time) {
    sim::PointSpec p;
    p.record.system = system;
    p.record.time = time;
    p.record.lat = kLat;
    p.record.lon = kLon;
    return p;
}

sim::RecordStoreBuilder FixtureStore() {
    using sim::Delta;
    sim::RecordStoreBuilder b;
    auto a1 = Area(2, {21, 3, 3, 9, 5, 7}, 4, {});
    a1.header.slopeByte = 12;
    b.AddArea(a1);
    auto a2 = Area(3, {21, 3, 4, 12, 0, 0}, 1, {Delta(-5, 10), {0x80, 0x00, 0x80, 0x00}, Delta(20, -30)});
    // Gives the slope in hundredths, 1205 for 12.05, where a1 writes a whole number into slopeByte
    // itself.
    sim::SetSlopeHundredths(a2.header, 1205);
    b.AddArea(a2);
    auto a3 = Area(4, {21, 3, 5, 0, 0, 1}, 8, {Delta(-5, 1)});
    a3.header.startLat = 3;
    b.AddArea(a3);
    auto a4 = Area(5, {21, 3, 6, 8, 0, 0}, 2, {Delta(1, 1)});
    a4.header.longSide = 1234;
    a4.header.shortSide = 56;
    a4.header.slopeByte = 7;
    b.AddArea(a4);
    b.AddArea(Area(6, {21, 3, 7, 10, 11, 12}, 7, {{0, 0, 0, 0}}));
    auto a6 = Area(9, {21, 3, 8, 13, 14, 15}, 0, {});
    // A negative total beside the positive unit price from Measure exercises the sign of this
    // field.
    a6.header.totalPrice = -20;
    b.AddArea(a6);

    b.AddLine(Line(7, {21, 4, 1, 7, 8, 9}, 3, {}));
    b.AddLine(Line(8, {21, 4, 2, 12, 0, 0}, 3, {Delta(1, -1), Delta(-2, 2)}));
    b.AddLine(Line(1, {21, 4, 3, 12, 0, 0}, 200, {Delta(10, 10)}));

    auto p1 = Point(kWgs84, {21, 5, 1, 6, 7, 8});
    p1.record.altitude = 125;
    p1.record.altitudeSign = 1;
    b.AddPoint(p1);
    auto p2 = Point(kBeijing54, {21, 5, 2, 6, 7, 8});
    p2.record.altitude = 5;
    p2.record.y54 = 39'500'123;
    p2.record.x54 = 4'412'345;
    b.AddPoint(p2);
    auto p3 = Point(kXian80, {21, 5, 3, 6, 7, 8});
    p3.record.y80 = -123;
    p3.record.x80 = 456;
    b.AddPoint(p3);
    auto p4 = Point(kCgcs2000, {21, 5, 4, 6, 7, 8});
    p4.record.y2000 = 1;
    p4.record.x2000 = 2;
    b.AddPoint(p4);
    auto p5 = Point(kWgs84Alt, {21, 5, 5, 6, 7, 8});
    p5.record.lat = 22'543'210;
    p5.record.lon = 114'057'865;
    b.AddPoint(p5);
    // Takes a bare number as its system and an altitudeSign of 7 where p1 has 1, at the last
    // second of a day.
    auto p6 = Point(3, {21, 5, 6, 23, 59, 59});
    p6.record.lat = 1;
    p6.record.lon = 2;
    p6.record.altitude = 10;
    p6.record.altitudeSign = 7;
    b.AddPoint(p6);
    return b;
}

}  // namespace quenth::test
