#include "archive/Overlaps.h"

#include "geo/GeodesicCheck.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogrsf_frmts.h>

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace quenth {
namespace {

// A ring's area on the ellipsoid, whichever way it runs.
double RingArea(GEOSContextHandle_t context, const GEOSGeometry* ring) {
    const GEOSCoordSequence* points = ring ? GEOSGeom_getCoordSeq_r(context, ring) : nullptr;
    unsigned int n = 0;
    // A closed ring needs at least four points, a triangle plus its first point again; anything
    // shorter encloses nothing and measures 0.
    if (!points || !GEOSCoordSeq_getSize_r(context, points, &n) || n < 4) return 0;
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
    // The last point closes the ring: the polygon closes itself.
    for (unsigned int i = 0; i + 1 < n; ++i) {
        double x = 0, y = 0;
        if (!GEOSCoordSeq_getXY_r(context, points, i, &x, &y)) return 0;
        // PolygonArea takes latitude first, while the outlines store longitude as x, so the two
        // are swapped here.
        polygon.AddPoint(y, x);
    }
    double perimeter = 0, area = 0;
    // The second flag asks for a signed area, negative for a clockwise ring. Without it a
    // clockwise ring would measure as the rest of the globe; the absolute value then drops the
    // sign.
    polygon.Compute(false, true, perimeter, area);
    return std::abs(area);
}

// The area of the polygons in a geometry, holes taken out; lines and points have none.
double PolygonalArea(GEOSContextHandle_t context, const GEOSGeometry* geometry) {
    switch (GEOSGeomTypeId_r(context, geometry)) {
    case GEOS_POLYGON: {
        double area = RingArea(context, GEOSGetExteriorRing_r(context, geometry));
        const int holes = GEOSGetNumInteriorRings_r(context, geometry);
        for (int i = 0; i < holes; ++i) area -= RingArea(context, GEOSGetInteriorRingN_r(context, geometry, i));
        // Rounding can leave holes slightly larger than a thin shell, so the result is held at 0
        // or more.
        return std::max(area, 0.0);
    }
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION: {
        double area = 0;
        const int parts = GEOSGetNumGeometries_r(context, geometry);
        // Parts are measured by recursion, so a collection inside a collection counts too. An
        // intersection can be such a mix of polygons, lines and points, of which only the polygons
        // add area.
        for (int i = 0; i < parts; ++i) area += PolygonalArea(context, GEOSGetGeometryN_r(context, geometry, i));
        return area;
    }
    default: return 0;
    }
}

// Outlines are intersected in the plane of longitude and latitude.  One
// across the 180° meridian (a box wider than half the globe) would span the
// globe the wrong way there: its longitudes are made continuous instead,
// and a ring that winds round a pole is closed through the pole, so that it
// encloses the cap it bounds.  Measured on the ellipsoid, the added edges
// run up and down one meridian and add nothing.
constexpr double kWrappedWidth = 180.0;

// The points of a ring or a line, as latitude and longitude.
std::vector<PointPair> PointsOf(GEOSContextHandle_t context, const GEOSGeometry* ring) {
    std::vector<PointPair> points;
    const GEOSCoordSequence* sequence = ring ? GEOSGeom_getCoordSeq_r(context, ring) : nullptr;
    unsigned int n = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(context, sequence, &n)) return points;
    points.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        double x = 0, y = 0;
        if (!GEOSCoordSeq_getXY_r(context, sequence, i, &x, &y)) return {};
        points.push_back({y, x});
    }
    return points;
}

// g moved east by degrees (west when negative); nullptr when it cannot be.
GEOSGeometry* MovedEast(GEOSContextHandle_t context, const GEOSGeometry* g, double degrees) {
    return GEOSGeom_transformXY_r(
        context, g,
        [](double* x, double*, void* by) {
            *x += *static_cast<const double*>(by);
            return 1;
        },
        &degrees);
}

