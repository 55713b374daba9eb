/*
 * Reads outlines, lines and points from a GIS file through GDAL and stores them in the archive as
 * records with WGS84 coordinates. ImportFieldFile first collects features with raw attribute
 * bytes, then settles the text encoding, the coordinate system and the datum, in that order,
 * because the later choices need the whole file. Only then are figures checked, billing texts
 * picked and keys made, as the key covers the final coordinates. A feature that fails a step
 * carries a problem text and is reported, while the others go on. AddImportedFeatures writes a
 * batch in one transaction, and InstrumentOutlinesIn supplies the measured fields used to guess
 * the datum.
 */
#include "archive/FieldImport.h"

#include "archive/ParcelArchive.h"
#include "geo/GeodesicCheck.h"
#include "geo/OgrSupport.h"
#include "records/AreaUnits.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QStringDecoder>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

namespace quenth {
namespace {

// How far an imported outline may lie from the instrument's field it is
// held against: BD-09 puts a field up to about 1.3 km off WGS84.
constexpr double kNearbyDegrees = 0.015;

// The name is UTF-8 and is matched without regard to case by UsualBillingField. No money field is
// listed, so a price or payment is not picked up by a usual name.
struct UsualName {
    const char* name;
    BillingField field;
};
// The attribute names phone apps, GIS programs and the register's parcels
// (承包地确权: DKMC 地块名称, CBFMC 承包方名称, ZLDWMC 坐落单位) use.
constexpr UsualName kUsualNames[] = {
    {"name", BillingField::FieldName},   {"名称", BillingField::FieldName},     {"地块名称", BillingField::FieldName},
    {"DKMC", BillingField::FieldName},   {"title", BillingField::FieldName},    {"owner", BillingField::Customer},
    {"CBFMC", BillingField::Customer},   {"承包方", BillingField::Customer},    {"承包方名称", BillingField::Customer},
    {"客户", BillingField::Customer},    {"户主", BillingField::Customer},      {"customer", BillingField::Customer},
    {"phone", BillingField::Phone},      {"电话", BillingField::Phone},         {"LXDH", BillingField::Phone},
    {"place", BillingField::Place},      {"地点", BillingField::Place},         {"ZLDWMC", BillingField::Place},
    {"village", BillingField::Place},    {"work_type", BillingField::WorkType}, {"作业类型", BillingField::WorkType},
    {"description", BillingField::Note}, {"desc", BillingField::Note},          {"备注", BillingField::Note},
    {"note", BillingField::Note},        {"cmt", BillingField::Note},
};

// The columns that group the rows of a CSV into the vertices of one field.
const QStringList kGroupColumns = {QStringLiteral("field_id"), QStringLiteral("polygon_id"), QStringLiteral("地块编号"),
                                   QStringLiteral("编号"),     QStringLiteral("DKBM"),       QStringLiteral("id")};

QString DatumName(MapDatum datum) {
    switch (datum) {
    case MapDatum::Wgs84: return QStringLiteral("WGS84");
    case MapDatum::Gcj02: return QStringLiteral("GCJ-02");
    case MapDatum::Bd09: return QStringLiteral("BD-09");
    }
    return {};
}

// The decoder works lazily: it runs when its result is converted to QString, so hasError means
// something only after that line. Stateless makes a sequence cut off at the end count as an error
// instead of being kept for a next call. Plain ASCII passes.
bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    static_cast<void>(text);
    return !utf8.hasError();
}

// GB18030 contains GBK, so one decoder serves both.
QString Decode(const QByteArray& bytes, bool gbk) {
    if (!gbk) return QString::fromUtf8(bytes);
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

// Reads through GDAL's file layer, so that names inside a /vsizip/ archive work too. Gives at most
// `most` bytes, fewer when the file is shorter, and an empty array when it cannot be opened.
QByteArray ReadVsiFile(const QByteArray& path, vsi_l_offset most) {
    VSILFILE* file = VSIFOpenL(path.constData(), "rb");
    if (!file) return {};
    QByteArray bytes(qsizetype(most), '\0');
    const size_t read = VSIFReadL(bytes.data(), 1, std::size_t(most), file);
    VSIFCloseL(file);
    bytes.truncate(qsizetype(read));
    return bytes;
}

// What the dataset's own files say of its text: a Shapefile's .cpg, else
// its .dbf's language byte (0x4D: the Chinese code page 936).
std::optional<bool> DeclaredGbk(GDALDataset& dataset) {
    char** files = dataset.GetFileList();
    std::optional<bool> gbk;
    QByteArray dbf;
    for (char** f = files; f && *f; ++f) {
        const QByteArray name(*f);
        if (name.toLower().endsWith(".cpg")) {
            const QByteArray cpg = ReadVsiFile(name, 64).trimmed().toUpper();
            // A .cpg that names neither family leaves gbk unset, and the .dbf byte is then asked.
            if (cpg.contains("UTF"))
                gbk = false;
            else if (cpg.contains("936") || cpg.contains("GBK") || cpg.contains("GB2312") || cpg.contains("GB18030"))
                gbk = true;
        }
        if (name.toLower().endsWith(".dbf")) dbf = name;
    }
    CSLDestroy(files);
    // Asked after the loop, so that the .cpg wins in whatever order the files are listed. The byte
    // is the one at offset 29 of the header; any value but 0x4D leaves the answer open, and the
    // caller then tests the text itself.
    if (!gbk && !dbf.isEmpty()) {
        const QByteArray header = ReadVsiFile(dbf, 32);
        if (header.size() > 29 && static_cast<unsigned char>(header[29]) == 0x4D) gbk = true;
    }
    return gbk;
}

// The datum a file names for itself: phone apps and converters write it in
// the creator or a description.
std::optional<MapDatum> DeclaredDatum(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Only the first 1 MiB is searched. toLower changes ASCII letters alone, so the Chinese tags
    // still match as UTF-8 bytes. BD-09 tags are tried first: a file that holds tags of both
    // datums counts as BD-09.
    const QByteArray head = file.read(1 << 20).toLower();
    for (const char* tag : {"bd09", "bd-09", "bd_09", "baidu", "百度"})
        if (head.contains(tag)) return MapDatum::Bd09;
    for (const char* tag : {"gcj02", "gcj-02", "gcj_02", "火星坐标", "amap", "高德"})
        if (head.contains(tag)) return MapDatum::Gcj02;
    return std::nullopt;
}

// One feature as read, before its coordinates are settled.
struct ReadFeature {
    RecordKind kind = kAreaRecord;
    // AddPoints puts one part into each feature, and the later steps work on parts.front(). A
    // feature with a problem may have no part at all, so the problem must be tested before front()
    // is used.
    std::vector<std::vector<PointPair>> parts;  // x in lon, y in lat (or easting, northing)
    QString label;                              // its name where it has one, else its id
    QString source;
    // Kept undecoded, because whether the file is GBK is known only after all its features were
    // read.
    std::vector<std::pair<QString, QByteArray>> attributes;  // raw bytes
    // Once this is set the later steps pass the feature over; it is reported to the user and not
    // imported.
    QString problem;
    bool geographic = false;  // in longitude/latitude, where a datum applies
};

// Appends one feature for each simple geometry in g. base comes by value, so every member of a
// collection starts from its own copy of the attributes and the source. unsupported is only ever
// set, not cleared: the caller must start it at false.
void AddPoints(const OGRGeometry* g, std::vector<ReadFeature>* out, ReadFeature base, bool closedLinesAreAreas,
               bool* unsupported) {
    if (!g) return;
    const OGRwkbGeometryType type = wkbFlatten(g->getGeometryType());
    const auto curvePoints = [](const OGRSimpleCurve* c) {
        std::vector<PointPair> points;
        // PointPair takes latitude first, so y goes before x here and wherever else a point is
        // read from OGR.
        for (int i = 0; c && i < c->getNumPoints(); ++i) points.push_back({c->getY(i), c->getX(i)});
        return points;
    };
    if (type == wkbPoint) {
        const OGRPoint* p = g->toPoint();
        base.kind = kPointRecord;
        base.parts.push_back({{p->getY(), p->getX()}});
    } else if (type == wkbLineString) {
        base.kind = kLineRecord;
        std::vector<PointPair> points = curvePoints(g->toLineString());
        // A drawing's closed polyline is a field's outline.
        if (closedLinesAreAreas && points.size() >= 4 && points.front().lat == points.back().lat &&
            points.front().lon == points.back().lon) {
            // Four points are the least that close a ring: three corners and the first one again.
            // The repeated point is dropped, as it is for polygons, so that rings are held open
            // throughout.
            base.kind = kAreaRecord;
            points.pop_back();
        }
        base.parts.push_back(std::move(points));
    } else if (type == wkbPolygon) {
        base.kind = kAreaRecord;
        // The exterior ring alone is taken, so a field's area is that of its outline.
        std::vector<PointPair> ring = curvePoints(g->toPolygon()->getExteriorRing());
        if (ring.size() > 1 && ring.front().lat == ring.back().lat && ring.front().lon == ring.back().lon)
            ring.pop_back();
        base.parts.push_back(ring);
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        const OGRGeometryCollection* c = g->toGeometryCollection();
        for (int i = 0; i < c->getNumGeometries(); ++i) {
            ReadFeature part = base;
            // The number keeps the members apart in messages and in KeyOf, which hashes the
            // source: the second part of feature 4 ends in "4#2". A collection of one keeps the
            // plain source.
            if (c->getNumGeometries() > 1) part.source += QStringLiteral("#%1").arg(i + 1);
            AddPoints(c->getGeometryRef(i), out, part, closedLinesAreAreas, unsupported);
        }
        return;
    } else {
        *unsupported = true;
        return;
    }
    out->push_back(std::move(base));
}

// Run before any projection or zone guess, since converting a NaN or infinite easting to int has
// no defined result. OnGlobe does the check after the conversion.
bool Finite(const std::vector<std::vector<PointPair>>& parts) {
    for (const auto& part : parts)
        for (const PointPair& p : part)
            if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) return false;
    return true;
}

// CGCS2000 Gauss-Krüger zone of plane coordinates told by their easting:
// a zone number in front (13-23: 6° zones, EPSG:4491-4501; 25-45: 3° zones,
// EPSG:4513-4533), else the central meridian given (EPSG:4534-4554).
std::optional<int> GaussKrugerEpsg(double easting, double northing, std::optional<double> centralMeridian) {
    // An easting of 39,500,123 splits into zone 39 and 500,123 within it, which gives 4513 + 39 -
    // 25 = 4527. An easting of 500,123 has no zone number; with the central meridian 117 it gives
    // 4534 + 42 / 3 = 4548, and without one there is no answer.
    if (northing <= 0 || northing >= 10'000'000 || easting <= 0) return std::nullopt;
    if (easting < 1'000'000) {
        if (!centralMeridian) return std::nullopt;
        const double cm = *centralMeridian;
        if (std::fmod(cm, 3.0) != 0 || cm < 75 || cm > 135) return std::nullopt;
        return 4534 + int(cm - 75) / 3;
    }
    const int zone = int(easting / 1'000'000);
    const double inZone = easting - zone * 1'000'000.0;
    // The central meridian lies at 500,000 in a zone, so this allows 400 km to either side of it.
    // It also turns away large numbers that only look like a zone and an easting.
    if (inZone < 100'000 || inZone > 900'000) return std::nullopt;
    if (zone >= 13 && zone <= 23) return 4491 + zone - 13;
    if (zone >= 25 && zone <= 45) return 4513 + zone - 25;
    return std::nullopt;
}

using Transform = std::unique_ptr<OGRCoordinateTransformation>;

// EPSG:4326 formally puts latitude first. The traditional order on both sides makes x the
// longitude or easting and y the latitude or northing, as TransformParts passes them. The result
// is null when GDAL knows no way between the two systems; callers test for it.
Transform ToWgs84(const OGRSpatialReference& from) {
    OGRSpatialReference source(from);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return Transform(OGRCreateCoordinateTransformation(&source, &wgs84));
}

// Works in place and stops at the first point that fails, with the points before it already moved.
// After false the parts are a mixture and the feature must not be used.
bool TransformParts(OGRCoordinateTransformation& t, std::vector<std::vector<PointPair>>* parts) {
    for (auto& part : *parts)
        for (PointPair& p : part) {
            double x = p.lon, y = p.lat;
            if (!t.Transform(1, &x, &y)) return false;
            p = {y, x};
        }
    return true;
}

bool OnGlobe(const std::vector<std::vector<PointPair>>& parts) {
    for (const auto& part : parts)
        for (const PointPair& p : part)
            if (!std::isfinite(p.lat) || !std::isfinite(p.lon) || std::abs(p.lat) > 90 || std::abs(p.lon) > 180)
                return false;
    return true;
}

// Closes the open ring by repeating its first point, as OGR expects. addRingDirectly takes
// ownership of the ring, hence the release.
std::unique_ptr<OGRPolygon> Polygon(const std::vector<PointPair>& ring) {
    auto polygon = std::make_unique<OGRPolygon>();
    auto linear = std::make_unique<OGRLinearRing>();
    for (const PointPair& p : ring) linear->addPoint(p.lon, p.lat);
    if (!ring.empty()) linear->addPoint(ring.front().lon, ring.front().lat);
    polygon->addRingDirectly(linear.release());
    return polygon;
}

// How well the outlines fall on the instrument's: the sum over them of the
// best share (overlap over union) with one of the instrument's.
double Fit(const std::vector<std::vector<PointPair>>& outlines,
           const std::vector<std::unique_ptr<OGRPolygon>>& measured) {
    // Areas here are in square degrees, which is fine because only their ratio counts. Two
    // outlines whose best shares are 0.8 and 0.6 give 1.4; an outline that meets no measured field
    // adds 0.
    double fit = 0;
    for (const auto& outline : outlines) {
        const std::unique_ptr<OGRPolygon> mine = Polygon(outline);
        double best = 0;
        for (const auto& theirs : measured) {
            if (!mine->Intersects(theirs.get())) continue;
            const std::unique_ptr<OGRGeometry> both(mine->Intersection(theirs.get()));
            const std::unique_ptr<OGRGeometry> either(mine->Union(theirs.get()));
            // An intersection can be null, or a mere point or line where two fields only touch.
            // These count as no area.
            const auto area = [](const OGRGeometry* g) {
                return g && OGR_GT_IsSurface(wkbFlatten(g->getGeometryType())) ? g->toSurface()->get_Area()
                       : g && OGR_GT_IsSubClassOf(wkbFlatten(g->getGeometryType()), wkbMultiSurface)
                           ? g->toMultiSurface()->get_Area()
                           : 0.0;
            };
            const double u = area(either.get());
            if (u > 0) best = std::max(best, area(both.get()) / u);
        }
        fit += best;
    }
    return fit;
}

// The identity that lets a second import of the same file find its records. It covers the kind,
// the file name with layer and feature id, and the points to 8 decimals (about 1 mm), after the
// datum shift. Any change to this format gives known features new keys, and they would be added
// again. The result is 40 hex digits, which is what the attribute filter on it relies on.
QString KeyOf(RecordKind kind, const QString& source, const std::vector<PointPair>& points) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray("imported|") + QByteArray::number(int(kind)) + '|' + source.toUtf8());
    for (const PointPair& p : points)
        hash.addData(QByteArray::number(p.lat, 'f', 8) + ',' + QByteArray::number(p.lon, 'f', 8) + ';');
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

