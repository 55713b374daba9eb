// Reading record files back by line position.
#include "core/Messages.h"
#include "records/GbkTextFile.h"
#include "records/Record.h"
#include "records/StoreImage.h"
#include "support/RecordingPrompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenth {
namespace {

const QString kGolden = QStringLiteral(QUENTH_GOLDEN_DIR "/decode/tmp/");

// Reads record files, golden or written by a test, through Load into record and checks the texts,
// numbers and points that came out. Load replaces record as a whole, so nothing from the file read
// before may show through.
class ReaderTest : public ::testing::Test {
protected:
    // Writes lines as the decoder would (each "\r\n" stored as CR CR LF).
    QString WriteRecord(const QStringList& lines) {
        const QString path = dir.filePath(QStringLiteral("r%1.tmp").arg(++files));
        GbkTextFile f;
        EXPECT_TRUE(f.Create(path));
        for (const QString& l : lines) f.WriteString(l + QStringLiteral("\r\n"));
        return path;
    }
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
    // Reads the file into record, as a click shows it: the empty record of
    // the kind when the file cannot be opened.
    bool Load(const QString& path, RecordKind kind) {
        std::optional<Record> read = ReadRecordFile(path, kind);
        // Moving out of *read leaves the optional engaged, so the check below and has_value()
        // still tell whether the file was opened.
        record = read ? std::move(*read) : Record();
        if (!read) {
            record.kind = kind;
            record.SetBlankTexts();
        }
        return read.has_value();
    }
    int PointCount() const { return int(record.BrowsedPoints().size()); }

    Record record;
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
        Load(kGolden + QLatin1String(c.file), c.kind);
        EXPECT_EQ(record.modeCode, c.mode);
        EXPECT_EQ(PointCount(), c.points);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());