// A ring of these points, its longitudes continuous from reference's side of
// the globe on; closed through the nearer pole when it winds round one.
GEOSGeometry* UnwrappedRing(GEOSContextHandle_t context, std::vector<PointPair> points, double reference) {
    if (points.empty()) return nullptr;
    points.front().lon += 360.0 * std::round((reference - points.front().lon) / 360.0);
    points = UnwrappedLongitudes(points);
    const PointPair first = points.front(), last = points.back();
    if (std::abs(last.lon - first.lon) > kWrappedWidth) {
        double latitudes = 0;
        for (const PointPair& p : points) latitudes += p.lat;
        const double pole = latitudes >= 0 ? 90.0 : -90.0;
        points.push_back({pole, last.lon});
        points.push_back({pole, first.lon});
        points.push_back(first);
    }
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, unsigned(points.size()), 2);
    if (!sequence) return nullptr;
    for (unsigned int i = 0; i < points.size(); ++i)
        GEOSCoordSeq_setXY_r(context, sequence, i, points[i].lon, points[i].lat);
    return GEOSGeom_createLinearRing_r(context, sequence);
}

// A polygon with each ring unwrapped from reference; nullptr when it cannot be made.
GEOSGeometry* UnwrappedPolygon(GEOSContextHandle_t context, const GEOSGeometry* polygon, double reference) {
    GEOSGeometry* shell = UnwrappedRing(context, PointsOf(context, GEOSGetExteriorRing_r(context, polygon)), reference);
    if (!shell) return nullptr;
    std::vector<GEOSGeometry*> holes;
    const int count = std::max(GEOSGetNumInteriorRings_r(context, polygon), 0);
    for (int i = 0; i < count; ++i)
        if (GEOSGeometry* hole =
                UnwrappedRing(context, PointsOf(context, GEOSGetInteriorRingN_r(context, polygon, i)), reference))
            holes.push_back(hole);
    return GEOSGeom_createPolygon_r(context, shell, holes.data(), unsigned(holes.size()));
}

// The polygons of g in one continuous range of longitudes, its western edge
// between -180° and 180°; nullptr when g needs no change (or is not polygonal).
GEOSGeometry* Unwrapped(GEOSContextHandle_t context, const GEOSGeometry* g) {
    double west = 0, east = 0;
    if (!GEOSGeom_getXMin_r(context, g, &west) || !GEOSGeom_getXMax_r(context, g, &east) ||
        east - west <= kWrappedWidth)
        return nullptr;
    std::vector<const GEOSGeometry*> polygons;
    switch (GEOSGeomTypeId_r(context, g)) {
    case GEOS_POLYGON: polygons.push_back(g); break;
    case GEOS_MULTIPOLYGON:
        for (int i = 0; i < GEOSGetNumGeometries_r(context, g); ++i)
            polygons.push_back(GEOSGetGeometryN_r(context, g, i));
        break;
    default: return nullptr;
    }
    const std::vector<PointPair> start =
        polygons.empty() ? std::vector<PointPair>{} : PointsOf(context, GEOSGetExteriorRing_r(context, polygons[0]));
    if (start.empty()) return nullptr;
    std::vector<GEOSGeometry*> parts;
    for (const GEOSGeometry* polygon : polygons)
        if (GEOSGeometry* part = UnwrappedPolygon(context, polygon, start.front().lon)) parts.push_back(part);
    GEOSGeometry* whole = GEOSGeom_createCollection_r(context, GEOS_MULTIPOLYGON, parts.data(), unsigned(parts.size()));
    if (!whole) return nullptr;
    if (!GEOSGeom_getXMin_r(context, whole, &west)) return whole;
    const double shift = -360.0 * std::floor((west + 180.0) / 360.0);
    if (shift == 0) return whole;
    GEOSGeometry* shifted = MovedEast(context, whole, shift);
    GEOSGeom_destroy_r(context, whole);
    return shifted;
}

// A whole of 0 gives 0 percent instead of a division by zero.
double PercentOf(double part, double whole) { return whole > 0 ? part / whole * 100.0 : 0.0; }

