// The library layers' texts in the user's language: the same program runs
// under LANGUAGE=en (report_english_test) and under the program's own
// Chinese (report_chinese_texts_test).  Under English no message of the
// archive, the maps, the coordinates, the instrument or the exports, no
// name shown in a menu or a table head, and no text of the three papers
// holds Chinese -- but the record's own values and the amount in Chinese
// capitals, the legal form of an amount on a receipt.  Under Chinese each
// of them does.
#include "archive/LedgerColumns.h"
#include "archive/ParcelArchive.h"
#include "archive/Payments.h"
#include "core/Money.h"
#include "core/Translation.h"
#include "device/InstrumentCommands.h"
#include "export/GisFile.h"
#include "geo/GeodesicCheck.h"
#include "geo/OutputFormats.h"
#include "geo/PlaneCoordinates.h"
#include "map/BaseMap.h"
#include "map/MapMessage.h"
#include "map/MbTiles.h"
#include "records/RecordNaming.h"
#include "report/ParcelReport.h"
#include "report/Receipt.h"
#include "report/Statement.h"
#include "support/CjkText.h"
#include "support/ExportFixtures.h"
#include "support/ProgramOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

namespace quenth {
namespace {

// The texts of a case: each must be in the locale's language.
struct Texts {
    const char* what;
    QStringList texts;
};

void ExpectInTheLocalesLanguage(const Texts& c) {
    const bool english = EnglishLocale();
    ASSERT_FALSE(c.texts.isEmpty()) << c.what;
    for (const QString& text : c.texts) {
        EXPECT_FALSE(text.trimmed().isEmpty()) << c.what;
        EXPECT_EQ(test::HasCjk(text), !english) << c.what << ": " << text.toStdString();
    }
}

class LibraryTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("tmp")));
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(LibraryTextsTest, TheTestRunsUnderTheLocaleItSays) { EXPECT_EQ(EnglishLocale(), qgetenv("LANGUAGE") == "en"); }

