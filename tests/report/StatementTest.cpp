// The statement as the customer reads it: pdftotext finds the customer, the
// table, the totals and the balance on each customer's own pages, a long
// table goes on with its head, and hostile text stays in its cell (word
// positions from pdftotext -bbox).
#include "core/OutputFiles.h"
#include "report/Statement.h"
#include "support/ProgramOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

struct Word {
    QString text;
    QRectF box;  // page units: tenths of a millimetre
};

// The words of page 1 where pdftotext finds them.
std::vector<Word> FirstPageWords(const QString& pdf) {
    const QString html = Output("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const QRegularExpressionMatch page =
        QRegularExpression(R"re(<page width="([\d.]+)" height="([\d.]+)")re").match(html);
    const double sx = 2100 / page.captured(1).toDouble(), sy = 2970 / page.captured(2).toDouble();
    std::vector<Word> words;
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace("&quot;", "\"").replace("&apos;", "'").replace("&lt;", "<").replace("&gt;", ">");
        text.replace("&amp;", "&");
        words.push_back({text, QRectF(QPointF(m.captured(1).toDouble() * sx, m.captured(2).toDouble() * sy),
                                      QPointF(m.captured(3).toDouble() * sx, m.captured(4).toDouble() * sy))});
    }
    return words;
}

const QStringList kHeads = {"日期", "地块名称", "地点", "作业类型", "亩", "单价(元/亩)", "金额(元)"};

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