// Puts the smaller key first and swaps the areas along with the keys, so a pair looks the same
// whichever way round it was found. For example, 50 shared between areas of 200 and 1000 gives 25
// percent of the first and 5 percent of the second.
AreaOverlap MakeOverlap(const QString& key1, double area1, const QString& key2, double area2, double shared) {
    AreaOverlap o;
    const bool inOrder = key1 < key2;
    o.keyA = inOrder ? key1 : key2;
    o.keyB = inOrder ? key2 : key1;
    o.areaA = inOrder ? area1 : area2;
    o.areaB = inOrder ? area2 : area1;
    o.overlapSquareMetres = shared;
    o.percentOfA = PercentOf(shared, o.areaA);
    o.percentOfB = PercentOf(shared, o.areaB);
    return o;
}

// A GDAL result set, released with its dataset.
struct ResultSet {
    GDALDataset& dataset;
    OGRLayer* layer;
    // The layer is null when the SQL fails, so users test it before reading rows.
    ResultSet(GDALDataset& d, const QByteArray& sql)
        : dataset(d), layer(d.ExecuteSQL(sql.constData(), nullptr, nullptr)) {}
    ~ResultSet() {
        if (layer) dataset.ReleaseResultSet(layer);
    }
    // A copy would release the same layer twice.
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;
};

