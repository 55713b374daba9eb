/*
 * Formats decoded measurement headers and point records into the text of record files, and into
 * Record objects holding what a reader of those files would see. MeasureHeadValues or
 * PointHeadValues first turns the numbers into a RecordHeadValues; RecordHeadText or RecordOfHead
 * then walks the kind's head table to lay them out as bytes or as a Record. Both outputs follow
 * the same tables, so a changed line changes in both. The fixed texts are encoded to GBK once and
 * indexed in step with those tables.
 */
#include "records/RecordLines.h"

#include "records/AreaUnits.h"
#include "records/GbkTextFile.h"
#include "records/RecordText.h"

#include <QStringDecoder>

#include <map>

namespace quenth {
namespace {

using enum HeadLineRole;
using F = RecordField;

constexpr const char16_t* kRule = u"--------------------";
constexpr const char16_t* kShortRule = u"------------------";
constexpr const char16_t* kPointCountLabel = u"采点个数：";

constexpr HeadLine kAreaHead[] = {
    {Header},
    {Time},
    {Label, kRule},
    {Label, u"坡度（度）："},
    {Value, nullptr, F::Slope},
    {Label, u"单位："},
    {Value, nullptr, F::UnitName},
    {Label, u"单价（元/单位）："},
    {Value, nullptr, F::UnitPrice},
    {Label, u"封闭周长（米）："},
    {Value, nullptr, F::Perimeter},
    {Label, u"轨迹长度（米）："},
    {Value, nullptr, F::TrackLength},
    {Label, u"直线距离（米）："},
    {Value, nullptr, F::StraightDistance},
    {Label, u"长边（米）："},
    {Value, nullptr, F::LongSide},
    {Label, u"宽边（米）："},
    {Value, nullptr, F::ShortSide},
    {Label, u"面积（平方米）："},
    {Value, nullptr, F::AreaSquareMetres},
    {Label, u"面积（亩）："},
    {Value, nullptr, F::AreaMu},
    {Label, u"面积（大亩）："},
    {Value, nullptr, F::AreaBigMu},
    {Label, u"面积（公顷）："},
    {Value, nullptr, F::AreaHectares},
    {Label, u"总价（元）："},
    {Value, nullptr, F::TotalPrice},
    {Label, kShortRule},
    {Label, kPointCountLabel},
    {PointCount},
    {Label, kShortRule},
};

// A line has no slope, unit, price or area entries, so RecordOfHead leaves those fields at one
// space.
constexpr HeadLine kLineHead[] = {
    {Header},
    {Time},
    {Label, kRule},
    {Label, u"轨迹长度（米）："},
    {Value, nullptr, F::TrackLength},
    {Label, u"直线距离（米）："},
    {Value, nullptr, F::StraightDistance},
    {Label, kShortRule},
    {Label, kPointCountLabel},
    {PointCount},
    {Label, kShortRule},
};

// The F::Slope in the two coordinate labels only fills the slot before planeLabel; the functions
// here read field on Value lines alone.
constexpr HeadLine kPointHead[] = {
    {Header},
    {Time},
    {Label, kRule},
    {Label, u"海拔（米）："},
    {Value, nullptr, F::Altitude},
    {Label, u"经度：", F::Slope, u"Y："},
    {Value, nullptr, F::LongitudeOrY},
    {Label, u"纬度：", F::Slope, u"X："},
    {Value, nullptr, F::LatitudeOrX},
    {Label, kShortRule},
    {Label, kPointCountLabel},
    {PointCount},
    {Label, kShortRule},
};

struct FirstLine {
    const char16_t* text;
    int mode;
};
// What the decoders write on line 1.
constexpr FirstLine kAreaHeaders[] = {
    {u"--面记录(自动轨迹模式测量)--", kAreaAutoTrack},       {u"--面记录(机载等宽模式测量)--", kAreaOnboardEqualWidth},
    {u"--面记录(机载围点模式测量)--", kAreaOnboardEnclosed}, {u"--面记录(长宽模式测量)--", kAreaLengthWidth},
    {u"--面记录(手动定点模式测量)--", kAreaManualPoints},
};
// Written for a mode that the table above does not list. It has no entry there, so the mode number
// itself does not survive in the file.
constexpr const char16_t* kUnnamedArea = u"-------面记录-------";
constexpr FirstLine kLineHeaders[] = {
    {u"--线记录(自动轨迹模式测量)--", kLineAutoTrack},
    {u"--线记录(手动定点模式测量)--", kLineManualPoints},
};
constexpr const char16_t* kUnnamedLine = u"-------线记录-------";
constexpr FirstLine kPointHeaders[] = {
    {u"--点记录(WGS84坐标系)--", kWgs84},
    {u"--点记录(北京54坐标系)--", kBeijing54},
    {u"--点记录(西安80坐标系))--", kXian80},
    {u"--点记录(国家2000坐标系)--", kCgcs2000},
};

// Gives the header tables, whose lengths differ, one common type, which the conditional expression
// in HeadersOf needs.
template <std::size_t N>
std::span<const FirstLine> Span(const FirstLine (&headers)[N]) {
    return {headers, N};
}

std::span<const FirstLine> HeadersOf(RecordKind kind) {
    return kind == kAreaRecord ? Span(kAreaHeaders) : kind == kLineRecord ? Span(kLineHeaders) : Span(kPointHeaders);
}

// GBK bytes of the fixed texts, encoded once.
struct EncodedTexts {
    // Each label array runs parallel to its head table, with an empty string where the entry is
    // not a Label, so one index serves both.
    std::array<std::string, std::size(kAreaHead)> area, areaPlane;
    std::array<std::string, std::size(kLineHead)> line, linePlane;
    std::array<std::string, std::size(kPointHead)> point, pointPlane;
    std::string unitM2, unitMu, unitBigMu, unitHectare, unitUnknown;
    std::array<std::string, std::size(kAreaHeaders)> areaHeaders;
    std::array<std::string, std::size(kLineHeaders)> lineHeaders;
    std::array<std::string, std::size(kPointHeaders)> pointHeaders;
    std::string unnamedArea, unnamedLine;

