// The statement as the customer reads it: pdftotext finds the sender, the
// customer, the table, the totals, the payments and the balance on each
// customer's own pages, the closing balance is opening + 合计 − payments in
// figures and capitals, each field is drawn to scale north up (measured in
// the rendered page), a long table goes on with its head, and hostile text
// stays in its cell (word positions from pdftotext -bbox).
#include "core/OutputFiles.h"
#include "geo/EllipsoidOffsets.h"
#include "report/Statement.h"
#include "support/ProgramOutput.h"
#include "support/StatementPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

QString Output(const QString& program, const QStringList& args) { return test::ProgramOutput(program, args); }

// Each page's text.
QStringList PageTexts(const QString& pdf) {
    QStringList pages = Output("pdftotext", {pdf, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// "第 n 页 / 共 m 页" as pdftotext reads it: with or without its blanks.
bool HasPageNumber(const QString& page, int n, int of) {
    return QString(page).remove(' ').contains(QString("第%1页/共%2页").arg(n).arg(of));
}

using Word = test::PdfWord;

// The words of page 1 where pdftotext finds them.
std::vector<Word> FirstPageWords(const QString& pdf) { return test::PdfPageWords(pdf).front(); }

const QStringList kHeads = {"日期", "地块名称", "地点", "作业类型", "图形", "亩", "单价(元/亩)", "金额(元)"};

class StatementTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Owes 698.00 of 1198.00.
    static CustomerStatement Owing() {
        CustomerStatement s{"张三", "13800138000", QDate(2024, 5, 1), QDate(2024, 6, 30), {}, 119800, 50000};
        s.lines = {{QDate(2024, 5, 3), "东头大块地", "李家村", "收割", 12.344, 8000, 98800},
                   {QDate(2024, 5, 4), "河边地", "李家村", "旋耕", 3.506, std::nullopt, 21000}};
        return s;
    }
    // Paid 50.50 more than the 100.00 due; each line shows 1.00 mu.
    static CustomerStatement Overpaid() {
        CustomerStatement s{"李四", "13900139000", QDate(2024, 5, 1), std::nullopt, {}, 10000, 15050};
        s.lines = {{QDate(2024, 5, 6), "坡地", "王庄", "飞防", 1.004, 5000, 5000},
                   {QDate(2024, 5, 7), "洼地", "王庄", "飞防", 1.004, 5000, 5000}};
        return s;
    }

    QString Write(const std::vector<CustomerStatement>& statements) {
        const QString pdf = dir_.path() + "/结算单.pdf";
        QString error;
        EXPECT_TRUE(WriteStatementPdf(statements, pdf, &error)) << error.toStdString();
        return pdf;
    }

    QTemporaryDir dir_;
};

TEST_F(StatementTest, EachCustomerHasPagesOfItsOwnWithTotalsAndBalance) {
    const QString pdf = Write({Owing(), Overpaid()});
    EXPECT_TRUE(Output("pdfinfo", {pdf}).contains("(A4)"));
    const QStringList pages = PageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    for (const QString& page : pages) {
        for (const QString& words : kHeads + QStringList{"结算单", "结算人", "客户签字", "应收(元)", "已收(元)"})
            EXPECT_TRUE(page.contains(words)) << words.toStdString();
        EXPECT_TRUE(page.contains("制表日期：" + today));
        EXPECT_TRUE(HasPageNumber(page, 1, 1));
    }
    const QString& owing = pages[0];
    for (const char* words : {"张三", "13800138000", "2024-05-01 至 2024-06-30", "2024-05-03", "东头大块地", "12.34",
                              "80.00", "988.00", "3.51", "210.00", "15.85", "1198.00", "500.00", "未收(元)", "698.00"})
        EXPECT_TRUE(owing.contains(QString::fromUtf8(words))) << words;
    EXPECT_FALSE(owing.contains("李四"));
    EXPECT_FALSE(owing.contains("预收"));

    const QString& overpaid = pages[1];
    for (const char* words : {"李四", "2024-05-01 起", "100.00", "150.50", "预收(元)", "50.50"})
        EXPECT_TRUE(overpaid.contains(QString::fromUtf8(words))) << words;
    // The total is the sum of the areas shown, as the amounts due are.
    EXPECT_TRUE(overpaid.contains("2.00"));
    EXPECT_FALSE(overpaid.contains("2.01"));
    EXPECT_FALSE(overpaid.contains("未收"));
    EXPECT_FALSE(overpaid.contains("张三"));
}

TEST_F(StatementTest, TheClosingBalanceIsOpeningPlusWorkLessPaymentsInFiguresAndCapitals) {
    const Sender sender{"丰收农机服务合作社", "0371-6000 1234", "王家庄村东", "农商银行 6228 4800 1234 5678 901"};
    const struct Case {
        Fen opening;
        std::vector<StatementPayment> payments;
        std::map<QString, Fen> box;
        QStringList texts, absent;
    } cases[] = {
        // Owed 350.00 before; paid 3000.00 less a correction of 500.00: 1452.00 paid in advance.
        {35000,
         {{12, QDate(2024, 5, 4), "微信", 200000, std::nullopt, {}, {}, "收割定金"},
          {15, QDate(2024, 5, 10), "现金", 150000, std::nullopt, {}, "张小军", {}},
          {16, QDate(2024, 5, 10), "现金", -50000, 15, "多记了伍佰元", {}, {}}},
         {{"上期结欠(元)", 35000}, {"本期应收(元)", 119800}, {"本期已收(元)", 300000}, {"期末预收(元)", 145200}},
         {"本期收款", "000012", "2024-05-04", "微信", "收割定金", "交款人：张小军", "-500.00",
          "更正第 000015 号：多记了伍佰元", "收款合计（3 笔）", "3000.00", "本期合计（大写）：人民币壹仟壹佰玖拾捌元整",
          "期末预收（大写）：人民币壹仟肆佰伍拾贰元整", "多出的 1452.00 元为预收款"},
         {"未收", "上期预收", "本期收款：无"}},
        // 100.50 paid in advance before, nothing paid in the period: 1097.50 left.
        {-10050,
         {},
         {{"上期预收(元)", 10050}, {"本期应收(元)", 119800}, {"本期已收(元)", 0}, {"期末未收(元)", 109750}},
         {"本期收款：无", "期末未收（大写）：人民币壹仟零玖拾柒元伍角整"},
         {"收款合计", "上期结欠", "期末预收"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        CustomerStatement s = Owing();
        s.sender = sender;
        s.opening = c.opening;
        s.payments = c.payments;
        s.paymentsListed = true;
        s.paid = 0;
        for (const StatementPayment& payment : c.payments) s.paid += payment.amount;
        const QString pdf = Write({s});
        const QString page = PageTexts(pdf).value(0);
        for (const char* words : {"结算单位：丰收农机服务合作社", "电话：0371-6000 1234", "地址：王家庄村东",
                                  "收款账户：农商银行 6228 4800 1234 5678 901", "电话：13800138000"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(words))) << words;
        for (const QString& words : c.texts) EXPECT_TRUE(page.contains(words)) << words.toStdString();
        for (const QString& words : c.absent) EXPECT_FALSE(page.contains(words)) << words.toStdString();
        const test::StatementPdfFigures figures = test::ReadStatementPdf(pdf);
        EXPECT_EQ(figures.box, c.box);
        ASSERT_EQ(figures.lines.size(), 1u);  // the other at the instrument's price, "—"
        EXPECT_EQ(figures.lines[0].amount, 98800);
        EXPECT_EQ(figures.totalAmount, 119800);
    }
    // Without a sender the block says nothing: no empty labels.
    const QString page = PageTexts(Write({Owing()})).value(0);
    for (const char* label : {"结算单位", "地址", "收款账户"}) EXPECT_FALSE(page.contains(QString::fromUtf8(label)));
}

// A shape of so many metres east and north of a corner at 34.7° N.
std::vector<PointPair> Shape(const std::vector<std::pair<double, double>>& metres) {
    std::vector<PointPair> points;
    for (const auto& [east, north] : metres) points.push_back({34.7 + north / 110'900.0, 113.6 + east / 91'600.0});
    return points;
}

TEST_F(StatementTest, EachFieldIsDrawnToScaleNorthUp) {
    const struct Case {
        const char* name;
        RecordKind kind;
        std::vector<PointPair> outline;
        bool scaled;
    } cases[] = {
        {"wide", kAreaRecord, Shape({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), true},
        {"tall", kAreaRecord, Shape({{0, 0}, {50, 0}, {50, 100}, {0, 100}}), true},
        {"2,000,000 m²", kAreaRecord, Shape({{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}}), true},
        {"a track", kLineRecord, Shape({{0, 0}, {300, 0}, {300, 30}}), true},
        {"a point", kPointRecord, Shape({{0, 0}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomerStatement s = Owing();
        s.lines.resize(1);
        s.lines[0].kind = c.kind;
        s.lines[0].outline = c.outline;
        const QString pdf = Write({s});
        // The figure cell of the first row: 图形 from 1150, 230 wide, 150 high under the head.
        const QRectF cell(1150, 450 + 66, 230, 150);
        QString scale;
        bool north = false;
        for (const Word& w : FirstPageWords(pdf)) {
            if (!cell.contains(w.box.center())) continue;
            if (w.text.startsWith("1:")) scale = w.text;
            north = north || w.text == "北";
        }
        EXPECT_TRUE(north);
        // At 254 dpi a pixel is a page unit.
        ASSERT_EQ(test::ProgramOutput("pdftoppm", {"-png", "-r", "254", "-singlefile", pdf, dir_.path() + "/page"}),
                  "");
        const QImage image(dir_.path() + "/page.png");
        ASSERT_FALSE(image.isNull());
        QRect ink;
        for (int y = int(cell.top()); y < int(cell.bottom()); ++y)
            for (int x = int(cell.left()); x < int(cell.right()) - 40; ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.blue() > colour.red() + 80) ink |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(ink.isEmpty());
        if (!c.scaled) {
            EXPECT_TRUE(scale.isEmpty()) << scale.toStdString();
            EXPECT_LT(ink.width(), 20);
            continue;
        }
        ASSERT_TRUE(scale.startsWith("1:")) << scale.toStdString();
        const double denominator = scale.mid(2).remove(',').toDouble();
        // A round scale: two figures at most.
        const double decade = std::pow(10.0, std::floor(std::log10(denominator)) - 1);
        EXPECT_EQ(std::fmod(denominator, decade), 0) << denominator;
        double east = 0, south = 0;
        for (const PointPair& p : c.outline) {
            east = std::max(east, ParallelOffset(c.outline[0].lat, c.outline[0].lon, p.lat, p.lon));
            south = std::min(south, MeridianOffset(c.outline[0].lat, c.outline[0].lon, p.lat, p.lon));
        }
        // 1 m at 1:N is 10,000 / N page units; the pen's width round it.
        EXPECT_NEAR(ink.width(), east * 10000 / denominator, 5) << denominator;
        EXPECT_NEAR(ink.height(), -south * 10000 / denominator, 5) << denominator;
        // Fitted to the cell, not lost in it.
        EXPECT_GT(std::max(ink.width(), ink.height()), 70);
    }
}

TEST_F(StatementTest, ALongTableGoesOnOverPagesWithItsHead) {
    CustomerStatement many{"王五", "", std::nullopt, std::nullopt, {}, 0, 0};
    for (int i = 1; i <= 200; ++i)
        many.lines.push_back(
            {QDate(2024, 5, 1), QString("地块%1").arg(i, 3, 10, QChar('0')), "王庄", "收割", 1, 100, 100});
    CustomerStatement next = Overpaid();
    next.customer = "赵六";
    const QString pdf = Write({many, next});
    const QStringList pages = PageTexts(pdf);
    ASSERT_GT(pages.size(), 4);
    const int manyPages = int(pages.size()) - 1;

    // Every line once, in order, under a head on every page of the customer.
    const QString all = pages.mid(0, manyPages).join("\n");
    qsizetype at = 0;
    for (const StatementLine& line : many.lines) {
        const qsizetype found = all.indexOf(line.fieldName, at);
        ASSERT_GE(found, 0) << line.fieldName.toStdString();
        EXPECT_EQ(all.count(line.fieldName), 1) << line.fieldName.toStdString();
        at = found + line.fieldName.size();
    }
    for (int n = 0; n < manyPages; ++n) {
        SCOPED_TRACE(n + 1);
        for (const QString& head : kHeads) EXPECT_TRUE(pages[n].contains(head)) << head.toStdString();
        EXPECT_TRUE(pages[n].contains("王五"));
        EXPECT_TRUE(HasPageNumber(pages[n], n + 1, manyPages));
        // The totals and the lines to sign close the customer's last page,
        // never alone on it.
        const bool last = n == manyPages - 1;
        EXPECT_EQ(pages[n].contains("合计"), last);
        EXPECT_EQ(pages[n].contains("客户签字"), last);
        if (last) {
            EXPECT_TRUE(pages[n].contains("地块200"));
            EXPECT_TRUE(pages[n].contains("200.00"));
        }
    }
    // The next customer starts a page of its own.
    EXPECT_TRUE(pages.back().contains("赵六"));
    EXPECT_TRUE(HasPageNumber(pages.back(), 1, 1));
    EXPECT_FALSE(all.contains("赵六"));

    // Painted on any paged device, the same pages.
    QPdfWriter writer(dir_.path() + "/direct.pdf");
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    EXPECT_EQ(PaintStatements(painter, writer, {many, next}), int(pages.size()));
}

TEST_F(StatementTest, HostileTextStaysInItsCell) {
    QString hostile;
    while (hostile.size() < 10000) hostile += QString::fromUtf8("长\"地'块𠀀🌾\n\r\t\u202E");
    CustomerStatement s{hostile, hostile, std::nullopt, std::nullopt, {}, kMaxFen, 0};
    s.lines = {{QDate(2024, 5, 3), hostile, hostile, hostile, 1e9, kMaxFen, kMaxFen},
               {QDate(2024, 5, 4), "下一行", "王庄", "", 1, 100, 100}};
    const QString pdf = Write({s});
    EXPECT_EQ(PageTexts(pdf).size(), 1);

    // The document's boxes, in page units: the customer and phone in the
    // header; the text cells of the first row (two lines high) under the
    // table's head at 450.
    const QRectF customer(150, 300, 1110, 56), phone(1300, 300, 650, 56);
    const double rowTop = 450 + 66, rowBottom = rowTop + 96;
    const QRectF cells[] = {{350, rowTop, 320, 96}, {670, rowTop, 280, 96}, {950, rowTop, 200, 96}};
    const std::vector<Word> words = FirstPageWords(pdf);
    int hostileWords = 0;
    for (const Word& w : words) {
        const QRectF box = w.box.adjusted(2, 2, -2, -2);  // a glyph's edge may reach over its origin
        EXPECT_TRUE(QRectF(150, 150, 1800, 2800).contains(box)) << w.text.toStdString();
        if (!w.text.contains('"') && !w.text.contains('\'')) continue;
        ++hostileWords;
        bool inside = customer.contains(box) || phone.contains(box);
        for (const QRectF& cell : cells) inside = inside || cell.contains(box);
        EXPECT_TRUE(inside) << w.text.toStdString() << " at " << w.box.x() << "," << w.box.y() << " " << w.box.width();
    }
    EXPECT_GT(hostileWords, 8);
    // The next row where it belongs; the largest amount whole, in its column.
    bool nextRow = false, amount = false;
    for (const Word& w : words) {
        if (w.text == "下一行") nextRow = w.box.top() > rowBottom && w.box.bottom() < rowBottom + 58;
        if (w.text == "9999999999999.99" && w.box.left() > 1740 && w.box.top() > rowTop && w.box.bottom() < rowBottom)
            amount = true;
    }
    EXPECT_TRUE(nextRow);
    EXPECT_TRUE(amount);
}

TEST_F(StatementTest, OutputPathRules) {
    const QString d = dir_.path();
    const QString archive = d + "/archive.gpkg";
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the season");
    file.close();
    ProtectFromOutput(archive, "作业档案");
    ASSERT_TRUE(QFile::link(archive, d + "/link.pdf"));
    const struct {
        QString request, written, refusal;  // written empty: refused, with refusal in the message
    } cases[] = {
        {d + "/结算 2024.05", d + "/结算 2024.05.pdf", {}},
        {d + "/b.PDF", d + "/b.PDF", {}},
        {archive, archive + ".pdf", {}},
        {d + "/link.pdf", {}, "作业档案"},
        {d + "/no/such/folder/c.pdf", {}, d + "/no/such/folder/c.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        QString error, written;
        const bool ok = WriteStatementPdf({Owing()}, c.request, &error, &written);
        EXPECT_EQ(ok, !c.written.isEmpty()) << error.toStdString();
        if (ok) {
            EXPECT_EQ(written, c.written);
            EXPECT_TRUE(PageTexts(written).value(0).contains("张三"));
        } else {
            EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
        }
    }
    QString error;
    EXPECT_FALSE(WriteStatementPdf({}, d + "/empty.pdf", &error));
    EXPECT_TRUE(error.contains(d + "/empty.pdf")) << error.toStdString();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the season");
    EXPECT_EQ(QFileInfo(d + "/link.pdf").symLinkTarget(), archive);
    // Nothing else: no temporary file left behind.
    QStringList left = QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({"archive.gpkg", "archive.gpkg.pdf", "b.PDF", "link.pdf", "结算 2024.05.pdf"}));
}

}  // namespace
}  // namespace quenth
