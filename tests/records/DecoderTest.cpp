// The decoders against golden files, and their error paths.
#include "core/Messages.h"
#include "records/Record.h"
#include "records/RecordPaths.h"
#include "records/StoreImage.h"
#include "support/FixtureStore.h"
#include "support/RecordingPrompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quenth {
namespace {

using test::Area;
using test::FixtureStore;
using test::Line;
using test::Point;

// Gives each test a fresh temporary folder and its own store image. A test fills the image with
// Load, runs the Decode...Records calls on folder, then checks what landed on disk through Read,
// Exists and FilesUnder. Errors come back in the decode result; prompts is there to show that no
// message was put up.
class DecoderTest : public ::testing::Test {
protected:
    // The decoded files go into tmp and nmea, which are made here first. A failed ASSERT in SetUp
    // makes gtest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("tmp")));
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("nmea")));
    }
    void Load(const sim::RecordStoreBuilder& b) { ASSERT_TRUE(b.BuildImage(data->Image(), kImageSize)); }
    // Returns a marker text when the file cannot be opened, so a missing file is not mistaken for
    // an empty one, which is what the A2.tmp check expects.
    QByteArray Read(const QString& rel) const {
        QFile f(folder + QLatin1Char('/') + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool Exists(const QString& rel) const { return QFile::exists(folder + QLatin1Char('/') + rel); }

    QTemporaryDir dir;
    QString folder;
    // AllZeroImageFailsEveryDirectory decodes this object without a Load, so it relies on a new
    // image being all zero.
    std::unique_ptr<StoreImage> data = std::make_unique<StoreImage>();
    test::RecordingPrompts prompts;
};

// Paths are relative to root and sorted, because QDirIterator promises no order; lists taken from
// two folders can then be compared directly. Folders are not listed, so empty tmp and nmea folders
// leave the list empty.
QStringList FilesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

TEST_F(DecoderTest, WritesTheGoldenFilesByteForByte) {
    Load(FixtureStore());
    // Code() is the number of records on success and negative on failure. The three decodes share
    // one folder because the golden tree holds their output together.
    EXPECT_EQ(data->DecodeAreaRecords(folder).Code(), 6);
    EXPECT_EQ(data->DecodeLineRecords(folder).Code(), 3);
    EXPECT_EQ(data->DecodePointRecords(folder).Code(), 6);
    EXPECT_TRUE(prompts.messages.isEmpty());

    const QString golden = QStringLiteral(QUENTH_GOLDEN_DIR "/decode");
    const QStringList expected = FilesUnder(golden);
    // Guards the loop below, which would compare too little and still pass with an empty or
    // partial golden folder. The list comparison after it also catches files written in excess.
    ASSERT_EQ(expected.size(), 41);
    EXPECT_EQ(FilesUnder(folder), expected);
    for (const QString& rel : expected) {
        QFile g(golden + QLatin1Char('/') + rel);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(Read(rel), g.readAll()) << rel.toStdString();
    }

    // The header copies and start positions stay in the object.
    EXPECT_EQ(data->areaCount, 6);
    EXPECT_EQ(data->areaStartLat[2], 3u);
    EXPECT_EQ(data->areaHeaders[1].longSide, 1205u);
    EXPECT_EQ(data->lineCount, 3);
    EXPECT_EQ(data->lineHeaders[2].slopeByte, 200);
    EXPECT_EQ(data->pointCount, 6);
    EXPECT_EQ(data->pointRecords[2].y80, -123);
    // The directories are pointers into the image, not copies: areas at its start, points at
    // 0x1000 (4096), line entries at 0x2056 (8278).
    EXPECT_EQ(data->areaDirectory, data->Image());
    EXPECT_EQ(data->pointDirectory, data->Image() + 0x1000);
    EXPECT_EQ(data->lineEntries, data->Image() + 0x2056);
}

// The records a decode hands on are exactly what the reader gets back from
// the files it wrote, and write those files again byte for byte.
TEST_F(DecoderTest, DecodedRecordsAreWhatTheReaderReadsBack) {
    Load(FixtureStore());
    // The list is built before the loop starts, so the three decodes have run and their files are
    // on disk when the first record is read back.
    for (const DecodeResult& result :
         {data->DecodeAreaRecords(folder), data->DecodeLineRecords(folder), data->DecodePointRecords(folder)}) {
        ASSERT_EQ(int(result.records.size()), result.count);
        for (const Record& decoded : result.records) {
            SCOPED_TRACE(decoded.fileName.toStdString());
            const QString path = RecordFilePath(folder, decoded.kind, decoded.number);
            const std::optional<Record> read = ReadRecordFile(path, decoded.kind);
            ASSERT_TRUE(read);
            EXPECT_EQ(decoded.fileName, read->fileName);
            EXPECT_EQ(decoded.number, read->number);
            EXPECT_EQ(decoded.headerLine, read->headerLine);
            EXPECT_EQ(decoded.timeLine, read->timeLine);
            EXPECT_EQ(decoded.modeCode, read->modeCode);
            EXPECT_EQ(decoded.Texts(), read->Texts());
            ASSERT_EQ(decoded.vertices.size(), read->vertices.size());
            for (std::size_t i = 0; i < decoded.vertices.size(); ++i) {
                // Exact equality, with no tolerance: the decoder must hand on the same double that
                // parsing the written text gives.
                EXPECT_EQ(decoded.vertices[i].lat, read->vertices[i].lat);
                EXPECT_EQ(decoded.vertices[i].lon, read->vertices[i].lon);
            }
            EXPECT_EQ(RecordFileBytes(decoded), read->fileBytes);
        }
    }
}

TEST_F(DecoderTest, AllZeroImageFailsEveryDirectory) {
    const DecodeResult results[] = {data->DecodeAreaRecords(folder), data->DecodeLineRecords(folder),
                                    data->DecodePointRecords(folder)};
    for (const DecodeResult& r : results) {
        EXPECT_EQ(r.Code(), -1);
        EXPECT_EQ(r.error, DecodeError::InvalidDirectory);
        EXPECT_EQ(DecodeErrorText(r), QStringLiteral("数据校验失败！！！"));
    }
    EXPECT_EQ(messages::Caption(), QStringLiteral("提示"));
    EXPECT_TRUE(prompts.messages.isEmpty());  // the decoders show nothing themselves
    EXPECT_TRUE(FilesUnder(folder).isEmpty());
}

TEST_F(DecoderTest, CountZeroWritesNothingAndKeepsOldAllPointsFiles) {
    QFile old(AllPointsTxtPath(folder));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    Load(sim::RecordStoreBuilder());  // valid markers, no records
    EXPECT_EQ(data->DecodeAreaRecords(folder).Code(), 0);
    EXPECT_EQ(data->DecodeLineRecords(folder).Code(), 0);
    EXPECT_EQ(data->DecodePointRecords(folder).Code(), 0);
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(FilesUnder(folder), QStringList{QStringLiteral("tmp/all_points.txt")});
    EXPECT_EQ(Read(QStringLiteral("tmp/all_points.txt")), QByteArray("old"));
}

TEST_F(DecoderTest, StopsAtTheFirstFileThatCannotBeCreated) {
    sim::RecordStoreBuilder b;
    // The last time byte runs from 7 to 9, so the nmea names of the three records end in 090507,
    // 090508 and 090509.
    for (int i = 0; i < 3; ++i) b.AddArea(Area(2, {21, 3, 3, 9, 5, std::uint8_t(7 + i)}, 4, {sim::Delta(1, 1)}));
    Load(b);
    // A folder where A2.poi should go makes the point file of record 2 fail.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("tmp/A2.poi")));
    const DecodeResult result = data->DecodeAreaRecords(folder);
    EXPECT_EQ(result.Code(), -4);
    // The message names the record file, A2.tmp, although A2.poi is what could not be created.
    EXPECT_EQ(DecodeErrorText(result), RecordFilePath(folder, kAreaRecord, 2) + QStringLiteral(" 新建POI失败！"));
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_TRUE(Read(QStringLiteral("tmp/A1.tmp")).endsWith("116.397129,39.916528\r\r\n116.397128,39.916527\r\r\n"));
    // Three lines: the start, the start moved by the one delta, and the start again to close the
    // outline.
    EXPECT_EQ(Read(QStringLiteral("tmp/A1.poi")).count('\n'), 3);
    EXPECT_TRUE(
        Read(QStringLiteral("nmea/TRACK-001_AREA_2021-03-03_090507.nmea")).endsWith("TOTAL PRICE: 50 RMB\r\r\n"));
    EXPECT_TRUE(Exists(QStringLiteral("tmp/A2.tmp")));
    // The record file is created before the point file, and the failure comes before any text
    // reaches it, so it exists but is empty.
    EXPECT_EQ(Read(QStringLiteral("tmp/A2.tmp")), QByteArray());
    EXPECT_FALSE(Exists(QStringLiteral("tmp/A3.tmp")));
    EXPECT_FALSE(Exists(QStringLiteral("nmea/TRACK-003_AREA_2021-03-03_090509.nmea")));
}

TEST_F(DecoderTest, ReportsEachKindOfCreationFailure) {
    struct Case {
        const char* blocker;  // a folder in the way of a file
        bool area;            // area decoder, else point decoder
        int result;
        const char* message;  // suffix after the record file path
        int recordNumber;
    };
    // -3 stands for the record file and -4 for the others, so the message has to tell the POI, GPX
    // and TXT failures apart. The two all_points failures name record 2, the last of the two
    // points in the image.
    const Case cases[] = {
        {"tmp/A1.tmp", true, -3, " 新建失败！", 1},
        {"nmea/TRACK-001_AREA_2021-03-03_090507.nmea", true, -4, " 新建POI失败！", 1},
        {"tmp/P1.tmp", false, -3, " 新建失败！", 1},
        {"tmp/P1.poi", false, -4, " 新建POI失败！", 1},
        {"tmp/all_points.gpx", false, -4, " 新建All GPX FILE失败！", 2},
        {"tmp/all_points.txt", false, -4, " 新建All TXT失败！", 2},
    };
    sim::RecordStoreBuilder b;
    b.AddArea(Area(2, {21, 3, 3, 9, 5, 7}, 4, {}));
    b.AddPoint(Point(kWgs84, {}));
    b.AddPoint(Point(kWgs84, {}));
    Load(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        // Clears the files and the blocker of the case before; a leftover folder tmp/P1.tmp would
        // otherwise fail the tmp/P1.poi case with -3.
        QDir(folder + QStringLiteral("/tmp")).removeRecursively();
        QDir(folder + QStringLiteral("/nmea")).removeRecursively();
        QDir(folder).mkpath(QStringLiteral("tmp"));
        QDir(folder).mkpath(QStringLiteral("nmea"));
        ASSERT_TRUE(QDir(folder).mkpath(QString::fromUtf8(c.blocker)));
        prompts.messages.clear();
        const DecodeResult result = c.area ? data->DecodeAreaRecords(folder) : data->DecodePointRecords(folder);
        EXPECT_EQ(result.Code(), c.result);
        const RecordKind kind = c.area ? kAreaRecord : kPointRecord;
        EXPECT_EQ(DecodeErrorText(result), RecordFilePath(folder, kind, c.recordNumber) + QString::fromUtf8(c.message));
        EXPECT_TRUE(prompts.messages.isEmpty());
    }
}

TEST_F(DecoderTest, CorruptDirectoriesStayInsideTheImage) {
    // Counts above the room, pages and slots outside the image, a stream
    // running past the end: everything outside reads as zero.
    sim::RecordStoreBuilder b;
    auto outside = Area(2, {21, 1, 1, 0, 0, 0}, 4, {});
    outside.headerPage = 100;    // below the first page
    // With page 596 at offset 0, page 2643 starts at 2047 * 4096, the last 4096 bytes of the
    // buffer. At 4 bytes a delta it has room for 1024 of the 65535 claimed below.
    outside.streamPage = 2643;   // last page of the 8 MiB buffer ...
    outside.deltaCount = 65535;  // ... with a stream running far past its end
    b.AddArea(outside);
    auto far = Line(7, {}, 0, {});
    far.headerPage = 65535;
    b.AddLine(far);
    auto slot = Point(kWgs84, {});
    slot.slot = 65535;  // slot past the 8 MiB buffer
    b.AddPoint(slot);
    b.areaCount = 255;
    b.lineCount = 255;
    b.pointCount = 65535;
    Load(b);
    // The counts are cut to the room in each directory: 255 areas to 100, 255 lines to 20, 65535
    // points to 992.
    EXPECT_EQ(data->DecodeAreaRecords(folder).Code(), 100);
    EXPECT_EQ(data->DecodeLineRecords(folder).Code(), 20);
    EXPECT_EQ(data->DecodePointRecords(folder).Code(), 992);
    EXPECT_TRUE(prompts.messages.isEmpty());
    // Record 1's header lies outside the image: it reads as all zero.
    EXPECT_TRUE(Read(QStringLiteral("tmp/A1.tmp")).startsWith("-------"));
    // 65535 deltas plus the start and the closing start give 65537 lines; deltas past the end read
    // as zero and still write a point each.
    EXPECT_EQ(Read(QStringLiteral("tmp/A1.poi")).count('\n'), 65537);
    EXPECT_TRUE(Exists(QStringLiteral("tmp/A100.tmp")));
    EXPECT_FALSE(Exists(QStringLiteral("tmp/A101.tmp")));
    EXPECT_TRUE(Exists(QStringLiteral("tmp/P992.tmp")));
    EXPECT_FALSE(Exists(QStringLiteral("tmp/P993.tmp")));
    EXPECT_TRUE(Read(QStringLiteral("tmp/P1.tmp")).endsWith("0.000000,0.000000\r\r\n"));
}

}  // namespace
}  // namespace quenth