std::optional<BillingField> UsualBillingField(const QString& attribute) {
    for (const UsualName& u : kUsualNames)
        if (attribute.compare(QString::fromUtf8(u.name), Qt::CaseInsensitive) == 0) return u.field;
    return std::nullopt;
}

// Takes a field's column name or its title exactly as written, such as "customer" or "客户". The
// money fields are left out, so their names give nullopt.
std::optional<BillingField> BillingFieldNamed(const QString& word) {
    for (const BillingField f : kBillingFields) {
        if (IsMoneyField(f)) continue;
        if (word == QString::fromLatin1(BillingColumnName(f)) || word == BillingFieldTitle(f)) return f;
    }
    return std::nullopt;
}

// nullopt means that nothing was imported and, where error is given, why: the file cannot be read,
// has no layer with geometry, has no features, or the archive refused the batch. Features that
// could not be taken are no failure of the whole: they are listed in problems of the result.
std::optional<FieldImportResult> ImportFieldFile(ParcelArchive& archive, const QString& path,
                                                 const FieldImportOptions& options, QString* error) {
    RegisterGdalDriversOnce();
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    QByteArray open = path.toUtf8();
    // With this prefix GDAL reads the files inside the zip without unpacking it.
    if (info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) open.prepend("/vsizip/");
    // A CSV's coordinate columns by their usual names; a Shapefile's text as
    // its bytes, decoded here.
    const QByteArray gbkLon =
        QByteArray::fromStdString(QStringEncoder("GB18030")(QStringLiteral("经度")).data.toStdString());
    const QByteArray gbkLat =
        QByteArray::fromStdString(QStringEncoder("GB18030")(QStringLiteral("纬度")).data.toStdString());
    // The header of a CSV may be in GBK as well, so the Chinese names are offered in both
    // encodings; GDAL compares them with the bytes of the header.
    const QByteArray xNames = "X_POSSIBLE_NAMES=经度,lon,lng,longitude,x,X," + gbkLon;
    const QByteArray yNames = "Y_POSSIBLE_NAMES=纬度,lat,latitude,y,Y," + gbkLat;
    const char* openOptions[] = {xNames.constData(), yNames.constData(), "KEEP_GEOM_COLUMNS=NO",
                                 "SHAPE_ENCODING=", nullptr};
    CPLErrorReset();
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(open.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, openOptions, nullptr));
    if (!dataset) {
        if (error)
            *error = QCoreApplication::translate("quenth::FieldImport",
                                                 "无法导入 %1：不是 GDAL 能读取的 GIS 文件，未作任何改动（%2）")
                         .arg(fileName, LastGdalError().isEmpty()
                                            ? QCoreApplication::translate("quenth::FieldImport", "格式不明")
                                            : LastGdalError());
        return std::nullopt;
    }
    const bool csv = EQUAL(dataset->GetDriverName(), "CSV");
    const bool gpx = EQUAL(dataset->GetDriverName(), "GPX");
    const bool dxf = EQUAL(dataset->GetDriverName(), "DXF");

    FieldImportResult result;
    std::vector<ReadFeature> features;
    bool anyGeometryLayer = false;
    for (OGRLayer* layer : dataset->GetLayers()) {
        const QString layerName = QString::fromUtf8(layer->GetName());
        // GPX's routes and tracks again as their points: the lines are taken.
        if (gpx && (layerName == QLatin1String("route_points") || layerName == QLatin1String("track_points"))) continue;
        // A table without geometry is reported and passed over, since other layers of the same
        // file may still hold fields.
        if (layer->GetGeomType() == wkbNone) {
            result.problems << QCoreApplication::translate("quenth::FieldImport", "%1：图层“%2”没有几何图形，未导入")
                                   .arg(fileName, layerName);
            continue;
        }
        anyGeometryLayer = true;
        OGRFeatureDefn* defn = layer->GetLayerDefn();
        // The first name of the list that the CSV has wins, so field_id goes before a general id.
        // For other formats it stays -1 and no rows are grouped.
        int groupColumn = -1;
        for (const QString& name : kGroupColumns) {
            groupColumn = csv ? defn->GetFieldIndex(name.toUtf8().constData()) : -1;
            if (groupColumn >= 0) break;
        }
        std::map<QByteArray, std::size_t> groups;  // a CSV's field id → its feature
        layer->ResetReading();
        for (auto& feature : *layer) {
            ReadFeature base;
            // The form "file | layer | id" is taken apart again below, where section 1 finds the
            // layer's coordinate system and section 2 the label. It also goes into the key, so the
            // separator must stay the same in all these places.
            base.source = QStringLiteral("%1 | %2 | %3").arg(fileName, layerName).arg(feature->GetFID());
            for (int i = 0; i < defn->GetFieldCount(); ++i)
                if (feature->IsFieldSetAndNotNull(i))
                    base.attributes.emplace_back(QString::fromUtf8(defn->GetFieldDefn(i)->GetNameRef()),
                                                 QByteArray(feature->GetFieldAsString(i)));
            const OGRGeometry* g = feature->GetGeometryRef();
            if (groupColumn >= 0 && g && wkbFlatten(g->getGeometryType()) == wkbPoint) {
                const QByteArray id(feature->GetFieldAsString(groupColumn));
                // The index stored is the one the feature of this first row is about to get. Later
                // rows with the same id only add their point to it, in file order: three rows with
                // id 7 become one feature of three vertices, with the attributes of the first row.
                const auto [at, fresh] = groups.emplace(id, features.size());
                if (!fresh) {
                    features[at->second].parts.front().push_back({g->toPoint()->getY(), g->toPoint()->getX()});
                    continue;
                }
                // The group's id replaces the row number, so that the key does not change when
                // rows are put in above it.
                base.source = QStringLiteral("%1 | %2 | %3").arg(fileName, layerName, QString::fromUtf8(id));
            }
            if (!g || g->IsEmpty()) {
                base.problem = QCoreApplication::translate("quenth::FieldImport", "几何图形为空");
                base.parts.clear();
                features.push_back(std::move(base));
                continue;
            }
            bool unsupported = false;
            const std::size_t before = features.size();
            AddPoints(g, &features, base, dxf, &unsupported);
            // An unsupported member of a collection adds one entry with a problem, while the
            // members that could be read stay in the list as features of their own.
            if (unsupported || features.size() == before) {
                base.problem = QCoreApplication::translate("quenth::FieldImport", "几何图形的类型无法导入");
                features.push_back(std::move(base));
            }
        }
        // A field's vertices grouped by its id: an area of three or more.
        for (const auto& [id, at] : groups) {
            ReadFeature& f = features[at];
            // A group of one or two rows keeps the kind of its first row, a point.
            if (f.parts.size() == 1 && f.parts.front().size() >= 3) f.kind = kAreaRecord;
        }
    }
    if (!anyGeometryLayer) {
        if (error)
            *error = QCoreApplication::translate("quenth::FieldImport",
                                                 "无法导入 %1：文件中没有带几何图形的图层，未作任何改动")
                         .arg(fileName);
        return std::nullopt;
    }

    // The text: as the file says, else UTF-8 where all of it is, else GBK.
    bool gbk = options.encoding == ImportEncoding::Gbk;
    if (options.encoding == ImportEncoding::Auto) {
        if (const std::optional<bool> declared = DeclaredGbk(*dataset)) {
            gbk = *declared;
        } else {
            // One attribute that is not valid UTF-8 makes the whole file GBK, since a file is
            // taken to use one encoding. ASCII text reads the same either way.
            for (const ReadFeature& f : features)
                for (const auto& [name, bytes] : f.attributes) gbk = gbk || !IsUtf8(bytes);
        }
    }

    // The coordinate system, layer by layer; each feature moved to WGS84.
    std::map<int, Transform> zoneTransforms;
    std::set<QString> systems;
    OGRSpatialReference given;
    // The system given in the options goes before what the layers say of themselves, for every
    // layer.
    const bool hasGiven = options.epsg && given.importFromEPSG(*options.epsg) == OGRERR_NONE;
    // Features came layer by layer; their layer's reference is looked up by source.
    std::map<QString, const OGRSpatialReference*> layerSrs;
    // The pointers belong to the dataset, which lives until the function returns. A layer without
    // a system has null here, and its features are judged by their coordinates.
    for (OGRLayer* layer : dataset->GetLayers()) layerSrs[QString::fromUtf8(layer->GetName())] = layer->GetSpatialRef();
    std::map<QString, Transform> layerTransforms;
    for (ReadFeature& f : features) {
        for (const auto& [name, bytes] : f.attributes) {
            const QString text = Decode(bytes, gbk).trimmed();
            if (f.label.isEmpty() && UsualBillingField(name) == BillingField::FieldName && !text.isEmpty())
                f.label = text;
        }
        // Everything from section 2 on is taken, so the number of a collection's part is kept:
        // "a.shp | a | 4#2" gives 4#2.
        if (f.label.isEmpty())
            f.label = QCoreApplication::translate("quenth::FieldImport", "要素 %1")
                          .arg(f.source.section(QStringLiteral(" | "), 2));
        if (!f.problem.isEmpty()) continue;
        if (!Finite(f.parts)) {
            f.problem = QCoreApplication::translate("quenth::FieldImport", "坐标不是有限的数");
            continue;
        }
        const QString layerName = f.source.section(QStringLiteral(" | "), 1, 1);
        const OGRSpatialReference* srs = hasGiven ? &given : layerSrs[layerName];
        const PointPair first = f.parts.front().front();
        if (srs) {
            // Making a transformation is costly, so there is one for each layer, or a single one
            // under a common key when the options give the system.
            auto& t = layerTransforms[hasGiven ? QString() : layerName];
            if (!t) t = ToWgs84(*srs);
            f.geographic = srs->IsGeographic();
            const char* name = srs->GetName();
            const char* code = srs->GetAuthorityCode(nullptr);
            systems.insert(code ? QStringLiteral("EPSG:%1").arg(QString::fromLatin1(code))
                                : QString::fromUtf8(name ? name : "?"));
            if (!t || !TransformParts(*t, &f.parts)) {
                f.problem = QCoreApplication::translate("quenth::FieldImport", "坐标无法换算到 WGS84");
                continue;
            }
        } else if (std::abs(first.lon) <= 180 && std::abs(first.lat) <= 90) {
            // The first vertex decides for the whole feature. The numbers stand as they are for
            // now; which datum they are in is settled below.
            f.geographic = true;
            systems.insert(QCoreApplication::translate("quenth::FieldImport", "经纬度（文件未注明坐标系）"));
        } else if (const std::optional<int> epsg = GaussKrugerEpsg(first.lon, first.lat, options.centralMeridian)) {
            // Chosen for each feature, so that one file may hold fields from several zones.
            auto& t = zoneTransforms[*epsg];
            if (!t) {
                OGRSpatialReference zone;
                zone.importFromEPSG(*epsg);
                t = ToWgs84(zone);
            }
            systems.insert(
                QCoreApplication::translate("quenth::FieldImport", "CGCS2000 高斯-克吕格 EPSG:%1（由坐标判断）")
                    .arg(*epsg));
            if (!t || !TransformParts(*t, &f.parts)) {
                f.problem = QCoreApplication::translate("quenth::FieldImport", "坐标无法换算到 WGS84");
                continue;
            }
        } else {
            f.problem = QCoreApplication::translate("quenth::FieldImport",
                                                    "坐标（%1, %2）既不是经纬度，也不在可识别的高斯-克吕格投影带内")
                            .arg(first.lon, 0, 'f', 3)
                            .arg(first.lat, 0, 'f', 3);
            continue;
        }
        if (!OnGlobe(f.parts)) f.problem = QCoreApplication::translate("quenth::FieldImport", "坐标超出地球范围");
    }

    // The datum of longitude/latitude in China.
    std::vector<ReadFeature*> shiftable;
    // Only longitude and latitude can be in a shifted datum; plane coordinates converted above are
    // left alone. The first vertex decides for the whole feature, so that an outline across the
    // edge of the area is not torn apart.
    for (ReadFeature& f : features)
        if (f.problem.isEmpty() && f.geographic &&
            InChinaOffsetArea(f.parts.front().front().lat, f.parts.front().front().lon))
            shiftable.push_back(&f);
    MapDatum datum = MapDatum::Wgs84;
    QString why;
    // The sources are asked from the surest to the weakest: the user's option, then nothing to
    // shift, then a tag in the file, and last a comparison with measured fields.
    if (options.datum != ImportDatum::Auto) {
        datum = options.datum == ImportDatum::Gcj02  ? MapDatum::Gcj02
                : options.datum == ImportDatum::Bd09 ? MapDatum::Bd09
                                                     : MapDatum::Wgs84;
        why = QCoreApplication::translate("quenth::FieldImport", "按 --datum 指定");
    } else if (shiftable.empty()) {
        why = QCoreApplication::translate("quenth::FieldImport", "坐标不在国内偏移范围，或为平面坐标");
    } else if (const std::optional<MapDatum> declared = DeclaredDatum(path)) {
        datum = *declared;
        why = QCoreApplication::translate("quenth::FieldImport", "文件中注明");
    } else {
        // The box starts inside out, so that the first point sets all four sides.
        double minLon = 180, minLat = 90, maxLon = -180, maxLat = -90;
        std::vector<std::vector<PointPair>> outlines;
        for (const ReadFeature* f : shiftable) {
            for (const PointPair& p : f->parts.front()) {
                minLon = std::min(minLon, p.lon);
                maxLon = std::max(maxLon, p.lon);
                minLat = std::min(minLat, p.lat);
                maxLat = std::max(maxLat, p.lat);
            }
            if (f->kind == kAreaRecord && f->parts.front().size() >= 3) outlines.push_back(f->parts.front());
        }
        // The box is built from the coordinates before any shift, so the search must reach further
        // than the largest datum offset; 0.015° of latitude is about 1.7 km. Without outlines of
        // areas nothing is fetched and the fit stays 0.
        std::vector<std::unique_ptr<OGRPolygon>> measured;
        if (!outlines.empty())
            for (const auto& ring : archive.InstrumentOutlines(minLon - kNearbyDegrees, minLat - kNearbyDegrees,
                                                               maxLon + kNearbyDegrees, maxLat + kNearbyDegrees))
                measured.push_back(Polygon(ring));
        double best = 0;
        for (const MapDatum candidate : {MapDatum::Wgs84, MapDatum::Gcj02, MapDatum::Bd09}) {
            std::vector<std::vector<PointPair>> moved = outlines;
            for (auto& ring : moved)
                for (PointPair& p : ring) p = DatumToWgs84(candidate, p);
            const double fit = measured.empty() ? 0 : Fit(moved, measured);
            // Strictly greater, so a tie keeps the earlier candidate, and WGS84 stays when nothing
            // overlaps.
            if (fit > best) {
                best = fit;
                datum = candidate;
            }
        }
        // At least half an outline's worth of overlap: a guess below that is no guess.
        if (best >= 0.5) {
            why = QCoreApplication::translate("quenth::FieldImport", "与档案中仪器测量的附近地块重合最好");
        } else {
            datum = MapDatum::Wgs84;
            why = QCoreApplication::translate("quenth::FieldImport", "无法判断，请核对位置是否正确");
        }
    }
    // One datum holds for the whole file. This must come before the figures and the keys, which
    // are both taken from the shifted points.
    for (ReadFeature* f : shiftable)
        for (auto& part : f->parts)
            for (PointPair& p : part) p = DatumToWgs84(datum, p);
    result.datumNote =
        QCoreApplication::translate("quenth::FieldImport", "坐标基准：%1（%2）").arg(DatumName(datum), why);
    result.coordinateNote = QCoreApplication::translate("quenth::FieldImport", "坐标系：%1")
                                .arg(QStringList(systems.begin(), systems.end())
                                         .join(QCoreApplication::translate("quenth::FieldImport", "、")));

    // The figures, the billing fields and the key of each feature taken.
    std::vector<ImportedFeature> taken;
    for (ReadFeature& f : features) {
        // Counts the features turned down as well as those taken.
        ++result.features;
        if (f.problem.isEmpty()) {
            const std::vector<PointPair>& points = f.parts.front();
            if (f.kind == kAreaRecord) {
                const std::optional<GeodesicFigures> figures = GeodesicArea(points);
                if (!figures)
                    f.problem = QCoreApplication::translate("quenth::FieldImport", "多边形不足三个不同的顶点");
                else if (figures->selfCrossing)
                    f.problem = QCoreApplication::translate("quenth::FieldImport", "多边形自相交");
            } else if (f.kind == kLineRecord && !GeodesicLength(points)) {
                f.problem = QCoreApplication::translate("quenth::FieldImport", "线不足两个不同的顶点");
            }
        }
        if (!f.problem.isEmpty()) {
            result.problems << QCoreApplication::translate("quenth::FieldImport", "%1：%2：%3，未导入")
                                   .arg(fileName, f.label, f.problem);
            continue;
        }
        ImportedFeature out;
        out.kind = f.kind;
        out.points = f.parts.front();
        out.source = f.source;
        // The first text that is not empty wins a field. An empty one is tested before the insert
        // and so does not occupy the field. The user's map runs first and therefore goes before
        // the usual names; among the usual names the order of the file's attributes decides, as
        // with "name" and "title" for the field name.
        std::set<BillingField> set;
        const auto give = [&](BillingField field, const QString& text) {
            if (!text.isEmpty() && set.insert(field).second) out.billing.emplace_back(field, text);
        };
        for (const auto& [name, field] : options.map)
            for (const auto& [attribute, bytes] : f.attributes)
                if (attribute.compare(name, Qt::CaseInsensitive) == 0) give(field, Decode(bytes, gbk).trimmed());
        for (const auto& [attribute, bytes] : f.attributes)
            if (const std::optional<BillingField> field = UsualBillingField(attribute))
                give(*field, Decode(bytes, gbk).trimmed());
        out.key = KeyOf(out.kind, out.source, out.points);
        taken.push_back(std::move(out));
    }
    // Empty without a problem means that the file had no features. When every feature was turned
    // down, the result is returned instead, so that the user sees the reasons.
    if (taken.empty() && result.problems.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("quenth::FieldImport", "无法导入 %1：文件中没有要素，未作任何改动")
                         .arg(fileName);
        return std::nullopt;
    }
    if (!taken.empty()) {
        const std::optional<ParcelArchive::ImportResult> added = archive.ImportFeatures(taken, error);
        if (!added) return std::nullopt;
        result.added = added->added;
        result.known = added->known;
    }
    return result;
}

