/*
 * Turns a record's points into the OGR geometry for its kind and sets up GDAL's process-wide
 * state, its drivers and its error handler.
 */
#include "geo/OgrSupport.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>

#include <mutex>

namespace quenth {
namespace {

void SetPoints(OGRSimpleCurve& curve, const std::vector<PointPair>& points) {
    // The curve is sized once without zeroing, since the loop overwrites every slot. Longitude
    // goes in as x and latitude as y.
    curve.setNumPoints(static_cast<int>(points.size()), FALSE);
    for (size_t i = 0; i < points.size(); ++i) curve.setPoint(static_cast<int>(i), points[i].lon, points[i].lat);
}

}  // namespace

void RegisterGdalDriversOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

QString LastGdalError() { return QString::fromUtf8(CPLGetLastErrorMsg()); }

std::unique_ptr<OGRGeometry> OutlineGeometry(RecordKind kind, const std::vector<PointPair>& points) {
    // The point case reads points[0], so an empty list has to leave here.
    if (points.empty()) return nullptr;
    switch (kind) {
    case kAreaRecord: {
        auto ring = std::make_unique<OGRLinearRing>();
        SetPoints(*ring, points);
        ring->closeRings();  // the first point again at the end
        auto polygon = std::make_unique<OGRPolygon>();
        // The polygon takes ownership of the ring, hence release(): a ring still held by the
        // unique_ptr would be deleted twice.
        polygon->addRingDirectly(ring.release());
        return polygon;
    }
    case kLineRecord: {
        auto line = std::make_unique<OGRLineString>();
        SetPoints(*line, points);
        return line;
    }
    case kPointRecord: return std::make_unique<OGRPoint>(points[0].lon, points[0].lat);
    }
    return nullptr;
}

}  // namespace quenth
