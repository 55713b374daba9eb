// Plane coordinates to latitude and longitude, checked against PROJ's own
// cs2cs tool run on the EPSG definitions of the zones (and, for Beijing 1954
// and Xi'an 1980, on the datum shift written out by hand); the settings that
// are needed and what happens without them; input that must not convert.
#include "core/Settings.h"
#include "geo/PlaneCoordinates.h"
#include "records/GbkTextFile.h"
#include "records/ImageLayout.h"
#include "records/RecordLines.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace quenth {
namespace {

constexpr double kTolerance = 1e-8;  // degrees, about a millimetre
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The first two numbers cs2cs prints for one input line "a b".
std::pair<double, double> Cs2cs(const QStringList& args, double a, double b) {
    QProcess p;
    p.start(QStringLiteral("cs2cs"), QStringList{QStringLiteral("-f"), QStringLiteral("%.12f")} + args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "cs2cs (proj-bin) cannot be started";
        return {kNaN, kNaN};
    }
    p.write(QByteArray::number(a, 'g', 17) + ' ' + QByteArray::number(b, 'g', 17) + '\n');
    p.closeWriteChannel();
    p.waitForFinished(20000);
    const QList<QByteArray> fields = p.readAllStandardOutput().simplified().split(' ');
    bool ok1 = false, ok2 = false;
    const double first = fields.size() >= 2 ? fields[0].toDouble(&ok1) : kNaN;
    const double second = fields.size() >= 2 ? fields[1].toDouble(&ok2) : kNaN;
    if (!ok1 || !ok2) ADD_FAILURE() << "cs2cs " << args.join(' ').toStdString() << " gave no position";
    return {first, second};
}

// An EPSG projected CRS to its EPSG geographic CRS: X (north) and Y (east)
// in, latitude and longitude out, both in the order EPSG gives the axes.
PointPair EpsgInverse(int projected, int geographic, double y, double x) {
    const auto [lat, lon] =
        Cs2cs({QStringLiteral("EPSG:%1").arg(projected), QStringLiteral("EPSG:%1").arg(geographic)}, x, y);
    return {lat, lon};
}

// Longitude and latitude on the given PROJ ellipsoid, shifted by towgs84 onto WGS84.
PointPair ShiftToWgs84(const PointPair& p, const QString& ellipsoid, const QString& towgs84) {
    const QString crs =
        QStringLiteral("+proj=longlat +ellps=%1 +towgs84=%2 +to +proj=longlat +datum=WGS84").arg(ellipsoid, towgs84);
    const auto [lon, lat] = Cs2cs(crs.split(QLatin1Char(' ')), p.lon, p.lat);
    return {lat, lon};
}

PlaneSettings FromPlaneGroup(std::initializer_list<std::pair<const char*, const char*>> values) {
    Settings s;
    for (const auto& [key, value] : values)
        s.SetValue(QStringLiteral("plane/") + QLatin1String(key), QString::fromUtf8(value));
    return PlaneSettings::FromSettings(s);
}

void ExpectNear(const std::optional<PointPair>& got, const PointPair& want, const std::string& what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->lat, want.lat, kTolerance) << what;
    EXPECT_NEAR(got->lon, want.lon, kTolerance) << what;
}

const char* const kBeijingShift = "-12.5,-129.8,-62.1,0.28,-0.45,1.52,-2.3";
const char* const kXianShift = "24.03,-123.2,-94.1,0.02,-0.25,-0.13,1.1";

}  // namespace

TEST(PlaneCoordinates, Cgcs2000ZonePointsMatchTheEpsgZones) {
    struct Row {
        double y, x;
        int epsg;  // CGCS2000 / [3-degree] Gauss-Kruger zone of Y's zone number
    };
    const Row rows[] = {
        {13'412'345.678, 4'321'098.765, 4491},  // 6° zones: first, middle, last
        {19'623'456.001, 3'456'789.012, 4497}, {23'456'789.25, 5'123'456.5, 4501},
        {25'487'654.321, 4'123'456.789, 4513},  // 3° zones: first, two in the east, last
        {38'500'123.0, 2'494'345.0, 4526},     {39'512'345.678, 3'456'789.012, 4527},
        {45'401'234.5, 5'234'567.8, 4533},
    };
    const PlaneSettings none;
    for (const Row& r : rows)
        ExpectNear(PlaneToWgs84(kCgcs2000, r.y, r.x, none), EpsgInverse(r.epsg, 4490, r.y, r.x),
                   "EPSG:" + std::to_string(r.epsg));
}

