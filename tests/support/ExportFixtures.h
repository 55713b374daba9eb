#pragma once
// Small record files for the export tests, written the way the read-out
// writes them: GBK, text mode (every LF stored as CR LF, so a line ending in
// "\r\n" is stored with CR CR LF).
#include "records/GbkTextFile.h"
#include "records/Record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <iterator>
#include <optional>
#include <vector>

namespace quenth::test {

inline bool WriteTextModeGbk(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    GbkTextFile file;
    if (!file.Create(path)) return false;
    file.WriteString(text);
    file.Close();
    return true;
}

inline QString PointLines(const QList<PointPair>& points) {
    QString s;
    for (const PointPair& p : points) s += QString::asprintf("%.6f,%.6f\r\n", p.lon, p.lat);
    return s;
}

inline QString CountBlock(qsizetype n) {
    return QStringLiteral("------------------\r\n采点个数：\r\n%1\r\n------------------\r\n").arg(n);
}

// An area record file: the start point, the n stream points, the start point again.
inline QString AreaRecordText(const QList<PointPair>& stream) {
    QList<PointPair> ring = stream;
    ring.prepend(stream.value(0));
    ring.append(stream.value(0));
    QString s = QStringLiteral(
        "--面记录(自动轨迹模式测量)--\r\n2024-05-01,10:15:30\r\n--------------------\r\n"
        "坡度（度）：\r\n0\r\n单位：\r\n亩\r\n单价（元/单位）：\r\n100\r\n"
        "封闭周长（米）：\r\n700.0\r\n轨迹长度（米）：\r\n600.0\r\n直线距离（米）：\r\n200.0\r\n"
        "长边（米）：\r\n \r\n宽边（米）：\r\n \r\n面积（平方米）：\r\n6670\r\n"
        "面积（亩）：\r\n10.00\r\n面积（大亩）：\r\n6.67\r\n面积（公顷）：\r\n0.67\r\n"
        "总价（元）：\r\n1000\r\n");
    return s + CountBlock(ring.size()) + PointLines(ring);
}

inline QString LineRecordText(const QList<PointPair>& points) {
    return QStringLiteral(
               "--线记录(自动轨迹模式测量)--\r\n2024-05-01,10:15:30\r\n--------------------\r\n"
               "轨迹长度（米）：\r\n300.0\r\n直线距离（米）：\r\n250.0\r\n") +
           CountBlock(points.size()) + PointLines(points);
}

inline QString PointRecordText(const PointPair& p) {
    return QStringLiteral(
               "--点记录(WGS84坐标系)--\r\n2024-05-01,10:15:30\r\n--------------------\r\n"
               "海拔（米）：\r\n12.5\r\n经度：\r\n%1\r\n纬度：\r\n%2\r\n")
               .arg(QString::asprintf("%.6f", p.lon), QString::asprintf("%.6f", p.lat)) +
           CountBlock(1) + PointLines({p});
}

// A point taken in a national system: Y and X, no point line.
inline QString NationalPointRecordText() {
    return QStringLiteral(
               "--点记录(西安80坐标系))--\r\n2024-05-01,10:15:30\r\n--------------------\r\n"
               "海拔（米）：\r\n-12.5\r\nY：\r\n38512345\r\nX：\r\n2491234\r\n") +
           CountBlock(1);
}

// A point file: "lon,lat,k,k" per point, k counting from firstK.
inline bool WritePointFile(const QString& path, const QList<PointPair>& points, int firstK = 1) {
    QString s;
    int k = firstK;
    for (const PointPair& p : points) {
        s += QString::asprintf("%.6f,%.6f,%d,%d\n", p.lon, p.lat, k, k);
        ++k;
    }
    return WriteTextModeGbk(path, s);
}

// Writes tmp/A<r>.tmp and its point file under folder for an area of the
// given stream points; returns the record file's path.
inline QString WriteAreaRecord(const QString& folder, int r, const QList<PointPair>& stream) {
    const QString path = folder + QStringLiteral("/tmp/A%1.tmp").arg(r);
    QList<PointPair> ring = stream;
    ring.prepend(stream.value(0));
    ring.append(stream.value(0));
    if (!WriteTextModeGbk(path, AreaRecordText(stream))) return {};
    if (!WritePointFile(folder + QStringLiteral("/tmp/A%1.poi").arg(r), ring)) return {};
    return path;
}

inline QString WriteLineRecord(const QString& folder, int r, const QList<PointPair>& points) {
    const QString path = folder + QStringLiteral("/tmp/L%1.tmp").arg(r);
    if (!WriteTextModeGbk(path, LineRecordText(points))) return {};
    if (!WritePointFile(folder + QStringLiteral("/tmp/L%1.poi").arg(r), points)) return {};
    return path;
}

// A WGS84 point record when p is given, a national-system one (empty point file) otherwise.
inline QString WritePointRecord(const QString& folder, int r, const std::optional<PointPair>& p) {
    const QString path = folder + QStringLiteral("/tmp/P%1.tmp").arg(r);
    if (!WriteTextModeGbk(path, p ? PointRecordText(*p) : NationalPointRecordText())) return {};
    const QList<PointPair> points = p ? QList<PointPair>{*p} : QList<PointPair>{};
    if (!WritePointFile(folder + QStringLiteral("/tmp/P%1.poi").arg(r), points, r)) return {};
    return path;
}

// n points on a small zig-zag north-east of (22.5, 114.0).
inline QList<PointPair> SamplePoints(int n) {
    QList<PointPair> pts;
    for (int i = 0; i < n; ++i) pts.append({22.5 + 0.0001 * i, 114.0 + 0.0002 * (i % 7)});
    return pts;
}

// Values no ledger can sum, each put in place of one value of AreaRecordText.
struct HostileValue {
    QString line, written, hostile;  // the value's line, its value in AreaRecordText, the one written instead
    QString named;                   // as the archive's note names it
};
inline const HostileValue kHostileValues[] = {
    {QStringLiteral("总价（元）："), QStringLiteral("1000"), QStringLiteral("1e20"), QStringLiteral("总价 1e20")},
    {QStringLiteral("总价（元）："), QStringLiteral("1000"), QStringLiteral("inf"), QStringLiteral("总价 inf")},
    {QStringLiteral("总价（元）："), QStringLiteral("1000"), QStringLiteral("nan"), QStringLiteral("总价 nan")},
    {QStringLiteral("总价（元）："), QStringLiteral("1000"), QStringLiteral("100000001"),
     QStringLiteral("总价 100000001")},
    {QStringLiteral("面积（平方米）："), QStringLiteral("6670"), QStringLiteral("-5"),
     QStringLiteral("面积(平方米) -5")},
    {QStringLiteral("面积（亩）："), QStringLiteral("10.00"), QStringLiteral("inf"), QStringLiteral("面积(亩) inf")},
    {QStringLiteral("封闭周长（米）："), QStringLiteral("700.0"), QStringLiteral("1e20"),
     QStringLiteral("周长(米) 1e20")},
    {QStringLiteral("单价（元/单位）："), QStringLiteral("100"), QStringLiteral("nan"), QStringLiteral("单价 nan")},
};
inline constexpr int kHostileRecords = int(std::size(kHostileValues));

// tmp/A1.tmp ... under folder: an area record for each hostile value, the
// last (A<kHostileRecords + 1>) as the instrument wrote it; fields apart, so keys apart.
inline bool WriteHostileAreaRecords(const QString& folder) {
    for (int i = 0; i <= kHostileRecords; ++i) {
        QList<PointPair> points = SamplePoints(5);
        for (PointPair& p : points) p.lat += 0.01 * i;
        const QString path = WriteAreaRecord(folder, i + 1, points);
        if (path.isEmpty()) return false;
        if (i == kHostileRecords) continue;
        const HostileValue& v = kHostileValues[i];
        const QString was = v.line + QStringLiteral("\r\n") + v.written + QStringLiteral("\r\n");
        QString text = AreaRecordText(points);
        if (!text.contains(was)) return false;
        text.replace(was, v.line + QStringLiteral("\r\n") + v.hostile + QStringLiteral("\r\n"));
        if (!WriteTextModeGbk(path, text)) return false;
    }
    return true;
}

// tmp/A1.tmp ... under folder: an area record of each size, its area in m²
// and in mu as the record file writes them ("341514", "512.02"); fields
// apart, so keys apart.
struct AreaSize {
    QString squareMetres, mu;
};
inline bool WriteAreaRecordsOfSize(const QString& folder, const std::vector<AreaSize>& sizes) {
    const QString squareMetres = QStringLiteral("面积（平方米）：\r\n6670\r\n"),
                  mu = QStringLiteral("面积（亩）：\r\n10.00\r\n");
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        QList<PointPair> points = SamplePoints(5);
        for (PointPair& p : points) p.lat += 0.001 * double(i);
        const QString path = WriteAreaRecord(folder, int(i) + 1, points);
        QString text = AreaRecordText(points);
        if (path.isEmpty() || !text.contains(squareMetres) || !text.contains(mu)) return false;
        text.replace(squareMetres, QStringLiteral("面积（平方米）：\r\n%1\r\n").arg(sizes[i].squareMetres));
        text.replace(mu, QStringLiteral("面积（亩）：\r\n%1\r\n").arg(sizes[i].mu));
        if (!WriteTextModeGbk(path, text)) return false;
    }
    return true;
}

}  // namespace quenth::test
