// The parcel report as its readers see it: pdftotext finds every value and
// every vertex in order, pdffonts the embedded CJK font, pdfinfo A4 and the
// page count, and pdftoppm's picture of page 1 has the outline where the
// placement puts it, the north arrow and the scale bar.
#include "report/ParcelReport.h"
#include "support/ExportFixtures.h"
#include "support/ProgramOutput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quenth {
namespace {

QString Output(const QString& program, const QStringList& args) { return test::ProgramOutput(program, args); }

// Page 1 at dpi dots per inch.
QImage FirstPage(const QString& pdf, int dpi) {
    const QString stem = pdf + "-page";
    Output("pdftoppm", {"-r", QString::number(dpi), "-png", "-f", "1", "-l", "1", "-singlefile", pdf, stem});
    return QImage(stem + ".png");
}

// Page units (tenths of a millimetre) to pixels at dpi.
double Px(double units, int dpi) { return units / 254.0 * dpi; }

// True when a pixel within radius of (x, y) is dark.
bool DarkNear(const QImage& image, double x, double y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint at(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
            if (image.rect().contains(at) && qGray(image.pixel(at)) < 140) return true;
        }
    return false;
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(dir_.path() + "/tmp");
    }
    Record Area(const QList<PointPair>& stream) {
        const QString path = test::WriteAreaRecord(dir_.path(), 1, stream);
        QString error;
        std::optional<Record> r = ReadRecordForReport(path, &error);
        EXPECT_TRUE(r) << error.toStdString();
        return r.value_or(Record());
    }
    QTemporaryDir dir_;
};

