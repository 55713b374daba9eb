// GBK text-mode files and the number formats of the record files.
#include "records/GbkTextFile.h"
#include "records/RecordPaths.h"
#include "records/RecordText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace quenth {
namespace {

// Pins down the text layer under the record files: the exact bytes GbkTextFile writes, the lines
// it reads back, the number formats, and the names built for output files. Written files are
// checked through a plain binary read, since reading them with the class under test would hide its
// newline translation. The number helpers append to a string the caller owns, so the loops clear
// it between calls, and most results are compared with what snprintf gives for the same value.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which the truncation
    // check relies on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(GbkTextFile, WritesGbkInTextMode) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tmp"));
    {
        GbkTextFile f;
        ASSERT_TRUE(f.Create(path));
        f.WriteString(QStringLiteral("面记录\r\n"));
        f.WriteBytes("1,2\n");
        f.WriteString(QStringLiteral("end"));
    }
    // Each LF gained a CR, through WriteBytes as well as WriteString, so "\r\n" became CR CR LF.
    // The final "end" gets no line break of its own.
    EXPECT_EQ(Bytes(path), QByteArray("\xC3\xE6\xBC\xC7\xC2\xBC\r\r\n1,2\r\nend"));

    // Creating again truncates.
    GbkTextFile f;
    ASSERT_TRUE(f.Create(path));
    f.Close();
    EXPECT_EQ(Bytes(path), QByteArray());
    EXPECT_FALSE(f.Create(dir.filePath(QStringLiteral("missing/a.tmp"))));
}

TEST(GbkTextFile, ReadsLinesBackAsTextModeDoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.tmp"));
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // Written without text translation, so these exact bytes reach the disk. Only a CR directly
    // before the LF is dropped: the first line keeps one of its two, and the CR inside "lone\rcr"
    // stays. The last line has no LF but still counts as a successful read.
    raw.write("\xC3\xE6\r\r\n\r\nlone\rcr\n\nlast");
    raw.close();

    GbkTextFile f;
    ASSERT_TRUE(f.OpenRead(path));
    QString line;
    const QStringList expected = {QStringLiteral("面\r"), QString(), QStringLiteral("lone\rcr"), QString(),
                                  QStringLiteral("last")};
    for (const QString& e : expected) {
        EXPECT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, e);
    }
    for (int i = 0; i < 2; ++i) {  // past the end: empty, again and again
        // Filled beforehand to show that a failed read empties the string instead of leaving the
        // old text.
        line = QStringLiteral("x");
        EXPECT_FALSE(f.ReadString(line));
        EXPECT_TRUE(line.isEmpty());
    }
    EXPECT_FALSE(GbkTextFile().OpenRead(dir.filePath(QStringLiteral("none"))));
}

TEST(RecordText, MatchesTheCConversions) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::uint32_t> values = {0, 1, 999'999, 1'000'000, 39'916'527, 4'294'967'295u};
    for (int i = 0; i < 20000; ++i) values.push_back(rng());
    char buf[64];
    for (std::uint32_t v : values) {
        std::string s;
        AppendDegrees(s, v);
        std::snprintf(buf, sizeof buf, "%.6f", v / 1'000'000.0);
        ASSERT_EQ(s, buf) << v;
        s.clear();
        AppendTenths(s, v);
        std::snprintf(buf, sizeof buf, "%d.%d", int(v / 10), int(v % 10));
        ASSERT_EQ(s, buf) << v;
        s.clear();
        // The detour through float is deliberate, as it changes the digits: 4294967295 / 667 is
        // about 6439231.33, but the nearest float is 6439231.5, which prints as "6439231.50".
        const double area = double(float(v / 667.0));
        AppendFixed2(s, area);
        std::snprintf(buf, sizeof buf, "%.2f", area);
        ASSERT_EQ(s, buf) << v;
    }
    struct Padded {
        std::int64_t value;
        int width;
        const char* text;
    };
    // The width is a minimum that includes the sign, so -5 at width 3 is "-05", and longer numbers
    // are never cut.
    for (const Padded& p : {Padded{5, 2, "05"},
                            {255, 2, "255"},
                            {7, 3, "007"},
                            {-1, 2, "-1"},
                            {0, 2, "00"},
                            {99, 2, "99"},
                            {100, 2, "100"},
                            {-5, 3, "-05"},
                            {1234, 3, "1234"}}) {
        std::string s;
        AppendPadded(s, p.value, p.width);
        EXPECT_EQ(s, p.text);
    }
}

TEST(RecordText, TrackTimesBeforeMidnightComeFromTheDayBefore) {
    EXPECT_EQ(NormaliseTrackTime(43'192), 43'192);
    EXPECT_EQ(NormaliseTrackTime(-3), 86'397);  // 23:59:57
    EXPECT_EQ(NormaliseTrackTime(-86'400), 0);
    // Whole days are added until the time is no longer negative: -131072 + 2 * 86400 = 41728.
    EXPECT_EQ(NormaliseTrackTime(-131'072), 41'728);  // two days back
    EXPECT_EQ(NormaliseTrackTime(100'000), 100'000);  // hour bytes above 23 stay as stored
}

}  // namespace
}  // namespace quenth

namespace quenth {
namespace {

TEST(RecordPaths, AreConcatenatedFromTheWorkingFolder) {
    // The year is put after a literal "20", so 21 gives 2021 and 255 gives 20255. Track names pad
    // the record number to three digits, while names under tmp do not.
    const RecordTime t{21, 3, 3, 9, 5, 7};
    EXPECT_EQ(RecordFilePath(QStringLiteral("/opt/tool"), kAreaRecord, 1), QStringLiteral("/opt/tool/tmp/A1.tmp"));
    EXPECT_EQ(PointFilePath(QStringLiteral("/opt/tool"), kLineRecord, 12), QStringLiteral("/opt/tool/tmp/L12.poi"));
    EXPECT_EQ(RecordFilePath(QString(), kPointRecord, 992), QStringLiteral("/tmp/P992.tmp"));
    EXPECT_EQ(TrackFilePath(QStringLiteral("/w"), kAreaRecord, 1, t),
              QStringLiteral("/w/nmea/TRACK-001_AREA_2021-03-03_090507.nmea"));
    EXPECT_EQ(TrackFilePath(QStringLiteral("/w"), kLineRecord, 1234, RecordTime{255, 1, 2, 3, 4, 5}),
              QStringLiteral("/w/nmea/TRACK-1234_DISTANCE_20255-01-02_030405.nmea"));
    EXPECT_EQ(AllPointsGpxPath(QStringLiteral("/w")), QStringLiteral("/w/tmp/all_points.gpx"));
    EXPECT_EQ(AllPointsTxtPath(QStringLiteral("/w")), QStringLiteral("/w/tmp/all_points.txt"));
}

}  // namespace
}  // namespace quenth
