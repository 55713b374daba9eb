/*
 * Turns records into GIS datasets through GDAL and moves them to their final place in one last
 * step. WriteGisFile and WriteKmzFile both run WriteGisFiles, which makes a Feature of each
 * record, refuses the export if a vertex cannot be measured, thins area outlines for a KMZ, and
 * groups the features into layers by kind. WriteDataset then creates the columns and fills them
 * from ValuesOf, so table and KML balloon show the same values. Layers point at features, and
 * features at the caller's records and billing, so these must stay in place until the datasets are
 * closed. Failures travel back as false with a message.
 */
#include "export/GisFile.h"

#include "core/OutputFiles.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cpl_conv.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <span>

namespace quenth {
namespace {

// Field names fit a Shapefile's ten characters.
struct Field {
    // Serves both as the written column's name and as the key that Values::Set looks up, so
    // renaming one here means renaming it in ValuesOf too.
    const char* name;
    // Also decides which SetField conversion WriteDataset uses for the value.
    OGRFieldType type;
    const char* label;  // the KML description's row head
};
// A layer gets these columns whatever kind it holds, in this order; those that do not apply to a
// record stay unset. A name passed to Values::Set that is not listed here adds nothing.
constexpr Field kFields[] = {
    {"time", OFTString, "时间"},
    {"kind", OFTString, "类型"},
    {"area_m2", OFTReal, "面积(平方米)"},
    {"area_mu", OFTReal, "面积(亩)"},
    {"area_ha", OFTReal, "面积(公顷)"},
    {"perim_m", OFTReal, "周长(米)"},
    {"track_m", OFTReal, "长度(米)"},
    {"unit", OFTString, "单位"},
    {"unit_price", OFTReal, "单价"},
    {"tot_price", OFTReal, "总价"},
    {"slope", OFTString, "坡度"},
    {"n_points", OFTInteger, "采点个数"},
    {"geo_area", OFTReal, "椭球面积(平方米)"},
    {"geo_perim", OFTReal, "椭球周长(米)"},
    {"geo_diff", OFTReal, "面积差(%)"},
    {"geo_note", OFTString, "校核"},
};

// The ledger's fields of a record with billing, by the ledger's column
// titles; money and 亩 with two decimals in a Shapefile's table.
constexpr Field kBillingFields[] = {
    {"customer", OFTString, "客户"},
    {"phone", OFTString, "电话"},
    {"field_name", OFTString, "地块名称"},
    {"place", OFTString, "地点"},
    {"work_type", OFTString, "作业类型"},
    {"mu", OFTReal, "面积(亩)"},
    {"price_mu", OFTReal, "单价(元/亩)"},
    {"due", OFTReal, "应收"},
    {"paid", OFTReal, "已收"},
    {"unpaid", OFTReal, "未收"},
};

// A kind that is neither area nor line falls through to the point text.
QString KindText(RecordKind kind) {
    return kind == kAreaRecord   ? QStringLiteral("面记录")
           : kind == kLineRecord ? QStringLiteral("线记录")
                                 : QStringLiteral("点记录");
}

// A record as a feature: its geometry's points (a plane-coordinate point's
// placed position, or none) and the geodesic figures of its outline.
struct Feature {
    // Borrowed from the caller's records, which must outlive the feature.
    const Record* record = nullptr;
    // A copy of its own, so that ThinOutlines can replace it and leave the record's vertices as
    // they are.
    std::vector<PointPair> points;
    // Computed from the full outline before any thinning, so a KMZ states the figures of the
    // archived outline, not of the drawn one.
    std::optional<GeodesicFigures> geodesic;
    QString placementNote;  // a plane point without geometry: why
    // Null when the export has no billing for this record; otherwise it points into the caller's
    // vector.
    const GisBilling* billing = nullptr;
};

// Leaves points empty for a plane point that could not be placed; such a feature is still written
// with its values. The billing pointer is set afterwards by WriteGisFiles.
Feature FeatureOf(const Record& r, const PlaneSettings& plane) {
    Feature f;
    f.record = &r;
    if (r.IsPlanePoint()) {
        const PlanePlacement placed = PlacePlanePoint(r, plane);
        if (placed.position) f.points.push_back(*placed.position);
        f.placementNote = placed.note;
    } else {
        f.points = r.vertices;
    }
    // Works on the points chosen above, so a plane point is handled by its placed position.
    f.geodesic = GeodesicFiguresOf(r.kind, f.points);
    return f;
}

// An empty string means that no vertex stands in the way; callers test for that instead of a
// separate flag.
QString UnmeasurableMessage(const Record& r, const std::vector<PointPair>& points) {
    const std::optional<UnmeasurableVertex> bad = FirstUnmeasurableVertex(points);
    return bad ? UnmeasurableVertexMessage(r.kind, r.Number(), r.MeasureTime(), *bad) : QString();
}

// The values of a record as (field, value) pairs, unset ones left out.
struct Values {
    // The fields point into the constant tables above, and the order of the Set calls becomes the
    // order of rows in the KML balloon.
    std::vector<std::pair<const Field*, QVariant>> items;
    void Set(const char* name, const QVariant& value) {
        for (const Field& f : kFields)
            if (qstrcmp(f.name, name) == 0) items.emplace_back(&f, value);
    }
    // Pairs values with columns by title, not by position. A null value or a title without a
    // matching label is passed over, so an empty ledger cell leaves its column unset instead of
    // writing 0.
    void SetBilling(const GisBilling& billing) {
        for (const auto& [title, value] : billing.values)
            for (const Field& f : kBillingFields)
                if (!value.isNull() && title == QString::fromUtf8(f.label)) items.emplace_back(&f, value);
    }
};

// Takes the measured figures from the record itself and only the geodesic ones from the feature,
// so thinning f.points changes no value in the table.
Values ValuesOf(const Feature& f) {
    const Record& r = *f.record;
    Values v;
    v.Set("time", r.MeasureTime());
    v.Set("kind", KindText(r.kind));
    if (r.kind == kAreaRecord) {
        v.Set("area_m2", r.AreaSquareMetres());
        v.Set("area_mu", r.AreaMu());
        v.Set("area_ha", r.AreaHectares());
        v.Set("perim_m", r.PerimeterMetres());
        v.Set("unit", r.Value(RecordField::UnitName));
        v.Set("unit_price", r.UnitPriceYuan());
        v.Set("tot_price", r.TotalPriceYuan());
        v.Set("slope", r.Value(RecordField::Slope));
        if (f.geodesic) {
            v.Set("geo_perim", f.geodesic->lengthMetres);
            // A crossing outline still has a length, so geo_perim is kept, but geo_area and
            // geo_diff stay unset and the note says why.
            if (f.geodesic->selfCrossing) {
                v.Set("geo_note", QStringLiteral("轮廓自相交，无法计算面积"));
            } else {
                v.Set("geo_area", f.geodesic->areaSquareMetres);
                // Without a percentage geo_diff stays unset, so the column never holds a made-up
                // number.
                if (auto d = PercentDifference(r.AreaSquareMetres(), f.geodesic->areaSquareMetres))
                    v.Set("geo_diff", *d);
            }
        }
    } else if (r.kind == kLineRecord) {
        v.Set("track_m", r.TrackLengthMetres());
        // For a line, geo_perim holds the geodesic length of the track, to compare with track_m.
        if (f.geodesic) v.Set("geo_perim", f.geodesic->lengthMetres);
    } else if (!f.placementNote.isEmpty()) {
        v.Set("geo_note", f.placementNote);
    }
    // Counts the recorded vertices, not the drawn ones: an outline of 200 points thinned to 80
    // still shows 200. A point record counts as 1 even if it has no position.
    v.Set("n_points", r.kind == kPointRecord ? 1 : int(r.vertices.size()));
    if (f.billing) v.SetBilling(*f.billing);
    return v;
}

// Doubles get two decimals, so 1234.5 reads 1234.50. Other values are escaped because they go into
// HTML, where a customer's name holding an ampersand or an angle bracket would otherwise break the
// table.
QString Shown(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'f', 2);
    return value.toString().toHtmlEscaped();
}

// The KML balloon: a table of the record's values.
QString DescriptionTable(const Values& values) {
    QString html = QStringLiteral("<table>");
    // Both texts go through one arg call, so a %2 inside a label or value is not taken for a
    // placeholder.
    for (const auto& [field, value] : values.items)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>").arg(QString::fromUtf8(field->label), Shown(value));
    return html + QStringLiteral("</table>");
}

const char* DriverName(GisFormat format) { return SpecOf(format).driver; }

// Writes one dataset at path with the layers given: (layer name, geometry
// type, records).
bool WriteDataset(GisFormat format, const QString& path,
                  const std::vector<std::tuple<QByteArray, OGRwkbGeometryType, std::vector<const Feature*>>>& layers,
                  bool billing, QString* what) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(DriverName(format));
    if (!driver) {
        *what = QCoreApplication::translate("quenth::GisExport", "GDAL 没有 %1 驱动")
                    .arg(QString::fromLatin1(DriverName(format)));
        return false;
    }
    // Clears errors left by earlier GDAL calls, so that the message taken on failure belongs to
    // this dataset.
    CPLErrorReset();
    // Zero size, zero bands and an unknown pixel type are how GDAL creates a dataset for vector
    // layers.
    GDALDataset* out = driver->Create(QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!out) {
        *what = LastGdalError();
        return false;
    }
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    // EPSG:4326 itself puts latitude first; this order makes x the longitude and y the latitude,
    // as GIS files commonly store them.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const bool kml = format == GisFormat::Kml;
    bool ok = true;
    for (const auto& [name, geometry, records] : layers) {
        char** options = nullptr;
        if (format == GisFormat::GeoJson) options = CSLSetNameValue(options, "RFC7946", "YES");
        if (format == GisFormat::Shapefile) options = CSLSetNameValue(options, "ENCODING", "UTF-8");
        OGRLayer* layer = out->CreateLayer(name.constData(), &wgs84, geometry, options);
        // CreateLayer does not keep the list, so it is freed before the result is checked and no
        // exit leaks it. A null list is fine here.
        CSLDestroy(options);
        if (!layer) {
            ok = false;
            break;
        }
        if (kml) {
            // The KML driver takes the placemark's name and balloon text from fields with these
            // names by default.
            for (const char* field : {"Name", "Description"}) {
                OGRFieldDefn defn(field, OFTString);
                // Once one step fails, ok stays false and the later calls are skipped, which keeps
                // GDAL's last error that of the failing step.
                ok = ok && layer->CreateField(&defn) == OGRERR_NONE;
            }
        }
        for (const Field& f : kFields) {
            OGRFieldDefn defn(f.name, f.type);
            if (f.type == OFTReal && format == GisFormat::Shapefile) {
                // Width counts the whole number: 24 less 10 decimals and the point leaves 13
                // characters for sign and integer digits.
                defn.SetWidth(24);
                defn.SetPrecision(10);
            }
            ok = ok && layer->CreateField(&defn) == OGRERR_NONE;
        }
        // Both branches are spans so that the conditional has one type; without billing the loop
        // runs over nothing.
        for (const Field& f : billing ? std::span<const Field>(kBillingFields) : std::span<const Field>()) {
            OGRFieldDefn defn(f.name, f.type);
            if (f.type == OFTReal && format == GisFormat::Shapefile) {
                defn.SetWidth(24);
                defn.SetPrecision(2);
            }
            ok = ok && layer->CreateField(&defn) == OGRERR_NONE;
        }
        // One transaction for the layer spares GeoPackage, an SQLite database, a commit for each
        // feature. If it cannot be started, the features are written without it.
        const bool transaction = format == GisFormat::GeoPackage && out->StartTransaction() == OGRERR_NONE;
        for (const Feature* r : records) {
            // Also catches a failure from creating the fields above, before a feature is built.
            if (!ok) break;
            auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
            const Values values = ValuesOf(*r);
            for (const auto& [field, value] : values.items) {
                // Looked up by name because column positions vary: a KML layer has Name and
                // Description ahead of the others.
                const int index = feature->GetFieldIndex(field->name);
                if (field->type == OFTReal)
                    feature->SetField(index, value.toDouble());
                else if (field->type == OFTInteger)
                    feature->SetField(index, value.toInt());
                else
                    feature->SetField(index, value.toString().toUtf8().constData());
            }
            if (kml) {
                const QString placemark = r->billing ? r->billing->name : r->record->MeasureTime();
                feature->SetField("Name", placemark.toUtf8().constData());
                feature->SetField("Description", DescriptionTable(values).toUtf8().constData());
            }
            // Without a geometry the feature is still written with its values. SetGeometryDirectly
            // takes ownership, hence the release.
            if (std::unique_ptr<OGRGeometry> g = OutlineGeometry(r->record->kind, r->points))
                feature->SetGeometryDirectly(g.release());
            ok = layer->CreateFeature(feature.get()) == OGRERR_NONE;
        }
        // The commit stands first in the condition so that it runs even after a failed feature and
        // the transaction is not left open at closing; ok then keeps the earlier failure.
        if (transaction) ok = out->CommitTransaction() == OGRERR_NONE && ok;
        if (!ok) break;
    }
    // The message must be taken before the reset below wipes it.
    if (!ok) *what = LastGdalError();
    // Closing reports nothing through a return value used here, so the error state is cleared
    // first; a failure found afterwards comes from the final flush, such as a full disk.
    CPLErrorReset();
    GDALClose(out);  // writes what is still buffered
    if (ok && CPLGetLastErrorType() >= CE_Failure) {
        *what = LastGdalError();
        ok = false;
    }
    return ok;
}