// Returns open rings, like those read from a file. An import does not set record_file, so that
// filter keeps imported fields out of the comparison, and a wrong earlier guess cannot confirm
// itself.
std::vector<std::vector<PointPair>> InstrumentOutlinesIn(GDALDataset& dataset, double minLon, double minLat,
                                                         double maxLon, double maxLat) {
    std::vector<std::vector<PointPair>> outlines;
    OGRLayer* areas = dataset.GetLayerByName("areas");
    if (!areas) return outlines;
    areas->SetSpatialFilterRect(minLon, minLat, maxLon, maxLat);
    areas->SetAttributeFilter("record_file IS NOT NULL");
    areas->ResetReading();
    for (auto& feature : *areas) {
        const OGRGeometry* g = feature->GetGeometryRef();
        if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
        const OGRLinearRing* ring = g->toPolygon()->getExteriorRing();
        std::vector<PointPair> points;
        // Stops one short of the end, since the last point of an OGR ring repeats the first.
        for (int i = 0; ring && i + 1 < ring->getNumPoints(); ++i) points.push_back({ring->getY(i), ring->getX(i)});
        if (points.size() >= 3) outlines.push_back(std::move(points));
    }
    // Filters stay on the layer object, which the dataset shares with its other users; left in
    // place they would hide rows from them.
    areas->SetAttributeFilter(nullptr);
    areas->SetSpatialFilter(nullptr);
    return outlines;
}

