// The receipt as the payer reads it: pdftotext finds its number, date,
// payer, method, the amount in figures and in capitals, the fields, the
// credit and the sender on every kind of payment; hostile text stays on the
// page and in its box (word positions from pdftotext -bbox); the file is
// written as every report file is.
#include "core/OutputFiles.h"
#include "report/Receipt.h"
#include "support/ProgramOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

QString Output(const QString& program, const QStringList& args) { return test::ProgramOutput(program, args); }

QStringList PageTexts(const QString& pdf) {
    // pdftotext ends each page with a form feed, so the split leaves an empty piece behind the
    // last page; it is dropped so that the list's size is the page count.
    QStringList pages = Output("pdftotext", {pdf, "-"}).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// page counts from 1, as the pieces in Words do.
struct Word {
    int page = 0;
    QString text;
    QRectF box;  // page units: tenths of a millimetre
};

// Every page's words where pdftotext finds them; pageSize the first page's size in page units.
std::vector<Word> Words(const QString& pdf, QSizeF* pageSize = nullptr) {
    // With -bbox pdftotext writes XHTML, its coordinates in points from the page's top left
    // corner.
    const QString html = Output("pdftotext", {"-bbox", pdf, "-"});
    const QRegularExpression pageForm(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    const QRegularExpression wordForm(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // An inch is 72 points and 254 tenths of a millimetre, so 595 points come to about 2099 units.
    constexpr double kPointInUnits = 254.0 / 72.0;
    std::vector<Word> words;
    const QStringList pages = html.split("<page ");
    // Piece 0 is what stands before the first page, so n is also the page's number. The split eats
    // the separator, which is put back for pageForm to match.
    for (qsizetype n = 1; n < pages.size(); ++n) {
        const QString page = "<page " + pages[n];
        const QRegularExpressionMatch size = pageForm.match(page);
        if (pageSize && n == 1)
            *pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) * kPointInUnits;
        for (auto it = wordForm.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString text = m.captured(5);
            text.replace("&quot;", "\"").replace("&apos;", "'").replace("&lt;", "<").replace("&gt;", ">");
            // The ampersand comes last: done first, it would turn "&amp;lt;", the text "&lt;",
            // into "<".
            text.replace("&amp;", "&");
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.push_back({int(n), text, QRectF(from * kPointInUnits, to * kPointInUnits)});
        }
    }
    return words;
}

// pdftotext puts blanks and line breaks where the layout has gaps, so texts are compared without
// them, and the expected strings must hold none either.
QString Squeezed(QString text) { return text.remove(QRegularExpression("\\s")); }

// The key is made from the name, so fields of different names have different keys.
PaymentAllocation Field(const QString& name, Fen amount, const QString& time = "2024-05-03 08:15:00") {
    return {kAreaRecord, "key-" + name, time, name, amount};
}

Sender Business() { return {"丰收农机服务队", "13512345678", "李家村东头 8 号", "农商银行 6228 4800 1234 5678"}; }

class ReceiptTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Returns the path the writer reports, which can differ from the one asked for by an added
    // ".pdf". The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QString Write(const ReceiptPaper& paper, const QString& name = "receipt.pdf") {
        QString error, written;
        EXPECT_TRUE(WriteReceiptPdf(paper, dir_.filePath(name), &error, &written)) << error.toStdString();
        return written;
    }

    // Each test has its own fixture and so its own folder, removed at the end; the file list in
    // the last test relies on that.
    QTemporaryDir dir_;
};

