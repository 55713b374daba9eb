#include "archive/ParcelArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <mutex>

namespace quenth {
namespace {

struct LayerSpec {
    RecordKind kind;
    const char* name;
    OGRwkbGeometryType geometry;
};
constexpr LayerSpec kLayers[] = {
    {kAreaRecord, "areas", wkbPolygon}, {kLineRecord, "lines", wkbLineString}, {kPointRecord, "points", wkbPoint}};

const char* KindName(RecordKind kind) { return kind == kAreaRecord ? "area" : kind == kLineRecord ? "line" : "point"; }

struct FieldSpec {
    const char* name;
    OGRFieldType type;
};
constexpr FieldSpec kFields[] = {
    {"record_key", OFTString},   {"measure_time", OFTString}, {"kind", OFTString},
    {"mode", OFTString},         {"area_m2", OFTReal},        {"area_mu", OFTReal},
    {"perimeter_m", OFTReal},    {"track_length_m", OFTReal}, {"straight_distance_m", OFTReal},
    {"long_side_m", OFTReal},    {"short_side_m", OFTReal},   {"slope", OFTString},
    {"unit", OFTString},         {"unit_price", OFTReal},     {"total_price", OFTReal},
    {"altitude_m", OFTReal},     {"lon_or_y", OFTString},     {"lat_or_x", OFTString},
    {"point_count", OFTInteger},
};

void RegisterDriversOnce() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// "2024-05-01,10:15:30" as "2024-05-01 10:15:30", sortable as text.
QString MeasureTime(const QString& recordTime) {
    QString t = recordTime;
    t.replace(QLatin1Char(','), QLatin1Char(' '));
    return t;
}

double Number(const QString& text) { return text.trimmed().toDouble(); }

std::unique_ptr<OGRGeometry> Geometry(const ArchiveRecord& r) {
    if (r.points.empty() || r.planeCoordinates) return nullptr;
    switch (r.kind) {
    case kAreaRecord: {
        auto ring = std::make_unique<OGRLinearRing>();
        for (const PointPair& p : r.points) ring->addPoint(p.lon, p.lat);
        ring->closeRings();
        auto polygon = std::make_unique<OGRPolygon>();
        polygon->addRingDirectly(ring.release());
        return polygon;
    }
    case kLineRecord: {
        auto line = std::make_unique<OGRLineString>();
        for (const PointPair& p : r.points) line->addPoint(p.lon, p.lat);
        return line;
    }
    case kPointRecord: return std::make_unique<OGRPoint>(r.points[0].lon, r.points[0].lat);
    }
    return nullptr;
}

}  // namespace

ParcelArchive::ParcelArchive() = default;

ParcelArchive::~ParcelArchive() {
    if (dataset_) GDALClose(dataset_);
}

QString ParcelArchive::DefaultLocation() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/quenth/archive.gpkg");
}

bool ParcelArchive::Open(const QString& location, QString* error) {
    RegisterDriversOnce();
    location_ = location;
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("档案无法使用（%1）：%2").arg(location, what);
        return false;
    };
    const QByteArray path = location.toUtf8();
    const bool postgres = location.startsWith(QLatin1String("PG:"));
    CPLErrorReset();
    dataset_ = GDALDataset::Open(path.constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    if (!dataset_ && !postgres && !QFileInfo::exists(location)) {
        QDir().mkpath(QFileInfo(location).absolutePath());
        GDALDriver* gpkg = GetGDALDriverManager()->GetDriverByName("GPKG");
        if (!gpkg) return fail(QStringLiteral("GDAL 没有 GeoPackage 驱动"));
        dataset_ = gpkg->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
    }
    if (!dataset_) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));

    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    for (const LayerSpec& spec : kLayers) {
        if (dataset_->GetLayerByName(spec.name)) continue;
        OGRLayer* layer = dataset_->CreateLayer(spec.name, &wgs84, spec.geometry, nullptr);
        if (!layer) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
        for (const FieldSpec& f : kFields) {
            OGRFieldDefn field(f.name, f.type);
            if (layer->CreateField(&field) != OGRERR_NONE) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
        }
        // One row per record identity, whoever imports it.
        const QByteArray index = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1_record_key ON %1(record_key)")
                                     .arg(QString::fromLatin1(spec.name))
                                     .toLatin1();
        if (OGRLayer* r = dataset_->ExecuteSQL(index.constData(), nullptr, nullptr)) dataset_->ReleaseResultSet(r);
    }
    return true;
}

