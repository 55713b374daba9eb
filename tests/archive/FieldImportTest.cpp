// Fields from GIS files: files written here with GDAL from known WGS84
// outlines (shifted to the web maps' datums, projected into CGCS2000 zones,
// their text in GBK), imported through the library and quenth-cli, and the
// archived outlines and figures held against the truth.
#include "archive/FieldImport.h"
#include "archive/ParcelArchive.h"
#include "geo/ChinaDatums.h"
#include "geo/GeodesicCheck.h"
#include "geo/OgrSupport.h"
#include "support/FieldArchive.h"

#include <GeographicLib/Geodesic.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace quenth {
namespace {

using ::testing::HasSubstr;

// Geodesic length on the WGS84 ellipsoid, from latitudes and longitudes in degrees. The tests'
// position tolerances are therefore real metres, not degrees whose east-west size changes with
// latitude.
double Metres(PointPair a, PointPair b) {
    double s = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.lat, a.lon, b.lat, b.lon, s);
    return s;
}

// A field of about 180 m × 110 m near Wuhan, not a rectangle.
const std::vector<PointPair> kField = {
    {30.5001, 114.3002}, {30.5003, 114.3021}, {30.5012, 114.3019}, {30.5011, 114.3001}};

// Applies the forward shift, so the result stands where a web map would draw the points. The
// import has to undo this, which is why the callers compare its outcome with the unshifted points.
std::vector<PointPair> Shifted(MapDatum datum, const std::vector<PointPair>& points) {
    std::vector<PointPair> out;
    for (const PointPair& p : points) out.push_back(Wgs84ToDatum(datum, p));
    return out;
}

// Takes an open ring of distinct vertices and returns a closed polygon: the four points of kField
// become five, the last equal to the first.
OGRPolygon PolygonOf(const std::vector<PointPair>& ring) {
    OGRPolygon polygon;
    OGRLinearRing r;
    // PointPair holds latitude first, while OGR takes x then y, so the two are swapped here.
    // ImportedRows swaps them back when it reads.
    for (const PointPair& p : ring) r.addPoint(p.lon, p.lat);
    r.addPoint(ring.front().lon, ring.front().lat);
    // addRing copies the ring, so the local one may go out of scope.
    polygon.addRing(&r);
    return polygon;
}

// One feature to write. The unique_ptr makes it movable but not copyable, so the tests fill their
// vectors by push_back of temporaries or moved values. Field values are raw bytes, which lets a
// test hand over GBK text without it passing through a QString.
struct Written {
    std::unique_ptr<OGRGeometry> geometry;
    std::vector<std::pair<const char*, QByteArray>> fields;
};