TEST_F(ReportTest, TextFontsAndPagesOfALongArea) {
    const Record area = Area(test::SamplePoints(998));
    ASSERT_EQ(area.vertices.size(), 1000u);
    const QString pdf = dir_.path() + "/报告 '1'.pdf";
    QString error;
    ASSERT_TRUE(WriteReportPdf({area}, pdf, &error)) << error.toStdString();

    const QString text = Output("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains(QStringLiteral("地块测量报告")));
    EXPECT_TRUE(text.contains("2024-05-01 10:15:30"));
    for (const auto& [label, value] : ReportValueRows(area)) {
        EXPECT_TRUE(text.contains(label)) << label.toStdString();
        EXPECT_TRUE(text.contains(value)) << label.toStdString() << " " << value.toStdString();
    }
    for (const char* words : {"测量人", "委托人", "日期"}) EXPECT_TRUE(text.contains(QString::fromUtf8(words)));
    // Every vertex, in order, across the pages (the closing one, the first
    // again, has no row of its own).
    ASSERT_EQ(ReportVertexCount(area), 999);
    qsizetype at = 0;
    for (size_t i = 0; i < 999; ++i) {
        const QString row = QString::number(area.vertices[i].lon, 'f', 6);
        const qsizetype found = text.indexOf(row, at);
        ASSERT_GE(found, 0) << "vertex " << i + 1;
        at = found + row.size();
    }

    const QString info = Output("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    EXPECT_GT(pages, 10);
    EXPECT_TRUE(text.contains(QStringLiteral("第 %1 页 / 共 %1 页").arg(pages)));
    // The table's head again on every page of rows (the last page may hold
    // only the lines to sign).
    EXPECT_GE(text.count(QStringLiteral("经度")), pages - 1);
    const QString fonts = Output("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains(QRegularExpression("WenQuanYi\\S*\\s+CID TrueType\\s+Identity-H\\s+yes")))
        << fonts.toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(ReportTest, TheOutlineIsDrawnWhereThePlacementPutsIt) {
    const Record area = Area({{22.5, 114.0}, {22.5, 114.002}, {22.501, 114.002}, {22.501, 114.001}});
    const QString pdf = dir_.path() + "/a.pdf";
    ASSERT_TRUE(WriteReportPdf({area}, pdf, nullptr));
    constexpr int dpi = 100;
    const QImage page = FirstPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    // The outline's box on page 1, in page units.
    const double left = 150, top = 340, width = 1800, height = 1040;
    const OutlinePlacement placed = PlaceOutline(area.vertices, width, height, 120);
    for (const auto& [x, y] : placed.positions)
        EXPECT_TRUE(DarkNear(page, Px(left + x, dpi), Px(top + y, dpi), 3)) << x << "," << y;
    // North arrow in the top right corner, scale bar in the bottom left.
    EXPECT_TRUE(DarkNear(page, Px(left + width - 80, dpi), Px(top + 100, dpi), 3));
    EXPECT_TRUE(DarkNear(page, Px(left + 60, dpi), Px(top + height - 50, dpi), 2));
    // Nothing drawn between the outline and the box's inner margin on the left.
    EXPECT_FALSE(DarkNear(page, Px(left + 40, dpi), Px(top + height / 2, dpi), 2));
}

// An area's outline closes on its first vertex, which is numbered once: in
// the drawing "1" to "5" each once (no "6" over the "1"), in the table five rows.
TEST_F(ReportTest, TheClosingVertexOfAnAreaIsNumberedOnce) {
    Record area = Area(test::SamplePoints(3));
    const std::vector<PointPair> ring = {{22.5, 114.0},      {22.5, 114.002},    {22.501, 114.0025},
                                         {22.5018, 114.001}, {22.501, 113.9995}, {22.5, 114.0}};
    area.vertices = ring;
    EXPECT_EQ(ReportVertexCount(area), 5);
    Record line = area;  // a line back to its start is walked to its end
    line.kind = kLineRecord;
    EXPECT_EQ(ReportVertexCount(line), 6);
    area.vertices.pop_back();  // an outline not closed keeps every vertex
    EXPECT_EQ(ReportVertexCount(area), 5);
    area.vertices = ring;

    const QString pdf = dir_.path() + "/closed.pdf";
    ASSERT_TRUE(WriteReportPdf({area}, pdf, nullptr));
    // The words in the outline's box (page units to points), but for the scale bar's label at its foot.
    const double toPoints = 72.0 / 254.0;
    const QRectF box(150 * toPoints, 340 * toPoints, 1800 * toPoints, (1040 - 130) * toPoints);
    const QString words = Output("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QStringList labels;
    for (auto it = word.globalMatch(words); it.hasNext();) {
        const auto m = it.next();
        const QPointF centre((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                             (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2);
        if (box.contains(centre)) labels << m.captured(5);
    }
    labels.sort();
    EXPECT_EQ(labels.join(' ').toStdString(), "1 2 3 4 5 北") << words.toStdString();
    // The table: the first vertex's row once.
    const QString text = Output("pdftotext", {pdf, "-"});
    EXPECT_EQ(text.count(QString::number(ring[0].lon, 'f', 6)), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::number(ring[4].lon, 'f', 6)));
}

TEST_F(ReportTest, OddShapesStayInTheirBox) {
    const double metre = 1.0 / 111320.0;
    const struct {
        const char* name;
        QList<PointPair> stream;
    } cases[] = {
        {"1 m x 1000 m strip", {{30.0, 110.0}, {30.0, 110.0 + 1000 * metre}, {30.0 + metre, 110.0 + 1000 * metre}}},
        {"single point", {{30.0, 110.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Record area = Area(c.stream);
        const OutlinePlacement placed = PlaceOutline(area.vertices, 1800, 1040, 120);
        for (const auto& [x, y] : placed.positions) {
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 1800);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 1040);
        }
        const QString pdf = dir_.path() + "/odd.pdf";
        ASSERT_TRUE(WriteReportPdf({area}, pdf, nullptr));
        EXPECT_FALSE(FirstPage(pdf, 50).isNull());
    }
    EXPECT_EQ(RoundScaleLength(740), 500);
    EXPECT_EQ(RoundScaleLength(19.9), 10);
    EXPECT_EQ(RoundScaleLength(0), 1);
}

TEST_F(ReportTest, BadInputGivesAMessageAndNoFile) {
    QFile junk(dir_.path() + "/tmp/A2.tmp");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a record file\n");
    junk.close();
    QString error;
    EXPECT_FALSE(ReadRecordForReport(junk.fileName(), &error));
    EXPECT_TRUE(error.contains(junk.fileName())) << error.toStdString();
    EXPECT_FALSE(ReadRecordForReport(dir_.path() + "/tmp/A9.tmp", &error));
    EXPECT_EQ(error, dir_.path() + "/tmp/A9.tmp 打开失败！");

    const Record area = Area(test::SamplePoints(5));
    const QString unwritable = dir_.path() + "/no/such/folder/r.pdf";
    EXPECT_FALSE(WriteReportPdf({area}, unwritable, &error));
    EXPECT_TRUE(error.contains(unwritable)) << error.toStdString();
    EXPECT_FALSE(WriteReportPdf({}, dir_.path() + "/empty.pdf", &error));
    EXPECT_EQ(QDir(dir_.path()).entryList({"*.pdf", "*.part"}, QDir::Files | QDir::Hidden).size(), 0);
}

// An outline across the 180° meridian is placed and scaled as the same
// outline anywhere else, not stretched round the globe.
TEST_F(ReportTest, AnOutlineAcrossTheMeridianIsDrawnInOnePiece) {
    const QList<PointPair> across = {{-16.5, 179.9995}, {-16.5, -179.9995}, {-16.499, -179.9995}, {-16.499, 179.9995}};
    QList<PointPair> away = across;  // turned half the globe round, onto the prime meridian
    for (PointPair& p : away) p.lon += p.lon > 0 ? -180.0 : 180.0;
    const Record reference = Area(away);
    const Record area = Area(across);
    const OutlinePlacement want = PlaceOutline(reference.vertices, 1800, 1040, 120);
    const OutlinePlacement placed = PlaceOutline(area.vertices, 1800, 1040, 120);
    EXPECT_NEAR(placed.unitsPerMetre, want.unitsPerMetre, 1e-6 * want.unitsPerMetre);
    ASSERT_EQ(placed.positions.size(), want.positions.size());
    for (size_t i = 0; i < want.positions.size(); ++i) {
        EXPECT_NEAR(placed.positions[i].first, want.positions[i].first, 1e-3) << i;
        EXPECT_NEAR(placed.positions[i].second, want.positions[i].second, 1e-3) << i;
    }
    const QString pdf = dir_.path() + "/across.pdf";
    ASSERT_TRUE(WriteReportPdf({area}, pdf, nullptr));
    // The scale bar: a quarter of the box at most, some tens of metres.
    const QString text = Output("pdftotext", {pdf, "-"});
    const double metres = RoundScaleLength(1800 / 4 / want.unitsPerMetre);
    EXPECT_LT(metres, 100);
    EXPECT_TRUE(text.contains(QStringLiteral("%1 米").arg(metres))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("千米")));
}

// A vertex that cannot be measured refuses the record, named by its number
// and time (a record from the archive by its time alone), a WGS84 point
// included.
TEST_F(ReportTest, RecordsWithAnUnmeasurableVertexAreRefused) {
    const Record good = Area(test::SamplePoints(5));
    const QString path = test::WriteAreaRecord(dir_.path(), 1, {{30.0, 110.0}, {30.0, 200.0}, {30.001, 110.0}});
    QString error;
    EXPECT_FALSE(ReadRecordForReport(path, &error));
    EXPECT_EQ(error, QStringLiteral("面记录 A1（2024-05-01 10:15:30）的第 3 个点无法量算：经度 200 超出 ±180°。"));

    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const std::optional<Record> archived =
        ReadRecordBytes(bytes(path), kAreaRecord, QStringLiteral("2024-05-01 10:15:30"));
    ASSERT_TRUE(archived);
    EXPECT_EQ(UnmeasurableReportMessage({good, *archived}),
              QStringLiteral("面记录（2024-05-01 10:15:30）的第 3 个点无法量算：经度 200 超出 ±180°。"));
    const std::optional<Record> point = ReadRecordBytes(
        bytes(test::WritePointRecord(dir_.path(), 1, PointPair{95.0, 110.0})), kPointRecord, QStringLiteral("P1.tmp"));
    ASSERT_TRUE(point);
    EXPECT_EQ(UnmeasurableReportMessage({*point}),
              QStringLiteral("点记录 P1（2024-05-01 10:15:30）的第 1 个点无法量算：纬度 95 超出 ±90°。"));
    EXPECT_EQ(UnmeasurableReportMessage({good}), QString());
}

// A ledger row's report: a 收费 block with the row's billing, in yuan with
// two decimals, under the instrument's own 单价 and 总价, which stay as the
// record has them; each record of a report with its own billing; a record
// without billing (the record list's) has no such block.
TEST_F(ReportTest, ALedgerRowsReportCarriesItsBilling) {
    const Record area = Area(test::SamplePoints(5));
    QString error;
    const std::optional<Record> point =
        ReadRecordForReport(test::WritePointRecord(dir_.path(), 1, PointPair{22.5, 114.0}), &error);
    ASSERT_TRUE(point) << error.toStdString();
    Billing billed;
    billed.customer = QStringLiteral("王五合作社");
    billed.fieldName = QStringLiteral("东岗");
    billed.place = QStringLiteral("李家村");
    billed.workType = QStringLiteral("深松");
    billed.pricePerMu = 3500;
    billed.due = 50365;
    billed.paid = 20000;
    Billing bare;  // nothing set: the instrument's price, a due the archive cannot count
    bare.dueUncounted = true;

    const QString pdf = dir_.path() + "/billed.pdf";
    ASSERT_TRUE(WriteReportPdf({area, *point}, pdf, &error, nullptr, {}, {billed, bare})) << error.toStdString();
    const QString text = Output("pdftotext", {"-layout", pdf, "-"});
    const QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    const QString& lastPage = pages[pages.size() - 2];  // the point's, the last; a form feed ends each page
    // Each row reads as label then value on one line.
    const auto shows = [](const QString& page, const QString& label, const QString& value) {
        return page.contains(
            QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s*(\\n|$)")
                                   .arg(QRegularExpression::escape(label), QRegularExpression::escape(value))));
    };
    struct Case {
        const char *label, *area, *point;
    } cases[] = {
        {"客户", "王五合作社", "—"},
        {"地块名称", "东岗", "—"},
        {"地点", "李家村", "—"},
        {"作业类型", "深松", "—"},
        {"收费单价(元/亩)", "35.00", "按仪器单价"},
        {"应收(元)", "503.65", "数值异常"},
        {"已收(元)", "200.00", "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(shows(pages[0], QString::fromUtf8(c.label), QString::fromUtf8(c.area))) << c.label;
        EXPECT_TRUE(shows(lastPage, QString::fromUtf8(c.label), QString::fromUtf8(c.point))) << c.label;
    }
    for (const QString& page : {pages[0], lastPage})
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\n\\s*收费\\s*\\n")))) << page.toStdString();
    // The instrument's figures beside it, as the plain report prints them.
    for (const auto& [label, value] : ReportValueRows(area))
        EXPECT_TRUE(shows(pages[0], label, value)) << label.toStdString();
    EXPECT_TRUE(pages[0].indexOf(QStringLiteral("总价")) < pages[0].indexOf(QStringLiteral("收费")));

    // Without billing: no block.
    const QString plainPdf = dir_.path() + "/plain.pdf";
    ASSERT_TRUE(WriteReportPdf({area, *point}, plainPdf, &error)) << error.toStdString();
    const QString plain = Output("pdftotext", {"-layout", plainPdf, "-"});
    for (const char* label : {"收费", "客户", "应收", "已收"})
        EXPECT_FALSE(plain.contains(QString::fromUtf8(label))) << label;
}

}  // namespace
}  // namespace quenth
