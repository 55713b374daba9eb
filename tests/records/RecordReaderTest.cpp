// Reading record files back by line position.
#include "core/Messages.h"
#include "records/GbkTextFile.h"
#include "records/RecordDetail.h"
#include "records/StoreImage.h"
#include "support/RecordingPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// Loads record files into a RecordDetail and checks what ends up in its fields. The input comes
// from stored golden files, from small files the fixture writes through GbkTextFile, or, in the
// last test, from a store image run through the decoder first. Within a test one RecordDetail
// takes load after load, so the checks also show that a load clears what the previous one left.
// Fields are found purely by line position, so a line added or dropped in a header shifts
// everything after it.
const QString kGolden = QStringLiteral(QUENTH_GOLDEN_DIR "/decode/tmp/");

class ReaderTest : public ::testing::Test {
protected:
    // Writes lines as the decoder would (each "\r\n" stored as CR CR LF).
    QString WriteRecord(const QStringList& lines) {
        // The counter gives each call its own name, so a test can write several records without
        // one replacing another.
        const QString path = dir.filePath(QStringLiteral("r%1.tmp").arg(++files));
        GbkTextFile f;
        EXPECT_TRUE(f.Create(path));
        for (const QString& l : lines) f.WriteString(l + QStringLiteral("\r\n"));
        // Leaving the function destroys f, which closes the file, so the caller can load the path
        // at once.
        return path;
    }
    // Builds the 33 header lines of an area record. Index 0 is the title and index 31 the point
    // count; index 32 still belongs to the header, so whatever a test appends starts at index 33
    // and is read as point lines. The other lines hold filler.
    static QStringList AreaHead(const QString& count) {
        QStringList lines;
        for (int i = 1; i <= 33; ++i) lines << QStringLiteral("v%1").arg(i);
        lines[0] = QStringLiteral("--面记录--");
        lines[31] = count;
        return lines;
    }

    QTemporaryDir dir;
    int files = 0;
    test::RecordingPrompts prompts;
    std::unique_ptr<RecordDetail> detail = std::make_unique<RecordDetail>();
};