// Makes an SQL identifier of a name: quotes inside it are doubled, so a"b becomes "a""b" and
// cannot end the identifier early.
QString Quoted(QString name) {
    name.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// GeoPackage: the pairs whose boxes meet, from the R-tree GDAL keeps of the
// areas (a self-join the R-tree answers for each box), intersected here.
std::optional<std::vector<AreaOverlap>> GeoPackageOverlaps(GDALDataset& dataset, OGRLayer& areas,
                                                           const OverlapThreshold& threshold, QString* what) {
    const QString rtree =
        Quoted(QStringLiteral("rtree_%1_%2")
                   .arg(QString::fromUtf8(areas.GetName()), QString::fromUtf8(areas.GetGeometryColumn())));
    std::vector<std::pair<GIntBig, GIntBig>> candidates;
    // The ids as plain values: GDAL would take a bare R-tree id for the
    // result's feature id.
    const auto ids = [&](const QString& sql, const auto& row) {
        CPLErrorReset();
        const ResultSet found(dataset, sql.toUtf8());
        if (!found.layer) {
            *what =
                QCoreApplication::translate("quenth::Archive", "无法读取面记录的空间索引（%1）").arg(LastGdalError());
            return false;
        }
        for (auto& feature : *found.layer) row(*feature);
        return true;
    };
    // Boxes of the index wider than half the globe are not what they bound
    // (an outline across the 180° meridian, or round a pole): such areas are
    // paired by their outlines' own boxes below.
    const QString narrow = QStringLiteral("%1.maxx - %1.minx <= %2");
    if (!ids(QStringLiteral("SELECT CAST(a.id AS INTEGER) AS first_id, CAST(b.id AS INTEGER) AS second_id FROM %1 a "
                            "JOIN %1 b ON b.minx <= a.maxx AND b.maxx >= a.minx AND b.miny <= a.maxy AND "
                            "b.maxy >= a.miny WHERE a.id < b.id AND %2 AND %3")
                 .arg(rtree, narrow.arg(QStringLiteral("a")).arg(kWrappedWidth),
                      narrow.arg(QStringLiteral("b")).arg(kWrappedWidth)),
             [&](OGRFeature& row) { candidates.emplace_back(row.GetFieldAsInteger64(0), row.GetFieldAsInteger64(1)); }))
        return std::nullopt;
    std::vector<GIntBig> wide;
    if (!ids(QStringLiteral("SELECT CAST(id AS INTEGER) AS wide_id FROM %1 WHERE maxx - minx > %2")
                 .arg(rtree)
                 .arg(kWrappedWidth),
             [&](OGRFeature& row) { wide.push_back(row.GetFieldAsInteger64(0)); }))
        return std::nullopt;
    for (const GIntBig id : wide) {
        std::unique_ptr<OGRFeature> feature(areas.GetFeature(id));
        const OGRGeometry* g = feature ? feature->GetGeometryRef() : nullptr;
        if (!g) continue;
        std::vector<unsigned char> wkb(std::size_t(g->WkbSize()));
        OutlineSet one;
        const std::optional<std::size_t> index = g->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso) == OGRERR_NONE
                                                     ? one.Add(wkb.data(), wkb.size())
                                                     : std::nullopt;
        const std::optional<OutlineSet::Box> box = index ? one.BoxOf(*index) : std::nullopt;
        if (!box) continue;
        // West of 180° and, past it, on from -180°.
        std::vector<std::pair<double, double>> spans = {{box->west, std::min(box->east, 180.0)}};
        if (box->east > 180.0) spans.emplace_back(-180.0, box->east - 360.0);
        for (const auto& [west, east] : spans) {
            const auto number = [](double degrees) { return QString::number(degrees, 'g', 17); };
            if (!ids(
                    QStringLiteral("SELECT CAST(id AS INTEGER) AS other_id FROM %1 WHERE minx <= %2 AND maxx >= %3 AND "
                                   "miny <= %4 AND maxy >= %5")
                        .arg(rtree, number(east), number(west), number(box->north), number(box->south)),
                    [&](OGRFeature& row) {
                        const GIntBig other = row.GetFieldAsInteger64(0);
                        if (other != id) candidates.emplace_back(std::min(id, other), std::max(id, other));
                    }))
                return std::nullopt;
        }
    }
    if (!wide.empty()) {
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    std::vector<AreaOverlap> overlaps;
    if (candidates.empty()) return overlaps;

    // The outlines of the candidates, each read and made valid once.
    constexpr std::size_t kUnread = std::numeric_limits<std::size_t>::max();
    std::unordered_map<GIntBig, std::size_t> indexOf;
    for (const auto& [a, b] : candidates) {
        indexOf.emplace(a, kUnread);
        indexOf.emplace(b, kUnread);
    }
    OutlineSet outlines;
    std::vector<QString> keys;
    keys.reserve(indexOf.size());
    {
        // Only the key and the outline are read.
        OGRFeatureDefn* defn = areas.GetLayerDefn();
        CPLStringList ignored;
        for (int i = 0; i < defn->GetFieldCount(); ++i)
            if (!EQUAL(defn->GetFieldDefn(i)->GetNameRef(), "record_key"))
                ignored.AddString(defn->GetFieldDefn(i)->GetNameRef());
        areas.SetIgnoredFields(const_cast<const char**>(ignored.List()));
        areas.SetAttributeFilter(nullptr);
        areas.SetSpatialFilter(nullptr);
        areas.ResetReading();
        std::vector<unsigned char> wkb;
        for (auto& feature : areas) {
            auto at = indexOf.find(feature->GetFID());
            const OGRGeometry* g = feature->GetGeometryRef();
            if (at == indexOf.end() || !g) continue;
            wkb.resize(std::size_t(g->WkbSize()));
            std::optional<std::size_t> index;
            if (g->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso) == OGRERR_NONE)
                index = outlines.Add(wkb.data(), wkb.size());
            if (!index) continue;
            at->second = *index;
            keys.push_back(QString::fromLatin1(feature->GetFieldAsString("record_key")));
        }
        areas.SetIgnoredFields(nullptr);
        areas.ResetReading();
    }
    for (const auto& [fidA, fidB] : candidates) {
        const std::size_t i = indexOf[fidA], j = indexOf[fidB];
        if (i == kUnread || j == kUnread) continue;
        const double shared = outlines.SharedArea(i, j);
        if (shared > 0 && OverlapCounts(threshold, shared, outlines.Area(i), outlines.Area(j)))
            overlaps.push_back(MakeOverlap(keys[i], outlines.Area(i), keys[j], outlines.Area(j), shared));
    }
    return overlaps;
}