TEST_F(LibraryTextsTest, MessagesOfEachLayer) {
    std::vector<Texts> cases;
    // The archive: a folder, a file of another program, a payment refused.
    {
        ParcelArchive archive;
        QString error;
        EXPECT_FALSE(archive.Open(dir_.path(), &error));
        cases.push_back({"archive at a folder", {error}});
    }
    {
        QFile other(Path("other.gpkg"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not a GeoPackage at all\n");
        other.close();
        ParcelArchive archive;
        QString error;
        EXPECT_FALSE(archive.Open(other.fileName(), &error));
        cases.push_back({"archive of another program", {error}});
    }
    {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(Path("archive.gpkg"), &error)) << error.toStdString();
        const PaymentResult noCustomer = archive.Pay({.customer = {}, .amount = 100, .date = QDate(2024, 5, 1)});
        const PaymentResult zero = archive.Pay({.customer = "Zhang", .amount = 0, .date = QDate(2024, 5, 1)});
        const PaymentResult unknown = archive.Pay({.customer = "Zhang", .amount = 100, .date = QDate(2024, 5, 1)});
        cases.push_back({"payments refused", {noCustomer.message, zero.message, unknown.message}});
    }
    // The coordinates and the measuring.
    {
        const PlaneSettings none;
        cases.push_back(
            {"plane points",
             {PlacePlanePoint(2, 38'500'000, 2'500'000, none).note, PlacePlanePoint(8, 500'000, 2'500'000, none).note,
              PlacePlanePoint(8, 99'500'000, 2'500'000, none).note}});
        cases.push_back({"unmeasurable vertex",
                         {UnmeasurableVertexMessage(kAreaRecord, "A1", "2024-05-01,10:15:30",
                                                    {2, VertexFault::LatitudeOffGlobe, {95.0, 114.0}})}});
    }
    // The maps: a base map file missing and one that is not MBTiles, a
    // service address refused, the message page of each failure.
    {
        QString missing, notMbTiles, address;
        EXPECT_FALSE(MbTiles::Open(Path("none.mbtiles"), &missing));
        QFile junk(Path("junk.mbtiles"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        junk.close();
        EXPECT_FALSE(MbTiles::Open(junk.fileName(), &notMbTiles));
        EXPECT_FALSE(IsUsableTileTemplate("ftp://tiles.example/{z}/{x}/{y}.png", &address));
        cases.push_back({"base maps", {missing, notMbTiles, address}});
        QStringList pages;
        for (const MapScriptFailure failure :
             {MapScriptFailure::Refused, MapScriptFailure::HostNotFound, MapScriptFailure::NoAnswer,
              MapScriptFailure::NetworkError, MapScriptFailure::KeyRefused, MapScriptFailure::ServiceError,
              MapScriptFailure::NotTheScript})
            for (const char* key : {"", "k"}) {
                // The frame of the page (the window's helpers' texts) is not this layer's: only its message.
                const QString page = MapMessagePage(failure, 403, "maps.example", key);
                pages << page.mid(page.indexOf("<h1>"), page.lastIndexOf("</p>") - page.indexOf("<h1>"));
            }
        cases.push_back({"map message pages", pages});
    }
    // The instrument and the exports.
    cases.push_back({"instrument refused",
                     {QString::fromStdString(RefusalText({"/dev/hidraw3", EACCES})),
                      QString::fromStdString(RefusalText({"/dev/hidraw3", ENODEV}))}});
    {
        QString error;
        const std::vector<Record> none;
        EXPECT_FALSE(WriteGisFile(none, OutputFormat::Kml, Path("gone/fields.kml"), &error));
        cases.push_back({"GIS export into a missing folder", {error}});
    }
    for (const Texts& c : cases) ExpectInTheLocalesLanguage(c);
}

TEST_F(LibraryTextsTest, NamesShownInMenusAndHeads) {
    QStringList filters, methods, kinds;
    for (const OutputFormatSpec& spec : kOutputFormats) filters << OutputFileFilter(spec.format);
    for (const PaymentMethod method : kPaymentMethods) methods << PaymentMethodTitle(method);
    for (const RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord})
        kinds << KindRecordName(kind) << LedgerKindText(kind);
    QStringList billing;
    for (const BillingField field : {BillingField::Customer, BillingField::PricePerMu, BillingField::Note})
        billing << BillingFieldTitle(field);
    for (const Texts& c :
         {Texts{"save dialog filters", filters}, Texts{"payment methods", methods}, Texts{"record kinds", kinds},
          Texts{"billing fields", billing}, Texts{"ledger headings", LedgerColumnHeadings()}})
        ExpectInTheLocalesLanguage(c);
    // The titles name the columns in files and in the saved layout: the same under every language.
    EXPECT_EQ(LedgerColumnTitles().first(), QStringLiteral("时间"));
    EXPECT_EQ(LedgerColumnTitles().size(), LedgerColumnHeadings().size());
    // A payment method is known by its Chinese title under every language too.
    EXPECT_EQ(PaymentMethodNamed(QStringLiteral("微信")), PaymentMethod::WeChat);
    EXPECT_EQ(PaymentMethodNamed(PaymentMethodTitle(PaymentMethod::Alipay)), PaymentMethod::Alipay);
}

// A paper's text as pdftotext reads it, without white space, with what is
// not the program's text taken out: the record's values, the amounts in
// capitals.
QString PaperText(const QString& pdf, const QStringList& notOurs) {
    QString text = test::ProgramOutput("pdftotext", {pdf, "-"}).remove(QRegularExpression("\\s"));
    for (const QString& data : notOurs) text.remove(QString(data).remove(QRegularExpression("\\s")));
    return text;
}

TEST_F(LibraryTextsTest, ThePapers) {
    const bool english = EnglishLocale();
    // The parcel report, with a 收费 block.
    const QString recordPath = test::WriteAreaRecord(dir_.path(), 1, test::SamplePoints(5));
    QString error;
    const std::optional<Record> area = ReadRecordForReport(recordPath, &error);
    ASSERT_TRUE(area) << error.toStdString();
    Billing billing;
    billing.customer = "Zhang";
    billing.fieldName = "East field";
    billing.due = 12000;
    ASSERT_TRUE(WriteReportPdf({*area}, Path("report.pdf"), &error, nullptr, {}, {billing})) << error.toStdString();
    QStringList values;
    for (const auto& [label, value] : ReportValueRows(*area)) values << value;
    const QString report = PaperText(Path("report.pdf"), values);

    // The statement: a credit at the end, a correction among the payments.
    CustomerStatement s{"Li", "13900139000", QDate(2024, 5, 1), std::nullopt, {}, 10000, 15050};
    s.lines = {{QDate(2024, 5, 6), "Hill field", "Wang village", "Spraying", 1.004, 5000, 5000},
               {QDate(2024, 5, 7), "Low field", "Wang village", "Spraying", 1.004, std::nullopt, 5000, true}};
    s.payments = {{1, QDate(2024, 5, 8), PaymentMethodTitle(PaymentMethod::Cash), 16000, std::nullopt, {}, {}, {}},
                  {2, QDate(2024, 5, 9), PaymentMethodTitle(PaymentMethod::Cash), -950, 1, "typo", "Li Jr", {}}};
    s.paymentsListed = true;
    s.sender = {"Harvest team", "13512345678", "8 East Road", "6228 4800 1234"};
    ASSERT_TRUE(WriteStatementPdf({s}, Path("statement.pdf"), &error)) << error.toStdString();
    const Fen closing = s.opening + s.due - s.paid;
    const QString statement = PaperText(
        Path("statement.pdf"), {"人民币" + ChineseCapitalYuan(s.due), "人民币" + ChineseCapitalYuan(-closing)});

    // The receipt: part to a field, part to the credit.
    ReceiptPaper paper;
    paper.payment = {.number = 124,
                     .customer = "Li",
                     .payer = "Li Jr",
                     .date = QDate(2024, 6, 3),
                     .amount = 50000,
                     .method = PaymentMethod::BankTransfer,
                     .credit = 20000};
    paper.payment.allocations = {{kAreaRecord, "key-1", "2024-05-03 08:15:00", "Hill field", 30000}};
    paper.sender = s.sender;
    paper.customerBalanceAfter = -20000;
    ASSERT_TRUE(WriteReceiptPdf(paper, Path("receipt.pdf"), &error)) << error.toStdString();
    const QString receipt = PaperText(Path("receipt.pdf"), {"人民币（大写）" + ChineseCapitalYuan(50000)});

    for (const auto& [what, text] : {std::pair{"report", report}, {"statement", statement}, {"receipt", receipt}}) {
        EXPECT_FALSE(text.isEmpty()) << what;
        EXPECT_EQ(test::HasCjk(text), !english) << what << ": " << text.toStdString();
    }
    if (english) {
        EXPECT_TRUE(report.contains("Fieldsurveyreport")) << report.toStdString();
        EXPECT_TRUE(statement.contains("Statement")) << statement.toStdString();
        EXPECT_TRUE(receipt.contains("Receipt")) << receipt.toStdString();
    }
    // The amount in capitals is on the paper under every language.
    EXPECT_TRUE(test::ProgramOutput("pdftotext", {Path("receipt.pdf"), "-"})
                    .remove(QRegularExpression("\\s"))
                    .contains(ChineseCapitalYuan(50000)));
}

}  // namespace
}  // namespace quenth
