#include "geo/PlaneCoordinates.h"

#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "records/ImageLayout.h"

#include <QCoreApplication>

#include <proj.h>

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

namespace quenth {
namespace {

constexpr double kZoneFactor = 1'000'000.0;  // the zone number's place in Y
constexpr double kZoneFalseEasting = 500'000.0;
// Just beyond the length of a meridian quadrant: a larger X lies past the pole.
constexpr double kMaxNorthing = 10'002'000.0;
// Beijing 1954 and Xi'an 1980 lie a few hundred metres at most from WGS84
// anywhere in the country; parameters that move a point further are wrong.
constexpr double kMaxDatumShift = 1000.0;  // metres
constexpr double kMetresPerDegree = 111'320.0;

// EPSG codes of CGCS2000 and of its Gauss-Krüger zones that carry the zone
// number in the false easting (checked against proj.db).
constexpr int kCgcs2000Geographic = 4490;
constexpr int kCgcs2000SixDegreeZone13 = 4491;    // .. 4501 for zone 23
constexpr int kCgcs2000ThreeDegreeZone25 = 4513;  // .. 4533 for zone 45
constexpr int kWgs84Geographic = 4326;

struct Zone {
    int number = 0;  // 0: Y without zone number
    double centralMeridian = 0.0;
};

// Neighbouring zones overlap by this much, so a survey near a zone's edge
// may keep to the zone it started in.
constexpr double kZoneOverlap = 0.5;  // degrees

// Degrees east or west of its central meridian a zone reaches; a Y without
// zone number may belong to a 3° or a 6° zone and gets the wider.
double ZoneHalfWidth(const Zone& zone) { return zone.number >= 25 ? 1.5 : 3.0; }

std::optional<Zone> ZoneOf(double y, const PlaneSettings& plane) {
    if (!(y > 0.0) || !(y < 46 * kZoneFactor)) return std::nullopt;
    const int number = int(y / kZoneFactor);
    if (number == 0) {
        if (!plane.centralMeridian) return std::nullopt;
        return Zone{0, *plane.centralMeridian};
    }
    if (number >= 13 && number <= 23) return Zone{number, number * 6.0 - 3.0};
    if (number >= 25 && number <= 45) return Zone{number, number * 3.0};
    return std::nullopt;
}

// Shortest text that reads back as the same double, whatever the locale.
std::string Number(double v) {
    char buf[32];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Epsg(int code) { return "EPSG:" + std::to_string(code); }

// Latitude and longitude on the ellipsoid of the CRS without datum shift.
std::string Geographic(const char* ellipsoid) {
    return std::string("+proj=longlat +ellps=") + ellipsoid + " +no_defs +type=crs";
}

// A Gauss-Krüger CRS on the named PROJ ellipsoid, with its shift to WGS84
// when given.
std::string GaussKruger(const Zone& zone, const char* ellipsoid, const std::array<double, 7>* toWgs84) {
    std::string s = "+proj=tmerc +lat_0=0 +lon_0=" + Number(zone.centralMeridian) +
                    " +k=1 +x_0=" + Number(zone.number * kZoneFactor + kZoneFalseEasting) +
                    " +y_0=0 +ellps=" + ellipsoid;
    if (toWgs84) {
        s += " +towgs84=";
        for (std::size_t i = 0; i < toWgs84->size(); ++i) {
            if (i > 0) s += ',';
            s += Number((*toWgs84)[i]);
        }
    }
    return s + " +units=m +no_defs +type=crs";
}

// One PROJ context per thread, with the transformations made on it so far:
// making one reads proj.db and takes far longer than using it.
class Transforms {
public:
    Transforms() : context_(proj_context_create()) {
        if (context_) proj_log_level(context_, PJ_LOG_NONE);
    }
    ~Transforms() {
        Clear();
        if (context_) proj_context_destroy(context_);
    }
    Transforms(const Transforms&) = delete;
    Transforms& operator=(const Transforms&) = delete;

    // Source CRS to target CRS, easting/northing in and longitude/latitude
    // out; nullptr when PROJ refuses either.
    PJ* Get(const std::string& source, const std::string& target) {
        if (!context_) return nullptr;
        const std::string key = source + '\n' + target;
        if (const auto it = transforms_.find(key); it != transforms_.end()) return it->second;
        // Settings change rarely; a full cache is some caller trying many.
        if (transforms_.size() >= kMaxTransforms) Clear();
        PJ* t = proj_create_crs_to_crs(context_, source.c_str(), target.c_str(), nullptr);
        if (t) {
            PJ* normalised = proj_normalize_for_visualization(context_, t);
            proj_destroy(t);
            t = normalised;
        }
        transforms_.emplace(key, t);
        return t;
    }

private:
    static constexpr std::size_t kMaxTransforms = 64;

    void Clear() {
        for (const auto& [key, t] : transforms_)
            if (t) proj_destroy(t);
        transforms_.clear();
    }

    PJ_CONTEXT* context_;
    std::unordered_map<std::string, PJ*> transforms_;  // a refused pair is kept as nullptr
};

Transforms& ThreadTransforms() {
    thread_local Transforms transforms;
    return transforms;
}

// Easting and northing through source to target; nothing when PROJ refuses
// or gives no position on the globe.
std::optional<PointPair> Transform(const std::string& source, const std::string& target, double easting,
                                   double northing) {
    PJ* t = ThreadTransforms().Get(source, target);
    if (!t) return std::nullopt;
    const PJ_COORD out = proj_trans(t, PJ_FWD, proj_coord(easting, northing, 0.0, 0.0));
    proj_errno_reset(t);
    const double lon = out.v[0];
    const double lat = out.v[1];
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
        return std::nullopt;
    return PointPair{lat, lon};
}

}  // namespace

PlaneSettings PlaneSettings::FromSettings(const Settings& settings) {
    PlaneSettings p;
    p.centralMeridian = setting::kPlaneCentralMeridian.Number(settings);
    p.beijing54ToWgs84 = ParseDatumShift(setting::kPlaneBeijing54ToWgs84.Value(settings));
    p.xian80ToWgs84 = ParseDatumShift(setting::kPlaneXian80ToWgs84.Value(settings));
    return p;
}

PlanePlacement PlacePlanePoint(std::uint32_t system, double y, double x, const PlaneSettings& plane) {
    const auto refuse = [](const QString& note) { return PlanePlacement{std::nullopt, note}; };
    if (!IsPlaneSystem(system)) return {};
    // The notes are worded only when needed: most points convert.
    const auto yText = [y] { return QString::number(y, 'g', 15); };
    if (!std::isfinite(y) || !std::isfinite(x))
        return refuse(QCoreApplication::translate("quenth::Geo", "Y 或 X 不是有效的数字"));
    if (std::abs(x) > kMaxNorthing)
        return refuse(
            QCoreApplication::translate("quenth::Geo", "X %1 超出地球的范围").arg(QString::number(x, 'g', 15)));
    const std::optional<Zone> zone = ZoneOf(y, plane);
    if (!zone) {
        if (y > 0.0 && y < kZoneFactor)
            return refuse(QCoreApplication::translate(
                              "quenth::Geo", "Y %1 不带带号，需要在设置中填写中央子午线（[plane] central_meridian）")
                              .arg(yText()));
        return refuse(
            QCoreApplication::translate("quenth::Geo", "Y %1 的带号无效（6° 带为 13–23，3° 带为 25–45）").arg(yText()));
    }

    std::string source;
    std::string target;
    const char* oldEllipsoid = nullptr;  // Beijing 1954 and Xi'an 1980: where the shift starts
    switch (system) {
    case kCgcs2000:
        if (zone->number == 0)
            source = GaussKruger(*zone, "GRS80", nullptr);  // the CGCS2000 ellipsoid
        else if (zone->number <= 23)
            source = Epsg(kCgcs2000SixDegreeZone13 + zone->number - 13);
        else
            source = Epsg(kCgcs2000ThreeDegreeZone25 + zone->number - 25);
        target = Epsg(kCgcs2000Geographic);  // taken as WGS84, see the header
        break;
    case kBeijing54:
        if (!plane.beijing54ToWgs84)
            return refuse(QCoreApplication::translate(
                "quenth::Geo", "北京54坐标需要在设置中填写转换参数（[plane] beijing54_towgs84）"));
        oldEllipsoid = "krass";  // Krassovsky 1940
        source = GaussKruger(*zone, oldEllipsoid, &*plane.beijing54ToWgs84);
        target = Epsg(kWgs84Geographic);
        break;
    case kXian80:
        if (!plane.xian80ToWgs84)
            return refuse(QCoreApplication::translate("quenth::Geo",
                                                      "西安80坐标需要在设置中填写转换参数（[plane] xian80_towgs84）"));
        oldEllipsoid = "IAU76";  // a and f of IAG 1975
        source = GaussKruger(*zone, oldEllipsoid, &*plane.xian80ToWgs84);
        target = Epsg(kWgs84Geographic);
        break;
    default: return {};
    }

    const auto noPosition = [&] {
        return refuse(QCoreApplication::translate("quenth::Geo", "Y %1、X %2 无法换算为经纬度")
                          .arg(yText(), QString::number(x, 'g', 15)));
    };
    const std::optional<PointPair> p = Transform(source, target, y, x);
    if (!p) return noPosition();
    // A Y far outside its zone's strip is a wrong zone number or a typing
    // error; PROJ would still place it, hundreds of kilometres off.
    double fromMeridian = std::fmod(p->lon - zone->centralMeridian, 360.0);
    if (fromMeridian > 180.0) fromMeridian -= 360.0;
    if (fromMeridian < -180.0) fromMeridian += 360.0;
    if (!(std::abs(fromMeridian) <= ZoneHalfWidth(*zone) + kZoneOverlap)) {
        const QString strip =
            zone->number == 0
                ? QCoreApplication::translate("quenth::Geo", "中央子午线 %1° 的分带").arg(zone->centralMeridian)
                : QCoreApplication::translate("quenth::Geo", "第 %1 带").arg(zone->number);
        return refuse(QCoreApplication::translate("quenth::Geo", "Y %1 超出%2的范围（离中央子午线 %3°）")
                          .arg(yText(), strip, QString::number(std::abs(fromMeridian), 'f', 1)));
    }
    if (!oldEllipsoid) return {p, {}};
    // The shift must stay a datum shift: compare with the point on its own datum.
    const std::optional<PointPair> unshifted =
        Transform(GaussKruger(*zone, oldEllipsoid, nullptr), Geographic(oldEllipsoid), y, x);
    if (!unshifted) return noPosition();
    const double north = (p->lat - unshifted->lat) * kMetresPerDegree;
    const double east = (p->lon - unshifted->lon) * kMetresPerDegree * std::cos(p->lat * std::numbers::pi / 180.0);
    if (!(std::hypot(north, east) <= kMaxDatumShift))
        return refuse(QCoreApplication::translate("quenth::Geo", "设置中的转换参数使点移动超过 1 千米，不予采用"));
    return {p, {}};
}

std::optional<PointPair> PlaneToWgs84(std::uint32_t system, double y, double x, const PlaneSettings& plane) {
    return PlacePlanePoint(system, y, x, plane).position;
}

PlanePlacement PlacePlanePoint(const Record& record, const PlaneSettings& plane) {
    const int mode = record.modeCode;
    if (record.kind != kPointRecord || mode < 0 || !IsPlaneSystem(std::uint32_t(mode))) return {};
    const std::optional<double> y = record.PlaneYMetres();
    const std::optional<double> x = record.PlaneXMetres();
    if (!y || !x) return {std::nullopt, QCoreApplication::translate("quenth::Geo", "Y 或 X 不是有效的数字")};
    return PlacePlanePoint(std::uint32_t(mode), *y, *x, plane);
}

std::optional<PointPair> PlanePointPosition(const Record& record, const PlaneSettings& plane) {
    return PlacePlanePoint(record, plane).position;
}

}  // namespace quenth
