#include "simulator/DemoStore.h"

#include "records/AreaUnits.h"
#include "simulator/RecordStoreBuilder.h"

#include <cmath>
#include <utility>
#include <vector>

namespace quenth {
namespace {

// A farming district on the plain north of the river, around 34.80 N, 113.65 E.
constexpr double kMetresPerMicroLat = 0.110946;
constexpr double kMetresPerMicroLon = 0.091405;  // at 34.8 degrees north

using Metres = std::pair<double, double>;  // east, north from the start point

// Delta words that walk the outline through vertices, in steps of at most
// stepMetres, as a walked or driven track records it.
std::vector<sim::DeltaWord> Walk(const std::vector<Metres>& vertices, double stepMetres) {
    std::vector<sim::DeltaWord> deltas;
    long lat = 0, lon = 0;  // running position in millionths from the start
    Metres at{0, 0};
    for (const Metres& v : vertices) {
        const double dx = v.first - at.first, dy = v.second - at.second;
        const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / stepMetres)));
        for (int s = 1; s <= steps; ++s) {
            const long wantLon = std::lround((at.first + dx * s / steps) / kMetresPerMicroLon);
            const long wantLat = std::lround((at.second + dy * s / steps) / kMetresPerMicroLat);
            deltas.push_back(sim::Delta(static_cast<int>(wantLat - lat), static_cast<int>(wantLon - lon)));
            lat = wantLat;
            lon = wantLon;
        }
        at = v;
    }
    return deltas;
}

MeasureHeader Header(RecordTime time, std::uint8_t mode, std::uint32_t lat, std::uint32_t lon) {
    MeasureHeader h;
    h.time = time;
    h.mode = mode;
    h.startLat = lat;
    h.startLon = lon;
    return h;
}

void Price(MeasureHeader& h, std::uint32_t unitCode, std::uint16_t unitPrice, double areaInUnits) {
    h.unitCode = unitCode;
    h.unitPrice = unitPrice;
    h.totalPrice = static_cast<std::int32_t>(std::lround(areaInUnits * unitPrice));
}

sim::RecordStoreBuilder DemoBuilder() {
    sim::RecordStoreBuilder b;

    // Area 1: a wheat field walked round, 120 m by 80 m.
    sim::MeasureSpec a1;
    a1.header = Header({24, 4, 18, 8, 12, 30}, 2, 34'801'250, 113'652'480);
    a1.header.trackLength = 4000;
    a1.header.perimeter = 4000;
    a1.header.area = 9600;
    a1.header.slopeByte = 2;
    Price(a1.header, 1, 60, SquareMetresToMu(9600));
    a1.header.straightDistance = 42;
    a1.deltas = Walk({{120, 0}, {120, 80}, {0, 80}, {0, 3}}, 10);
    b.AddArea(a1);

    // Area 2: measured as length by width, 200 m by 50 m.
    sim::MeasureSpec a2;
    a2.header = Header({24, 4, 18, 9, 40, 5}, 5, 34'802'310, 113'655'020);
    a2.header.trackLength = 5000;
    a2.header.perimeter = 5000;
    a2.header.area = 10000;
    a2.header.longSide = 2000;
    a2.header.shortSide = 500;
    Price(a2.header, 1, 55, SquareMetresToMu(10000));
    a2.deltas = Walk({{200, 0}, {200, 50}, {0, 50}}, 200);
    b.AddArea(a2);

    // Area 3: an orchard by fixed points, a pentagon, priced per hectare.
    sim::MeasureSpec a3;
    a3.header = Header({24, 4, 19, 10, 2, 44}, 6, 34'798'900, 113'649'700);
    a3.header.trackLength = 6435;
    a3.header.perimeter = 6435;
    a3.header.area = 28050;
    a3.header.slopeByte = 5;
    Price(a3.header, 2, 9000, 2.805);
    a3.deltas = Walk({{150, -20}, {190, 110}, {80, 170}, {-30, 90}}, 1000);
    b.AddArea(a3);

    // Area 4: sprayed from a tractor at an equal width, a long strip.
    sim::MeasureSpec a4;
    a4.header = Header({24, 5, 2, 7, 31, 12}, 3, 34'803'600, 113'646'150);
    a4.header.trackLength = 6240;
    a4.header.perimeter = 6240;
    a4.header.area = 3600;
    Price(a4.header, 8, 120, 3600 / 2000.0);
    a4.deltas = Walk({{300, 0}, {300, 12}, {0, 12}}, 6);
    b.AddArea(a4);

    // Area 5: harvested, enclosing points from the combine; on a gentle slope.
    sim::MeasureSpec a5;
    a5.header = Header({24, 6, 11, 16, 20, 0}, 4, 34'799'480, 113'657'300);
    a5.header.trackLength = 5660;
    a5.header.perimeter = 5660;
    a5.header.area = 22550;
    Price(a5.header, 4, 1, 22550);
    sim::SetSlopeHundredths(a5.header, 1205);
    a5.deltas = Walk({{110, 10}, {160, 90}, {120, 170}, {20, 160}, {-20, 70}}, 25);
    b.AddArea(a5);

    // Line 1: the farm road, driven.
    sim::MeasureSpec l1;
    l1.header = Header({24, 4, 18, 11, 5, 0}, 7, 34'800'100, 113'645'000);
    l1.header.trackLength = 6120;
    l1.header.straightDistance = 6010;
    l1.deltas = Walk({{200, 15}, {420, 60}, {600, 90}}, 20);
    b.AddLine(l1);

    // Line 2: an irrigation ditch by fixed points.
    sim::MeasureSpec l2;
    l2.header = Header({24, 5, 2, 15, 44, 18}, 8, 34'797'800, 113'650'900);
    l2.header.trackLength = 2310;
    l2.header.straightDistance = 2250;
    l2.deltas = Walk({{80, 40}, {160, 70}, {220, 85}}, 1000);
    b.AddLine(l2);

    // Points: well heads and boundary stones, WGS84 and CGCS2000.
    struct P {
        RecordTime time;
        std::uint32_t lat, lon;
        std::uint16_t altitude;
        std::uint32_t system;
        std::int32_t y, x;
    } points[] = {
        {{24, 4, 18, 8, 5, 10}, 34'801'020, 113'652'300, 1043, kWgs84, 0, 0},
        {{24, 4, 18, 12, 30, 47}, 34'802'900, 113'656'880, 1051, kWgs84, 0, 0},
        {{24, 5, 2, 7, 20, 3}, 34'803'550, 113'646'090, 1039, kWgs84Alt, 0, 0},
        {{24, 6, 11, 16, 2, 51}, 34'799'400, 113'657'210, 1047, kCgcs2000, 38'468'631, 3'852'392},
        {{24, 6, 11, 16, 45, 9}, 34'800'820, 113'659'400, 1055, kCgcs2000, 38'468'832, 3'852'549},
    };
    for (const P& p : points) {
        sim::PointSpec s;
        s.record.time = p.time;
        s.record.lat = p.lat;
        s.record.lon = p.lon;
        s.record.altitude = p.altitude;
        s.record.system = p.system;
        s.record.y2000 = p.y;
        s.record.x2000 = p.x;
        b.AddPoint(s);
    }
    return b;
}

}  // namespace

QByteArray DemoStore() {
    const std::vector<std::uint8_t> store = DemoBuilder().Store();
    return QByteArray(reinterpret_cast<const char*>(store.data()), static_cast<qsizetype>(store.size()));
}

}  // namespace quenth