TEST_F(ReaderTest, ReadsTheGoldenRecordFiles) {
    struct Case {
        const char* file;
        RecordKind kind;
        int mode;
        int points;
    };
    const Case cases[] = {
        {"A1.tmp", kAreaRecord, 2, 2},  {"A2.tmp", kAreaRecord, 3, 5},  {"A3.tmp", kAreaRecord, 4, 3},
        {"A4.tmp", kAreaRecord, 5, 3},  {"A5.tmp", kAreaRecord, 6, 3},  {"A6.tmp", kAreaRecord, 2, 2},
        {"L1.tmp", kLineRecord, 7, 1},  {"L2.tmp", kLineRecord, 8, 3},  {"L3.tmp", kLineRecord, 2, 2},
        {"P1.tmp", kPointRecord, 1, 1}, {"P2.tmp", kPointRecord, 2, 1}, {"P3.tmp", kPointRecord, 4, 1},
        {"P4.tmp", kPointRecord, 8, 1}, {"P5.tmp", kPointRecord, 1, 1}, {"P6.tmp", kPointRecord, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The same holder is loaded for each case, so a point count or mode left over from the row
        // before would show up here.
        detail->LoadRecordFile(kGolden + QLatin1String(c.file), c.kind);
        EXPECT_EQ(detail->mode, c.mode);
        EXPECT_EQ(detail->pointCount, c.points);
        EXPECT_EQ(detail->cursor, 0);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());

    detail->LoadRecordFile(kGolden + QStringLiteral("A4.tmp"), kAreaRecord);
    // Text fields keep one CR: a line is stored as CR CR LF, and reading takes off only the final
    // CR LF. Code comparing these strings has to allow for it.
    EXPECT_EQ(detail->slope, QStringLiteral("7\r"));
    EXPECT_EQ(detail->unitName, QStringLiteral("公顷\r"));
    EXPECT_EQ(detail->unitPrice, QStringLiteral("5\r"));
    EXPECT_EQ(detail->perimeter, QStringLiteral("123.4\r"));
    EXPECT_EQ(detail->trackLength, QStringLiteral("567.8\r"));
    EXPECT_EQ(detail->longSide, QStringLiteral("123.4\r"));
    EXPECT_EQ(detail->shortSide, QStringLiteral("5.6\r"));
    EXPECT_EQ(detail->areaSquareMetres, QStringLiteral("6670\r"));
    EXPECT_EQ(detail->areaMu, QStringLiteral("10.00\r"));
    EXPECT_EQ(detail->areaBigMu, QStringLiteral("6.67\r"));
    EXPECT_EQ(detail->areaHectares, QStringLiteral("0.67\r"));
    EXPECT_EQ(detail->totalPrice, QStringLiteral("50\r"));
    // A single space marks a field that this kind of record does not fill; an empty string means
    // something else, namely a line that was read as empty.
    EXPECT_EQ(detail->altitude, QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(detail->points[1].lat, 39.916528);
    EXPECT_DOUBLE_EQ(detail->points[1].lon, 116.397129);

    // A line record after an area record: the area strings go back to " ".
    detail->LoadRecordFile(kGolden + QStringLiteral("L1.tmp"), kLineRecord);
    EXPECT_EQ(detail->trackLength, QStringLiteral("100.5\r"));
    for (const QString* s : {&detail->slope, &detail->unitName, &detail->perimeter, &detail->longSide, &detail->areaMu,
                             &detail->totalPrice, &detail->lonOrY})
        EXPECT_EQ(*s, QStringLiteral(" "));

    // Beijing 1954: Y and X, one point (0, 0) since the file has no point line.
    detail->LoadRecordFile(kGolden + QStringLiteral("P2.tmp"), kPointRecord);
    EXPECT_EQ(detail->lonOrY, QStringLiteral("39500123\r"));
    EXPECT_EQ(detail->latOrX, QStringLiteral("4412345\r"));
    EXPECT_EQ(detail->altitude, QStringLiteral("0.5\r"));
    EXPECT_EQ(detail->points[0].lat, 0.0);
    EXPECT_EQ(detail->points[0].lon, 0.0);

    detail->LoadRecordFile(kGolden + QStringLiteral("P1.tmp"), kPointRecord);
    EXPECT_EQ(detail->altitude, QStringLiteral("-12.5\r"));
    EXPECT_DOUBLE_EQ(detail->CurrentPoint().lat, 39.916527);
    EXPECT_DOUBLE_EQ(detail->CurrentPoint().lon, 116.397128);
}

TEST_F(ReaderTest, CountLineDecidesHowManyPointLinesAreRead) {
    QStringList five = AreaHead(QStringLiteral("5"));
    // Seven point lines follow a count of 5, so the last two must be ignored. The fifth is
    // "105.5,5.25": longitude comes first in the file, although PointPair lists latitude first.
    for (int i = 1; i <= 7; ++i) five << QStringLiteral("%1.5,%2.25").arg(100 + i).arg(i);
    detail->LoadRecordFile(WriteRecord(five), kAreaRecord);
    EXPECT_EQ(detail->pointCount, 5);
    EXPECT_EQ(detail->points[4].lon, 105.5);
    EXPECT_EQ(detail->points[4].lat, 5.25);

    // 12,000 is cut to 10,000; the missing lines read as empty: (0, last lon).
    detail->LoadRecordFile(WriteRecord(AreaHead(QStringLiteral("12000")) << QStringLiteral("1,2")), kAreaRecord);
    EXPECT_EQ(detail->pointCount, kMaxRecordPoints);
    EXPECT_EQ(detail->points[9999].lat, 0.0);
    EXPECT_EQ(detail->points[9999].lon, 1.0);

    // Zero, negative and non-numeric counts all give no points, even though a valid point line
    // follows the header.
    for (const char* count : {"0", "-3", "abc"}) {
        detail->LoadRecordFile(WriteRecord(AreaHead(QString::fromLatin1(count)) << QStringLiteral("1,2")), kAreaRecord);
        EXPECT_EQ(detail->pointCount, 0) << count;
    }
    // A point record always has one point, whatever its count line says.
    QStringList point;
    // A point record has a shorter header of 13 lines, with its count line at index 11 and the
    // point itself at index 13.
    for (int i = 1; i <= 13; ++i) point << QStringLiteral("v%1").arg(i);
    point[11] = QStringLiteral("7");
    point << QStringLiteral("116.397128,39.916527");
    detail->LoadRecordFile(WriteRecord(point), kPointRecord);
    EXPECT_EQ(detail->pointCount, 1);
    EXPECT_EQ(detail->mode, 2);
    EXPECT_EQ(detail->points[0].lat, 39.916527);
    EXPECT_EQ(detail->points[0].lon, 116.397128);
}

TEST_F(ReaderTest, PointLinesFollowTheCommaRule) {
    QStringList lines = AreaHead(QStringLiteral("6"));
    // With a comma, the text before it is the longitude and the text after it the latitude;
    // without one, the whole line is the latitude and the longitude of the previous point stays.
    // So "12.25" gives (12.25, 3.5) and the empty line (0, 3.5). Parsing stops at the first
    // character that does not fit: "x" gives 0, "-1.5abc" gives -1.5, and in "1e1,2,3" the second
    // comma ends the latitude at 2.
    lines << QStringLiteral("  3.5,x") << QStringLiteral("12.25") << QString() << QStringLiteral("1e1,2,3")
          << QStringLiteral(",4") << QStringLiteral("-1.5abc,+2.5");
    detail->LoadRecordFile(WriteRecord(lines), kAreaRecord);
    ASSERT_EQ(detail->pointCount, 6);
    const PointPair expected[] = {{0.0, 3.5}, {12.25, 3.5}, {0.0, 3.5}, {2.0, 10.0}, {4.0, 0.0}, {2.5, -1.5}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(detail->points[i].lat, expected[i].lat) << i;
        EXPECT_EQ(detail->points[i].lon, expected[i].lon) << i;
    }
}

TEST_F(ReaderTest, MissingFileLeavesAnEmptyHolder) {
    detail->LoadRecordFile(kGolden + QStringLiteral("A2.tmp"), kAreaRecord);
    // A non-zero cursor, on top of the points and mode 3 from A2, makes the resets checked below
    // visible.
    detail->cursor = 3;
    const QString path = dir.filePath(QStringLiteral("none.tmp"));
    EXPECT_FALSE(detail->LoadRecordFile(path, kAreaRecord));
    // The caller words it; the reader shows nothing.
    EXPECT_EQ(messages::OpenFailed(path), path + QStringLiteral(" 打开失败！"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(detail->pointCount, 0);
    EXPECT_EQ(detail->cursor, 0);
    EXPECT_EQ(detail->mode, 2);
    EXPECT_EQ(detail->slope, QStringLiteral(" "));

    // A truncated file: empty strings and no message.
    EXPECT_TRUE(detail->LoadRecordFile(WriteRecord({QStringLiteral("--面记录(长宽模式测量)--")}), kAreaRecord));
    EXPECT_EQ(detail->mode, 5);
    // The file did open, so the missing lines were read as empty and replaced the single space
    // that a failed open leaves.
    EXPECT_EQ(detail->slope, QString());
    EXPECT_EQ(detail->pointCount, 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ReaderTest, DecodedPointsComeBack) {
    // Creating a record file does not create its folder, so the output folders must exist before
    // decoding.
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir.path()).mkpath(QStringLiteral("nmea"));
    auto data = std::make_unique<StoreImage>();
    // A hand-made area with a 3-word stream.
    std::uint8_t* img = data->Image();
    img[1] = 1;
    img[0x195] = 0x5A;
    // Page numbers are stored low byte first: 0x58, 0x02 is 0x0258, or 600. Page 600 sits at 4 *
    // 4096 in the image and page 601 at 5 * 4096, so the two numbers and the two offsets below
    // must change together.
    img[0x004] = 0x58, img[0x005] = 0x02;  // header on page 600
    img[0x0CC] = 0x59, img[0x0CD] = 0x02;  // stream on page 601
    img[0x196 + 2] = 3;
    std::uint8_t* h = img + 4 * 4096;
    h[0x2C] = 0x01;  // lat 1 millionth
    h[0x30] = 0x10;  // lon 16 millionths
    // Each word is a latitude step and then a longitude step, 16 bits each, high byte first, with
    // the top bit as the sign. 0x0005, 0x8001 is +5, -1, taking (1, 16) to (6, 15); 0x8000 is a
    // negative zero and moves nothing; 0xFFFF, 0x7FFF is -32767, +32767.
    const std::uint8_t stream[] = {0x00, 0x05, 0x80, 0x01, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0xFF};
    std::copy(std::begin(stream), std::end(stream), img + 5 * 4096);
    ASSERT_EQ(data->DecodeAreaRecords(dir.path()).Code(), 1);
    detail->LoadRecordFile(RecordFilePath(dir.path(), kAreaRecord, 1), kAreaRecord);
    ASSERT_EQ(detail->pointCount, 5);
    // The starting point comes back as the fifth, closing the outline. In the fourth, 6 - 32767
    // falls below zero and wraps as an unsigned 32-bit value to 4294934535 millionths, hence
    // 4294.934535.
    const double lat[] = {1e-6, 6e-6, 6e-6, 4294.967295 - 32767e-6 + 6e-6 + 1e-6, 1e-6};
    const double lon[] = {16e-6, 15e-6, 15e-6, 15e-6 + 32767e-6, 16e-6};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(detail->points[i].lat, lat[i], 1e-9) << i;
        EXPECT_NEAR(detail->points[i].lon, lon[i], 1e-9) << i;
    }
}

}  // namespace
}  // namespace quenth