TEST(PlaneCoordinates, YWithoutZoneNeedsTheCentralMeridian) {
    const double y = 512'345.678, x = 3'456'789.012;
    EXPECT_FALSE(PlaneToWgs84(kCgcs2000, y, x, PlaneSettings{}));
    // CGCS2000 / 3-degree Gauss-Kruger CM 117E and / Gauss-Kruger CM 111E.
    ExpectNear(PlaneToWgs84(kCgcs2000, y, x, FromPlaneGroup({{"central_meridian", "117"}})),
               EpsgInverse(4548, 4490, y, x), "CM 117");
    ExpectNear(PlaneToWgs84(kCgcs2000, y, x, FromPlaneGroup({{"central_meridian", "111.0"}})),
               EpsgInverse(4508, 4490, y, x), "CM 111");
    // A local meridian no EPSG zone has.
    const auto [lon, lat] =
        Cs2cs(QStringLiteral("+proj=tmerc +lon_0=114.5 +k=1 +x_0=500000 +ellps=GRS80 +to +proj=longlat +ellps=GRS80")
                  .split(' '),
              y, x);
    ExpectNear(PlaneToWgs84(kCgcs2000, y, x, FromPlaneGroup({{"central_meridian", "114.5"}})), {lat, lon}, "CM 114.5");
    // A zone number in Y wins over the setting.
    ExpectNear(PlaneToWgs84(kCgcs2000, 39'000'000 + y, x, FromPlaneGroup({{"central_meridian", "90"}})),
               EpsgInverse(4527, 4490, 39'000'000 + y, x), "zone 39 with CM 90 set");
}