    Load(kGolden + QStringLiteral("A4.tmp"), kAreaRecord);
    // A stored line ends in CR CR LF and reading takes off one CR LF, so a CR stays at the end of
    // each text. Fields this kind of record lacks, such as Altitude, hold a single blank without
    // the CR.
    EXPECT_EQ(record.Text(RecordField::Slope), QStringLiteral("7\r"));
    EXPECT_EQ(record.Text(RecordField::UnitName), QStringLiteral("公顷\r"));
    EXPECT_EQ(record.Text(RecordField::UnitPrice), QStringLiteral("5\r"));
    EXPECT_EQ(record.Text(RecordField::Perimeter), QStringLiteral("123.4\r"));
    EXPECT_EQ(record.Text(RecordField::TrackLength), QStringLiteral("567.8\r"));
    EXPECT_EQ(record.Text(RecordField::LongSide), QStringLiteral("123.4\r"));
    EXPECT_EQ(record.Text(RecordField::ShortSide), QStringLiteral("5.6\r"));
    // One area in four units: 6670 square metres are 10.00 mu (667 each), 6.67 big mu (1000 each)
    // and 0.67 hectares.
    EXPECT_EQ(record.Text(RecordField::AreaSquareMetres), QStringLiteral("6670\r"));
    EXPECT_EQ(record.Text(RecordField::AreaMu), QStringLiteral("10.00\r"));
    EXPECT_EQ(record.Text(RecordField::AreaBigMu), QStringLiteral("6.67\r"));
    EXPECT_EQ(record.Text(RecordField::AreaHectares), QStringLiteral("0.67\r"));
    EXPECT_EQ(record.Text(RecordField::TotalPrice), QStringLiteral("50\r"));
    EXPECT_EQ(record.Text(RecordField::Altitude), QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(record.vertices[1].lat, 39.916528);
    EXPECT_DOUBLE_EQ(record.vertices[1].lon, 116.397129);

    // A line record after an area record: the area strings go back to " ".
    Load(kGolden + QStringLiteral("L1.tmp"), kLineRecord);
    EXPECT_EQ(record.Text(RecordField::TrackLength), QStringLiteral("100.5\r"));
    for (RecordField f : {RecordField::Slope, RecordField::UnitName, RecordField::Perimeter, RecordField::LongSide,
                          RecordField::AreaMu, RecordField::TotalPrice, RecordField::LongitudeOrY})
        EXPECT_EQ(record.Text(f), QStringLiteral(" "));

    // Beijing 1954: Y and X, one point (0, 0) since the file has no point line.
    Load(kGolden + QStringLiteral("P2.tmp"), kPointRecord);
    EXPECT_EQ(record.Text(RecordField::LongitudeOrY), QStringLiteral("39500123\r"));
    EXPECT_EQ(record.Text(RecordField::LatitudeOrX), QStringLiteral("4412345\r"));
    EXPECT_EQ(record.Text(RecordField::Altitude), QStringLiteral("0.5\r"));
    EXPECT_EQ(record.vertices[0].lat, 0.0);
    EXPECT_EQ(record.vertices[0].lon, 0.0);

    Load(kGolden + QStringLiteral("P1.tmp"), kPointRecord);
    EXPECT_EQ(record.Text(RecordField::Altitude), QStringLiteral("-12.5\r"));
    EXPECT_DOUBLE_EQ(record.vertices[0].lat, 39.916527);
    EXPECT_DOUBLE_EQ(record.vertices[0].lon, 116.397128);
}

TEST_F(ReaderTest, CountLineDecidesHowManyPointLinesAreRead) {
    // Seven point lines follow but the count says 5, so the last two stay unread. Line i holds
    // (100+i).5 as longitude and i.25 as latitude, which makes the fifth point 105.5 and 5.25.
    QStringList five = AreaHead(QStringLiteral("5"));
    for (int i = 1; i <= 7; ++i) five << QStringLiteral("%1.5,%2.25").arg(100 + i).arg(i);
    Load(WriteRecord(five), kAreaRecord);
    EXPECT_EQ(PointCount(), 5);
    EXPECT_EQ(record.vertices[4].lon, 105.5);
    EXPECT_EQ(record.vertices[4].lat, 5.25);

    // 12,000 is cut to 10,000; the missing lines read as empty: (0, last lon).
    Load(WriteRecord(AreaHead(QStringLiteral("12000")) << QStringLiteral("1,2")), kAreaRecord);
    EXPECT_EQ(PointCount(), kMaxRecordPoints);
    EXPECT_EQ(record.vertices[9999].lat, 0.0);
    EXPECT_EQ(record.vertices[9999].lon, 1.0);

    for (const char* count : {"0", "-3", "abc"}) {
        Load(WriteRecord(AreaHead(QString::fromLatin1(count)) << QStringLiteral("1,2")), kAreaRecord);
        EXPECT_EQ(PointCount(), 0) << count;
    }
    // A point record always has one point, whatever its count line says.
    QStringList point;
    // A point record has 13 lines before its point, with the count at index 11. The title here is
    // v1, which names no mode, so the mode falls back to 2.
    for (int i = 1; i <= 13; ++i) point << QStringLiteral("v%1").arg(i);
    point[11] = QStringLiteral("7");
    point << QStringLiteral("116.397128,39.916527");
    Load(WriteRecord(point), kPointRecord);
    EXPECT_EQ(PointCount(), 1);
    EXPECT_EQ(record.modeCode, 2);
    EXPECT_EQ(record.vertices[0].lat, 39.916527);
    EXPECT_EQ(record.vertices[0].lon, 116.397128);
}

TEST_F(ReaderTest, PointLinesFollowTheCommaRule) {
    QStringList lines = AreaHead(QStringLiteral("6"));
    // Text before the first comma is the longitude and text after it the latitude, each read as
    // far as it is a number, else 0. A line without a comma sets the latitude alone and keeps the
    // longitude of the line before: 12.25 gives latitude 12.25 with longitude 3.5, and the empty
    // line gives 0 with 3.5. In 1e1,2,3 the latitude text is 2,3, read as 2.
    lines << QStringLiteral("  3.5,x") << QStringLiteral("12.25") << QString() << QStringLiteral("1e1,2,3")
          << QStringLiteral(",4") << QStringLiteral("-1.5abc,+2.5");
    Load(WriteRecord(lines), kAreaRecord);
    ASSERT_EQ(PointCount(), 6);
    const PointPair expected[] = {{0.0, 3.5}, {12.25, 3.5}, {0.0, 3.5}, {2.0, 10.0}, {4.0, 0.0}, {2.5, -1.5}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(record.vertices[i].lat, expected[i].lat) << i;
        EXPECT_EQ(record.vertices[i].lon, expected[i].lon) << i;
    }
}

TEST_F(ReaderTest, MissingFileLeavesAnEmptyHolder) {
    // Five points and mode 3 are loaded first, so that anything left over from them would fail the
    // checks for an empty record.
    Load(kGolden + QStringLiteral("A2.tmp"), kAreaRecord);
    const QString path = dir.filePath(QStringLiteral("none.tmp"));
    EXPECT_FALSE(Load(path, kAreaRecord));
    // The caller words it; the reader shows nothing.
    EXPECT_EQ(messages::OpenFailed(path), path + QStringLiteral(" 打开失败！"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(PointCount(), 0);
    EXPECT_EQ(record.modeCode, 2);
    EXPECT_EQ(record.Text(RecordField::Slope), QStringLiteral(" "));

    // A truncated file: empty strings and no message.
    EXPECT_TRUE(Load(WriteRecord({QStringLiteral("--面记录(长宽模式测量)--")}), kAreaRecord));
    EXPECT_EQ(record.modeCode, 5);
    EXPECT_EQ(record.Text(RecordField::Slope), QString());
    EXPECT_EQ(PointCount(), 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(ReaderTest, DecodedPointsComeBack) {
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir.path()).mkpath(QStringLiteral("nmea"));
    auto data = std::make_unique<StoreImage>();
    // A hand-made area with a 3-word stream.
    std::uint8_t* img = data->Image();
    // The area directory by hand: the count of 1, the marker byte at 0x195, then the header page,
    // stream page and delta count of record 1. Page numbers are little-endian: 0x58, 0x02 is
    // 0x0258, which is 600.
    img[1] = 1;
    img[0x195] = 0x5A;
    img[0x004] = 0x58, img[0x005] = 0x02;  // header on page 600
    img[0x0CC] = 0x59, img[0x0CD] = 0x02;  // stream on page 601
    img[0x196 + 2] = 3;
    // Page 596 is offset 0 of the image, so page 600 starts at 4 * 4096 and page 601 at 5 * 4096.
    std::uint8_t* h = img + 4 * 4096;
    h[0x2C] = 0x01;  // lat 1 millionth
    h[0x30] = 0x10;  // lon 16 millionths
    // Each word is two big-endian halves, latitude then longitude, with the top bit as sign and 15
    // bits of magnitude. 00 05 80 01 moves by +5 and -1 millionths, 80 00 00 00 is minus zero and
    // no move, and FF FF 7F FF moves by -32767 and +32767.
    const std::uint8_t stream[] = {0x00, 0x05, 0x80, 0x01, 0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x7F, 0xFF};
    std::copy(std::begin(stream), std::end(stream), img + 5 * 4096);
    ASSERT_EQ(data->DecodeAreaRecords(dir.path()).Code(), 1);
    Load(RecordFilePath(dir.path(), kAreaRecord, 1), kAreaRecord);
    ASSERT_EQ(PointCount(), 5);
    // Start, three moves, start again. The third move takes the latitude to 6 - 32767 = -32761
    // millionths, which wraps as an unsigned 32-bit number to 4294934535, read back as
    // 4294.934535.
    const double lat[] = {1e-6, 6e-6, 6e-6, 4294.967295 - 32767e-6 + 6e-6 + 1e-6, 1e-6};
    const double lon[] = {16e-6, 15e-6, 15e-6, 15e-6 + 32767e-6, 16e-6};
    for (int i = 0; i < 5; ++i) {
        // The tolerance is a thousandth of the coordinate step of 1e-6, so a point off by one step
        // fails.
        EXPECT_NEAR(record.vertices[i].lat, lat[i], 1e-9) << i;
        EXPECT_NEAR(record.vertices[i].lon, lon[i], 1e-9) << i;
    }
}

// The numbers are read once, from the text each line holds: the values as
// TextToDouble reads them, a plane point's Y and X only from a text that is
// one number as a whole, the unit by its name.
TEST_F(ReaderTest, NumbersAreReadFromTheTextTheyAreSetFrom) {
    using F = RecordField;
    struct Case {
        const char* text;
        double value;
        std::optional<double> plane;
    };
    // A plain value takes the leading number and is 0 without one, while a plane value is empty
    // unless the whole text is a number: -12.5abc gives -12.5 and nullopt. A blank in front and
    // the CR at the end do not count against it.
    const Case cases[] = {
        {"6670\r", 6670.0, 6670.0}, {" 10.00\r", 10.0, 10.0},
        {"0.67", 0.67, 0.67},       {"-12.5abc\r", -12.5, std::nullopt},
        {" ", 0.0, std::nullopt},   {"", 0.0, std::nullopt},
        {"1e3", 1000.0, 1000.0},    {"x1", 0.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Record r;
        for (F f : {F::AreaSquareMetres, F::AreaMu, F::Perimeter, F::TrackLength, F::UnitPrice, F::TotalPrice,
                    F::Altitude, F::LongitudeOrY, F::LatitudeOrX})
            r.SetText(f, QString::fromLatin1(c.text));
        EXPECT_EQ(r.Text(F::AreaMu), QString::fromLatin1(c.text));
        for (double v : {r.AreaSquareMetres(), r.AreaMu(), r.PerimeterMetres(), r.TrackLengthMetres(),
                         r.UnitPriceYuan(), r.TotalPriceYuan(), r.AltitudeMetres()})
            EXPECT_EQ(v, c.value);
        EXPECT_EQ(r.PlaneYMetres(), c.plane);
        EXPECT_EQ(r.PlaneXMetres(), c.plane);
        // The numbers were taken when the texts were set, so blanking the texts has to reset them
        // as well.
        r.SetBlankTexts();
        EXPECT_EQ(r.AreaMu(), 0.0);
        EXPECT_EQ(r.PlaneYMetres(), std::nullopt);
    }

    // A blank or CR around a name is ignored, then the whole name must match: 大亩 is not taken for
    // 亩, and 亩亩 is Unknown.
    const std::pair<const char*, PriceUnit> units[] = {
        {"平方米\r", PriceUnit::SquareMetres}, {" 亩\r", PriceUnit::Mu},       {"大亩", PriceUnit::BigMu},
        {"公顷\r", PriceUnit::Hectares},       {"亩亩\r", PriceUnit::Unknown}, {" ", PriceUnit::Unknown}};
    for (const auto& [name, unit] : units) {
        Record r;
        r.SetText(F::UnitName, QString::fromUtf8(name));
        EXPECT_EQ(r.Unit(), unit) << name;
    }

    // A record read from its file carries the same numbers as its texts give.
    ASSERT_TRUE(Load(kGolden + QStringLiteral("A4.tmp"), kAreaRecord));
    EXPECT_EQ(record.AreaSquareMetres(), 6670.0);
    // Taken from the record's own hectare line, 0.67, not worked out from 6670 square metres,
    // which would give 0.667.
    EXPECT_EQ(record.AreaHectares(), TextToDouble(QStringLiteral("0.67\r")));
    EXPECT_EQ(record.Unit(), PriceUnit::Hectares);
}

}  // namespace
}  // namespace quenth