// PostGIS: the pairs whose boxes meet by the GiST index (&&), each outline
// made valid and intersected in the database, every area measured here.  A
// pair with an outline across the 180° meridian or round a pole (a box wider
// than half the globe) comes as the outlines stored, and is unwrapped and
// intersected here as a GeoPackage's.
std::optional<std::vector<AreaOverlap>> PostGisOverlaps(GDALDataset& dataset, OGRLayer& areas,
                                                        const OverlapThreshold& threshold, QString* what) {
    const QString g = Quoted(QString::fromUtf8(areas.GetGeometryColumn()));
    const QString table = Quoted(QString::fromUtf8(areas.GetName()));
    // Boxes wider than half the globe are not what they bound (an outline
    // across the 180° meridian, or round a pole): such an area is paired by
    // its outline's box with the longitudes made continuous (ST_ShiftLongitude),
    // in two pieces where it passes 180°, or, round a pole, every longitude
    // from its southernmost (northernmost) point to the pole.
    // OFFSET 0 keeps each step computed once per pair.
    const QString sql =
        QStringLiteral(
            "WITH wide AS (SELECT record_key AS k, %1 AS g, ST_ShiftLongitude(%1) AS s FROM %2 "
            "WHERE ST_XMax(%1) - ST_XMin(%1) > %3), "
            "boxes AS (SELECT k, g, CASE WHEN ST_XMax(s) - ST_XMin(s) > %3 THEN ST_MakeEnvelope(-180, "
            "CASE WHEN ST_YMin(g) + ST_YMax(g) >= 0 THEN ST_YMin(g) ELSE -90 END, 180, "
            "CASE WHEN ST_YMin(g) + ST_YMax(g) >= 0 THEN 90 ELSE ST_YMax(g) END, ST_SRID(g)) "
            "ELSE ST_MakeEnvelope(ST_XMin(s), ST_YMin(s), LEAST(ST_XMax(s), 180), ST_YMax(s), ST_SRID(g)) END AS box "
            "FROM wide UNION ALL SELECT k, g, ST_MakeEnvelope(-180, ST_YMin(s), ST_XMax(s) - 360, ST_YMax(s), "
            "ST_SRID(g)) FROM wide WHERE ST_XMax(s) - ST_XMin(s) <= %3 AND ST_XMax(s) > 180) "
            "SELECT key_a, key_b, ST_AsBinary(CASE WHEN wrapped THEN ra ELSE ga END) AS wkb_a, "
            "ST_AsBinary(CASE WHEN wrapped THEN rb ELSE gb END) AS wkb_b, ST_AsBinary(gi) AS wkb_i FROM "
            "(SELECT key_a, key_b, wrapped, ra, rb, ga, gb, "
            "CASE WHEN wrapped THEN NULL ELSE ST_CollectionExtract(ST_Intersection(ga, gb), 3) END AS gi FROM "
            "(SELECT key_a, key_b, ra, rb, ST_XMax(ra) - ST_XMin(ra) > %3 OR ST_XMax(rb) - ST_XMin(rb) > %3 AS "
            "wrapped, "
            "ST_MakeValid(ra) AS ga, ST_MakeValid(rb) AS gb FROM "
            "(SELECT a.record_key AS key_a, b.record_key AS key_b, a.%1 AS ra, b.%1 AS rb "
            "FROM %2 a JOIN %2 b ON a.%1 && b.%1 AND a.record_key < b.record_key COLLATE \"C\" "
            "WHERE ST_XMax(a.%1) - ST_XMin(a.%1) <= %3 AND ST_XMax(b.%1) - ST_XMin(b.%1) <= %3 "
            "UNION ALL SELECT DISTINCT ON (key_a, key_b) key_a, key_b, ra, rb FROM "
            "(SELECT CASE WHEN w.k < o.record_key COLLATE \"C\" THEN w.k ELSE o.record_key END AS key_a, "
            "CASE WHEN w.k < o.record_key COLLATE \"C\" THEN o.record_key ELSE w.k END AS key_b, "
            "CASE WHEN w.k < o.record_key COLLATE \"C\" THEN w.g ELSE o.%1 END AS ra, "
            "CASE WHEN w.k < o.record_key COLLATE \"C\" THEN o.%1 ELSE w.g END AS rb "
            "FROM boxes w JOIN %2 o ON o.%1 && w.box AND o.record_key <> w.k) x) c OFFSET 0) p "
            "OFFSET 0) q WHERE wrapped OR NOT ST_IsEmpty(gi)")
            .arg(g, table)
            .arg(kWrappedWidth);
    CPLErrorReset();
    const ResultSet rows(dataset, sql.toUtf8());
    if (!rows.layer) {
        *what = LastGdalError();
        return std::nullopt;
    }
    OutlineSet measure;
    QHash<QString, double> areaOf;
    // The outlines of the pairs intersected here, each read once.
    QHash<QString, std::optional<std::size_t>> outlineOf;
    const auto binary = [](OGRFeature& row, int field) {
        int size = 0;
        const GByte* bytes = row.IsFieldSetAndNotNull(field) ? row.GetFieldAsBinary(field, &size) : nullptr;
        return std::pair{bytes, std::size_t(std::max(size, 0))};
    };
    const auto outlineFor = [&](const QString& key, OGRFeature& row, int field) {
        auto known = outlineOf.constFind(key);
        if (known != outlineOf.constEnd()) return *known;
        const auto [bytes, size] = binary(row, field);
        const std::optional<std::size_t> index = bytes ? measure.Add(bytes, size) : std::nullopt;
        outlineOf.insert(key, index);
        if (index) areaOf.insert(key, measure.Area(*index));
        return index;
    };
    const auto areaFor = [&](const QString& key, OGRFeature& row, int field) {
        auto known = areaOf.constFind(key);
        if (known != areaOf.constEnd()) return *known;
        const auto [bytes, size] = binary(row, field);
        const double area = bytes ? measure.AreaOfWkb(bytes, size).value_or(0.0) : 0.0;
        areaOf.insert(key, area);
        return area;
    };
    std::vector<AreaOverlap> overlaps;
    for (auto& row : *rows.layer) {
        const QString keyA = QString::fromUtf8(row->GetFieldAsString(0));
        const QString keyB = QString::fromUtf8(row->GetFieldAsString(1));
        double shared = 0;
        if (const auto [bytes, size] = binary(*row, 4); bytes) {
            shared = measure.AreaOfWkb(bytes, size).value_or(0.0);
        } else {
            const std::optional<std::size_t> a = outlineFor(keyA, *row, 2), b = outlineFor(keyB, *row, 3);
            if (a && b) shared = measure.SharedArea(*a, *b);
        }
        if (shared <= 0) continue;
        const double areaA = areaFor(keyA, *row, 2), areaB = areaFor(keyB, *row, 3);
        if (OverlapCounts(threshold, shared, areaA, areaB))
            overlaps.push_back(MakeOverlap(keyA, areaA, keyB, areaB, shared));
    }
    if (CPLGetLastErrorType() >= CE_Failure) {
        *what = LastGdalError();
        return std::nullopt;
    }
    return overlaps;
}