TEST(PlaneCoordinates, BeijingAndXianStayUnconvertedWithoutTheirShift) {
    const PlaneSettings meridianOnly = FromPlaneGroup({{"central_meridian", "117"}});
    const PlaneSettings beijingOnly =
        FromPlaneGroup({{"central_meridian", "117"}, {"beijing54_towgs84", kBeijingShift}});
    const PlaneSettings xianOnly = FromPlaneGroup({{"central_meridian", "117"}, {"xian80_towgs84", kXianShift}});
    for (double y : {39'512'345.0, 512'345.0}) {
        EXPECT_FALSE(PlaneToWgs84(kBeijing54, y, 3'456'789.0, meridianOnly)) << y;
        EXPECT_FALSE(PlaneToWgs84(kXian80, y, 3'456'789.0, meridianOnly)) << y;
        EXPECT_FALSE(PlaneToWgs84(kBeijing54, y, 3'456'789.0, xianOnly)) << y;
        EXPECT_FALSE(PlaneToWgs84(kXian80, y, 3'456'789.0, beijingOnly)) << y;
    }
}

TEST(PlaneCoordinates, BeijingAndXianWithTheirShiftMatchEpsgZonesThenTheShift) {
    const PlaneSettings plane = FromPlaneGroup(
        {{"central_meridian", "117"}, {"beijing54_towgs84", kBeijingShift}, {"xian80_towgs84", kXianShift}});
    const PlaneSettings threeValues = FromPlaneGroup({{"beijing54_towgs84", "15.8, -154.4, -82.3"}});
    struct Row {
        std::uint32_t system;
        double y, x;
        int projected, geographic;  // EPSG zone CRS and its geographic CRS on the old datum
        const PlaneSettings* settings;
        const char* shift;
    };
    const Row rows[] = {
        {kBeijing54, 39'512'345.678, 3'456'789.012, 2415, 4214, &plane, kBeijingShift},  // 3° zone 39
        {kBeijing54, 20'345'678.9, 2'512'345.6, 21420, 4214, &plane, kBeijingShift},     // 6° zone 20
        {kBeijing54, 512'345.678, 3'456'789.012, 2436, 4214, &plane, kBeijingShift},     // CM 117E
        {kBeijing54, 38'500'123.0, 2'494'345.0, 2414, 4214, &threeValues, "15.8,-154.4,-82.3"},
        {kXian80, 38'500'100.0, 2'494'300.0, 2362, 4610, &plane, kXianShift},   // 3° zone 38
        {kXian80, 19'623'456.0, 3'456'789.0, 2333, 4610, &plane, kXianShift},   // 6° zone 19
        {kXian80, 512'345.678, 3'456'789.012, 2384, 4610, &plane, kXianShift},  // CM 117E
    };
    for (const Row& r : rows) {
        const PointPair onOldDatum = EpsgInverse(r.projected, r.geographic, r.y, r.x);
        const QString ellipsoid = r.system == kBeijing54 ? QStringLiteral("krass") : QStringLiteral("IAU76");
        ExpectNear(PlaneToWgs84(r.system, r.y, r.x, *r.settings),
                   ShiftToWgs84(onOldDatum, ellipsoid, QString::fromLatin1(r.shift)),
                   "EPSG:" + std::to_string(r.projected));
    }
}

TEST(PlaneCoordinates, SettingsTakeOnlyWellFormedValues) {
    struct Row {
        const char* text;
        std::optional<double> meridian;
    };
    const Row meridians[] = {{"117", 117.0}, {" 114.5 ", 114.5}, {"-180", -180.0}, {"180.5", {}}, {"abc", {}},
                             {"117°E", {}},  {"", {}},           {"nan", {}},      {"inf", {}},   {"1e400", {}}};
    for (const Row& r : meridians)
        EXPECT_EQ(FromPlaneGroup({{"central_meridian", r.text}}).centralMeridian, r.meridian) << r.text;

    using Shift = std::optional<std::array<double, 7>>;
    const std::pair<const char*, Shift> shifts[] = {
        {"1,2,3", std::array<double, 7>{1, 2, 3, 0, 0, 0, 0}},
        {" -1.5 , 2 ,3,0.1,-0.2,0.3, 4 ", std::array<double, 7>{-1.5, 2, 3, 0.1, -0.2, 0.3, 4}},
        {"1,2", {}},
        {"1,2,3,4", {}},
        {"1,2,3,4,5,6,7,8", {}},
        {"1;2;3", {}},
        {"1,,3", {}},
        {"a,b,c", {}},
        {"1,2,nan", {}},
        {"", {}},
    };
    for (const auto& [text, shift] : shifts) {
        const PlaneSettings p = FromPlaneGroup({{"beijing54_towgs84", text}, {"xian80_towgs84", text}});
        EXPECT_EQ(p.beijing54ToWgs84, shift) << text;
        EXPECT_EQ(p.xian80ToWgs84, shift) << text;
    }
    const PlaneSettings none = PlaneSettings::FromSettings(Settings());
    EXPECT_FALSE(none.centralMeridian || none.beijing54ToWgs84 || none.xian80ToWgs84);
}

TEST(PlaneCoordinates, HostileInputGivesNothing) {
    const PlaneSettings plane = FromPlaneGroup({{"central_meridian", "117"}, {"beijing54_towgs84", kBeijingShift}});
    struct Row {
        std::uint32_t system;
        double y, x;
    };
    const Row rows[] = {
        {kWgs84, 39'512'345.0, 3'456'789.0},    {kWgs84Alt, 39'512'345.0, 3'456'789.0},
        {0, 39'512'345.0, 3'456'789.0},         {16, 39'512'345.0, 3'456'789.0},
        {kCgcs2000, kNaN, 3'456'789.0},         {kCgcs2000, 39'512'345.0, kNaN},
        {kCgcs2000, kInf, 3'456'789.0},         {kCgcs2000, 39'512'345.0, -kInf},
        {kCgcs2000, 12'512'345.0, 3'456'789.0},  // zones 12, 24 and 46 do not exist
        {kCgcs2000, 24'512'345.0, 3'456'789.0}, {kCgcs2000, 46'512'345.0, 3'456'789.0},
        {kCgcs2000, 1'512'345.0, 3'456'789.0},  {kCgcs2000, 0.0, 3'456'789.0},
        {kCgcs2000, -512'345.0, 3'456'789.0},   {kCgcs2000, 1e300, 3'456'789.0},
        {kCgcs2000, 39'512'345.0, 1e300},       {kCgcs2000, 39'512'345.0, -2e7},
    };
    for (const Row& r : rows)
        EXPECT_FALSE(PlaneToWgs84(r.system, r.y, r.x, plane)) << r.system << " " << r.y << " " << r.x;

    // Parameters that move a point kilometres away are no datum shift.
    for (const char* shift : {"1e300,0,0", "5000,0,0", "0,0,0,0,0,0,1e300", "0,0,0,0,0,600,0"})
        EXPECT_FALSE(PlaneToWgs84(kXian80, 39'512'345.0, 3'456'789.0, FromPlaneGroup({{"xian80_towgs84", shift}})))
            << shift;
}

// A Y beyond its zone's strip (half the zone's width and the 0.5° overlap)
// is a wrong zone number or a typing error: no position, and a note saying
// why, as for every other point that cannot be placed.
TEST(PlaneCoordinates, PointsThatCannotBePlacedSayWhy) {
    const PlaneSettings plane = FromPlaneGroup({{"central_meridian", "117"}});
    struct Row {
        std::uint32_t system;
        double y, x;
        const char* note;  // empty: placed
    };
    const Row rows[] = {
        {kCgcs2000, 39'650'000.0, 3'456'789.0, ""},                               // 3° zone, 150 km east: 1.6°
        {kCgcs2000, 39'800'000.0, 3'456'789.0, "Y 39800000 超出第 39 带的范围"},  // 300 km: 3.2°
        {kCgcs2000, 39'200'000.0, 3'456'789.0, "Y 39200000 超出第 39 带的范围"},
        {kCgcs2000, 20'160'000.0, 2'512'345.0, ""},  // 6° zone, 340 km west: 3.3°
        {kCgcs2000, 20'050'000.0, 2'512'345.0, "Y 20050000 超出第 20 带的范围"},
        {kCgcs2000, 960'000.0, 3'456'789.0, "Y 960000 超出中央子午线 117° 的分带的范围"},
        {kCgcs2000, 12'512'345.0, 3'456'789.0, "Y 12512345 的带号无效"},
        {kXian80, 39'512'345.0, 3'456'789.0, "xian80_towgs84"},
        {kCgcs2000, 39'512'345.0, 2e7, "X 20000000 超出地球的范围"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        const PlanePlacement placed = PlacePlanePoint(r.system, r.y, r.x, plane);
        EXPECT_EQ(placed.position.has_value(), !*r.note);
        EXPECT_EQ(PlaneToWgs84(r.system, r.y, r.x, plane).has_value(), !*r.note);
        if (*r.note) {
            EXPECT_TRUE(placed.note.contains(QString::fromUtf8(r.note))) << placed.note.toStdString();
        } else {
            EXPECT_TRUE(placed.note.isEmpty()) << placed.note.toStdString();
        }
    }
    // A WGS84 point is no plane point: nothing to place, nothing to say.
    EXPECT_EQ(PlacePlanePoint(kWgs84, 39'800'000.0, 3'456'789.0, plane).note, QString());
}

TEST(PlaneCoordinates, PointRecordFilesGiveTheirPosition) {
    const PlaneSettings plane = FromPlaneGroup({{"beijing54_towgs84", kBeijingShift}});
    const auto load = [&](std::uint32_t system, RecordKind kind) {
        PointRecord p;
        p.system = system;
        p.lat = 31'232'769;
        p.lon = 117'129'584;
        p.y54 = p.y2000 = 39'512'345;
        p.x54 = p.x2000 = 3'456'789;
        std::string text, file;  // the record text, and the bytes of its record file
        PointRecordText(text, p);
        GbkTextFile writer;
        writer.CreateInMemory(&file);
        writer.WriteBytes(text);
        writer.Close();
        return PlacePlanePoint(ReadRecordBytes(QByteArray::fromStdString(file), kind), plane).position;
    };
    ExpectNear(load(kCgcs2000, kPointRecord), *PlaneToWgs84(kCgcs2000, 39'512'345, 3'456'789, plane), "CGCS2000");
    ExpectNear(load(kBeijing54, kPointRecord), *PlaneToWgs84(kBeijing54, 39'512'345, 3'456'789, plane), "Beijing");
    EXPECT_FALSE(load(kXian80, kPointRecord));  // no shift for Xi'an 1980
    EXPECT_FALSE(load(kWgs84, kPointRecord));
    EXPECT_FALSE(load(kCgcs2000, kAreaRecord));
    // An unknown header reads as Beijing 1954, with blanks for Y and X.
    const Record blank = ReadRecordBytes(QByteArray(), kPointRecord);
    ASSERT_EQ(blank.modeCode, int(kBeijing54));
    EXPECT_FALSE(PlanePointPosition(blank, plane));
}

TEST(PlaneCoordinates, ThreadsConvertAtOnceAlike) {
    const PlaneSettings plane = FromPlaneGroup({{"central_meridian", "117"}, {"beijing54_towgs84", kBeijingShift}});
    const auto convertAll = [&plane] {
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) {
            const double x = 3'000'000.0 + 1000.0 * i;
            for (std::uint32_t system : {kCgcs2000, kBeijing54})
                for (double y : {13'400'000.0, 39'512'345.0, 45'600'000.0, 512'345.0}) {
                    const std::optional<PointPair> p = PlaneToWgs84(system, y + i, x, plane);
                    out.push_back(p ? p->lat : kNaN);
                    out.push_back(p ? p->lon : kNaN);
                }
        }
        return out;
    };
    const std::vector<double> expected = convertAll();
    ASSERT_TRUE(std::none_of(expected.begin(), expected.end(), [](double v) { return std::isnan(v); }));
    std::vector<std::vector<double>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&r, &convertAll] { r = convertAll(); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace quenth