    template <std::size_t N>
    static void Encode(const HeadLine (&head)[N], std::array<std::string, N>& out, std::array<std::string, N>& plane) {
        for (std::size_t i = 0; i < N; ++i) {
            if (head[i].label) out[i] = ToGbk(QString::fromUtf16(head[i].label));
            // A label without a plane variant is copied, which lets the plane array be used alone,
            // with no fallback at the time of writing.
            plane[i] = head[i].planeLabel ? ToGbk(QString::fromUtf16(head[i].planeLabel)) : out[i];
        }
    }
    EncodedTexts() {
        Encode(kAreaHead, area, areaPlane);
        Encode(kLineHead, line, linePlane);
        Encode(kPointHead, point, pointPlane);
        auto g = [](const char16_t* s) { return ToGbk(QString::fromUtf16(s)); };
        unitM2 = g(u"平方米");
        unitMu = g(u"亩");
        unitBigMu = g(u"大亩");
        unitHectare = g(u"公顷");
        unitUnknown = g(u"未知");
        for (std::size_t i = 0; i < areaHeaders.size(); ++i) areaHeaders[i] = g(kAreaHeaders[i].text);
        for (std::size_t i = 0; i < lineHeaders.size(); ++i) lineHeaders[i] = g(kLineHeaders[i].text);
        for (std::size_t i = 0; i < pointHeaders.size(); ++i) pointHeaders[i] = g(kPointHeaders[i].text);
        unnamedArea = g(kUnnamedArea);
        unnamedLine = g(kUnnamedLine);
    }
    // The pointer is to be indexed by the position in RecordHeadLines(kind), and is valid for that
    // many entries. Only points look at plane.
    const std::string* Labels(RecordKind kind, bool plane) const {
        switch (kind) {
        case kAreaRecord: return area.data();
        case kLineRecord: return line.data();
        case kPointRecord: break;
        }
        return plane ? pointPlane.data() : point.data();
    }
};

const EncodedTexts& Texts() {
    // Built on the first call, which C++ makes safe across threads; references into it stay valid
    // until static objects are destroyed at exit.
    static const EncodedTexts texts;
    return texts;
}

std::string Int(std::int64_t v) {
    std::string s;
    AppendInt(s, v);
    return s;
}

std::string Tenths(std::uint32_t v) {
    std::string s;
    AppendTenths(s, v);
    return s;
}

// An area in mu, big mu or hectares, as the instrument computes it.
std::string ConvertedArea(double area) {
    // Stops the build if the decimals constant changes while the call below still writes two.
    static_assert(kRecordFileAreaDecimals == 2, "written with AppendFixed2");
    std::string s;
    AppendFixed2(s, InstrumentPrecision(area));
    return s;
}

std::string TimeText(const RecordTime& t) {
    std::string s;
    AppendDate(s, t.year, t.month, t.day);
    s.push_back(',');
    AppendClock(s, t.hour, t.minute, t.second);
    return s;
}

// A code outside the four known units gives the "未知" text rather than failing.
const std::string& UnitName(std::uint32_t code) {
    const EncodedTexts& t = Texts();
    switch (code) {
    case kUnitSquareMetres: return t.unitM2;
    case kUnitMu: return t.unitMu;
    case kUnitBigMu: return t.unitBigMu;
    case kUnitHectares: return t.unitHectare;
    default: return t.unitUnknown;
    }
}

// Kind must be an area or a line: the index found in HeadersOf is used on areaHeaders or
// lineHeaders, and the point table is longer than lineHeaders.
const std::string& MeasureFirstLine(RecordKind kind, int mode) {
    const EncodedTexts& t = Texts();
    const std::span<const FirstLine> headers = HeadersOf(kind);
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (headers[i].mode == mode) return kind == kAreaRecord ? t.areaHeaders[i] : t.lineHeaders[i];
    return kind == kAreaRecord ? t.unnamedArea : t.unnamedLine;
}

// Pure ASCII, such as numbers and times, takes the Latin-1 path at the end, since GBK and Latin-1
// agree below 0x80. One byte at or above 0x80 sends the whole text through the GBK decoder.
QString FromRecordBytes(const std::string& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Only the fixed texts (first lines, unit names) are not ASCII:
            // each is decoded once per thread.
            thread_local std::map<std::string, QString> decoded;
            if (const auto it = decoded.find(bytes); it != decoded.end()) return it->second;
            QStringDecoder gbk("GBK", QStringConverter::Flag::Stateless);
            QString text = gbk.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
            // The cap bounds the memory each thread holds; past 64 texts a new one is still
            // decoded correctly, just not remembered.
            if (decoded.size() < 64) decoded.emplace(bytes, text);
            return text;
        }
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// What a text-mode read gives back of a line written as text plus "\r\n".
QString ReadBack(const std::string& bytes) { return FromRecordBytes(bytes) + QLatin1Char('\r'); }

}  // namespace

std::span<const HeadLine> RecordHeadLines(RecordKind kind) {
    switch (kind) {
    case kAreaRecord: return kAreaHead;
    case kLineRecord: return kLineHead;
    case kPointRecord: break;
    }
    return kPointHead;
}

int ModeOfHeaderLine(RecordKind kind, const QString& line) {
    // Every other first line, an unnamed area's included, reads as mode 2.
    if (!line.endsWith(QLatin1Char('\r'))) return kAreaAutoTrack;
    // Exactly one CR is taken off before the comparison, so a line with a second CR or a trailing
    // blank matches nothing. Only the given kind's table is searched: an area's first line asked
    // about as a line gives 2.
    const QStringView text = QStringView(line).chopped(1);
    for (const FirstLine& h : HeadersOf(kind))
        if (text == QStringView(h.text)) return h.mode;
    return kAreaAutoTrack;
}

RecordHeadValues MeasureHeadValues(const MeasureHeader& h, std::uint32_t n, RecordKind kind) {
    RecordHeadValues v;
    v.kind = kind;
    v.header = MeasureFirstLine(kind, h.mode);
    v.time = TimeText(h.time);
    auto set = [&v](RecordField f, std::string text) { v.values[std::size_t(f)] = std::move(text); };
    set(F::TrackLength, Tenths(h.trackLength));
    set(F::StraightDistance, Tenths(h.straightDistance));
    // A line record is complete here. Its other values stay empty strings, which is harmless
    // because kLineHead has no entry that would write them.
    if (kind != kAreaRecord) {
        // The n delta words follow a start point, so n = 5 makes 6 points. Widening before the
        // addition keeps the largest n from wrapping to 0.
        v.pointCount = std::int64_t(n) + 1;
        return v;
    }
    // With the top bit set, the slope comes from longSide in hundredths instead of from the byte:
    // 1205 splits into 12 and 5, and the width of 2 is there to make that "12.05", not "12.5".
    // Otherwise the byte itself, 0 to 127, is the slope.
    if (h.slopeByte & 0x80) {
        std::string s;
        AppendInt(s, h.longSide / 100);
        s.push_back('.');
        AppendPadded(s, h.longSide % 100, 2);
        set(F::Slope, std::move(s));
    } else {
        set(F::Slope, Int(h.slopeByte));
    }
    set(F::UnitName, UnitName(h.unitCode));
    set(F::UnitPrice, Int(h.unitPrice));
    set(F::Perimeter, Tenths(h.perimeter));
    // In other modes the two side lines still exist but hold one blank, so they read back as a
    // blank and a CR, unlike the bare blank of a line the kind lacks.
    const bool lengthWidth = h.mode == kAreaLengthWidth;
    set(F::LongSide, lengthWidth ? Tenths(h.longSide) : std::string(" "));
    set(F::ShortSide, lengthWidth ? Tenths(h.shortSide) : std::string(" "));
    set(F::AreaSquareMetres, Int(std::int32_t(h.area)));  // written with %d
    set(F::AreaMu, ConvertedArea(SquareMetresToMu(h.area)));
    set(F::AreaBigMu, ConvertedArea(SquareMetresToBigMu(h.area)));
    set(F::AreaHectares, ConvertedArea(SquareMetresToHectares(h.area)));
    set(F::TotalPrice, Int(h.totalPrice));
    // One more than for a line, because the outline repeats its start point to close: n = 5 gives
    // 7.
    v.pointCount = std::int64_t(n) + 2;
    return v;
}

RecordHeadValues PointHeadValues(const PointRecord& p) {
    RecordHeadValues v;
    v.kind = kPointRecord;
    v.planePoint = IsPlaneSystem(p.system);
    // A system code that matches no entry keeps index 0 and so gets the WGS84 first line.
    std::size_t header = 0;
    for (std::size_t i = 0; i < std::size(kPointHeaders); ++i)
        if (std::uint32_t(kPointHeaders[i].mode) == p.system) header = i;
    v.header = Texts().pointHeaders[header];
    v.time = TimeText(p.time);
    // The sign is stored apart from the magnitude, and any nonzero sign value means minus.
    std::string altitude = p.altitudeSign != 0 ? "-" : "";
    AppendTenths(altitude, p.altitude);
    v.values[std::size_t(F::Altitude)] = std::move(altitude);
    std::string first, second;
    // First is always the Y or longitude and second the X or latitude, matching the order of the
    // two labels in kPointHead. A plane system other than Beijing 54 and Xian 80 takes the 2000
    // pair.
    if (v.planePoint) {
        const bool b54 = p.system == kBeijing54, x80 = p.system == kXian80;
        AppendInt(first, b54 ? p.y54 : x80 ? p.y80 : p.y2000);
        AppendInt(second, b54 ? p.x54 : x80 ? p.x80 : p.x2000);
    } else {
        AppendDegrees(first, p.lon);
        AppendDegrees(second, p.lat);
    }
    v.values[std::size_t(F::LongitudeOrY)] = std::move(first);
    v.values[std::size_t(F::LatitudeOrX)] = std::move(second);
    // Also 1 for a plane point, although PointRecordText writes no coordinate line for it.
    v.pointCount = 1;
    return v;
}

std::string RecordHeadText(const RecordHeadValues& v) {
    const std::span<const HeadLine> head = RecordHeadLines(v.kind);
    // Must come from the same kind as head, since labels[i] below relies on the two having equal
    // length and order.
    const std::string* labels = Texts().Labels(v.kind, v.planePoint);
    std::string s;
    s.reserve(1024);
    for (std::size_t i = 0; i < head.size(); ++i) {
        switch (head[i].role) {
        case Header: s.append(v.header); break;
        case Time: s.append(v.time); break;
        case Label: s.append(labels[i]); break;
        case Value: s.append(v.values[std::size_t(head[i].field)]); break;
        case PointCount: AppendInt(s, v.pointCount); break;
        }
        // The last line gets its end too, so outline points can be appended directly.
        s.append(kRecordEol);
    }
    return s;
}

Record RecordOfHead(const RecordHeadValues& v, int number) {
    Record r;
    r.kind = v.kind;
    r.number = number;
    r.fileName = QString(RecordLetter(v.kind)) + QString::number(number) + QStringLiteral(".tmp");
    r.headerLine = ReadBack(v.header);
    r.timeLine = ReadBack(v.time);
    // Taken from the text rather than from the measured mode, so that a decoded record agrees with
    // the same record read from its file: an area with an unlisted mode has 2 in both.
    r.modeCode = ModeOfHeaderLine(v.kind, r.headerLine);
    // Has to precede the loop, because it would wipe the values set there.
    r.SetBlankTexts();
    for (const HeadLine& line : RecordHeadLines(v.kind))
        if (line.role == Value) r.SetText(line.field, ReadBack(v.values[std::size_t(line.field)]));
    return r;
}

std::string AreaRecordHead(const MeasureHeader& h, std::uint32_t n) {
    return RecordHeadText(MeasureHeadValues(h, n, kAreaRecord));
}

std::string LineRecordHead(const MeasureHeader& h, std::uint32_t n) {
    return RecordHeadText(MeasureHeadValues(h, n, kLineRecord));
}

std::string AreaTrackSummary(const MeasureHeader& h) {
    std::string s = "UNIT PRICE:  ";
    AppendInt(s, h.unitPrice);
    s.append(" RMB\r\nPERIMETER:   ");
    AppendTenths(s, h.perimeter);
    s.append(" M\r\nAREA:        ");
    // The same signed cast as in MeasureHeadValues, so both files print the same figure; areas
    // above 2147483647 come out negative.
    AppendInt(s, std::int32_t(h.area));
    s.append(" SQ.M. (");
    // Converted directly, without the InstrumentPrecision step that ConvertedArea applies for the
    // record file.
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

// Appends without clearing s, so several records can share one buffer. A plane point ends with its
// head; only a point in degrees gets the closing "lon,lat" line.
void PointRecordText(std::string& s, const PointRecord& p) {
    s.append(RecordHeadText(PointHeadValues(p)));
    if (!IsPlaneSystem(p.system)) {
        AppendDegrees(s, p.lon);
        s.push_back(',');
        AppendDegrees(s, p.lat);
        s.append(kRecordEol);
    }
}

}  // namespace quenth
