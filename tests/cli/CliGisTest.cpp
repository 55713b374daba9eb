// GIS exports and the geodesic check from the command line, each export read
// back by independent readers: GDAL's ogr2ogr (as GeoJSON) for every format,
// and a plain JSON or XML parser for GeoJSON and KML.
#include "records/Record.h"
#include "support/ExportFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quenth {
namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

ProgramRun Program(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
ProgramRun Cli(const QStringList& args) {
    return Program(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
}

// Every feature of a GIS file (of one layer of it) as GDAL reads it, through
// its GeoJSON writer.
QJsonArray Features(const QString& path, const QString& layer = {}) {
    QStringList args = {"-f", "GeoJSON", "/vsistdout/", path};
    if (!layer.isEmpty()) args << layer;
    const ProgramRun r = Program("ogr2ogr", args);
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value("features").toArray();
}

// The outline of a record file as the reader gives it.
std::vector<PointPair> Outline(const QString& recordFile, RecordKind kind) {
    const std::optional<Record> r = ReadRecordFile(recordFile, kind);
    return r ? r->vertices : std::vector<PointPair>();
}

// The vertices of a GeoJSON geometry: the outer ring, the line, or the point.
std::vector<PointPair> Vertices(const QJsonObject& geometry) {
    QJsonArray coords = geometry.value("coordinates").toArray();
    const QString type = geometry.value("type").toString();
    if (type == "Polygon") coords = coords.at(0).toArray();
    if (type == "Point") coords = QJsonArray{coords};
    std::vector<PointPair> out;
    for (const QJsonValue& c : coords) out.push_back({c.toArray().at(1).toDouble(), c.toArray().at(0).toDouble()});
    return out;
}

class CliGisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        work_ = dir_.path() + "/work";
        ASSERT_EQ(Cli({"read", "--workdir", work_, "--simulator", "--no-archive"}).status, 0);
    }
    // The first area's outline, polygon order: closed back to its first point.
    std::vector<PointPair> AreaRing() const {
        std::vector<PointPair> ring = Outline(work_ + "/tmp/A1.tmp", kAreaRecord);
        if (ring.front().lat != ring.back().lat || ring.front().lon != ring.back().lon) ring.push_back(ring.front());
        return ring;
    }
    QTemporaryDir dir_;
    QString work_;
};

TEST_F(CliGisTest, EveryFormatReadsBackWithItsOutlinesAndValues) {
    // A name with quotes, a command substitution, a separator, spaces and Chinese.
    const QString base = dir_.path() + "/地块 '$(touch x)'; \"a\"";
    const std::vector<PointPair> ring = AreaRing();
    for (const char* option : {"--kml", "--geojson", "--shp", "--gpkg"}) {
        const QString format = QString::fromLatin1(option);
        SCOPED_TRACE(format.toStdString());
        const QString out = base + "." + format.mid(2);
        const ProgramRun r = Cli({"export", "--all", "--workdir", work_, format, out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        // A Shapefile of several kinds is one set of files per kind.
        const QString areas = format == "--shp" ? base + "_areas.shp" : out;
        ASSERT_TRUE(QFile::exists(areas));
        QJsonObject area;
        const bool layered = format == "--kml" || format == "--gpkg";
        for (const QJsonValue& f : Features(areas, layered ? "areas" : ""))
            // GDAL's GeoJSON reader takes the time for a date and writes it ISO style.
            if (f.toObject().value("properties").toObject().value("time").toString().replace('T', ' ') ==
                "2024-04-18 08:12:30")
                area = f.toObject();
        ASSERT_FALSE(area.isEmpty());
        const QJsonObject properties = area.value("properties").toObject();
        EXPECT_EQ(properties.value("kind").toString(), QStringLiteral("面记录"));
        EXPECT_EQ(properties.value("unit").toString(), QStringLiteral("亩"));
        EXPECT_DOUBLE_EQ(properties.value("area_m2").toDouble(), 9600.0);
        EXPECT_NEAR(properties.value("area_mu").toDouble(), 14.39, 1e-9);
        EXPECT_NEAR(properties.value("geo_area").toDouble(), 9610.26, 0.01);
        EXPECT_NEAR(properties.value("geo_diff").toDouble(), -0.107, 0.001);
        const QJsonObject geometry = area.value("geometry").toObject();
        EXPECT_EQ(geometry.value("type").toString(), "Polygon");
        std::vector<PointPair> got = Vertices(geometry);
        ASSERT_EQ(got.size(), ring.size());
        // RFC 7946 winds outer rings counter-clockwise; the others keep the walk.
        const bool reversed = got[1].lat != ring[1].lat || got[1].lon != ring[1].lon;
        if (reversed) std::reverse(got.begin(), got.end());
        for (size_t i = 0; i < ring.size(); ++i) {
            EXPECT_NEAR(got[i].lat, ring[i].lat, 1e-7) << i;
            EXPECT_NEAR(got[i].lon, ring[i].lon, 1e-7) << i;
        }
    }
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));
    EXPECT_FALSE(QFile::exists(dir_.path() + "/x"));
    EXPECT_TRUE(QFile::exists(base + ".shp") == false && QFile::exists(base + "_lines.cpg"));
    EXPECT_EQ(Program("cat", {base + "_lines.cpg"}).out.trimmed(), "UTF-8");
}

