/*
 * Pages through the ledger's layers with one query per layer and flattens each row's geometry into
 * vertex arrays. LedgerSql::Features resumes at the cursor's layer and hands each row's geometry
 * bytes to AddWkb, directly or through AddGeoPackageBlob. OGR parses them, and AddVertices
 * recurses down to points and lines, appending to xy and parts. Failures on the way report
 * nothing: they leave xy empty, and Features drops such a row.
 */
#include "archive/LedgerFeatures.h"

#include "archive/ledger/LedgerConditions.h"
#include "archive/ledger/LedgerSql.h"
#include "geo/OgrSupport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <ogr_geometry.h>

#include <memory>

namespace quenth {
namespace {

QString SqlError(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    const QString text = e.databaseText().trimmed();
    return text.isEmpty() ? e.text().trimmed() : text;
}

void AddLine(const OGRSimpleCurve& curve, LedgerFeature& f) {
    if (curve.getNumPoints() == 0) return;
    // Taken before the vertices are added, and halved because xy holds two numbers a vertex: after
    // a ring of 5 vertices xy has 10, so the next part starts at 5.
    f.parts.push_back(int(f.xy.size() / 2));
    for (int i = 0; i < curve.getNumPoints(); ++i) {
        f.xy.push_back(curve.getX(i));
        f.xy.push_back(curve.getY(i));
    }
}

// The vertices of the geometry, walked straight from OGR's objects (the
// archive's kinds: polygons, line strings, points and their multi forms);
// curves as OGR approximates them with lines.
void AddVertices(const OGRGeometry& geometry, LedgerFeature& f) {
    if (geometry.IsEmpty()) return;
    // Flattening drops the Z and M variants of a type, so a polygon with heights takes the same
    // case as a flat one.
    switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
        const OGRPoint& point = *geometry.toPoint();
        f.parts.push_back(int(f.xy.size() / 2));
        f.xy.push_back(point.getX());
        f.xy.push_back(point.getY());
        return;
    }
    case wkbLineString: AddLine(*geometry.toLineString(), f); return;
    case wkbPolygon: {
        const OGRPolygon& polygon = *geometry.toPolygon();
        if (const OGRLinearRing* exterior = polygon.getExteriorRing()) AddLine(*exterior, f);
        // Holes become parts like the exterior; nothing in the feature marks which is which.
        for (int i = 0; i < polygon.getNumInteriorRings(); ++i) AddLine(*polygon.getInteriorRing(i), f);
        return;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection: {
        const OGRGeometryCollection& parts = *geometry.toGeometryCollection();
        for (int i = 0; i < parts.getNumGeometries(); ++i) AddVertices(*parts.getGeometryRef(i), f);
        return;
    }
    default:
        if (geometry.hasCurveGeometry()) {
            std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
            // The second check keeps a geometry that is still curved from coming back here without
            // end.
            if (linear && !linear->hasCurveGeometry()) AddVertices(*linear, f);
        }
        return;
    }
}

// Well-known binary into the feature's vertices; nothing when unreadable.
void AddWkb(const char* wkb, size_t size, LedgerFeature& f) {
    OGRGeometry* geometry = nullptr;
    if (OGRGeometryFactory::createFromWkb(wkb, nullptr, &geometry, size) != OGRERR_NONE || !geometry) return;
    AddVertices(*geometry, f);
    OGRGeometryFactory::destroyGeometry(geometry);
}

// A GeoPackage geometry blob: the blob's own header (magic, flags, SRS id
// and the envelope the flags announce) is skipped and OGR reads the WKB
// behind it.  Nothing for an empty or unreadable geometry.
void AddGeoPackageBlob(const QByteArray& blob, LedgerFeature& f) {
    if (blob.size() < 8 || blob[0] != 'G' || blob[1] != 'P') return;
    const auto flags = static_cast<unsigned char>(blob[3]);
    if (flags & 0x10) return;  // empty geometry
    static constexpr int kEnvelopeBytes[] = {0, 32, 48, 48, 64, -1, -1, -1};
    // Bits 1 to 3 of the flags choose the envelope's size: flags 0x03 give index 1, 32 bytes, so
    // the WKB starts at byte 40. Indexes 5 to 7 give -1 and are refused.
    const int envelope = kEnvelopeBytes[(flags >> 1) & 7];
    if (envelope < 0 || blob.size() <= 8 + envelope) return;
    const qsizetype header = 8 + envelope;
    AddWkb(blob.constData() + header, size_t(blob.size() - header), f);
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
    const Sql where = LedgerConditions(filter, *dialect_);
    const QString& conditions = where.text;
    const QVariantList& values = where.values;
    // PostGIS hands out well-known binary; a GeoPackage's blob carries it behind a header.
    const QString geometry = dialect_->GeometrySelect(geometryColumn);
    for (const KindLayer& spec : kKindLayers) {
        const int kind = int(spec.kind);
        // A kind below the cursor's counts as finished, so kKindLayers must list the kinds in
        // ascending order.
        if (kind < after.kind || (filter.kind && *filter.kind != spec.kind)) continue;
        // The cursor's fid holds only in its own layer. After {2, 57}, layer 2 goes on above 57
        // and a later layer starts above -1, which lets fid 0 through.
        const qint64 from = kind == after.kind ? after.fid : -1;
        // Stays above zero, since a layer that fills its share returns below. With limit 100 and
        // 28 features kept so far, this layer is asked for 72.
        const int wanted = limit - int(page.features.size());
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Names go into the text, values are bound. The conditions follow the first placeholder
        // directly, so unless empty they must bring their own leading AND.
        const QString sql = QStringLiteral(
                                "SELECT %1, record_key, measure_time, customer, work_type, field_name, area_mu, "
                                "due_fen, paid_fen, %2 FROM %3 WHERE %4 IS NOT NULL AND %1 > ?%5 ORDER BY %1 LIMIT ?")
                                .arg(fidColumn, geometry, QString::fromLatin1(spec.name), geometryColumn, conditions);
        if (!q.prepare(sql)) {
            *what = SqlError(q);
            return std::nullopt;
        }
        // Binding is by position: the fid, the filter's values, then the limit, as the
        // placeholders stand in the statement.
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
            // Moved on before the geometry is read, so that a dropped row is not fetched again by
            // the next page.
            page.next = {kind, q.value(0).toLongLong()};
            LedgerFeature& f = page.features.emplace_back();
            const QByteArray blob = q.value(9).toByteArray();
            if (dialect_->GeometryIsWkb())
                AddWkb(blob.constData(), size_t(blob.size()), f);
            else
                AddGeoPackageBlob(blob, f);
            if (f.xy.empty()) {
                page.features.pop_back();
                continue;
            }
            f.kind = spec.kind;
            f.key = q.value(1).toString();
            f.time = q.value(2).toString();
            f.customer = q.value(3).toString();
            f.workType = q.value(4).toString();
            f.fieldName = q.value(5).toString();
            f.areaMu = q.value(6).toDouble();
            f.due = q.value(7).toLongLong();
            f.paid = q.value(8).toLongLong();
        }
        // Compares rows read, not features kept: 100 rows with 3 dropped give 97 features and
        // still more to ask for. If the rows ended exactly here, a later page may come back empty.
        if (got == wanted) {
            page.more = true;
            return page;
        }
    }
    return page;
}

}  // namespace quenth