// A one-layer file by GDAL's driver; srs nullptr: none written.
void WriteFile(const char* driver, const QString& path, OGRwkbGeometryType type, const OGRSpatialReference* srs,
               const std::vector<Written>& features, const char* const* layerOptions = nullptr) {
    // Registering the drivers again does no harm, so a test need not care whether another has done
    // it before.
    GDALAllRegister();
    GDALDriver* d = GetGDALDriverManager()->GetDriverByName(driver);
    // An ASSERT in this helper returns from the helper alone. The test is marked as failed but
    // runs on, so a later failed import may be just a consequence of this one.
    ASSERT_TRUE(d);
    // No width, height or bands: a vector dataset. The unique_ptr closes it on return, which puts
    // the file fully on disk before another process imports it.
    std::unique_ptr<GDALDataset> ds(d->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRLayer* layer =
        ds->CreateLayer("fields", const_cast<OGRSpatialReference*>(srs), type, const_cast<char**>(layerOptions));
    ASSERT_TRUE(layer);
    // The columns come from the first feature. The list must therefore not be empty, and later
    // features should use the same field names.
    for (const auto& [name, value] : features.front().fields) {
        OGRFieldDefn f(name, OFTString);
        ASSERT_EQ(layer->CreateField(&f), OGRERR_NONE);
    }
    for (const Written& w : features) {
        OGRFeature f(layer->GetLayerDefn());
        for (const auto& [name, value] : w.fields) f.SetField(name, value.constData());
        // SetGeometry stores a copy, so the Written keeps ownership of its own geometry.
        if (w.geometry) f.SetGeometry(w.geometry.get());
        ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
}

// One archived feature as the tests compare it. Points are latitude then longitude, and an area's
// ring is kept open, as in kField, so the two can be matched index by index.
struct Row {
    RecordKind kind;
    std::vector<PointPair> points;
    double area = 0, mu = 0, length = 0;
    QString fieldName, customer, source;
};

// The archived features that came from files.
std::vector<Row> ImportedRows(const QString& location) {
    std::vector<Row> rows;
    std::unique_ptr<GDALDataset> ds(
        GDALDataset::Open(location.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    // An archive that cannot be opened gives no rows, so the caller's check of the row count is
    // what fails.
    if (!ds) return rows;
    for (const KindLayer& spec : kKindLayers) {
        OGRLayer* layer = ds->GetLayerByName(spec.name);
        if (!layer || layer->GetLayerDefn()->GetFieldIndex("source") < 0) continue;
        // Records without a source are left out. The test with an instrument's field in the same
        // archive relies on this: it expects one row although two fields are archived.
        layer->SetAttributeFilter("source IS NOT NULL");
        for (auto& f : *layer) {
            Row r{spec.kind,
                  {},
                  f->GetFieldAsDouble("area_m2"),
                  f->GetFieldAsDouble("area_mu"),
                  f->GetFieldAsDouble("track_length_m"),
                  QString::fromUtf8(f->GetFieldAsString("field_name")),
                  QString::fromUtf8(f->GetFieldAsString("customer")),
                  QString::fromUtf8(f->GetFieldAsString("source"))};
            const OGRGeometry* g = f->GetGeometryRef();
            // wkbFlatten drops the Z and M flags, so a polygon with heights is read like a flat
            // one. A polygon gives its outer ring, and a geometry that is neither polygon, line
            // nor point leaves the points empty, which the vertex count then shows.
            const OGRSimpleCurve* c = !g ? nullptr
                                      : wkbFlatten(g->getGeometryType()) == wkbPolygon
                                          ? g->toPolygon()->getExteriorRing()
                                      : wkbFlatten(g->getGeometryType()) == wkbLineString ? g->toLineString()
                                                                                          : nullptr;
            if (c)
                for (int i = 0; i < c->getNumPoints(); ++i) r.points.push_back({c->getY(i), c->getX(i)});
            else if (g && wkbFlatten(g->getGeometryType()) == wkbPoint)
                r.points.push_back({g->toPoint()->getY(), g->toPoint()->getX()});
            // Drops the repeated closing vertex: a field stored as five points comes back as four.
            // Lines keep their last point.
            if (spec.kind == kAreaRecord && r.points.size() > 1) r.points.pop_back();
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// Every vertex within 0.5 m of the truth and the area within 0.1 %.  A
// Shapefile turns an outer ring clockwise: the same vertices the other way
// round count.
void ExpectOutline(const Row& row, std::vector<PointPair> truth) {
    // Stops here on a different count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(row.points.size(), truth.size());
    // The first vertex stays and the rest are turned round: A B C D becomes A D C B. This is why
    // truth is taken by value. The row must still begin at the same vertex as the truth; another
    // starting corner fails the distances below.
    if (truth.size() > 2 && Metres(row.points[1], truth[1]) > 0.5) std::reverse(truth.begin() + 1, truth.end());
    for (std::size_t i = 0; i < truth.size(); ++i) EXPECT_LT(Metres(row.points[i], truth[i]), 0.5) << i;
    // The area is worked out from the true outline, not from the archived points, so an error in
    // the import cannot cancel itself out.
    const double area = GeodesicArea(truth)->areaSquareMetres;
    EXPECT_NEAR(row.area, area, area * 0.001);
    // One mu is 666.67 m². For a field of about 19 800 m² that is some 29.7 mu, with 0.03 mu
    // allowed either way.
    EXPECT_NEAR(row.mu, area / 666.6666667, area / 666.67 * 0.001);
}

// The status stays -1 when the program did not start, ran out of time or crashed, so it cannot be
// mistaken for the exit codes 0 and 1 that the tests expect.
struct CliRun {
    int status = -1;
    QString out, err;
};
// Runs the quenth-cli that lies in the same directory as the test program, and waits up to 60
// seconds for it.
CliRun Cli(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
    if (!p.waitForFinished(60000)) return {};
    // exitCode means something after a normal exit only, so a crash is turned into -1 first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives each test its own temporary directory, removed with the fixture. SetUp names an archive
// but does not create it. Import reads archive_ at the time of the call, so a test changes
// archives by assigning a new path before it imports.
class FieldImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        archive_ = dir_.path() + "/a.gpkg";
    }
    CliRun Import(QStringList args) {
        // Prepended in reverse, so the line becomes: archive import-fields, the test's own
        // arguments, then --archive and the path.
        args.prepend("import-fields");
        args.prepend("archive");
        args << "--archive" << archive_;
        return Cli(args);
    }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

    QTemporaryDir dir_;
    QString archive_;
};

// Walks a grid of 21 latitudes by 27 longitudes, 567 points for each datum, shifts each point and
// takes it back.
TEST(ChinaDatums, TheInverseReturnsToWithinACentimetreAllOverChina) {
    for (const MapDatum datum : {MapDatum::Gcj02, MapDatum::Bd09}) {
        double largest = 0;
        for (double lat = 18.5; lat < 53.5; lat += 1.7)
            for (double lon = 74.0; lon < 135.0; lon += 2.3) {
                const PointPair truth{lat, lon};
                const PointPair shifted = Wgs84ToDatum(datum, truth);
                largest = std::max(largest, Metres(truth, shifted));
                EXPECT_LT(Metres(DatumToWgs84(datum, shifted), truth), 0.01) << lat << " " << lon;
            }
        // Without this, a pair of functions that left every point alone would pass the check
        // above. The maximum is kept per datum, so both have to shift.
        EXPECT_GT(largest, 300.0);  // the offset is there to undo
    }
    // Outside China nothing moves, either way.
    for (const PointPair p : {PointPair{48.85, 2.35}, PointPair{-33.9, 151.2}, PointPair{37.5, 127.0 + 11.0}})
        for (const MapDatum datum : {MapDatum::Gcj02, MapDatum::Bd09}) {
            // Exact equality, not a tolerance: outside China the point must come back unchanged,
            // not shifted and nearly restored. The last longitude, 127 + 11, is 138° E.
            EXPECT_EQ(Wgs84ToDatum(datum, p).lat, p.lat);
            EXPECT_EQ(DatumToWgs84(datum, p).lon, p.lon);
        }
}

// A phone app's KML or CSV in GCJ-02 or BD-09, the datum given: back in
// place; a second import of the same file adds nothing.
TEST_F(FieldImportTest, ShiftedKmlAndCsvComeBackToTheirPlace) {
    struct Case {
        const char* format;
        MapDatum datum;
        const char* option;
    };
    for (const Case c : {Case{"KML", MapDatum::Gcj02, "gcj02"}, Case{"KML", MapDatum::Bd09, "bd09"},
                         Case{"CSV", MapDatum::Gcj02, "gcj02"}, Case{"CSV", MapDatum::Bd09, "bd09"}}) {
        // Names the format and datum in any failure, as the four cases share the same lines.
        SCOPED_TRACE(std::string(c.format) + " " + c.option);
        // A fresh archive for each case. All four carry the same field, so in a shared one the
        // counts of one new record and one row would not hold.
        archive_ = Path(QStringLiteral("%1-%2.gpkg").arg(c.format, c.option));
        const std::vector<PointPair> shifted = Shifted(c.datum, kField);
        QString file;
        // The std::string makes this a comparison of the text; two const char* would be compared
        // by address.
        if (std::string(c.format) == "KML") {
            file = Path(QStringLiteral("phone-%1.kml").arg(c.option));
            Written w{std::unique_ptr<OGRGeometry>(PolygonOf(shifted).clone()), {{"Name", "东坡地"}}};
            std::vector<Written> features;
            features.push_back(std::move(w));
            WriteFile("KML", file, wkbPolygon, nullptr, features);
        } else {
            // The vertices of one field a row each, grouped by its id.
            file = Path(QStringLiteral("phone-%1.csv").arg(c.option));
            // The file is closed, and so flushed, when csv goes out of scope at the end of this
            // branch, before the import starts as another process.
            QFile csv(file);
            ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
            csv.write("field_id,经度,纬度,name\n");
            // Four rows without a repeated first vertex, so closing the outline is left to the
            // import. Eight decimals of a degree are about a millimetre, far below the 0.5 m
            // allowed.
            for (const PointPair& p : shifted)
                csv.write(QStringLiteral("7,%1,%2,东坡地\n").arg(p.lon, 0, 'f', 8).arg(p.lat, 0, 'f', 8).toUtf8());
        }
        CliRun r = Import({file, "--datum", c.option});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_THAT(r.out.toStdString(), HasSubstr("新增 1 条"));
        EXPECT_THAT(r.out.toStdString(), HasSubstr(c.datum == MapDatum::Gcj02 ? "GCJ-02" : "BD-09"));
        const std::vector<Row> rows = ImportedRows(archive_);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].kind, kAreaRecord);
        EXPECT_EQ(rows[0].fieldName, "东坡地");
        EXPECT_THAT(rows[0].source.toStdString(), HasSubstr(QFileInfo(file).fileName().toStdString()));
        // Compared with the unshifted outline although the file holds the shifted one. An import
        // that ignored the datum would be off by hundreds of metres and fail.
        ExpectOutline(rows[0], kField);

        // The very same line again: it succeeds with exit status 0, reports the record as already
        // known, and leaves one row.
        r = Import({file, "--datum", c.option});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_THAT(r.out.toStdString(), HasSubstr("新增 0 条，1 条原已在档案中"));
        EXPECT_EQ(ImportedRows(archive_).size(), 1u);
    }
}

// auto: the KML says nothing, but the archive holds the field from the
// instrument: GCJ-02 is the datum under which they fall on each other.
// Where the archive holds nothing nearby: WGS84, and a note to check.
TEST_F(FieldImportTest, AutoTakesTheDatumUnderWhichTheFieldFallsOnTheInstrumentsOne) {
    const std::vector<test::ArchivedField> measured =
        test::WriteFieldArchive(archive_, Path("work"), {{30'500'000, 114'300'000, 1'500, "", "", ""}});
    ASSERT_EQ(measured.size(), 1u);
    std::vector<std::vector<PointPair>> outlines;
    {
        // Kept in a block so that the archive is closed before quenth-cli opens the same file.
        ParcelArchive archive;
        ASSERT_TRUE(archive.Open(archive_, nullptr));
        // The box runs west, south, east, north, and its size of 0.02° leaves ample room round the
        // field at 114.30, 30.50.
        outlines = archive.InstrumentOutlines(114.29, 30.49, 114.31, 30.51);
    }
    ASSERT_EQ(outlines.size(), 1u);
    // The outline as the archive gives it serves as the truth. Shifted to GCJ-02 and written as a
    // KML, it should fall back on itself when the import picks the right datum.
    const std::vector<PointPair> truth = outlines.front();
    std::vector<Written> features;
    features.push_back(
        {std::unique_ptr<OGRGeometry>(PolygonOf(Shifted(MapDatum::Gcj02, truth)).clone()), {{"Name", "老宅地"}}});
    WriteFile("KML", Path("phone.kml"), wkbPolygon, nullptr, features);
    // No --datum here, so the import has to decide for itself.
    CliRun r = Import({Path("phone.kml")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("坐标基准：GCJ-02（与档案中仪器测量的附近地块重合最好）"));
    std::vector<Row> rows = ImportedRows(archive_);
    ASSERT_EQ(rows.size(), 1u);
    ExpectOutline(rows[0], truth);

    // Far from any measured field.
    archive_ = Path("empty.gpkg");
    // The same file as before, with an archive that holds nothing to compare it with. It is still
    // imported, now as WGS84, and the output asks the user to check the position.
    r = Import({Path("phone.kml")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("坐标基准：WGS84（无法判断，请核对位置是否正确）"));

    // A file that names its datum (a converter's creator tag) is taken at its word.
    QString coordinates;
    // KML wants "longitude,latitude" tuples parted by spaces.
    for (const PointPair& p : Shifted(MapDatum::Bd09, truth))
        coordinates += QStringLiteral("%1,%2 ").arg(p.lon, 0, 'f', 8).arg(p.lat, 0, 'f', 8);
    // Closes the ring: the section up to the first space is the first tuple. The space that the
    // loop left at the end keeps it apart from the fourth.
    coordinates += coordinates.section(' ', 0, 0);
    QFile kml(Path("said.kml"));
    ASSERT_TRUE(kml.open(QIODevice::WriteOnly));
    // Written by hand to put the datum's name into the document's description, the one place in
    // this file that tells it.
    kml.write(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                       "<Document><description>坐标系 BD09</description><Placemark><name>老宅地</name>"
                       "<Polygon><outerBoundaryIs><LinearRing><coordinates>%1</coordinates></LinearRing>"
                       "</outerBoundaryIs></Polygon></Placemark></Document></kml>\n")
            .arg(coordinates)
            .toUtf8());
    // Flushes the text to disk before quenth-cli reads it.
    kml.close();
    // Another empty archive, so no measured field can settle the datum and the answer has to come
    // from the file's own words.
    archive_ = Path("said.gpkg");
    r = Import({Path("said.kml")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr("坐标基准：BD-09（文件中注明）"));
    rows = ImportedRows(archive_);
    ASSERT_EQ(rows.size(), 1u);
    ExpectOutline(rows[0], truth);
}

// A village's register: CGCS2000 3° zone 38 with the zone in front of the
// easting, no .prj; its .dbf in GBK with neither a .cpg nor a language byte.
TEST_F(FieldImportTest, ARegisterShapefileInAZoneWithGbkTextAndNothingSaid) {
    OGRSpatialReference zone38;
    ASSERT_EQ(zone38.importFromEPSG(4526), OGRERR_NONE);  // CGCS2000 3° zone 38 (114°E), zone-prefixed
    // Keeps x as easting or longitude. Otherwise GDAL follows the order of the EPSG definitions,
    // northing or latitude first, and the points from PolygonOf, written longitude first, would be
    // taken the wrong way round.
    zone38.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&wgs84, &zone38));
    ASSERT_TRUE(t);
    OGRPolygon plane = PolygonOf(kField);
    ASSERT_EQ(plane.transform(t.get()), OGRERR_NONE);
    // Makes sure the zone number really is in the easting, as the import has nothing else to find
    // the zone by. Zone 38 has its meridian at 38 × 3 = 114° E, and the field lies about 29 km
    // east of it: 38 000 000 + 500 000 + 29 000 gives roughly 38 529 000.
    ASSERT_GT(plane.getExteriorRing()->getX(0), 38'000'000);
    // GB18030 contains GBK. The characters 喆 and 堃 are in GBK but not in the older GB2312, so
    // decoding by the smaller set would not bring these names back.
    QStringEncoder gbk("GB18030");
    std::vector<Written> features;
    features.push_back(
        {std::unique_ptr<OGRGeometry>(plane.clone()),
         {{"DKMC", QByteArray(gbk(QStringLiteral("喆家坡")))}, {"CBFMC", QByteArray(gbk(QStringLiteral("王堃")))}}});
    // Plane coordinates in no zone: told, the rest taken.
    OGRPolygon nowhere;
    OGRLinearRing ring;
    // A closed triangle with 100 m legs. Its eastings begin with 99, which the import does not
    // recognise as a zone.
    for (const auto& [x, y] : {std::pair{99'500'000.0, 3'400'000.0}, std::pair{99'500'100.0, 3'400'000.0},
                               std::pair{99'500'100.0, 3'400'100.0}, std::pair{99'500'000.0, 3'400'000.0}})
        ring.addPoint(x, y);
    nowhere.addRing(&ring);
    features.push_back({std::unique_ptr<OGRGeometry>(nowhere.clone()),
                        {{"DKMC", QByteArray(gbk(QStringLiteral("飞地")))}, {"CBFMC", QByteArray("x")}}});
    // GDAL reads layer options up to the nullptr, so the list must end with one.
    const char* const raw[] = {"ENCODING=", nullptr};
    WriteFile("ESRI Shapefile", Path("村.shp"), wkbPolygon, nullptr, features, raw);
    // Removes the side files in case the driver wrote them. remove merely returns false for a file
    // that is not there, so the result is not checked.
    QFile::remove(Path("村.prj"));
    QFile::remove(Path("村.cpg"));

    const CliRun r = Import({Path("村.shp")});
    // One feature was left out, which makes the exit status 1 even though the other went in. The
    // message gives the file, the feature's name and its first vertex, enough to find it in the
    // register.
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(
        r.err.toStdString(),
        HasSubstr("村.shp：飞地：坐标（99500000.000, 3400000.000）既不是经纬度，也不在可识别的高斯-克吕格投影带内"));
    // The zone worked out from the bare coordinates is reported, so the user can see what was
    // assumed.
    EXPECT_THAT(r.out.toStdString(), HasSubstr("EPSG:4526"));
    const std::vector<Row> rows = ImportedRows(archive_);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fieldName, "喆家坡");
    EXPECT_EQ(rows[0].customer, "王堃");
    ExpectOutline(rows[0], kField);
}

// GPX: a track is a line, a waypoint a point; a GeoPackage's layer and a
// DXF's closed polyline are areas.
TEST_F(FieldImportTest, GpxTracksAndWaypointsAndAGeoPackage) {
    // Needed here because this test asks for a driver itself before its first call of WriteFile.
    GDALAllRegister();
    {
        GDALDriver* d = GetGDALDriverManager()->GetDriverByName("GPX");
        std::unique_ptr<GDALDataset> ds(
            d->Create(Path("walk.gpx").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(ds);
        // Waypoints are written before the track, because a GPX file holds its wpt elements ahead
        // of its trk elements and the driver writes features as they come.
        OGRLayer* waypoints = ds->CreateLayer("waypoints", nullptr, wkbPoint, nullptr);
        OGRFeature waypoint(waypoints->GetLayerDefn());
        OGRPoint point(kField[0].lon, kField[0].lat);
        waypoint.SetGeometry(&point);
        waypoint.SetField("name", "井");
        ASSERT_EQ(waypoints->CreateFeature(&waypoint), OGRERR_NONE);
        // A GPX track is made of segments, so the driver takes a multi-line even for a single one.
        // The import is expected to give it back as one plain line of four points.
        OGRLayer* tracks = ds->CreateLayer("tracks", nullptr, wkbMultiLineString, nullptr);
        OGRFeature track(tracks->GetLayerDefn());
        OGRMultiLineString multi;
        OGRLineString line;
        for (const PointPair& p : kField) line.addPoint(p.lon, p.lat);
        multi.addGeometry(&line);
        track.SetGeometry(&multi);
        track.SetField("name", "边界");
        ASSERT_EQ(tracks->CreateFeature(&track), OGRERR_NONE);
    }
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    std::vector<Written> features;
    features.push_back({std::unique_ptr<OGRGeometry>(PolygonOf(kField).clone()), {{"name", "南地"}}});
    WriteFile("GPKG", Path("drone.gpkg"), wkbPolygon, &wgs84, features);

    // A drawing's closed polyline: an area.
    {
        GDALDriver* d = GetGDALDriverManager()->GetDriverByName("DXF");
        std::unique_ptr<GDALDataset> ds(
            d->Create(Path("plan.dxf").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(ds);
        OGRLayer* entities = ds->CreateLayer("entities", nullptr, wkbLineString, nullptr);
        OGRFeature outline(entities->GetLayerDefn());
        OGRLineString closed;
        for (const PointPair& p : kField) closed.addPoint(p.lon, p.lat);
        // Repeating the first point closes the polyline, and that is what makes it an area. The
        // GPX track above has the same corners but stays open and is archived as a line.
        closed.addPoint(kField[0].lon, kField[0].lat);
        outline.SetGeometry(&closed);
        ASSERT_EQ(entities->CreateFeature(&outline), OGRERR_NONE);
    }

    // Three files of different formats in one command, with one datum for them all.
    const CliRun r = Import({Path("walk.gpx"), Path("drone.gpkg"), Path("plan.dxf"), "--datum", "wgs84"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const std::vector<Row> rows = ImportedRows(archive_);
    // Two from the GPX, one from the GeoPackage and one from the DXF. They come back layer by
    // layer of the archive, not in the order of the files, so the loop goes by kind.
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& row : rows) {
        if (row.kind == kLineRecord) {
            EXPECT_EQ(row.fieldName, "边界");
            ASSERT_EQ(row.points.size(), kField.size());
            // The open line through four points has three legs; the side back to the start is not
            // counted.
            EXPECT_NEAR(row.length, *GeodesicLength(kField), 0.01);
        } else if (row.kind == kPointRecord) {
            EXPECT_EQ(row.fieldName, "井");
            EXPECT_LT(Metres(row.points.at(0), kField[0]), 0.01);
        } else {
            // The outline in the drawing was given no name, so its field name is empty. The source
            // begins with the file's name, which tells the two areas apart.
            EXPECT_EQ(row.fieldName, row.source.startsWith("plan.dxf") ? "" : "南地");
            ExpectOutline(row, kField);
        }
    }
}

// Bad features are told one by one, by name, and the rest imported (exit
// 1); a file that is no GIS file changes nothing.
TEST_F(FieldImportTest, BadFeaturesAreToldAndTheRestImported) {
    QFile json(Path("mixed.geojson"));
    ASSERT_TRUE(json.open(QIODevice::WriteOnly));
    // Three distinct vertices and the closing one, the smallest outline that the import accepts.
    const QString good =
        QStringLiteral("[[114.3002,30.5001],[114.3021,30.5003],[114.3019,30.5012],[114.3002,30.5001]]");
    // Besides the good field: a bow tie whose diagonals cross at 114.305, 30.505; a feature with
    // null geometry; coordinates of fifty million, too large for degrees; and a ring with the same
    // point four times. Each should be refused for a different reason.
    json.write(QStringLiteral(R"({"type":"FeatureCollection","features":[
 {"type":"Feature","properties":{"name":"好地"},"geometry":{"type":"Polygon","coordinates":[%1]}},
 {"type":"Feature","properties":{"name":"蝴蝶"},"geometry":{"type":"Polygon","coordinates":[[[114.30,30.50],[114.31,30.51],[114.31,30.50],[114.30,30.51],[114.30,30.50]]]}},
 {"type":"Feature","properties":{"name":"空地"},"geometry":null},
 {"type":"Feature","properties":{"name":"天外"},"geometry":{"type":"Polygon","coordinates":[[[5e7,5e7],[5e7,5.1e7],[5.1e7,5e7],[5e7,5e7]]]}},
 {"type":"Feature","properties":{"name":"一点"},"geometry":{"type":"Polygon","coordinates":[[[114.3,30.5],[114.3,30.5],[114.3,30.5],[114.3,30.5]]]}}
]})")
                   .arg(good)
                   .toUtf8());
    json.close();
    CliRun r = Import({Path("mixed.geojson"), "--datum", "wgs84"});
    EXPECT_EQ(r.status, 1);
    const std::string err = r.err.toStdString();
    EXPECT_THAT(err, HasSubstr("mixed.geojson：蝴蝶：多边形自相交，未导入"));
    EXPECT_THAT(err, HasSubstr("mixed.geojson：空地：几何图形为空，未导入"));
    EXPECT_THAT(err, HasSubstr("mixed.geojson：天外：坐标超出地球范围，未导入"));
    EXPECT_THAT(err, HasSubstr("mixed.geojson：一点：多边形不足三个不同的顶点，未导入"));
    // The good field must not appear among the complaints, which shows that one bad neighbour does
    // not spoil the others.
    EXPECT_THAT(err, ::testing::Not(HasSubstr("好地")));
    EXPECT_THAT(r.out.toStdString(), HasSubstr("新增 1 条"));
    ASSERT_EQ(ImportedRows(archive_).size(), 1u);

    // No GIS file: told, and the archive as it was.
    QFile text(Path("notes.kml"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("这不是地图文件\n");
    text.close();
    // The archive is compared byte for byte, so even a write that left the rows alone would show.
    QFile before(archive_);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    r = Import({Path("notes.kml")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err.toStdString(), HasSubstr("无法导入 notes.kml"));
    EXPECT_THAT(r.err.toStdString(), HasSubstr("未作任何改动"));
    // Opening again starts from the beginning of the file; the first readAll had reached its end.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), bytes);
}

// The same import into a team's archive (tests/archive/with_postgis.sh).
TEST(ArchivePostGisFieldImport, AShiftedKmlGoesInOnce) {
    // Holds the connection string of a test database. Where it is not set, the test is skipped,
    // not failed.
    const QString server = qEnvironmentVariable("QUENTH_TEST_PG");
    if (server.isEmpty()) GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
    QTemporaryDir dir;
    std::vector<Written> features;
    features.push_back(
        {std::unique_ptr<OGRGeometry>(PolygonOf(Shifted(MapDatum::Gcj02, kField)).clone()), {{"Name", "东坡地"}}});
    WriteFile("KML", dir.path() + "/phone.kml", wkbPolygon, nullptr, features);
    {
        // Opened for update to clear what an earlier run left in the database, since the first
        // pass below must find the field new. The block ends this connection before the archive
        // opens its own.
        std::unique_ptr<GDALDataset> db(
            GDALDataset::Open(server.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
        ASSERT_TRUE(db);
        // A statement without rows usually returns nullptr; a result set, if there is one, belongs
        // to the dataset and has to be handed back to it.
        if (OGRLayer* r = db->ExecuteSQL("DROP TABLE IF EXISTS areas, lines, points CASCADE", nullptr, nullptr))
            db->ReleaseResultSet(r);
    }
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(server, &error)) << error.toStdString();
    FieldImportOptions options;
    options.datum = ImportDatum::Gcj02;
    // Imports the same file twice through the library: the first pass adds 1 and knows 0, the
    // second adds 0 and knows 1.
    for (const int added : {1, 0}) {
        const std::optional<FieldImportResult> result =
            ImportFieldFile(archive, dir.path() + "/phone.kml", options, &error);
        ASSERT_TRUE(result) << error.toStdString();
        EXPECT_EQ(result->added, added);
        EXPECT_EQ(result->known, 1 - added);
    }
    // ImportedRows opens the server by the same string as the archive, so the rows are read back
    // through GDAL and not through ParcelArchive.
    const std::vector<Row> rows = ImportedRows(server);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fieldName, "东坡地");
    ExpectOutline(rows[0], kField);
}

}  // namespace
}  // namespace quenth