TEST_F(CliGisTest, KmlAndGeoJsonAreSoundForPlainParsers) {
    const QString kml = dir_.path() + "/a1.kml";
    ASSERT_EQ(Cli({"export", work_ + "/tmp/A1.tmp", "--kml", kml}).status, 0);
    QFile kmlFile(kml);
    ASSERT_TRUE(kmlFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&kmlFile);
    QString name, description, coordinates;
    bool inPlacemark = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        inPlacemark = inPlacemark || xml.name() == u"Placemark";
        if (xml.name() == u"name" && inPlacemark && name.isEmpty()) name = xml.readElementText();
        if (xml.name() == u"description") description = xml.readElementText();
        if (xml.name() == u"coordinates") coordinates = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(name, "2024-04-18 08:12:30");
    EXPECT_TRUE(description.contains(QStringLiteral("<td>面积(平方米)</td><td>9600.00</td>")))
        << description.toStdString();
    const QStringList vertices = coordinates.simplified().split(' ');
    EXPECT_EQ(vertices.size(), int(AreaRing().size()));
    EXPECT_EQ(vertices.first(), vertices.last());

    const QString json = dir_.path() + "/all.geojson";
    ASSERT_EQ(Cli({"export", "--all", "--workdir", work_, "--geojson", json}).status, 0);
    QFile jsonFile(json);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(jsonFile.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    QMap<QString, int> types;
    QJsonObject planePoint;
    for (const QJsonValue& f : doc.object().value("features").toArray()) {
        ++types[f.toObject().value("geometry").toObject().value("type").toString()];
        if (f.toObject().value("properties").toObject().value("time").toString() == "2024-06-11 16:02:51")
            planePoint = f.toObject();
    }
    // A CGCS2000 point with its zone in Y is placed where it was measured.
    const std::vector<PointPair> placed = Vertices(planePoint.value("geometry").toObject());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].lat, 34.7994, 1e-5);
    EXPECT_NEAR(placed[0].lon, 113.65721, 1e-5);
    EXPECT_EQ(types.value("Polygon"), 5);
    EXPECT_EQ(types.value("LineString"), 2);
    EXPECT_GT(types.value("Point"), 0);
}

TEST_F(CliGisTest, TheCheckSetsGeodesicFiguresBesideTheInstruments) {
    const ProgramRun area = Cli({"check", work_ + "/tmp/A1.tmp"});
    EXPECT_EQ(area.status, 0);
    EXPECT_TRUE(area.out.contains("area_m2 instrument 9600.0 geodesic 9610.26 difference -0.107%"))
        << area.out.toStdString();
    EXPECT_TRUE(area.out.contains("perimeter_m instrument 400.0 geodesic")) << area.out.toStdString();
    EXPECT_TRUE(Cli({"check", work_ + "/tmp/L1.tmp"}).out.contains("length_m instrument 612.0"));

    // An outline that crosses itself gets no area, here and in the exports.
    QDir().mkpath(dir_.path() + "/bow/tmp");
    const QString bowTie = test::WriteAreaRecord(dir_.path() + "/bow", 1,
                                                 {{30.0, 110.0}, {30.001, 110.001}, {30.001, 110.0}, {30.0, 110.001}});
    const ProgramRun crossing = Cli({"check", bowTie});
    EXPECT_EQ(crossing.status, 0);
    EXPECT_TRUE(crossing.out.contains("（轮廓自相交）")) << crossing.out.toStdString();
    const QString gpkg = dir_.path() + "/bow.gpkg";
    ASSERT_EQ(Cli({"export", bowTie, "--gpkg", gpkg}).status, 0);
    const QJsonObject properties = Features(gpkg).at(0).toObject().value("properties").toObject();
    EXPECT_TRUE(properties.value("geo_area").isNull());
    EXPECT_FALSE(properties.value("geo_note").toString().isEmpty());

    // Not a record file, or none there.
    EXPECT_EQ(Cli({"check", dir_.path() + "/missing/A1.tmp"}).status, 1);
    EXPECT_EQ(Cli({"export", work_ + "/tmp/A1.tmp", "--kml", dir_.path() + "/no/such/folder/a.kml"}).status, 1);
    EXPECT_EQ(QDir(dir_.path()).entryList({".quenth-export-*"}, QDir::AllEntries | QDir::Hidden).size(), 0);
}

