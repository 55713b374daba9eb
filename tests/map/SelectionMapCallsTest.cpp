// The map calls of a selection: a plane-coordinate point that was converted
// is drawn exactly as a WGS84 point at that position; one that was not keeps
// the map reset and empty; areas, lines and WGS84 points ignore a position.
#include "map/SelectionMapCalls.h"
#include "records/ImageLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace quenth {
namespace {

// "name(arg, arg)" per call, to compare whole call lists.
QStringList Texts(const QList<ScriptCall>& calls) {
    QStringList out;
    for (const ScriptCall& c : calls)
        out.append(c.name + QLatin1Char('(') + c.arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return out;
}

Record Of(RecordKind kind, std::vector<PointPair> points, int mode = kAreaAutoTrack) {
    Record r;
    r.kind = kind;
    r.modeCode = mode;
    r.vertices = std::move(points);
    return r;
}

Record Point(int mode, PointPair at) { return Of(kPointRecord, {at}, mode); }

}  // namespace

TEST(SelectionMapCalls, ConvertedPlanePointIsDrawnAsAWgs84PointThere) {
    const PointPair position{31.232769081, 117.129584126};
    const auto wgs84 = Point(kWgs84, position);
    const QStringList expected = Texts(SelectionMapCalls(wgs84));
    ASSERT_EQ(expected,
              (QStringList{QStringLiteral("RuvoMap_Rst()"), QStringLiteral("RuvoMap_PopPoints(31.232769, 117.129584)"),
                           QStringLiteral("RuvoMap_Stack2PolyLine()")}));
    for (int mode : {int(kBeijing54), int(kXian80), int(kCgcs2000)}) {
        const auto plane = Point(mode, PointPair{});  // a plane point's record file holds no lat/lon
        EXPECT_EQ(Texts(SelectionMapCalls(plane, position)), expected) << mode;
        EXPECT_EQ(Texts(SelectionMapCalls(plane)), QStringList{QStringLiteral("RuvoMap_Rst()")}) << mode;
    }
}

TEST(SelectionMapCalls, RecordsWithTheirOwnPointsIgnoreAPosition) {
    const std::optional<PointPair> elsewhere = PointPair{45.0, 90.0};
    const auto wgs84 = Point(kWgs84, {22.540691, 113.980986});
    EXPECT_EQ(Texts(SelectionMapCalls(wgs84, elsewhere)), Texts(SelectionMapCalls(wgs84)));
    for (RecordKind kind : {kAreaRecord, kLineRecord}) {
        // Mode 2 is also the code of Beijing 1954 for a point.
        const Record area = Of(kind, {{22.5, 113.9}, {22.6, 113.9}, {22.6, 114.0}}, 2);
        const QStringList calls = Texts(SelectionMapCalls(area, elsewhere));
        EXPECT_EQ(calls, Texts(SelectionMapCalls(area))) << kind;
        EXPECT_EQ(calls.size(), 5) << kind;
    }
}

// The coordinates are written as QString::asprintf's "%f" writes them,
// rounding and oddities included (no sign on -0 and on a NaN).
TEST(SelectionMapCalls, CoordinatesAreWrittenAsPrintfWritesThem) {
    const double values[] = {
        0.0,        -0.0,  22.5406905, 113.9809855, 0.0000005,  0.0000015,    -0.0000005,    1e-7,
        123456.789, 1e300, -1e300,     1.0 / 0.0,   -1.0 / 0.0, std::nan(""), -std::nan(""), 89.99999950000001,
        -1e-7,      -4e-7, -5e-7};
    Record line = Of(kLineRecord, {});
    for (std::size_t i = 0; i < std::size(values); ++i)
        line.vertices.push_back({values[i], values[std::size(values) - 1 - i]});
    const QList<ScriptCall> calls = SelectionMapCalls(line);
    ASSERT_EQ(calls.size(), qsizetype(std::size(values)) + 2);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const QStringList expected = {QString::asprintf("%f", values[i]),
                                      QString::asprintf("%f", values[std::size(values) - 1 - i])};
        EXPECT_EQ(calls[qsizetype(i) + 1].arguments, expected) << i;
    }
}

// The script written directly is the batched script of the calls, to the
// character, for every shape of selection.
TEST(SelectionMapCalls, DirectScriptIsTheBatchedScriptOfTheCalls) {
    std::vector<PointPair> most;
    for (int i = 0; i < kMaxRecordPoints; ++i) most.push_back({22.5 + i * 1e-7, -113.9 - i * 3e-7});
    Record twoPointWgs84 = Point(kWgs84, {1.5, 2.5});
    twoPointWgs84.vertices.push_back({});
    const Record plane = Point(kBeijing54, {});
    const struct {
        const char* what;
        Record record;
        std::optional<PointPair> position;
    } cases[] = {
        {"area of the most points", Of(kAreaRecord, most), std::nullopt},
        {"line", Of(kLineRecord, most), std::nullopt},
        {"area without points", Of(kAreaRecord, {}), std::nullopt},
        {"WGS84 point", Point(kWgs84, {22.540691, 113.980986}), std::nullopt},
        {"WGS84 point record of two points", twoPointWgs84, std::nullopt},
        {"plane point placed", plane, PointPair{31.2, 117.1}},
        {"plane point not placed", plane, std::nullopt},
    };
    for (const auto& c : cases) {
        const QList<ScriptCall> calls = SelectionMapCalls(c.record, c.position);
        const SelectionScript script = SelectionMapScript(c.record, c.position);
        EXPECT_EQ(script.text, BatchedCallScript(calls)) << c.what;
        EXPECT_EQ(script.calls, calls.size()) << c.what;
    }
}

}  // namespace quenth
