#include "map/SelectionMapCalls.h"

#include <algorithm>

namespace quenth {

QList<ScriptCall> SelectionMapCalls(const RecordDetail& detail, RecordKind kind,
                                    const std::optional<PointPair>& planePosition) {
    QList<ScriptCall> calls;
    calls.append({QStringLiteral("RuvoMap_Rst"), {}});
    const PointPair* points = detail.points;
    int count = 0;
    if (kind != kPointRecord)
        count = std::clamp(detail.pointCount, 0, kMaxRecordPoints);
    else if (detail.IsWgs84Point())
        count = detail.pointCount == 1 ? 1 : 0;
    else if (planePosition) {
        points = &*planePosition;
        count = 1;
    } else
        return calls;
    calls.reserve(count + 2);
    const QString popPoints = QStringLiteral("RuvoMap_PopPoints");
    for (int i = 0; i < count; ++i) {
        const PointPair& p = points[i];
        calls.append({popPoints, {QString::asprintf("%f", p.lat), QString::asprintf("%f", p.lon)}});
    }
    calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});
    return calls;
}

}  // namespace quenth