// A vertex that cannot be measured refuses its record everywhere with one
// message naming the record and the vertex; the archive keeps the record's
// values without a geometry and says so.
TEST_F(CliGisTest, AnUnmeasurableVertexRefusesItsRecordEverywhere) {
    const QString bad = dir_.path() + "/bad";
    const QString area = test::WriteAreaRecord(bad, 1, {{30.0, 110.0}, {95.0, 110.001}, {30.001, 110.001}});
    const QString line = test::WriteLineRecord(bad, 1, {{30.0, 110.0}, {std::nan(""), 110.001}});
    // The area's file starts with its first point twice: the third vertex is the one at 95°.
    const QString areaMessage =
        QStringLiteral("面记录 A1（2024-05-01 10:15:30）的第 3 个点无法量算：纬度 95 超出 ±90°。");
    const QString lineMessage = QStringLiteral("线记录 L1（2024-05-01 10:15:30）的第 2 个点无法量算：坐标不是数字。");
    for (const char* option : {"--kml", "--geojson", "--shp", "--gpkg"}) {
        SCOPED_TRACE(option);
        const QString extension = QString::fromLatin1(option).mid(2);
        ProgramRun r = Cli({"export", "--all", "--workdir", bad, option, dir_.path() + "/all." + extension});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(areaMessage)) << r.err.toStdString();
        r = Cli({"export", line, option, dir_.path() + "/line." + extension});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(lineMessage)) << r.err.toStdString();
    }
    const struct {
        QStringList args;
        QString message;
    } refused[] = {
        {{"check", area}, areaMessage},
        {{"check", line}, lineMessage},
        {{"report", area, dir_.path() + "/area.pdf"}, areaMessage},
        {{"report", "--all", "--workdir", bad, dir_.path() + "/all.pdf"}, areaMessage},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = Cli(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Nothing written, not even a part.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"bad", "work"}));

    const QString archive = dir_.path() + "/archive/a.gpkg";
    const ProgramRun imported = Cli({"archive", "import", "--workdir", bad, "--archive", archive});
    EXPECT_EQ(imported.status, 0);
    EXPECT_TRUE(imported.out.contains("新增 2 条")) << imported.out.toStdString();
    EXPECT_TRUE(imported.err.contains(areaMessage + QStringLiteral("该记录的数值已存档，但没有几何图形。")))
        << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(lineMessage)) << imported.err.toStdString();
    const QJsonArray areas = Features(archive, "areas");
    ASSERT_EQ(areas.size(), 1);
    EXPECT_TRUE(areas[0].toObject().value("geometry").isNull());
    EXPECT_DOUBLE_EQ(areas[0].toObject().value("properties").toObject().value("area_m2").toDouble(), 6670.0);
}

// A plane-coordinate point whose Y lies outside its zone is exported
// without a geometry and with the reason in its note, not placed wrongly.
TEST_F(CliGisTest, APlanePointOutsideItsZoneHasNoGeometryButANote) {
    const QString point = dir_.path() + "/plane/tmp/P1.tmp";
    ASSERT_TRUE(test::WriteTextModeGbk(point, QStringLiteral("--点记录(国家2000坐标系)--\r\n2024-05-01,10:15:30\r\n"
                                                             "--------------------\r\n海拔（米）：\r\n12.5\r\n"
                                                             "Y：\r\n39800000\r\nX：\r\n3456789\r\n") +
                                                  test::CountBlock(1)));
    const QString json = dir_.path() + "/p.geojson";
    const ProgramRun r = Cli({"export", point, "--geojson", json});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray features = Features(json);
    ASSERT_EQ(features.size(), 1);
    EXPECT_TRUE(features[0].toObject().value("geometry").isNull());
    EXPECT_TRUE(features[0]
                    .toObject()
                    .value("properties")
                    .toObject()
                    .value("geo_note")
                    .toString()
                    .contains(QStringLiteral("超出第 39 带的范围")));
}

}  // namespace
}  // namespace quenth
