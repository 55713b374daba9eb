#include "archive/Overlaps.h"

#include "geo/OgrSupport.h"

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
    if (!points || !GEOSCoordSeq_getSize_r(context, points, &n) || n < 4) return 0;
    GeographicLib::PolygonArea polygon(GeographicLib::Geodesic::WGS84(), false);
    // The last point closes the ring: the polygon closes itself.
    for (unsigned int i = 0; i + 1 < n; ++i) {
        double x = 0, y = 0;
        if (!GEOSCoordSeq_getXY_r(context, points, i, &x, &y)) return 0;
        polygon.AddPoint(y, x);
    }
    double perimeter = 0, area = 0;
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
        return std::max(area, 0.0);
    }
    case GEOS_MULTIPOLYGON:
    case GEOS_GEOMETRYCOLLECTION: {
        double area = 0;
        const int parts = GEOSGetNumGeometries_r(context, geometry);
        for (int i = 0; i < parts; ++i) area += PolygonalArea(context, GEOSGetGeometryN_r(context, geometry, i));
        return area;
    }
    default: return 0;
    }
}

double PercentOf(double part, double whole) { return whole > 0 ? part / whole * 100.0 : 0.0; }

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
    ResultSet(GDALDataset& d, const QByteArray& sql)
        : dataset(d), layer(d.ExecuteSQL(sql.constData(), nullptr, nullptr)) {}
    ~ResultSet() {
        if (layer) dataset.ReleaseResultSet(layer);
    }
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;
};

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
    {
        CPLErrorReset();
        const ResultSet pairs(dataset, QStringLiteral("SELECT CAST(a.id AS INTEGER) AS first_id, CAST(b.id AS INTEGER) "
                                                      "AS second_id FROM %1 a JOIN %1 b ON b.minx <= a.maxx AND "
                                                      "b.maxx >= a.minx AND b.miny <= a.maxy AND b.maxy >= a.miny "
                                                      "WHERE a.id < b.id")
                                           .arg(rtree)
                                           .toUtf8());
        if (!pairs.layer) {
            *what = QStringLiteral("无法读取面记录的空间索引（%1）").arg(LastGdalError());
            return std::nullopt;
        }
        // The ids as plain values: GDAL would take a bare R-tree id for the
        // result's feature id.
        for (auto& row : *pairs.layer)
            candidates.emplace_back(row->GetFieldAsInteger64(0), row->GetFieldAsInteger64(1));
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
// made valid and intersected in the database, every area measured here.
std::optional<std::vector<AreaOverlap>> PostGisOverlaps(GDALDataset& dataset, OGRLayer& areas,
                                                        const OverlapThreshold& threshold, QString* what) {
    const QString g = Quoted(QString::fromUtf8(areas.GetGeometryColumn()));
    const QString table = Quoted(QString::fromUtf8(areas.GetName()));
    // OFFSET 0 keeps each step computed once per pair.
    const QString sql =
        QStringLiteral(
            "SELECT key_a, key_b, ST_AsBinary(ga) AS wkb_a, ST_AsBinary(gb) AS wkb_b, ST_AsBinary(gi) AS wkb_i FROM "
            "(SELECT key_a, key_b, ga, gb, ST_CollectionExtract(ST_Intersection(ga, gb), 3) AS gi FROM "
            "(SELECT a.record_key AS key_a, b.record_key AS key_b, ST_MakeValid(a.%1) AS ga, ST_MakeValid(b.%1) AS gb "
            "FROM %2 a JOIN %2 b ON a.%1 && b.%1 AND a.record_key < b.record_key COLLATE \"C\" OFFSET 0) p "
            "OFFSET 0) q WHERE NOT ST_IsEmpty(gi)")
            .arg(g, table);
    CPLErrorReset();
    const ResultSet rows(dataset, sql.toUtf8());
    if (!rows.layer) {
        *what = LastGdalError();
        return std::nullopt;
    }
    OutlineSet measure;
    QHash<QString, double> areaOf;
    const auto binary = [](OGRFeature& row, int field) {
        int size = 0;
        const GByte* bytes = row.IsFieldSetAndNotNull(field) ? row.GetFieldAsBinary(field, &size) : nullptr;
        return std::pair{bytes, std::size_t(std::max(size, 0))};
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
        const auto [bytes, size] = binary(*row, 4);
        const double shared = bytes ? measure.AreaOfWkb(bytes, size).value_or(0.0) : 0.0;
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

bool OverlapCounts(const OverlapThreshold& threshold, double overlapSquareMetres, double areaA, double areaB) {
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
            problems << QStringLiteral("[overlaps] %1 无法读取（%2），使用默认值 %3")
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
            problems << QStringLiteral("[overlaps] %1 = %2：%3，使用默认值 %4")
                            .arg(entry->Name(), text, entry->Message())
                            .arg(*target);
        else
            problems << QStringLiteral("[overlaps] %1 = %2 不是不小于 0 的数，使用默认值 %3")
                            .arg(entry->Name(), text)
                            .arg(*target);
    }
    if (problem) *problem = problems.join(QLatin1Char('\n'));
    return threshold;
}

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

    ~Impl() {
        for (GEOSGeometry* g : outlines) GEOSGeom_destroy_r(context, g);
        GEOSWKBReader_destroy_r(context, reader);
        GEOS_finish_r(context);
    }
    // The geometry read and made valid; nullptr when it cannot be.
    GEOSGeometry* ReadValid(const unsigned char* wkb, std::size_t size) const {
        GEOSGeometry* g = GEOSWKBReader_read_r(context, reader, wkb, size);
        if (!g || GEOSisValid_r(context, g) == 1) return g;
        // A self-crossing outline counts by the parts it encloses.
        GEOSGeometry* valid = GEOSMakeValid_r(context, g);
        GEOSGeom_destroy_r(context, g);
        return valid;
    }
};

OutlineSet::OutlineSet() : impl_(std::make_unique<Impl>()) {}
OutlineSet::~OutlineSet() = default;

std::optional<std::size_t> OutlineSet::Add(const unsigned char* wkb, std::size_t size) {
    GEOSGeometry* g = impl_->ReadValid(wkb, size);
    if (!g) return std::nullopt;
    impl_->outlines.push_back(g);
    // Measured when first asked: most outlines only touch their neighbours.
    impl_->areas.push_back(-1);
    return impl_->outlines.size() - 1;
}

std::size_t OutlineSet::Size() const { return impl_->outlines.size(); }

double OutlineSet::Area(std::size_t index) const {
    double& area = impl_->areas.at(index);
    if (area < 0) area = PolygonalArea(impl_->context, impl_->outlines[index]);
    return area;
}

double OutlineSet::SharedArea(std::size_t a, std::size_t b) const {
    GEOSGeometry* shared = GEOSIntersection_r(impl_->context, impl_->outlines.at(a), impl_->outlines.at(b));
    if (!shared) return 0;
    const double area = PolygonalArea(impl_->context, shared);
    GEOSGeom_destroy_r(impl_->context, shared);
    return area;
}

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
        *what = QStringLiteral("缺少图层 areas");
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