std::optional<ParcelArchive::ImportResult> ParcelArchive::Import(const std::vector<ArchiveRecord>& records,
                                                                 QString* error) {
    const auto fail = [&](const QString& what) -> std::optional<ImportResult> {
        if (dataset_) dataset_->RollbackTransaction();
        if (error) *error = QStringLiteral("档案写入失败（%1）：%2").arg(location_, what);
        return std::nullopt;
    };
    if (!dataset_) return fail(QStringLiteral("档案未打开"));
    if (dataset_->StartTransaction() != OGRERR_NONE) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
    ImportResult result;
    for (const ArchiveRecord& r : records) {
        OGRLayer* layer = dataset_->GetLayerByName(kLayers[r.kind - 1].name);
        if (!layer) return fail(QStringLiteral("缺少图层 %1").arg(QString::fromLatin1(kLayers[r.kind - 1].name)));
        // The key is hex digits only, so it cannot change the filter.
        layer->SetAttributeFilter(QStringLiteral("record_key = '%1'").arg(r.key).toLatin1().constData());
        layer->ResetReading();
        const bool known = std::unique_ptr<OGRFeature>(layer->GetNextFeature()) != nullptr;
        layer->SetAttributeFilter(nullptr);
        if (known) {
            ++result.known;
            continue;
        }
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        const auto text = [&](const char* field, const QString& value) {
            feature->SetField(field, value.toUtf8().constData());
        };
        const auto number = [&](const char* field, const QString& value) {
            if (!value.trimmed().isEmpty()) feature->SetField(field, Number(value));
        };
        text("record_key", r.key);
        text("measure_time", MeasureTime(r.time));
        text("kind", QString::fromLatin1(KindName(r.kind)));
        text("mode", r.header);
        number("area_m2", r.areaSquareMetres);
        number("area_mu", r.areaMu);
        number("perimeter_m", r.perimeter);
        number("track_length_m", r.trackLength);
        number("straight_distance_m", r.straightDistance);
        number("long_side_m", r.longSide);
        number("short_side_m", r.shortSide);
        text("slope", r.slope);
        text("unit", r.unit);
        number("unit_price", r.unitPrice);
        number("total_price", r.totalPrice);
        number("altitude_m", r.altitude);
        text("lon_or_y", r.lonOrY);
        text("lat_or_x", r.latOrX);
        feature->SetField("point_count", static_cast<int>(r.points.size()));
        if (std::unique_ptr<OGRGeometry> g = Geometry(r)) feature->SetGeometryDirectly(g.release());
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
        ++result.added;
    }
    if (dataset_->CommitTransaction() != OGRERR_NONE) return fail(QString::fromUtf8(CPLGetLastErrorMsg()));
    return result;
}

std::vector<ArchiveRow> ParcelArchive::List(const ArchiveFilter& filter) const {
    std::vector<ArchiveRow> rows;
    if (!dataset_) return rows;
    for (const LayerSpec& spec : kLayers) {
        if (filter.kind && *filter.kind != spec.kind) continue;
        OGRLayer* layer = dataset_->GetLayerByName(spec.name);
        if (!layer) continue;
        layer->ResetReading();
        for (auto& feature : *layer) {
            ArchiveRow row;
            row.kind = spec.kind;
            row.time = QString::fromUtf8(feature->GetFieldAsString("measure_time"));
            const QDate date = QDate::fromString(row.time.left(10), Qt::ISODate);
            if (filter.from && (!date.isValid() || date < *filter.from)) continue;
            if (filter.to && (!date.isValid() || date > *filter.to)) continue;
            row.mode = QString::fromUtf8(feature->GetFieldAsString("mode"));
            row.unit = QString::fromUtf8(feature->GetFieldAsString("unit"));
            row.areaSquareMetres = feature->GetFieldAsDouble("area_m2");
            row.areaMu = feature->GetFieldAsDouble("area_mu");
            row.perimeter = feature->GetFieldAsDouble("perimeter_m");
            row.trackLength = feature->GetFieldAsDouble("track_length_m");
            row.unitPrice = feature->GetFieldAsDouble("unit_price");
            row.totalPrice = feature->GetFieldAsDouble("total_price");
            row.pointCount = feature->GetFieldAsInteger("point_count");
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const ArchiveRow& a, const ArchiveRow& b) { return a.time < b.time; });
    return rows;
}

ArchiveTotals ParcelArchive::Totals(const std::vector<ArchiveRow>& rows) {
    ArchiveTotals t;
    for (const ArchiveRow& r : rows) {
        ++t.records;
        if (r.kind != kAreaRecord) continue;
        t.areaSquareMetres += r.areaSquareMetres;
        t.totalPrice += r.totalPrice;
    }
    t.areaMu = t.areaSquareMetres / 667.0;  // the instrument's own mu, as in the record files
    t.areaHectares = t.areaSquareMetres / 10000.0;
    return t;
}

}  // namespace quenth
