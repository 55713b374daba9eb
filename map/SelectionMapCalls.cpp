#include "map/SelectionMapCalls.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>

namespace quenth {
namespace {

// QString::asprintf's "%f": six decimals, exactly rounded; "inf", "-inf",
// and "nan" and "0.000000" without a sign.
std::to_chars_result WriteFixedSix(char* first, char* last, double value) {
    // A NaN with its sign bit set would come out as "-nan"; the positive quiet NaN avoids that.
    if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
    // Negative zero compares equal to zero, so this assignment replaces it and drops its sign.
    if (value == 0.0) value = 0.0;
    return std::to_chars(first, last, value, std::chars_format::fixed, 6);
}

QString FixedSix(double value) {
    char text[400];  // the longest double in six decimals has 309 + 8 characters
    const auto [end, error] = WriteFixedSix(text, text + sizeof text, value);
    if (error != std::errc()) return QString::asprintf("%f", value);
    return QString::fromLatin1(text, end - text);
}

// The points drawn (count of them at points), or nothing when the map stays
// reset and empty.
struct DrawnPoints {
    // Borrowed from the detail or the plane position passed in, so those must outlive this struct.
    const PointPair* points = nullptr;
    int count = 0;
};
std::optional<DrawnPoints> PointsDrawn(const Record& record, const std::optional<PointPair>& planePosition) {
    const std::span<const PointPair> points = record.BrowsedPoints();
    if (record.kind != kPointRecord) return DrawnPoints{points.data(), int(points.size())};
    if (record.IsWgs84Point()) return DrawnPoints{points.data(), points.size() == 1 ? 1 : 0};
    if (planePosition) return DrawnPoints{&*planePosition, 1};
    return std::nullopt;
}

}  // namespace

QList<ScriptCall> SelectionMapCalls(const Record& record, const std::optional<PointPair>& planePosition) {
    QList<ScriptCall> calls;
    calls.append({QStringLiteral("RuvoMap_Rst"), {}});
    const std::optional<DrawnPoints> drawn = PointsDrawn(record, planePosition);
    if (!drawn) return calls;
    const PointPair* points = drawn->points;
    const int count = drawn->count;
    calls.reserve(count + 2);
    const QString popPoints = QStringLiteral("RuvoMap_PopPoints");
    for (int i = 0; i < count; ++i) {
        const PointPair& p = points[i];
        calls.append({popPoints, {FixedSix(p.lat), FixedSix(p.lon)}});
    }
    calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});
    return calls;
}

SelectionScript SelectionMapScript(const Record& record, const std::optional<PointPair>& planePosition) {
    const std::optional<DrawnPoints> drawn = PointsDrawn(record, planePosition);
    // The wrapper, the names and the calls of BatchedCallScript: each call
    // is its name's index, its argument count and its arguments, which are
    // plain ASCII numbers here and need no escaping.
    const QString head = BatchedCallScript({});
    const qsizetype names = head.indexOf(QLatin1String("[["));
    std::string text;
    if (!drawn) {
        text = "[[\"RuvoMap_Rst\"],[0,0]]'))";
    } else {
        text.reserve(std::size_t(drawn->count) * 48 + 128);
        text += drawn->count > 0 ? "[[\"RuvoMap_Rst\",\"RuvoMap_PopPoints\",\"RuvoMap_Stack2PolyLine\"],[0,0"
                                 : "[[\"RuvoMap_Rst\",\"RuvoMap_Stack2PolyLine\"],[0,0";
        char number[400];
        const auto append = [&](double value) {
            const auto [end, error] = WriteFixedSix(number, number + sizeof number, value);
            if (error == std::errc())
                text.append(number, std::size_t(end - number));
            else
                text += QString::asprintf("%f", value).toStdString();
        };
        for (int i = 0; i < drawn->count; ++i) {
            text += ",1,2,\"";
            append(drawn->points[i].lat);
            text += "\",\"";
            append(drawn->points[i].lon);
            text += '"';
        }
        text += drawn->count > 0 ? ",2,0]]'))" : ",1,0]]'))";
    }
    SelectionScript script;
    script.text.reserve(names + qsizetype(text.size()));
    script.text += QStringView(head).left(names);
    script.text += QLatin1StringView(text.data(), qsizetype(text.size()));
    script.calls = drawn ? drawn->count + 2 : 1;
    return script;
}

}  // namespace quenth
