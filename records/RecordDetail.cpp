#include "records/RecordDetail.h"

#include "records/GbkTextFile.h"

#include <locale.h>

#include <climits>
#include <cstdlib>

namespace quenth {
namespace {

// Numbers are read in the "C" locale whatever the user's locale says.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// The ASCII prefix of text as bytes; a wider character would end any
// number anyway, so it ends the copy.
template <std::size_t N>
const char* AsciiPrefix(const QString& text, qsizetype from, qsizetype to, char (&buf)[N], std::string& big) {
    const qsizetype n = to - from;
    char* out = buf;
    if (std::size_t(n) >= N) {
        big.resize(std::size_t(n) + 1);
        out = big.data();
    }
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(from + i).unicode();
        if (c == 0 || c >= 0x80) break;
        out[i] = char(c);
    }
    out[i] = '\0';
    return out;
}

double ToDouble(const QString& text, qsizetype from, qsizetype to) {
    char buf[64];
    std::string big;
    return strtod_l(AsciiPrefix(text, from, to, buf, big), nullptr, CLocale());
}

struct Header {
    const char16_t* text;
    int mode;
};

constexpr Header kAreaHeaders[] = {
    {u"--面记录(自动轨迹模式测量)--\r", kAreaAutoTrack},
    {u"--面记录(手动定点模式测量)--\r", kAreaManualPoints},
    {u"--面记录(机载围点模式测量)--\r", kAreaOnboardEnclosed},
    {u"--面记录(机载等宽模式测量)--\r", kAreaOnboardEqualWidth},
    {u"--面记录(长宽模式测量)--\r", kAreaLengthWidth},
    {u"--面记录--\r", kAreaAutoTrack},
};
constexpr Header kLineHeaders[] = {
    {u"--线记录(自动轨迹模式测量)--\r", kLineAutoTrack},
    {u"--线记录(手动定点模式测量)--\r", kLineManualPoints},
};
constexpr Header kPointHeaders[] = {
    {u"--点记录(WGS84坐标系)--\r", kWgs84},
    {u"--点记录(北京54坐标系)--\r", kBeijing54},
    {u"--点记录(西安80坐标系))--\r", kXian80},
    {u"--点记录(国家2000坐标系)--\r", kCgcs2000},
};

template <std::size_t N>
int MatchHeader(const QString& line, const Header (&headers)[N]) {
    for (const Header& h : headers)
        if (line == QStringView(h.text)) return h.mode;
    return kAreaAutoTrack;
}

}  // namespace

int TextToInt(const QString& text) {
    char buf[64];
    std::string big;
    const long v = strtol_l(AsciiPrefix(text, 0, text.size(), buf, big), nullptr, 10, CLocale());
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

double TextToDouble(const QString& text) { return ToDouble(text, 0, text.size()); }

bool RecordDetail::LoadRecordFile(const QString& path, RecordKind kind) {
    Clear();
    GbkTextFile file;
    if (!file.OpenRead(path)) return false;
    Parse(file, kind);
    return true;
}

void RecordDetail::LoadRecordBytes(const QByteArray& bytes, RecordKind kind) {
    Clear();
    GbkTextFile file;
    file.OpenBytes(bytes);
    Parse(file, kind);
}

void RecordDetail::Clear() {
    cursor = 0;
    pointCount = 0;
    QString* const strings[] = {&slope,      &perimeter, &unitPrice,    &areaSquareMetres, &areaMu,
                                &totalPrice, &areaBigMu, &areaHectares, &unitName,         &trackLength,
                                &lonOrY,     &latOrX,    &altitude,     &longSide,         &shortSide};
    for (QString* s : strings) *s = QStringLiteral(" ");
    mode = kAreaAutoTrack;
}

void RecordDetail::Parse(GbkTextFile& file, RecordKind kind) {
    struct Kept {
        int line;
        QString* value;
    };
    const Kept areaKept[] = {{5, &slope},        {7, &unitName},   {9, &unitPrice},     {11, &perimeter},
                             {13, &trackLength}, {17, &longSide},  {19, &shortSide},    {21, &areaSquareMetres},
                             {23, &areaMu},      {25, &areaBigMu}, {27, &areaHectares}, {29, &totalPrice}};
    const Kept lineKept[] = {{5, &trackLength}};
    const Kept pointKept[] = {{5, &altitude}, {7, &lonOrY}, {9, &latOrX}};

    const Kept* kept = areaKept;
    std::size_t keptCount = std::size(areaKept);
    int countLine = 32;
    QString line;
    file.ReadString(line);
    switch (kind) {
    case kAreaRecord: mode = MatchHeader(line, kAreaHeaders); break;
    case kLineRecord:
        mode = MatchHeader(line, kLineHeaders);
        kept = lineKept;
        keptCount = std::size(lineKept);
        countLine = 10;
        break;
    case kPointRecord:
        mode = MatchHeader(line, kPointHeaders);
        kept = pointKept;
        keptCount = std::size(pointKept);
        countLine = 12;
        break;
    }

    std::size_t next = 0;
    for (int number = 2; number <= countLine; ++number) {
        file.ReadString(line);
        if (next < keptCount && kept[next].line == number) *kept[next++].value = line;
    }
    int count = TextToInt(line);
    file.ReadString(line);  // the rule under the count
    if (kind == kPointRecord)
        count = 1;
    else if (count > kMaxRecordPoints)
        count = kMaxRecordPoints;

    double lastLon = 0.0;
    for (int i = 0; i < count; ++i) {
        file.ReadString(line);
        PointPair& p = points[i];
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            p.lon = ToDouble(line, 0, comma);
            p.lat = ToDouble(line, comma + 1, line.size());
        } else {
            p.lat = TextToDouble(line);
            p.lon = lastLon;
        }
        lastLon = p.lon;
    }
    pointCount = count > 0 ? count : 0;
}

}  // namespace quenth
