/*
 * Checks the DXF writer mainly through an independent parser: a test writes a file with
 * WriteDxfFile, ReadBack has Python's ezdxf summarise it as JSON, and the summary is compared with
 * expected names and coordinates. Two tests compare raw bytes instead, one for the part before the
 * entities and one for the fast writer against the stock one. The fixture skips the whole group,
 * byte comparisons included, when ezdxf cannot be imported.
 */
#include "export/DxfFile.h"
#include "geo/EllipsoidOffsets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace quenth {
namespace {

// Debian's own python3: another one earlier on PATH may not see python3-ezdxf.
constexpr const char* kPython = "/usr/bin/python3";

// What ezdxf reads back from a file (tests/export/dxf_summary.py).
QJsonObject ReadBack(const QString& path) {
    // The function returns a value, so it cannot use a fatal assertion; it records a failure and
    // returns an empty object. Lookups in that object give empty arrays, which is why a test
    // expecting emptiness relies on the failure recorded here. A process that could not start also
    // makes waitForFinished return false.
    QProcess p;
    p.start(kPython, {QStringLiteral(QUENTH_TEST_SOURCE_DIR "/dxf_summary.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "ezdxf read failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class DxfFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // execute returns a negative number when the interpreter cannot be started, so a missing
        // python3 leads to the skip as well.
        if (QProcess::execute(kPython, {"-c", "import ezdxf"}) != 0) GTEST_SKIP() << "python3-ezdxf missing";
        ASSERT_TRUE(dir_.isValid());
    }
    QTemporaryDir dir_;
};

// A line is six numbers: x, y, z of the start, then x, y, z of the end. Both z values must be
// exactly zero, while x and y allow for rounding in the file's decimal text.
void ExpectLine(const QJsonArray& line, double x1, double y1, double x2, double y2) {
    ASSERT_EQ(line.size(), 6);
    EXPECT_NEAR(line[0].toDouble(), x1, 1e-6);
    EXPECT_NEAR(line[1].toDouble(), y1, 1e-6);
    EXPECT_DOUBLE_EQ(line[2].toDouble(), 0.0);
    EXPECT_NEAR(line[3].toDouble(), x2, 1e-6);
    EXPECT_NEAR(line[4].toDouble(), y2, 1e-6);
    EXPECT_DOUBLE_EQ(line[5].toDouble(), 0.0);
}

TEST_F(DxfFileTest, SkeletonIsCompleteAndClean) {
    const PointPair one[] = {{22.5, 114.0}};
    const QString path = dir_.path() + "/面_20240501_101530.dxf";  // Chinese characters in the name
    ASSERT_TRUE(WriteDxfFile(path, one, 1));
    const QJsonObject d = ReadBack(path);
    EXPECT_EQ(d["version"].toString(), "AC1015");
    EXPECT_TRUE(d["audit_errors"].toArray().isEmpty())
        << QJsonDocument(d["audit_errors"].toArray()).toJson().toStdString();
    const QJsonObject linetypes = d["linetypes"].toObject();
    // QJsonObject returns its keys sorted, so this does not depend on the order of the table in
    // the file.
    EXPECT_EQ(linetypes.keys(), (QStringList{"BYBLOCK", "BYLAYER", "CONTINUOUS"}));
    const QJsonObject layers = d["layers"].toObject();
    // A missing layer would read as 0, which none of the three expected colours is.
    EXPECT_EQ(layers["0"].toInt(), 250);
    EXPECT_EQ(layers["mainlayer"].toInt(), 1);
    EXPECT_EQ(layers["anotherlayer"].toInt(), 250);
    EXPECT_EQ(d["styles"].toArray(), QJsonArray({"standard"}));
    EXPECT_EQ(d["appids"].toArray(), QJsonArray({"ACAD"}));
    // Arrays compare element by element, so order counts too, and the block records must match the
    // block definitions one for one.
    const QJsonArray blocks{"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1", "myblock2"};
    EXPECT_EQ(d["block_records"].toArray(), blocks);
    EXPECT_EQ(d["blocks"].toArray(), blocks);
    // One point: one zero-length line at (100, 100), on "mainlayer".
    const QJsonArray lines = d["lines"].toArray();
    ASSERT_EQ(lines.size(), 1);
    ExpectLine(lines[0].toArray(), 100, 100, 100, 100);
    EXPECT_EQ(d["line_layers"].toArray(), QJsonArray({"mainlayer"}));
}

TEST_F(DxfFileTest, LinesChainFromTheCentreWithNorthUp) {
    // A, then B 0.001° north, then C 0.001° east of B, then D south of A.
    const PointPair pts[] = {{22.5, 114.0}, {22.501, 114.0}, {22.501, 114.001}, {22.499, 113.999}};
    const QString path = dir_.path() + "/chain.dxf";
    ASSERT_TRUE(WriteDxfFile(path, pts, 4));
    const QJsonArray lines = ReadBack(path)["lines"].toArray();
    // Four points give four lines: the first runs from the centre to itself, and each later one
    // starts where the one before it ended.
    ASSERT_EQ(lines.size(), 4);
    // Every position is measured from pts[0], not from the previous point, so distances do not add
    // up along the chain.
    const DrawingPoint b = DxfDrawingPoint(pts[0], pts[1]);
    const DrawingPoint c = DxfDrawingPoint(pts[0], pts[2]);
    const DrawingPoint dd = DxfDrawingPoint(pts[0], pts[3]);
    ExpectLine(lines[0].toArray(), 100, 100, 100, 100);
    ExpectLine(lines[1].toArray(), 100, 100, b.x, b.y);
    ExpectLine(lines[2].toArray(), b.x, b.y, c.x, c.y);
    ExpectLine(lines[3].toArray(), c.x, c.y, dd.x, dd.y);
    // The local plane itself: metres east along A's parallel, north up.
    EXPECT_NEAR(b.x, 100.0, 1e-9);
    // 0.001° of latitude is 110.737 m here, so B lies at y = 210.737.
    EXPECT_NEAR(b.y, 100 + 110.737, 1e-3);
    EXPECT_NEAR(c.x, 100 + 102.896, 1e-3);
    EXPECT_NEAR(c.y, b.y, 1e-9);
    EXPECT_LT(dd.y, 100.0);
    EXPECT_LT(dd.x, 100.0);
    // The east offset is taken along A's parallel, so C's own latitude of 22.501 plays no part in
    // the 102.896 m.
    EXPECT_DOUBLE_EQ(c.x - 100, ParallelOffset(22.5, 114.0, 22.501, 114.001));
    // MeridianOffset is negative towards the north, -110.737 for B. The sign is turned so that
    // north points up in the drawing.
    EXPECT_DOUBLE_EQ(b.y - 100, -MeridianOffset(22.5, 114.0, 22.501, 114.0));
}

TEST_F(DxfFileTest, NoPointsGiveAnEmptyEntitiesSection) {
    const QString path = dir_.path() + "/empty.dxf";
    // With a count of zero the null pointer must not be read, and the file must still be complete
    // enough to pass the audit.
    ASSERT_TRUE(WriteDxfFile(path, nullptr, 0));
    const QJsonObject d = ReadBack(path);
    EXPECT_TRUE(d["entities"].toArray().isEmpty());
    EXPECT_TRUE(d["audit_errors"].toArray().isEmpty());
}

TEST_F(DxfFileTest, UnwritablePathPrintsTheConsoleLineAndWritesNothing) {
    const PointPair one[] = {{22.5, 114.0}};
    // The missing parent folder makes the open fail whatever rights the user running the test has.
    const QString path = dir_.path() + "/no such folder/x.dxf";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(WriteDxfFile(path, one, 1));
    // The message is fixed text: it does not contain the path, and its run of spaces is compared
    // exactly.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot open file '.dxf'                for writing.\n");
    EXPECT_FALSE(QFile::exists(path));
}

// Header, tables and blocks are the same for every record.
TEST_F(DxfFileTest, SkeletonDoesNotDependOnTheRecord) {
    const PointPair a[] = {{22.5, 114.0}};
    // Different hemisphere, different point count: anything derived from the points and written
    // ahead of the entities would show up as a difference.
    const PointPair b[] = {{-33.9, 151.2}, {-33.8, 151.3}};
    ASSERT_TRUE(WriteDxfFile(dir_.path() + "/a.dxf", a, 1));
    ASSERT_TRUE(WriteDxfFile(dir_.path() + "/b.dxf", b, 2));
    const auto beforeEntities = [&](const QString& name) {
        QFile f(dir_.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        const qsizetype start = all.indexOf("ENTITIES");
        // Rules out a missing marker (-1) and a tiny prefix, with which the comparison below would
        // prove little.
        EXPECT_GT(start, 1000);
        return all.left(start);
    };
    const QByteArray a1 = beforeEntities("a.dxf");
    EXPECT_EQ(a1, beforeEntities("b.dxf"));
    // The dimension style's text style: a null reference, never a stray handle.
    const qsizetype dimstyle = a1.indexOf("\nDIMSTYLE\n", a1.indexOf("\nDIMSTYLE\n") + 1);
    // The first DIMSTYLE is the name of the table, the second starts the entry inside it.
    ASSERT_GT(dimstyle, 0);
    // Seven bytes take in the group code, the value and the newline after it, so a longer handle
    // that merely begins with 0 would fail.
    EXPECT_EQ(a1.mid(a1.indexOf("\n340\n", dimstyle), 7), QByteArray("\n340\n0\n"));
}

// The fast writer's text is dxflib's own, number for number.
TEST_F(DxfFileTest, FastWriterMatchesTheStockWriterByteForByte) {
    std::vector<PointPair> pts;
    // Latitude runs from -60 to about 59.96 and longitude from -179.5 to about 150.39, so offsets
    // of both signs and many sizes occur. The small terms vary the last digits: i = 1 gives
    // -59.9599999 and -179.390000001.
    for (int i = 0; i < 3000; ++i)
        pts.push_back({-60.0 + 0.04 * i + 1e-7 * (i % 13), -179.5 + 0.11 * i - 1e-9 * (i % 7)});
    pts.push_back(pts[0]);  // back to the centre: exact zeros
    const QString fast = dir_.path() + "/fast.dxf", stock = dir_.path() + "/stock.dxf";
    ASSERT_TRUE(WriteDxfFile(fast, pts.data(), int(pts.size())));
    ASSERT_TRUE(WriteDxfFileStock(stock, pts.data(), int(pts.size())));
    QFile a(fast), b(stock);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray fastBytes = a.readAll();
    const QByteArray stockBytes = b.readAll();
    // Two empty or cut-off files would also be equal; the size floor excludes that.
    EXPECT_GT(fastBytes.size(), 500'000);
    // Serves the failure message. The scan stops at the first differing byte, or at the end of the
    // shorter file if one is a prefix of the other.
    qsizetype at = 0;
    while (at < fastBytes.size() && at < stockBytes.size() && fastBytes[at] == stockBytes[at]) ++at;
    EXPECT_TRUE(fastBytes == stockBytes) << "first difference at byte " << at << ":\n"
                                         << fastBytes.mid(at - 40, 80).toStdString() << "\n---\n"
                                         << stockBytes.mid(at - 40, 80).toStdString();
}

}  // namespace
}  // namespace quenth