// The file at from as the one file name of a new zip at to.
bool ZipAs(const QString& from, const QString& name, const QString& to, QString* what) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *what = in.errorString();
        return false;
    }
    // The document is held in memory as a whole and written to the zip in one call.
    const QByteArray bytes = in.readAll();
    CPLErrorReset();
    void* zip = CPLCreateZip(QFile::encodeName(to).constData(), nullptr);
    // Each step runs only if the one before it succeeded; a zip that could not be created skips
    // them all.
    bool ok = zip && CPLCreateFileInZip(zip, name.toUtf8().constData(), nullptr) == CE_None &&
              CPLWriteFileInZip(zip, bytes.constData(), int(bytes.size())) == CE_None &&
              CPLCloseFileInZip(zip) == CE_None;
    // Closing comes before ok in the condition, so an opened zip is closed even when adding the
    // file failed.
    if (zip) ok = CPLCloseZip(zip) == CE_None && ok;
    if (!ok) *what = LastGdalError();
    return ok;
}

}  // namespace

QString UnmeasurableRecordMessage(const Record& record) {
    return record.IsPlanePoint() ? QString() : UnmeasurableMessage(record, record.vertices);
}

namespace {

// WriteGisFile, or with kmz its KML zipped as doc.kml.
// Each area's outline thinned within bounds; the message says how far it
// moved, and names each field left above the limit.
QString ThinOutlines(std::vector<Feature>& features, const OutlineBounds& bounds) {
    // The largest values over the thinned areas, not sums; both stay 0 when nothing was thinned.
    double areaChange = 0, shift = 0;
    QStringList over;
    for (Feature& f : features) {
        if (f.record->kind != kAreaRecord) continue;
        // The outline goes in as a single ring, so the first ring of the result is the whole
        // outline. Without a result the feature keeps its points.
        const std::optional<SimplifiedOutline> thin = SimplifyOutline({f.points}, bounds);
        if (thin) {
            f.points = thin->rings.front();
            areaChange = std::max(areaChange, thin->areaChangePercent);
            shift = std::max(shift, thin->largestShiftMetres);
        }
        const int vertices = thin ? thin->vertices : int(f.points.size());
        // The limit itself is allowed: with a maximum of 100, an outline of 100 vertices passes
        // and one of 101 is named in the message.
        if (vertices <= bounds.maxVertices) continue;
        const QString name = f.billing ? f.billing->name : f.record->MeasureTime();
        over << QCoreApplication::translate(
                    "quenth::GisExport",
                    "地块“%1”在限差内（%2 米，面积 %3%）无法简化到 %4 个顶点以内，保留了 %5 个顶点。")
                    .arg(name)
                    .arg(bounds.maxShiftMetres)
                    .arg(bounds.maxAreaChangePercent)
                    .arg(bounds.maxVertices)
                    .arg(vertices);
    }
    const QString summary =
        QCoreApplication::translate("quenth::GisExport", "轮廓已简化：面积最大变化 %1%，顶点最大偏移 %2 米。")
            .arg(areaChange, 0, 'f', 3)
            .arg(shift, 0, 'f', 2);
    return (QStringList{summary} + over).join(QLatin1Char('\n'));
}

// The order matters: measuring, refusals and path checks come first, datasets are built in the
// staging folder, and only Publish touches the target. Any earlier return leaves existing files as
// they were.
bool WriteGisFiles(const std::vector<Record>& records, GisFormat format, bool kmz, const QString& requestedPath,
                   QString* error, QStringList* written, const QStringList& inputs, const PlaneSettings& plane,
                   const std::function<bool(int, int)>& progress, const std::vector<GisBilling>* billing,
                   const OutlineBounds& bounds = {}, QString* summary = nullptr) {
    std::vector<Feature> features;
    // Pointers to the elements are taken further down, once the vector has stopped growing.
    features.reserve(records.size());
    const int total = int(records.size());
    for (const Record& r : records) {
        // The figures of each outline are most of the work; a cancel ends it before anything is written.
        if (progress && !progress(int(features.size()), total)) {
            if (error) *error = QCoreApplication::translate("quenth::GisExport", "导出已取消。");
            return false;
        }
        features.push_back(FeatureOf(r, plane));
        // Billing belongs to a record by position. With three records and two billings the third
        // keeps a null pointer and gets no ledger values.
        if (billing && features.size() <= billing->size()) features.back().billing = &(*billing)[features.size() - 1];
    }
    // Nothing is written when one record cannot be measured.
    for (const Feature& f : features) {
        if (const QString refused = UnmeasurableMessage(*f.record, f.points); !refused.isEmpty()) {
            if (error) *error = refused;
            return false;
        }
    }
    // Runs after the check above, so only measurable outlines are thinned, and after FeatureOf, so
    // the geodesic figures are already fixed.
    const QString thinned = kmz ? ThinOutlines(features, bounds) : QString();
    // Must come before WriteDataset, which looks its driver up by name.
    RegisterGdalDriversOnce();
    const QString path = WithExtension(requestedPath, kmz ? QStringLiteral("kmz") : GisFormatExtension(format));
    const auto fail = [&](const QString& what) {
        if (error) *error = QCoreApplication::translate("quenth::GisExport", "无法导出到 %1：%2").arg(path, what);
        return false;
    };
    // This message is passed on as it is, without the path prefix that fail adds.
    if (const std::optional<QString> refused = OutputRefusal(path, inputs)) {
        if (error) *error = *refused;
        return false;
    }
    if (!SpecOf(format).records)
        return fail(QCoreApplication::translate("quenth::GisExport", "%1 不是 GIS 文件格式").arg(OutputName(format)));
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) return fail(QCoreApplication::translate("quenth::GisExport", "文件夹不存在"));
    if (target.isDir()) return fail(QCoreApplication::translate("quenth::GisExport", "这是一个文件夹"));
    // Written in a folder of its own beside the target, moved in when complete.
    StagingFolder part(target.absolutePath());
    if (!part.isValid()) return fail(part.errorString());

