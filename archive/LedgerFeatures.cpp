#include "archive/LedgerFeatures.h"

#include "archive/LedgerSql.h"
#include "geo/OgrSupport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <ogr_api.h>
#include <ogr_geometry.h>

#include <charconv>
#include <cstring>

namespace quenth {
namespace {

// Six decimals of a degree: about a decimetre, closer than the instrument
// measures, and the map's batches stay small.
constexpr int kDecimals = 6;

QString SqlError(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    const QString text = e.databaseText().trimmed();
    return text.isEmpty() ? e.text().trimmed() : text;
}

void AppendNumber(QByteArray& out, double value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, kDecimals).ptr;
    out.append(text, end - text);
}

void AppendPositions(QByteArray& out, const OGRSimpleCurve& curve) {
    out += '[';
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        out += i ? ",[" : "[";
        AppendNumber(out, curve.getX(i));
        out += ',';
        AppendNumber(out, curve.getY(i));
        out += ']';
    }
    out += ']';
}

void AppendRings(QByteArray& out, const OGRPolygon& polygon) {
    out += '[';
    if (const OGRLinearRing* exterior = polygon.getExteriorRing()) AppendPositions(out, *exterior);
    for (int i = 0; i < polygon.getNumInteriorRings(); ++i) {
        out += ',';
        AppendPositions(out, *polygon.getInteriorRing(i));
    }
    out += ']';
}

// The geometry as a GeoJSON object, written straight from OGR's geometry
// (the archive's kinds: polygons, line strings, points and their multi
// forms); anything else through OGR's own GeoJSON writer.
QByteArray GeoJson(const OGRGeometry& geometry) {
    QByteArray out;
    switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
        const OGRPoint& point = *geometry.toPoint();
        out = "{\"type\":\"Point\",\"coordinates\":[";
        AppendNumber(out, point.getX());
        out += ',';
        AppendNumber(out, point.getY());
        out += "]}";
        return out;
    }
    case wkbLineString:
        out = "{\"type\":\"LineString\",\"coordinates\":";
        AppendPositions(out, *geometry.toLineString());
        out += '}';
        return out;
    case wkbPolygon:
        out = "{\"type\":\"Polygon\",\"coordinates\":";
        AppendRings(out, *geometry.toPolygon());
        out += '}';
        return out;
    case wkbMultiLineString: {
        const OGRMultiLineString& lines = *geometry.toMultiLineString();
        out = "{\"type\":\"MultiLineString\",\"coordinates\":[";
        for (int i = 0; i < lines.getNumGeometries(); ++i) {
            if (i) out += ',';
            AppendPositions(out, *lines.getGeometryRef(i));
        }
        out += "]}";
        return out;
    }
    case wkbMultiPolygon: {
        const OGRMultiPolygon& polygons = *geometry.toMultiPolygon();
        out = "{\"type\":\"MultiPolygon\",\"coordinates\":[";
        for (int i = 0; i < polygons.getNumGeometries(); ++i) {
            if (i) out += ',';
            AppendRings(out, *polygons.getGeometryRef(i));
        }
        out += "]}";
        return out;
    }
    default: {
        char* options[] = {const_cast<char*>("COORDINATE_PRECISION=6"), nullptr};
        static_assert(kDecimals == 6);
        char* json = OGR_G_ExportToJsonEx(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&geometry)), options);
        out = json ? QByteArray(json) : QByteArray();
        CPLFree(json);
        return out;
    }
    }
}

// A GeoPackage geometry blob as GeoJSON text: the blob's own header (magic,
// flags, SRS id and the envelope the flags announce) is skipped and OGR
// reads the WKB behind it.  Empty for an empty or unreadable geometry.
QByteArray GeoPackageBlobJson(const QByteArray& blob) {
    if (blob.size() < 8 || blob[0] != 'G' || blob[1] != 'P') return {};
    const auto flags = static_cast<unsigned char>(blob[3]);
    if (flags & 0x10) return {};  // empty geometry
    static constexpr int kEnvelopeBytes[] = {0, 32, 48, 48, 64, -1, -1, -1};
    const int envelope = kEnvelopeBytes[(flags >> 1) & 7];
    if (envelope < 0 || blob.size() <= 8 + envelope) return {};
    const qsizetype header = 8 + envelope;
    OGRGeometry* geometry = nullptr;
    if (OGRGeometryFactory::createFromWkb(blob.constData() + header, nullptr, &geometry,
                                          size_t(blob.size() - header)) != OGRERR_NONE ||
        !geometry)
        return {};
    QByteArray text = GeoJson(*geometry);
    OGRGeometryFactory::destroyGeometry(geometry);
    return text;
}

}  // namespace

std::optional<LedgerFeaturePage> LedgerSql::Features(const LedgerFilter& filter, const LedgerFeatureCursor& after,
                                                     int limit, const QString& fidColumn, const QString& geometryColumn,
                                                     QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    LedgerFeaturePage page;
    page.next = after;
    if (limit <= 0) {
        page.more = true;
        return page;
    }
    QString conditions;
    QVariantList values;
    LedgerConditions(filter, postgres_, &conditions, &values);
    // PostGIS writes the GeoJSON itself; a GeoPackage's blob is read by OGR here.
    const QString geometry =
        postgres_ ? QStringLiteral("ST_AsGeoJSON(%1, %2)").arg(geometryColumn).arg(kDecimals) : geometryColumn;
    for (const KindLayer& spec : kKindLayers) {
        const int kind = int(spec.kind);
        if (kind < after.kind || (filter.kind && *filter.kind != spec.kind)) continue;
        const qint64 from = kind == after.kind ? after.fid : -1;
        const int wanted = limit - int(page.features.size());
        QSqlQuery q(db);
        q.setForwardOnly(true);
        const QString sql = QStringLiteral(
                                "SELECT %1, record_key, measure_time, customer, work_type, field_name, area_mu, "
                                "due_fen, paid_fen, %2 FROM %3 WHERE %4 IS NOT NULL AND %1 > ?%5 ORDER BY %1 LIMIT ?")
                                .arg(fidColumn, geometry, QString::fromLatin1(spec.name), geometryColumn, conditions);
        if (!q.prepare(sql)) {
            *what = SqlError(q);
            return std::nullopt;
        }
        q.addBindValue(from);
        for (const QVariant& v : values) q.addBindValue(v);
        q.addBindValue(wanted);
        if (!q.exec()) {
            *what = SqlError(q);
            return std::nullopt;
        }
        int got = 0;
        while (q.next()) {
            ++got;
            page.next = {kind, q.value(0).toLongLong()};
            QByteArray json = postgres_ ? q.value(9).toString().toUtf8() : GeoPackageBlobJson(q.value(9).toByteArray());
            if (json.isEmpty()) continue;
            LedgerFeature& f = page.features.emplace_back();
            f.kind = spec.kind;
            f.key = q.value(1).toString();
            f.time = q.value(2).toString();
            f.customer = q.value(3).toString();
            f.workType = q.value(4).toString();
            f.fieldName = q.value(5).toString();
            f.areaMu = q.value(6).toDouble();
            f.due = q.value(7).toLongLong();
            f.paid = q.value(8).toLongLong();
            f.geometry = std::move(json);
        }
        if (got == wanted) {
            page.more = true;
            return page;
        }
    }
    return page;
}

}  // namespace quenth
