// The map calls of a selection: a plane-coordinate point that was converted
// is drawn exactly as a WGS84 point at that position; one that was not keeps
// the map reset and empty; areas, lines and WGS84 points ignore a position.
#include "map/SelectionMapCalls.h"
#include "records/ImageLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// "name(arg, arg)" per call, to compare whole call lists.
QStringList Texts(const QList<ScriptCall>& calls) {
    QStringList out;
    for (const ScriptCall& c : calls)
        out.append(c.name + QLatin1Char('(') + c.arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return out;
}

std::unique_ptr<RecordDetail> Point(int mode, PointPair at) {
    auto d = std::make_unique<RecordDetail>();
    d->mode = mode;
    d->pointCount = 1;
    d->points[0] = at;
    return d;
}

}  // namespace

TEST(SelectionMapCalls, ConvertedPlanePointIsDrawnAsAWgs84PointThere) {
    const PointPair position{31.232769081, 117.129584126};
    const auto wgs84 = Point(kWgs84, position);
    const QStringList expected = Texts(SelectionMapCalls(*wgs84, kPointRecord));
    ASSERT_EQ(expected,
              (QStringList{QStringLiteral("RuvoMap_Rst()"), QStringLiteral("RuvoMap_PopPoints(31.232769, 117.129584)"),
                           QStringLiteral("RuvoMap_Stack2PolyLine()")}));
    for (int mode : {int(kBeijing54), int(kXian80), int(kCgcs2000)}) {
        const auto plane = Point(mode, PointPair{});  // a plane point's record file holds no lat/lon
        EXPECT_EQ(Texts(SelectionMapCalls(*plane, kPointRecord, position)), expected) << mode;
        EXPECT_EQ(Texts(SelectionMapCalls(*plane, kPointRecord)), QStringList{QStringLiteral("RuvoMap_Rst()")}) << mode;
    }
}

TEST(SelectionMapCalls, RecordsWithTheirOwnPointsIgnoreAPosition) {
    const std::optional<PointPair> elsewhere = PointPair{45.0, 90.0};
    const auto wgs84 = Point(kWgs84, {22.540691, 113.980986});
    EXPECT_EQ(Texts(SelectionMapCalls(*wgs84, kPointRecord, elsewhere)),
              Texts(SelectionMapCalls(*wgs84, kPointRecord)));
    auto area = std::make_unique<RecordDetail>();
    area->mode = 2;  // also the code of Beijing 1954 for a point
    area->pointCount = 3;
    area->points[0] = {22.5, 113.9};
    area->points[1] = {22.6, 113.9};
    area->points[2] = {22.6, 114.0};
    for (RecordKind kind : {kAreaRecord, kLineRecord}) {
        const QStringList calls = Texts(SelectionMapCalls(*area, kind, elsewhere));
        EXPECT_EQ(calls, Texts(SelectionMapCalls(*area, kind))) << kind;
        EXPECT_EQ(calls.size(), 5) << kind;
    }
}

}  // namespace quenth