    using Layer = std::tuple<QByteArray, OGRwkbGeometryType, std::vector<const Feature*>>;
    std::vector<Layer> layers;
    // The ledger's KML folders are named as its 类型 column says.
    const bool ledgerFolders = billing && format == GisFormat::Kml;
    // A kind without records gets no layer, so layers.size() below tells how many kinds are
    // present.
    for (const KindLayer& k : kKindLayers) {
        std::vector<const Feature*> ofKind;
        for (const Feature& f : features)
            if (f.record->kind == k.kind) ofKind.push_back(&f);
        const QByteArray name = ledgerFolders ? (k.kind == kAreaRecord   ? QByteArray("面")
                                                 : k.kind == kLineRecord ? QByteArray("线")
                                                                         : QByteArray("点"))
                                              : QByteArray(k.name);
        if (!ofKind.empty()) layers.emplace_back(name, k.geometry, std::move(ofKind));
    }
    // GeoJSON holds every kind in one collection.
    if (format == GisFormat::GeoJson && !layers.empty()) {
        // Gathered from features again, not joined from the layers, which keeps the records in the
        // caller's order. The unknown geometry type lets polygons, lines and points share the
        // layer.
        std::vector<const Feature*> all;
        for (const Feature& f : features) all.push_back(&f);
        layers = {Layer{QByteArray("records"), wkbUnknown, std::move(all)}};
    }