// Returns the number added and the number already known, or nullopt with the reason in what, which
// must not be null. The three layers must exist.
std::optional<std::pair<int, int>> AddImportedFeatures(GDALDataset& dataset,
                                                       const std::vector<ImportedFeature>& features, QString* what) {
    // Where each came from, in a column of its own, made the first time.
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = dataset.GetLayerByName(spec.name);
        if (!layer) {
            *what = QCoreApplication::translate("quenth::Archive", "缺少图层 %1").arg(QString::fromLatin1(spec.name));
            return std::nullopt;
        }
        // Done before the transaction starts, so a later rollback takes back the features but not
        // this column.
        if (layer->GetLayerDefn()->GetFieldIndex("source") < 0) {
            OGRFieldDefn source("source", OFTString);
            if (layer->CreateField(&source) != OGRERR_NONE) {
                *what = LastGdalError();
                return std::nullopt;
            }
        }
    }
    CPLErrorReset();
    if (dataset.StartTransaction() != OGRERR_NONE) {
        *what = LastGdalError();
        return std::nullopt;
    }
    // The message is read before the rollback, which may itself replace GDAL's last error.
    const auto fail = [&]() -> std::optional<std::pair<int, int>> {
        *what = LastGdalError();
        dataset.RollbackTransaction();
        return std::nullopt;
    };
    int added = 0, known = 0;
    std::set<QString> seen;
    for (const ImportedFeature& f : features) {
        // Kinds are numbered from 1 in the order of kKindLayers, hence the - 1.
        OGRLayer* layer = dataset.GetLayerByName(kKindLayers[f.kind - 1].name);
        // The key is hex digits only: it cannot change the filter.
        const QByteArray filter = QStringLiteral("record_key = '%1'").arg(f.key).toLatin1();
        layer->SetAttributeFilter(filter.constData());
        layer->ResetReading();
        // GetNextFeature hands over ownership, so the feature goes into a unique_ptr, which frees
        // it at once.
        const bool there = std::unique_ptr<OGRFeature>(layer->GetNextFeature()) != nullptr;
        layer->SetAttributeFilter(nullptr);
        // Known covers features already in the archive as well as a key that comes twice in this
        // batch.
        if (there || !seen.insert(f.key).second) {
            ++known;
            continue;
        }
        auto feature = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(layer->GetLayerDefn()));
        feature->SetField("record_key", f.key.toLatin1().constData());
        feature->SetField("kind", f.kind == kAreaRecord ? "area" : f.kind == kLineRecord ? "line" : "point");
        feature->SetField("source", f.source.toUtf8().constData());
        feature->SetField("point_count", int(f.points.size()));
        double area = 0;
        if (const std::optional<GeodesicFigures> figures = GeodesicFiguresOf(f.kind, f.points)) {
            if (f.kind == kAreaRecord) {
                area = figures->areaSquareMetres;
                feature->SetField("area_m2", area);
                feature->SetField("area_mu", SquareMetresToMu(area));
                // An import has no instrument area to hold against its outline, so both columns
                // get the same figure.
                feature->SetField("geo_area_m2", area);
                feature->SetField("perimeter_m", figures->lengthMetres);
            } else if (f.kind == kLineRecord) {
                feature->SetField("track_length_m", figures->lengthMetres);
            }
        }
        if (f.kind == kPointRecord && !f.points.empty()) {
            feature->SetField("lon_or_y", QByteArray::number(f.points.front().lon, 'f', 8).constData());
            feature->SetField("lat_or_x", QByteArray::number(f.points.front().lat, 'f', 8).constData());
        }
        for (const auto& [field, text] : f.billing)
            feature->SetField(BillingColumnName(field), text.toUtf8().constData());
        // With no price and an instrument total of 0, DueFen gives 0 whatever the area is. Going
        // through it keeps the rule for the amount in one place.
        feature->SetField(
            "due_fen",
            static_cast<GIntBig>(
                DueFen(BilledMuCents(
                           f.kind == kAreaRecord ? std::optional<double>(SquareMetresToMu(area)) : std::nullopt, area),
                       0, std::nullopt)));
        feature->SetField("paid_fen", static_cast<GIntBig>(0));
        feature->SetField("row_version", static_cast<GIntBig>(0));
        // The feature takes ownership of the geometry, hence the release.
        feature->SetGeometryDirectly(OutlineGeometry(f.kind, f.points).release());
        // One feature that fails takes back the whole batch, so that an import is never left half
        // done.
        if (layer->CreateFeature(feature.get()) != OGRERR_NONE) return fail();
        ++added;
    }
    if (dataset.CommitTransaction() != OGRERR_NONE) return fail();
    return std::pair{added, known};
}

}  // namespace quenth
