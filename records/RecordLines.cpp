#include "records/RecordLines.h"

#include "records/AreaUnits.h"
#include "records/GbkTextFile.h"
#include "records/RecordText.h"

namespace quenth {
namespace {

// GBK bytes of the fixed texts, encoded once.
struct Texts {
    std::string areaHeader[7];  // modes 2..6 by index mode - 2, then unnamed
    std::string lineAuto, lineManual, lineUnnamed;
    std::string pointWgs84, pointBeijing54, pointXian80, pointCgcs2000;
    std::string slope, unit, unitPrice, perimeter, trackLength, straight, longSide, shortSide;
    std::string areaM2, areaMu, areaBigMu, areaHectare, totalPrice, pointCount;
    std::string unitM2, unitMu, unitBigMu, unitHectare, unitUnknown;
    std::string altitude, longitude, latitude, planeY, planeX;

    Texts() {
        auto g = [](const char16_t* s) { return ToGbk(QString::fromUtf16(s)); };
        areaHeader[0] = g(u"--面记录(自动轨迹模式测量)--");
        areaHeader[1] = g(u"--面记录(机载等宽模式测量)--");
        areaHeader[2] = g(u"--面记录(机载围点模式测量)--");
        areaHeader[3] = g(u"--面记录(长宽模式测量)--");
        areaHeader[4] = g(u"--面记录(手动定点模式测量)--");
        areaHeader[5] = g(u"-------面记录-------");
        lineAuto = g(u"--线记录(自动轨迹模式测量)--");
        lineManual = g(u"--线记录(手动定点模式测量)--");
        lineUnnamed = g(u"-------线记录-------");
        pointWgs84 = g(u"--点记录(WGS84坐标系)--");
        pointBeijing54 = g(u"--点记录(北京54坐标系)--");
        pointXian80 = g(u"--点记录(西安80坐标系))--");
        pointCgcs2000 = g(u"--点记录(国家2000坐标系)--");
        slope = g(u"坡度（度）：");
        unit = g(u"单位：");
        unitPrice = g(u"单价（元/单位）：");
        perimeter = g(u"封闭周长（米）：");
        trackLength = g(u"轨迹长度（米）：");
        straight = g(u"直线距离（米）：");
        longSide = g(u"长边（米）：");
        shortSide = g(u"宽边（米）：");
        areaM2 = g(u"面积（平方米）：");
        areaMu = g(u"面积（亩）：");
        areaBigMu = g(u"面积（大亩）：");
        areaHectare = g(u"面积（公顷）：");
        totalPrice = g(u"总价（元）：");
        pointCount = g(u"采点个数：");
        unitM2 = g(u"平方米");
        unitMu = g(u"亩");
        unitBigMu = g(u"大亩");
        unitHectare = g(u"公顷");
        unitUnknown = g(u"未知");
        altitude = g(u"海拔（米）：");
        longitude = g(u"经度：");
        latitude = g(u"纬度：");
        planeY = g(u"Y：");
        planeX = g(u"X：");
    }
};

const Texts& T() {
    static const Texts texts;
    return texts;
}

void Line(std::string& out, std::string_view text) {
    out.append(text);
    out.append(kRecordEol);
}

void SeparatorLine(std::string& out) { Line(out, "--------------------"); }
void ShortSeparatorLine(std::string& out) { Line(out, "------------------"); }

void TimeLine(std::string& out, const RecordTime& t) {
    AppendDate(out, t.year, t.month, t.day);
    out.push_back(',');
    AppendClock(out, t.hour, t.minute, t.second);
    out.append(kRecordEol);
}

void IntLine(std::string& out, std::int64_t v) {
    AppendInt(out, v);
    out.append(kRecordEol);
}

void TenthsLine(std::string& out, std::uint32_t v) {
    AppendTenths(out, v);
    out.append(kRecordEol);
}

// An area in mu, big mu or hectares, as the instrument computes it.
void ConvertedAreaLine(std::string& out, double area) {
    static_assert(kRecordFileAreaDecimals == 2, "written with AppendFixed2");
    AppendFixed2(out, InstrumentPrecision(area));
    out.append(kRecordEol);
}

const std::string& AreaHeaderLine(std::uint8_t mode) { return T().areaHeader[mode >= 2 && mode <= 6 ? mode - 2 : 5]; }

const std::string& UnitName(std::uint32_t code) {
    switch (code) {
    case kUnitSquareMetres: return T().unitM2;
    case kUnitMu: return T().unitMu;
    case kUnitBigMu: return T().unitBigMu;
    case kUnitHectares: return T().unitHectare;
    default: return T().unitUnknown;
    }
}

}  // namespace

// Lines 1 to 33 of an area record file.
std::string AreaRecordHead(const MeasureHeader& h, std::uint32_t n) {
    const Texts& t = T();
    std::string s;
    Line(s, AreaHeaderLine(h.mode));
    TimeLine(s, h.time);
    SeparatorLine(s);
    Line(s, t.slope);
    if (h.slopeByte & 0x80) {
        AppendInt(s, h.longSide / 100);
        s.push_back('.');
        AppendPadded(s, h.longSide % 100, 2);
        s.append(kRecordEol);
    } else {
        IntLine(s, h.slopeByte);
    }
    Line(s, t.unit);
    Line(s, UnitName(h.unitCode));
    Line(s, t.unitPrice);
    IntLine(s, h.unitPrice);
    Line(s, t.perimeter);
    TenthsLine(s, h.perimeter);
    Line(s, t.trackLength);
    TenthsLine(s, h.trackLength);
    Line(s, t.straight);
    TenthsLine(s, h.straightDistance);
    const bool lengthWidth = h.mode == kAreaLengthWidth;
    Line(s, t.longSide);
    lengthWidth ? TenthsLine(s, h.longSide) : Line(s, " ");
    Line(s, t.shortSide);
    lengthWidth ? TenthsLine(s, h.shortSide) : Line(s, " ");
    Line(s, t.areaM2);
    IntLine(s, std::int32_t(h.area));  // written with %d
    Line(s, t.areaMu);
    ConvertedAreaLine(s, SquareMetresToMu(h.area));
    Line(s, t.areaBigMu);
    ConvertedAreaLine(s, SquareMetresToBigMu(h.area));
    Line(s, t.areaHectare);
    ConvertedAreaLine(s, SquareMetresToHectares(h.area));
    Line(s, t.totalPrice);
    IntLine(s, h.totalPrice);
    ShortSeparatorLine(s);
    Line(s, t.pointCount);
    IntLine(s, std::int64_t(n) + 2);
    ShortSeparatorLine(s);
    return s;
}

// Lines 1 to 11 of a line record file.
std::string LineRecordHead(const MeasureHeader& h, std::uint32_t n) {
    const Texts& t = T();
    std::string s;
    Line(s, h.mode == kLineAutoTrack ? t.lineAuto : h.mode == kLineManualPoints ? t.lineManual : t.lineUnnamed);
    TimeLine(s, h.time);
    SeparatorLine(s);
    Line(s, t.trackLength);
    TenthsLine(s, h.trackLength);
    Line(s, t.straight);
    TenthsLine(s, h.straightDistance);
    ShortSeparatorLine(s);
    Line(s, t.pointCount);
    IntLine(s, std::int64_t(n) + 1);
    ShortSeparatorLine(s);
    return s;
}

std::string AreaTrackSummary(const MeasureHeader& h) {
    std::string s = "UNIT PRICE:  ";
    AppendInt(s, h.unitPrice);
    s.append(" RMB\r\nPERIMETER:   ");
    AppendTenths(s, h.perimeter);
    s.append(" M\r\nAREA:        ");
    AppendInt(s, std::int32_t(h.area));
    s.append(" SQ.M. (");
    AppendFixed2(s, SquareMetresToMu(h.area));
    s.append(" MU)\r\nTOTAL PRICE: ");
    AppendInt(s, h.totalPrice);
    s.append(" RMB\r\n");
    return s;
}

std::string LineTrackSummary(const MeasureHeader& h) {
    std::string s = "SLOPE: ";
    AppendInt(s, h.slopeByte);
    s.append(" DEG\r\nCURVE: ");
    AppendTenths(s, h.trackLength);
    s.append(" M\r\nLINE:  ");
    AppendTenths(s, h.straightDistance);
    s.append(" M\r\n");
    return s;
}

void PointRecordText(std::string& s, const PointRecord& p) {
    const Texts& t = T();
    switch (p.system) {
    case kBeijing54: Line(s, t.pointBeijing54); break;
    case kXian80: Line(s, t.pointXian80); break;
    case kCgcs2000: Line(s, t.pointCgcs2000); break;
    default: Line(s, t.pointWgs84); break;
    }
    TimeLine(s, p.time);
    SeparatorLine(s);
    Line(s, t.altitude);
    if (p.altitudeSign != 0) s.push_back('-');
    TenthsLine(s, p.altitude);
    if (IsPlaneSystem(p.system)) {
        const bool b54 = p.system == kBeijing54, x80 = p.system == kXian80;
        Line(s, t.planeY);
        IntLine(s, b54 ? p.y54 : x80 ? p.y80 : p.y2000);
        Line(s, t.planeX);
        IntLine(s, b54 ? p.x54 : x80 ? p.x80 : p.x2000);
    } else {
        Line(s, t.longitude);
        AppendDegrees(s, p.lon);
        s.append(kRecordEol);
        Line(s, t.latitude);
        AppendDegrees(s, p.lat);
        s.append(kRecordEol);
    }
    ShortSeparatorLine(s);
    Line(s, t.pointCount);
    IntLine(s, 1);
    ShortSeparatorLine(s);
    if (!IsPlaneSystem(p.system)) {
        AppendDegrees(s, p.lon);
        s.push_back(',');
        AppendDegrees(s, p.lat);
        s.append(kRecordEol);
    }
}

}  // namespace quenth