// A setting's number of 0 or more, or nothing.
std::optional<double> NonNegative(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

}  // namespace

// Passing either limit is enough. With limits of 100 square metres and 5 percent, 60 shared
// between areas of 1000 and 5000 fails the first but passes the second, as 5 percent of the
// smaller is 50. Both comparisons are strict, so an overlap exactly at a limit does not pass it.
bool OverlapCounts(const OverlapThreshold& threshold, double overlapSquareMetres, double areaA, double areaB) {
    // Written as a negation so that NaN is refused too.
    if (!(overlapSquareMetres > 0)) return false;
    const double smaller = std::min(areaA, areaB);
    return overlapSquareMetres > threshold.minSquareMetres ||
           overlapSquareMetres > smaller * threshold.minPercent / 100.0;
}

OverlapThreshold OverlapThresholdOf(const Settings& settings, QString* problem) {
    OverlapThreshold threshold;
    QStringList problems;
    for (const auto& [entry, target] : {std::pair{&setting::kOverlapsMinPercent, &threshold.minPercent},
                                        std::pair{&setting::kOverlapsMinM2, &threshold.minSquareMetres}}) {
        const QString key = entry->Key();
        if (settings.IsUnreadable(key)) {
            problems << QCoreApplication::translate("quenth::Archive", "[overlaps] %1 无法读取（%2），使用默认值 %3")
                            .arg(entry->Name(), settings.UnreadableWhere(key))
                            .arg(*target);
            continue;
        }
        if (!settings.Has(key)) continue;
        const QString text = settings.Value(key);
        if (const std::optional<double> value = entry->Number(text))
            *target = *value;
        else if (NonNegative(text))
            // A number, but beyond what the setting can mean (a per cent above 100).
            problems << QCoreApplication::translate("quenth::Archive", "[overlaps] %1 = %2：%3，使用默认值 %4")
                            .arg(entry->Name(), text, entry->Message())
                            .arg(*target);
        else
            problems << QCoreApplication::translate("quenth::Archive",
                                                    "[overlaps] %1 = %2 不是不小于 0 的数，使用默认值 %3")
                            .arg(entry->Name(), text)
                            .arg(*target);
    }
    if (problem) *problem = problems.join(QLatin1Char('\n'));
    return threshold;
}

