/*
 * Builds synthetic measurements around one start point and runs them through the real decoders.
 * BrowseStore returns a builder already filled with areas, a line and points, while LargeArea
 * returns a single measurement that the caller has to add to a builder. DecodeInto turns a builder
 * into a store image and decodes it into a folder.
 */
#include "support/BrowsingFixture.h"

#include "records/StoreImage.h"

#include <QDir>

#include <cmath>
#include <memory>

namespace quenth::test {
namespace {

constexpr std::uint32_t kShenzhenLat = 22'540'691;
constexpr std::uint32_t kShenzhenLon = 113'980'986;

// The header figures are fixed and not worked out from deltas, so the stored area and lengths do
// not match the walk that the stream describes.
sim::MeasureSpec Measure(std::uint8_t mode, RecordTime time, std::vector<sim::DeltaWord> deltas) {
    sim::MeasureSpec m;
    m.header.time = time;
    m.header.mode = mode;
    m.header.trackLength = 5678;
    m.header.perimeter = 6000;
    m.header.area = 20573;
    m.header.unitPrice = 5;
    m.header.totalPrice = 154;
    m.header.unitCode = 1;
    m.header.slopeByte = 3;
    m.header.straightDistance = 2057;
    m.header.startLat = kShenzhenLat;
    m.header.startLon = kShenzhenLon;
    m.deltas = std::move(deltas);
    return m;
}

sim::PointSpec Point(std::uint32_t system, RecordTime time) {
    sim::PointSpec p;
    p.record.system = system;
    p.record.time = time;
    p.record.lat = kShenzhenLat;
    p.record.lon = kShenzhenLon;
    p.record.altitude = 125;
    return p;
}

}  // namespace

sim::RecordStoreBuilder BrowseStore() {
    using sim::Delta;
    sim::RecordStoreBuilder b;
    // The corner example of the graph: north 0.001°, then east 0.002°.
    b.AddArea(Measure(2, {24, 4, 30, 8, 0, 0}, {Delta(1000, 0), Delta(0, 2000)}));
    auto lw = Measure(5, {24, 4, 30, 9, 0, 0}, {Delta(0, 500), Delta(-300, 0)});
    lw.header.longSide = 514;
    lw.header.shortSide = 333;
    b.AddArea(lw);
    b.AddArea(Measure(6, {24, 5, 1, 10, 15, 30}, {Delta(400, 0), Delta(0, 600), Delta(-400, 0)}));

    b.AddLine(Measure(7, {24, 5, 2, 7, 8, 9}, {Delta(100, 100), Delta(200, -50)}));

    b.AddPoint(Point(kWgs84, {24, 5, 3, 6, 7, 8}));
    auto p54 = Point(kBeijing54, {24, 5, 3, 6, 9, 0});
    p54.record.y54 = 38'500'123;
    p54.record.x54 = 2'494'345;
    b.AddPoint(p54);
    auto p80 = Point(kXian80, {24, 5, 3, 6, 10, 0});
    p80.record.y80 = 38'500'100;
    p80.record.x80 = 2'494'300;
    b.AddPoint(p80);
    return b;
}

// pointCount must be at least 2, since steps becomes an unsigned size for reserve; exactly 2 gives
// an empty stream.
sim::MeasureSpec LargeArea(int pointCount) {
    // A rounded walk: pointCount - 2 small steps around a circle of about
    // 300 m, so the outline closes near its start.
    const int steps = pointCount - 2;
    std::vector<sim::DeltaWord> deltas;
    deltas.reserve(std::size_t(steps));
    double lat = 0, lon = 0;
    int prevLat = 0, prevLon = 0;
    for (int i = 1; i <= steps; ++i) {
        const double t = 2 * M_PI * i / steps;
        lat = 1500 * std::sin(t);
        lon = 1600 * (1 - std::cos(t));
        // Positions are rounded first and then subtracted, so rounding errors cannot add up and
        // the differences sum to zero at the last step. With pointCount 6 the four positions are
        // (1500, 1600), (0, 3200), (-1500, 1600) and (0, 0), and the last difference is (1500,
        // -1600).
        const int iLat = int(std::lround(lat)), iLon = int(std::lround(lon));
        deltas.push_back(sim::Delta(iLat - prevLat, iLon - prevLon));
        prevLat = iLat;
        prevLon = iLon;
    }
    return Measure(2, {24, 6, 1, 12, 0, 0}, std::move(deltas));
}

DecodedCounts DecodeInto(const sim::RecordStoreBuilder& store, const QString& folder, DecodedRecords* decoded) {
    QDir().mkpath(folder + QStringLiteral("/tmp"));
    QDir().mkpath(folder + QStringLiteral("/nmea"));
    auto data = std::make_unique<StoreImage>();
    // When the records do not fit, no decoder runs, decoded stays untouched and -1 sets the result
    // apart from a count of zero.
    if (!store.BuildImage(data->Image(), kImageSize)) return {-1, -1, -1};
    DecodedRecords d;
    d.areas = data->DecodeAreaRecords(folder);
    d.lines = data->DecodeLineRecords(folder);
    d.points = data->DecodePointRecords(folder);
    // The codes are taken before d is moved from below.
    const DecodedCounts c{d.areas.Code(), d.lines.Code(), d.points.Code()};
    if (decoded) *decoded = std::move(d);
    return c;
}

}  // namespace quenth::test
