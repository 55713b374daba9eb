// Characters beyond the BMP in names (𠮷 U+20BB7, 𠀀 U+20000) print as
// themselves and read back from the PDF: pdftotext finds them on the
// receipt and the statement, wherever they stand, on every page.
#include "report/Receipt.h"
#include "report/ReportPages.h"
#include "report/Statement.h"
#include "support/ProgramOutput.h"

#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

const QString kZhang = QString::fromUtf8("张𠀀"), kJi = QString::fromUtf8("𠮷");

QString Text(const QString& pdf) { return test::ProgramOutput("pdftotext", {pdf, "-"}); }

TEST(PdfTextTest, CharactersBeyondTheBmpReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;

    Payment pay{.number = 5, .customer = kZhang, .payer = kJi + "田", .date = QDate(2024, 6, 2), .amount = 1000};
    pay.allocations = {{kAreaRecord, "k", "2024-05-03 08:00:00", kJi + "家坡", 1000}};
    const QString receipt = dir.filePath("receipt.pdf");
    ASSERT_TRUE(WriteReceiptPdf({pay, {"𠮷祥农机", "", "𠀀村", ""}, 0}, receipt, &error)) << error.toStdString();
    const QString receiptText = Text(receipt);
    for (const QString& name : {kZhang, kJi + "田", kJi + "家坡", QString("𠮷祥农机"), QString("𠀀村")})
        EXPECT_TRUE(receiptText.contains(name)) << name.toStdString() << "\n" << receiptText.toStdString();

    // The statement: the customer in each page's header, the names in the
    // table over two pages.
    CustomerStatement s{kZhang, "13800138000", QDate(2024, 5, 1), QDate(2024, 6, 30), {}, 0, 0};
    for (int i = 0; i < 50; ++i)
        s.lines.push_back({QDate(2024, 5, 3), QString("%1地%2").arg(kJi).arg(i), "𠀀村", "收割", 1, 100, 100});
    const QString statement = dir.filePath("statement.pdf");
    ASSERT_TRUE(WriteStatementPdf({s}, statement, &error)) << error.toStdString();
    const QString statementText = Text(statement);
    EXPECT_GE(statementText.count(kZhang), 2);  // on each page's header
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(statementText.contains(QString("%1地%2").arg(kJi).arg(i))) << i;
    EXPECT_EQ(statementText.count("𠀀村"), 50);
}

// Bold on paper and in the print preview is a face drawn bold (the regular
// face emboldened smears when the preview shrinks the page); a PDF file
// keeps the face whose glyphs all read back, its bold column heads with them.
TEST(PdfTextTest, ABoldFaceOnlyForPrinting) {
    const auto face = [](bool bold) {
        const QFontInfo info(ReportFont(36, bold));
        return (info.family() + " " + info.styleName()).toStdString();
    };
    {
        const BoldFacesForPrinting printing;
        EXPECT_EQ(face(true), "Noto Sans CJK SC Bold");
        EXPECT_EQ(face(false), "WenQuanYi Micro Hei Regular");
    }
    EXPECT_EQ(face(true), "WenQuanYi Micro Hei Regular");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CustomerStatement s{"张三", "13800138000", QDate(2024, 5, 1), QDate(2024, 6, 30), {}, 0, 0};
    s.lines.push_back({QDate(2024, 5, 3), "东坡", "村北", "收割", 1, 100, 100});
    const QString statement = dir.filePath("statement.pdf");
    QString error;
    ASSERT_TRUE(WriteStatementPdf({s}, statement, &error)) << error.toStdString();
    const QString text = Text(statement);
    for (const char* head : {"地块名称", "作业类型", "单价", "金额", "合计"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(head))) << head << "\n" << text.toStdString();
}

}  // namespace
}  // namespace quenth