// Lists every pair under both its keys: pairs A-B and A-C give A the partners B and C, and give B
// and C the partner A. Partners keep the order of the input.
QHash<QString, QStringList> OverlappingKeys(const std::vector<AreaOverlap>& overlaps) {
    QHash<QString, QStringList> partners;
    for (const AreaOverlap& o : overlaps) {
        partners[o.keyA] << o.keyB;
        partners[o.keyB] << o.keyA;
    }
    return partners;
}

struct OutlineSet::Impl {
    GEOSContextHandle_t context = GEOS_init_r();
    GEOSWKBReader* reader = GEOSWKBReader_create_r(context);
    std::vector<GEOSGeometry*> outlines;
    std::vector<double> areas;
    // Each outline's western and eastern longitude, to line two up.
    std::vector<std::pair<double, double>> spans;

    ~Impl() {
        for (GEOSGeometry* g : outlines) GEOSGeom_destroy_r(context, g);
        GEOSWKBReader_destroy_r(context, reader);
        GEOS_finish_r(context);
    }
    // The geometry read and made valid; nullptr when it cannot be.
    GEOSGeometry* ReadValid(const unsigned char* wkb, std::size_t size) const {
        GEOSGeometry* g = GEOSWKBReader_read_r(context, reader, wkb, size);
        if (!g) return nullptr;
        if (GEOSGeometry* unwrapped = Unwrapped(context, g)) {
            GEOSGeom_destroy_r(context, g);
            g = unwrapped;
        }
        if (GEOSisValid_r(context, g) == 1) return g;
        // A self-crossing outline counts by the parts it encloses.
        GEOSGeometry* valid = GEOSMakeValid_r(context, g);
        GEOSGeom_destroy_r(context, g);
        return valid;
    }
};

OutlineSet::OutlineSet() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying impl_ needs the complete Impl.
OutlineSet::~OutlineSet() = default;

std::optional<std::size_t> OutlineSet::Add(const unsigned char* wkb, std::size_t size) {
    GEOSGeometry* g = impl_->ReadValid(wkb, size);
    if (!g) return std::nullopt;
    impl_->outlines.push_back(g);
    // Measured when first asked: most outlines only touch their neighbours.
    impl_->areas.push_back(-1);
    double west = 0, east = 0;
    if (GEOSisEmpty_r(impl_->context, g) != 0 || !GEOSGeom_getXMin_r(impl_->context, g, &west) ||
        !GEOSGeom_getXMax_r(impl_->context, g, &east))
        west = east = std::numeric_limits<double>::quiet_NaN();
    impl_->spans.emplace_back(west, east);
    return impl_->outlines.size() - 1;
}

