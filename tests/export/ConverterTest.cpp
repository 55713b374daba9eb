/*
 * Checks how recorded positions become GPX through an external converter, first as a command and
 * then as a finished file. The ConverterCommandTest cases pin the argument lists, the point-file
 * path, the choice of program and the result of a run, with a small shell script standing in for
 * the converter. The GpsbabelTest cases write a record through the export fixtures, run gpsbabel
 * on the matching .poi file and read the GPX back for comparison. Their SetUp moves the whole
 * process into a scratch folder and TearDown moves it back, so the current directory is state they
 * share.
 */
#include "core/Settings.h"
#include "export/ConverterCommand.h"
#include "support/ExportFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace quenth {
namespace {

using test::SamplePoints;

// A path part a shell would act on in every way it can.
const QString kHostile = QStringLiteral("q\"d 'a' $(touch x) ; `touch y` 中文 空格");

// Points of all tracks land in one list, so a break between tracks shows only in the track count;
// check both.
struct GpxContent {
    int tracks = 0;
    QList<PointPair> trackPoints;
    QList<PointPair> waypoints;
};

// A file that cannot be opened gives the same empty result as a GPX without points, so a test that
// expects emptiness must check separately that the file exists, as Convert does. Malformed XML
// also ends the loop, keeping what was read so far.
GpxContent ReadGpx(const QString& path) {
    GpxContent g;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return g;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        // Read for every element; where lat and lon are absent this is 0, 0, which is dropped
        // because only trkpt and wpt store it.
        const PointPair p{a.value("lat").toDouble(), a.value("lon").toDouble()};
        if (xml.name() == QLatin1String("trk"))
            ++g.tracks;
        else if (xml.name() == QLatin1String("trkpt"))
            g.trackPoints.append(p);
        else if (xml.name() == QLatin1String("wpt"))
            g.waypoints.append(p);
    }
    return g;
}

// The size check comes first so that the loop cannot index past the shorter list. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectSamePoints(const QList<PointPair>& got, const QList<PointPair>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].lat, want[i].lat, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].lon, want[i].lon, 1e-9) << "point " << i;
    }
}

TEST(ConverterCommandTest, ArgumentsByKind) {
    const QString p = "/w/tmp/A3.poi", g = "/out/面_1.gpx";
    // gpsbabel works through its options left to right, so the filter has to stand after the input
    // file and before the output. It turns the waypoints into a track, and del=y removes the
    // originals; the empty -p keeps a user's own gpsbabel settings out.
    const QStringList track = {"-p", "",    "-t", "-i", "garmin_poi", "-f", p, "-x", "transform,trk=wpt,del=y",
                               "-o", "gpx", "-F", g};
    EXPECT_EQ(ConverterArguments(kAreaRecord, p, g), track);
    EXPECT_EQ(ConverterArguments(kLineRecord, p, g), track);
    EXPECT_EQ(ConverterArguments(kPointRecord, p, g),
              (QStringList{"-p", "", "-w", "-i", "garmin_poi", "-f", p, "-o", "gpx", "-F", g}));
}

TEST(ConverterCommandTest, PointFileReplacesEveryTmp) {
    EXPECT_EQ(PointFileOf("/w/tmp/A3.tmp"), "/w/tmp/A3.poi");
    EXPECT_EQ(PointFileOf("/w/tmp/P5.tmp"), "/w/tmp/P5.poi");
    // A folder named x.tmp is changed too, so the point file is looked for where it is not.
    EXPECT_EQ(PointFileOf("/w/x.tmp/tmp/L1.tmp"), "/w/x.poi/tmp/L1.poi");
    // The match is case sensitive: an upper-case suffix leaves the path as it was.
    EXPECT_EQ(PointFileOf("/w/tmp/A1.TMP"), "/w/tmp/A1.TMP");
}

// Each step adds a source that outranks the one before: the built-in name, then the setting, then
// res/zh under the given folder.
TEST(ConverterCommandTest, BundledConverterWinsOverTheSetting) {
    QTemporaryDir dir;
    Settings settings;
    EXPECT_EQ(ConverterProgram(dir.path(), settings), "gpsbabel");
    settings.SetValue("converter/program", "/opt/conv");
    EXPECT_EQ(ConverterProgram(dir.path(), settings), "/opt/conv");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/res"));
    QFile zh(dir.path() + "/res/zh");
    ASSERT_TRUE(zh.open(QIODevice::WriteOnly));
    // The file stays empty and is not made executable, so its existence alone decides the choice.
    zh.close();
    EXPECT_EQ(ConverterProgram(dir.path(), settings), dir.path() + "/res/zh");
}

