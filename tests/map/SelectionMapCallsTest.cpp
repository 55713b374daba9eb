// The map calls of a selection: a plane-coordinate point that was converted
// is drawn exactly as a WGS84 point at that position; one that was not keeps
// the map reset and empty; areas, lines and WGS84 points ignore a position.
#include "map/SelectionMapCalls.h"
#include "records/ImageLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// The coordinates are written as QString::asprintf's "%f" writes them,
// rounding and oddities included (no sign on -0 and on a NaN).
TEST(SelectionMapCalls, CoordinatesAreWrittenAsPrintfWritesThem) {
    const double values[] = {
        0.0,        -0.0,  22.5406905, 113.9809855, 0.0000005,  0.0000015,    -0.0000005,    1e-7,
        123456.789, 1e300, -1e300,     1.0 / 0.0,   -1.0 / 0.0, std::nan(""), -std::nan(""), 89.99999950000001,
        -1e-7,      -4e-7, -5e-7};
    auto line = std::make_unique<RecordDetail>();
    line->pointCount = int(std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        line->points[i] = {values[i], values[std::size(values) - 1 - i]};
    const QList<ScriptCall> calls = SelectionMapCalls(*line, kLineRecord);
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
    auto area = std::make_unique<RecordDetail>();
    area->pointCount = kMaxRecordPoints;
    for (int i = 0; i < kMaxRecordPoints; ++i) area->points[i] = {22.5 + i * 1e-7, -113.9 - i * 3e-7};
    auto empty = std::make_unique<RecordDetail>();
    auto twoPointWgs84 = Point(kWgs84, {1.5, 2.5});
    twoPointWgs84->pointCount = 2;
    const auto wgs84 = Point(kWgs84, {22.540691, 113.980986});
    const auto plane = Point(kBeijing54, {});
    const struct {
        const char* what;
        const RecordDetail& detail;
        RecordKind kind;
        std::optional<PointPair> position;
    } cases[] = {
        {"area of the most points", *area, kAreaRecord, std::nullopt},
        {"line", *area, kLineRecord, std::nullopt},
        {"area without points", *empty, kAreaRecord, std::nullopt},
        {"WGS84 point", *wgs84, kPointRecord, std::nullopt},
        {"WGS84 point record of two points", *twoPointWgs84, kPointRecord, std::nullopt},
        {"plane point placed", *plane, kPointRecord, PointPair{31.2, 117.1}},
        {"plane point not placed", *plane, kPointRecord, std::nullopt},
    };
    for (const auto& c : cases) {
        const QList<ScriptCall> calls = SelectionMapCalls(c.detail, c.kind, c.position);
        const SelectionScript script = SelectionMapScript(c.detail, c.kind, c.position);
        EXPECT_EQ(script.text, BatchedCallScript(calls)) << c.what;
        EXPECT_EQ(script.calls, calls.size()) << c.what;
    }
}

}  // namespace quenth