TEST_F(ReceiptTest, EachKindOfPaymentPrintsWhatItPaid) {
    Payment ordinary{.number = 123,
                     .customer = "张三",
                     .date = QDate(2024, 6, 2),
                     .amount = 1234567,
                     .method = PaymentMethod::WeChat};
    // The shares add up to the amount: 1000000 + 234567 = 1234567 fen, 12,345.67 yuan.
    ordinary.allocations = {Field("东头大块地", 1000000), Field("河边地", 234567, "2024-05-04 10:00:00")};

    Payment credit{.number = 124,
                   .customer = "李四",
                   .payer = "李小四",
                   .date = QDate(2024, 6, 3),
                   .amount = 50000,
                   .method = PaymentMethod::BankTransfer,
                   .credit = 20000};
    // Here 30000 for the field and 20000 of credit make up the 50000 paid.
    credit.allocations = {Field("坡地", 30000)};

    Payment correction{.number = 125,
                       .customer = "张三",
                       .reason = "金额录错",
                       .date = QDate(2024, 6, 4),
                       .amount = -50000,
                       .method = PaymentMethod::Cash,
                       .corrects = 123};
    // A correction has its amount and its share both negative, and names the receipt it corrects
    // by number.
    correction.allocations = {Field("河边地", -50000)};

    Payment many{
        .number = 126, .customer = "王五", .date = QDate(2024, 7, 1), .amount = 0, .method = PaymentMethod::Alipay};
    for (int i = 1; i <= 40; ++i) {
        // Amounts run from 1001 to 1040 fen, each different, and add up to 40 × 1000 + 820 =
        // 40820, the 408.20 expected below.
        many.allocations.push_back(Field(QString("第%1号地").arg(i), 1000 + i));
        many.amount += 1000 + i;
    }

    const struct {
        const char* name;
        // The figure after payment and sender is the balance in fen: 50000 is expected as
        // 未收500.00元, -20000 as 预收200.00元.
        ReceiptPaper paper;
        QStringList texts;  // each found on some page, blanks left out
        // 0 leaves the page count unchecked here; the 40 fields have their own checks after the
        // loop.
        int pages;
        QSizeF pageSize;  // page units
    } cases[] = {
        {"ordinary",
         {ordinary, Business(), 50000},
         {"收据", "No.000123", "2024-06-02", "交款人：张三", "微信", "¥12,345.67",
          "人民币（大写）壹万贰仟叁佰肆拾伍元陆角柒分", "2024-05-03东头大块地10,000.00", "2024-05-04河边地2,345.67",
          "合计（2块地）12,345.67", "未收500.00元", "丰收农机服务队", "13512345678", "李家村东头8号",
          "农商银行6228480012345678", "收款人：", "交款人："},
         1,
         {2100, 1480}},
        {"credit, another payer, on A4",
         {credit, Business(), -20000, ReceiptPage::A4Portrait},
         {"交款人：李小四", "客户：李四", "银行转账", "¥500.00", "人民币（大写）伍佰元整", "坡地300.00",
          "转入预收200.00", "预收200.00元"},
         1,
         {2100, 2970}},
        {"correction",
         {correction, Business(), 0},
         {"收款更正", "No.000125", "-¥500.00", "人民币（大写）负伍佰元整", "河边地-500.00", "更正的收据：No.000123",
          "更正原因：金额录错", "现金"},
         1,
         {2100, 1480}},
        {"40 fields", {many, {}, 0}, {"¥408.20", "合计（40块地）408.20", "支付宝"}, 0, {2100, 1480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named by the payment's number, so the cases do not overwrite each other and 126.pdf can
        // be read again below.
        const QString pdf = Write(c.paper, QString("%1.pdf").arg(c.paper.payment.number));
        const QStringList pages = PageTexts(pdf);
        const QString all = Squeezed(pages.join(QString()));
        for (const QString& text : c.texts) EXPECT_TRUE(all.contains(text)) << text.toStdString();
        if (c.pages > 0) EXPECT_EQ(pages.size(), c.pages);
        QSizeF size;
        Words(pdf, &size);
        // Half a millimetre of play: a side rounded to whole points is slightly off, as 420 points
        // are 1481.7 units for 1480.
        EXPECT_NEAR(size.width(), c.pageSize.width(), 5);
        EXPECT_NEAR(size.height(), c.pageSize.height(), 5);
    }

    // 40 fields go on over pages, each field once, each page numbered and headed.
    const QStringList pages = PageTexts(dir_.filePath("126.pdf"));
    ASSERT_GT(pages.size(), 2);
    // Name and amount are sought as one string, "第1号地10.01" for the first, so a row with another
    // field's amount fails too. A row repeated at a page break would count 2.
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(Squeezed(pages.join(QString())).count(QString("第%1号地%2").arg(i).arg(YuanText(1000 + i))), 1) << i;
    for (qsizetype n = 0; n < pages.size(); ++n) {
        EXPECT_TRUE(Squeezed(pages[n]).contains(QString("第%1页/共%2页").arg(n + 1).arg(pages.size()))) << n;
        EXPECT_TRUE(Squeezed(pages[n]).contains("No.000126")) << n;
        EXPECT_TRUE(Squeezed(pages[n]).contains("地块名称")) << n;
    }
    // This receipt has an empty sender, and the label is still expected on the last page.
    EXPECT_TRUE(Squeezed(pages.back()).contains("收款人："));
}

TEST_F(ReceiptTest, HostileTextPrintsAsTextInsideThePage) {
    const QString formula = "=cmd|' /C calc'!A0";
    QString long300;
    while (long300.size() < 300) long300 += "长名";
    // U+202E turns the text after it right to left; the checks below want it gone and the name
    // kept.
    const QString hostile[] = {"<b>粗</b>", formula, long300, QString::fromUtf8("\u202E反向名字"),
                               QString::fromUtf8("两\n行\r\t名")};
    Payment pay{.number = 7,
                .customer = long300,
                .payer = formula,
                .note = long300,
                .date = QDate(2024, 6, 2),
                .amount = kMaxFen,
                .method = PaymentMethod::Other};
    // Five shares of an eighth stay below kMaxFen, so their sum cannot pass the largest amount.
    for (const QString& name : hostile) pay.allocations.push_back(Field(name, kMaxFen / 8));
    const Sender sender{long300, long300, long300, formula};
    const QString pdf = Write({pay, sender, -kMaxFen});

    QSizeF size;
    const std::vector<Word> words = Words(pdf, &size);
    ASSERT_FALSE(words.empty());
    // The margins words must keep: 10 mm at the sides, 8 mm at top and bottom. The first page's
    // size serves for every page.
    const QRectF page(100, 80, size.width() - 200, size.height() - 160);
    for (const Word& w : words)
        EXPECT_TRUE(page.contains(w.box.adjusted(2, 2, -2, -2)))
            << w.text.toStdString() << " at " << w.box.x() << "," << w.box.y() << " " << w.box.width();
    // Words never overlap: nothing is drawn over its neighbour.
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t j = i + 1; j < words.size(); ++j)
            if (words[i].page == words[j].page) {
                // Each box is drawn in by 3 units a side, so neighbours whose boxes touch or
                // overlap slightly still pass.
                const QRectF overlap = words[i].box.adjusted(3, 3, -3, -3) & words[j].box.adjusted(3, 3, -3, -3);
                EXPECT_TRUE(overlap.isEmpty()) << words[i].text.toStdString() << " / " << words[j].text.toStdString();
            }
    // Not squeezed, because the formula has blanks of its own that must read back.
    const QString all = PageTexts(pdf).join(QString());
    EXPECT_TRUE(all.contains("<b>粗</b>"));
    EXPECT_TRUE(all.contains(formula));
    EXPECT_TRUE(all.contains("反向名字"));
    EXPECT_FALSE(all.contains(QChar(0x202E)));
    // Squeezed, because the line breaks and the tab in the name may print as blanks or not at all.
    EXPECT_TRUE(Squeezed(all).contains("两行名"));
    EXPECT_TRUE(Squeezed(all).contains("¥9,999,999,999,999.99"));
}

TEST_F(ReceiptTest, TheFileIsWrittenAsReportsAre) {
    const QString d = dir_.path();
    const QString archive = d + "/archive.gpkg";
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the season");
    file.close();
    ProtectFromOutput(archive, "作业档案");
    Payment pay{.number = 9, .customer = "张三", .date = QDate(2024, 6, 2), .amount = 100};
    const struct {
        QString request, written, refusal;  // written empty: refused, with refusal in the message
    } cases[] = {
        {d + "/收据 000009", d + "/收据 000009.pdf", {}},
        {archive, archive + ".pdf", {}},
        {d + "/no/such/folder/c.pdf", {}, d + "/no/such/folder/c.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        QString error, written;
        const bool ok = WriteReceiptPdf({pay, {}, 0}, c.request, &error, &written);
        // A case must succeed exactly when it gives a written path.
        EXPECT_EQ(ok, !c.written.isEmpty()) << error.toStdString();
        if (ok) {
            EXPECT_EQ(written, c.written);
            // value(0) gives an empty string when there is no page, so the check fails instead of
            // reading past the list.
            EXPECT_TRUE(Squeezed(PageTexts(written).value(0)).contains("No.000009"));
        } else {
            EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
            EXPECT_TRUE(error.contains("收据")) << error.toStdString();
        }
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the season");
    // Hidden files are listed too, so a temporary file left by any of the three writes would show
    // up here.
    QStringList left = QDir(d).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, QStringList({"archive.gpkg", "archive.gpkg.pdf", "收据 000009.pdf"}));
}

}  // namespace
}  // namespace quenth