    QString what;
    // The files made, by name inside the part folder, and their final names.
    // A set of files holds one geometry type: one set per kind.
    if (SpecOf(format).fileSet && layers.size() > 1) {
        for (const Layer& layer : layers) {
            // completeBaseName drops only the last suffix: 地块 2024.05.shp with areas and lines
            // gives 地块 2024.05_areas.shp and 地块 2024.05_lines.shp.
            const QString name = target.completeBaseName() + QLatin1Char('_') +
                                 QString::fromLatin1(std::get<0>(layer)) + QStringLiteral(".shp");
            if (!WriteDataset(format, part.path() + QLatin1Char('/') + name, {layer}, billing != nullptr, &what))
                return fail(what);
        }
    } else {
        // With a single kind the file keeps the requested name, and its layer takes that name too
        // instead of the kind's.
        if (format == GisFormat::Shapefile && layers.size() == 1)
            std::get<0>(layers[0]) = QFile::encodeName(target.completeBaseName());
        if (kmz) {
            // One KML document, its folders as in a KML file, zipped as doc.kml.
            const QString doc = part.path() + QStringLiteral("/doc.kml");
            if (!WriteDataset(GisFormat::Kml, doc, layers, billing != nullptr, &what)) return fail(what);
            const bool zipped =
                ZipAs(doc, QStringLiteral("doc.kml"), part.path() + QLatin1Char('/') + target.fileName(), &what);
            // Removed whether or not zipping worked, so that Publish finds only the KMZ in the
            // folder and does not deliver the KML beside it.
            QFile::remove(doc);
            if (!zipped) return fail(what);
        } else if (!WriteDataset(format, part.path() + QLatin1Char('/') + target.fileName(), layers, billing != nullptr,
                                 &what)) {
            return fail(what);
        }
    }
    // Every file of the set (a Shapefile's .shx, .dbf, .prj, .cpg too)
    // is checked before any of them replaces what was there.
    QString moveError;
    if (!part.Publish(written, &moveError, inputs)) {
        if (error) *error = moveError;
        return false;
    }
    // Set only after publishing, so a failed export leaves the caller's summary untouched.
    if (summary) *summary = thinned;
    return true;
}

}  // namespace

bool WriteGisFile(const std::vector<Record>& records, GisFormat format, const QString& path, QString* error,
                  QStringList* written, const QStringList& inputs, const PlaneSettings& plane,
                  const std::function<bool(int, int)>& progress, const std::vector<GisBilling>* billing) {
    // Without kmz no outline is thinned, so bounds and summary keep their defaults.
    return WriteGisFiles(records, format, false, path, error, written, inputs, plane, progress, billing);
}

bool WriteKmzFile(const std::vector<Record>& records, const std::vector<GisBilling>& billing, const QString& path,
                  QString* error, QStringList* written, const PlaneSettings& plane, const OutlineBounds& bounds,
                  QString* summary) {
    // Passes no inputs and no progress callback, so this export cannot be cancelled midway.
    return WriteGisFiles(records, GisFormat::Kml, true, path, error, written, {}, plane, {}, &billing, bounds, summary);
}

}  // namespace quenth