// Paths reach the converter as whole arguments, character for character.
TEST(ConverterCommandTest, ArgumentsArriveUntouched) {
    QTemporaryDir dir;
    const QString script = dir.path() + "/conv.sh";
    const QString log = dir.path() + "/args.txt";
    {
        // The inner scope closes the script before it is run: that flushes the text, and Linux
        // refuses to execute a file still open for writing.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Brackets and one line per argument make a split, joined or empty argument visible. Exit
        // code 3 shows that RunConverter hands back the child's own code.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$ARGS_LOG\"\nexit 3\n");
    }
    ::chmod(QFile::encodeName(script).constData(), 0755);
    qputenv("ARGS_LOG", QFile::encodeName(log));
    const QString p = dir.path() + "/" + kHostile + "/tmp/A1.poi";
    const QString g = dir.path() + "/" + kHostile + ".gpx";
    EXPECT_EQ(RunConverter(script, ConverterArguments(kAreaRecord, p, g)), 3);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList expected;
    for (const QString& a : ConverterArguments(kAreaRecord, p, g)) expected << "[" + a + "]";
    // The empty argument after -p arrives as "[]", so skipping empty parts drops only the piece
    // after the last newline.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), expected);
    qunsetenv("ARGS_LOG");
}

TEST(ConverterCommandTest, MissingConverterSaysSoOnStandardError) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunConverter("/nonexistent/gpsbabel-missing", {"-V"}), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("gpsbabel-missing"), std::string::npos) << err;
    // One newline means the whole message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// The real gpsbabel, from point files as the read-out writes them.
class GpsbabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists("/usr/bin/gpsbabel")) GTEST_SKIP() << "gpsbabel is not installed";
        ASSERT_TRUE(dir_.isValid());
        // The working folder and the export folder both carry the hostile name.
        folder_ = dir_.path() + "/" + kHostile;
        ASSERT_TRUE(QDir().mkpath(folder_ + "/tmp"));
        // Stays empty when SetUp skips or fails earlier, which tells TearDown that there is no
        // directory to restore. Once the directory is changed, a stray "touch x" from the hostile
        // name would land where TearDown looks.
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    void TearDown() override {
        if (previous_.isEmpty()) return;
        QDir::setCurrent(previous_);
        // Nothing of the path ran as a command, here or in the folders.
        for (const QString& d : {dir_.path(), folder_, folder_ + "/tmp"}) {
            EXPECT_FALSE(QFile::exists(d + "/x")) << d.toStdString();
            EXPECT_FALSE(QFile::exists(d + "/y")) << d.toStdString();
        }
    }
    // Takes the path of the .tmp record and converts the .poi file beside it. The exit code is
    // ignored on purpose; the output file's existence is what counts.
    GpxContent Convert(RecordKind kind, const QString& recordPath, const QString& name) {
        const QString out = folder_ + "/" + name;
        static_cast<void>(RunConverter("gpsbabel", ConverterArguments(kind, PointFileOf(recordPath), out)));
        EXPECT_TRUE(QFile::exists(out)) << out.toStdString();
        return ReadGpx(out);
    }
    QTemporaryDir dir_;
    QString folder_;
    QString previous_;
};

TEST_F(GpsbabelTest, AreaBecomesOneClosedTrack) {
    const QList<PointPair> stream = SamplePoints(5);
    const GpxContent g = Convert(kAreaRecord, test::WriteAreaRecord(folder_, 3, stream), kHostile + ".gpx");
    // For a stream p0 to p4 the track is p0 p0 p1 p2 p3 p4 p0: the start is stored before the
    // stream, and the closing point follows it.
    QList<PointPair> ring = stream;
    ring.prepend(stream[0]);
    ring.append(stream[0]);
    EXPECT_EQ(g.tracks, 1);
    EXPECT_TRUE(g.waypoints.isEmpty());
    ExpectSamePoints(g.trackPoints, ring);  // n + 2 points, in order
}

TEST_F(GpsbabelTest, LineBecomesOneOpenTrack) {
    const QList<PointPair> pts = SamplePoints(4);
    const GpxContent g = Convert(kLineRecord, test::WriteLineRecord(folder_, 1, pts), "线_1.gpx");
    EXPECT_EQ(g.tracks, 1);
    ExpectSamePoints(g.trackPoints, pts);  // n + 1 points: the start and the stream
}

TEST_F(GpsbabelTest, PointBecomesOneWaypoint) {
    const PointPair p{22.540691, 113.980986};
    const GpxContent g = Convert(kPointRecord, test::WritePointRecord(folder_, 5, p), "点_5.gpx");
    EXPECT_EQ(g.tracks, 0);
    ExpectSamePoints(g.waypoints, {p});
}

// With no position in the record the GPX must still be created. Convert checks that, which tells
// an empty file from a missing one.
TEST_F(GpsbabelTest, NationalPointStillRunsTheConverter) {
    const GpxContent g = Convert(kPointRecord, test::WritePointRecord(folder_, 2, std::nullopt), "点_2.gpx");
    EXPECT_TRUE(g.waypoints.isEmpty());
    EXPECT_TRUE(g.trackPoints.isEmpty());
}

}  // namespace
}  // namespace quenth