std::size_t OutlineSet::Size() const { return impl_->outlines.size(); }

// Although const, the first call for an index writes the measured area into Impl; a negative entry
// means not measured yet, as no real area is below 0. A bad index throws from at().
double OutlineSet::Area(std::size_t index) const {
    double& area = impl_->areas.at(index);
    if (area < 0) area = PolygonalArea(impl_->context, impl_->outlines[index]);
    return area;
}

double OutlineSet::SharedArea(std::size_t a, std::size_t b) const {
    GEOSContextHandle_t context = impl_->context;
    const auto [westA, eastA] = impl_->spans.at(a);
    const auto [westB, eastB] = impl_->spans.at(b);
    // Each outline spans at most the globe once: b, or b a turn east or west,
    // meets a wherever their longitudes do, and the parts add up.
    double area = 0;
    for (double turn : {0.0, -360.0, 360.0}) {
        if (!(westB + turn <= eastA && eastB + turn >= westA)) continue;
        const GEOSGeometry* other = impl_->outlines.at(b);
        GEOSGeometry* moved = nullptr;
        if (turn != 0) {
            moved = MovedEast(context, other, turn);
            if (!moved) continue;
            other = moved;
        }
        if (GEOSGeometry* shared = GEOSIntersection_r(context, impl_->outlines.at(a), other)) {
            area += PolygonalArea(context, shared);
            GEOSGeom_destroy_r(context, shared);
        }
        if (moved) GEOSGeom_destroy_r(context, moved);
    }
    return area;
}

std::optional<OutlineSet::Box> OutlineSet::BoxOf(std::size_t index) const {
    const GEOSGeometry* g = impl_->outlines.at(index);
    Box box{};
    if (GEOSisEmpty_r(impl_->context, g) != 0 || !GEOSGeom_getXMin_r(impl_->context, g, &box.west) ||
        !GEOSGeom_getYMin_r(impl_->context, g, &box.south) || !GEOSGeom_getXMax_r(impl_->context, g, &box.east) ||
        !GEOSGeom_getYMax_r(impl_->context, g, &box.north))
        return std::nullopt;
    return box;
}

// Measures an outline without keeping it and without making it valid; PostGisOverlaps passes
// outlines the database has already made valid. An outline with no polygons gives 0, and only
// unreadable bytes give nullopt.
std::optional<double> OutlineSet::AreaOfWkb(const unsigned char* wkb, std::size_t size) const {
    GEOSGeometry* g = GEOSWKBReader_read_r(impl_->context, impl_->reader, wkb, size);
    if (!g) return std::nullopt;
    const double area = PolygonalArea(impl_->context, g);
    GEOSGeom_destroy_r(impl_->context, g);
    return area;
}

std::optional<std::vector<AreaOverlap>> FindAreaOverlaps(GDALDataset& dataset, bool postgres,
                                                         const OverlapThreshold& threshold, QString* what) {
    OGRLayer* areas = dataset.GetLayerByName("areas");
    if (!areas) {
        *what = QCoreApplication::translate("quenth::Archive", "缺少图层 areas");
        return std::nullopt;
    }
    std::optional<std::vector<AreaOverlap>> overlaps = postgres ? PostGisOverlaps(dataset, *areas, threshold, what)
                                                                : GeoPackageOverlaps(dataset, *areas, threshold, what);
    if (overlaps)
        std::sort(overlaps->begin(), overlaps->end(), [](const AreaOverlap& x, const AreaOverlap& y) {
            if (x.overlapSquareMetres != y.overlapSquareMetres) return x.overlapSquareMetres > y.overlapSquareMetres;
            return std::pair(x.keyA, x.keyB) < std::pair(y.keyA, y.keyB);
        });
    return overlaps;
}

}  // namespace quenth
