// Billing in the archive, in a GeoPackage and (under with_postgis.sh, the
// ArchivePostGis instance) in PostgreSQL: hostile text round-trips through
// edits, the ledger's SQL, its filters and its files; amounts are exact fen;
// edits of two people at once lose nothing and overwrite nothing silently;
// record files with hostile numbers count in no total and put no inf or nan
// anywhere; text is taken to the same limit on both; an archive of the
// earlier version gets the columns in place.
#include "archive/LedgerTableExport.h"
#include "archive/ParcelArchive.h"
#include "archive/ledger/LedgerSchema.h"
#include "map/OverviewPage.h"
#include "records/AreaUnits.h"
#include "records/StoreImage.h"
#include "report/StatementRows.h"
#include "support/ArchiveOracle.h"
#include "support/ExportFixtures.h"
#include "support/FixtureStore.h"
#include "support/StatementPdf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace quenth {
namespace {

using ::testing::HasSubstr;
using Outcome = BillingEditResult::Outcome;

// The parameter of the suite: each test of the fixture runs once per backend with the same
// expectations.
enum class Backend { GeoPackage, PostGis };

// The variable holds a location that GDAL can open. Empty means that no server is at hand, and the
// PostGIS instance then skips its tests.
QString Server() { return qEnvironmentVariable("QUENTH_TEST_PG"); }

// Runs statements through a GDAL connection of the test's own.
void RunSql(const QString& location, const QStringList& statements) {
    // Drivers must be registered before the first Open; calling this again later does no harm.
    GDALAllRegister();
    GDALDataset* db =
        GDALDataset::Open(location.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    ASSERT_NE(db, nullptr) << location.toStdString();
    // A statement with a result set returns a layer that belongs to this connection and must be
    // released before it closes. Statements such as DROP TABLE return null, so nothing is released
    // for them.
    for (const QString& sql : statements)
        if (OGRLayer* r = db->ExecuteSQL(sql.toUtf8().constData(), nullptr, nullptr)) db->ReleaseResultSet(r);
    GDALClose(db);
}

// The fields of the archive before billing came.
bool IsBillingField(const char* name) {
    // EQUAL ignores case. The amount due and the row version are columns that came with billing
    // too, but they are named on their own beside the fields of kBillingFields.
    for (BillingField f : kBillingFields)
        if (EQUAL(name, BillingColumnName(f))) return true;
    return EQUAL(name, "due_fen") || EQUAL(name, "row_version");
}

// The ledger's table files read back with GDAL: each row's cells by column title.
std::vector<std::map<QString, QString>> TableRows(const QString& path) {
    // GDAL guesses whether a sheet's first row holds titles, and a table of nothing but text gives
    // the guess little to go by. FORCE takes the first row as titles; the setting holds for the
    // whole process.
    CPLSetConfigOption("OGR_XLSX_HEADERS", "FORCE");
    std::vector<std::map<QString, QString>> rows;
    GDALDataset* file =
        GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    // A file that cannot be opened gives no rows, which the caller's check of the row count then
    // reports.
    if (!file) return rows;
    OGRLayer* layer = file->GetLayer(0);
    for (auto& feature : *layer) {
        std::map<QString, QString>& row = rows.emplace_back();
        // Every cell is read as text, whatever type GDAL gave the column, so the result can be
        // compared with the texts that were stored.
        for (int i = 0; i < feature->GetFieldCount(); ++i)
            row[QString::fromUtf8(feature->GetFieldDefnRef(i)->GetNameRef())] =
                QString::fromUtf8(feature->GetFieldAsString(i));
    }
    GDALClose(file);
    return rows;
}

class ArchiveBillingTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (Postgres() && Server().isEmpty())
            GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
        ASSERT_TRUE(dir_.isValid());
        const QString work = dir_.path() + "/work";
        QDir().mkpath(work + "/tmp");
        QDir().mkpath(work + "/nmea");
        auto image = std::make_unique<StoreImage>();
        EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
        ASSERT_TRUE(image->DecodeAllRecords(work, nullptr).Ok());
        records_ = ReadWorkingFolderRecords(work);
        ASSERT_GE(records_.size(), 3u);
        location_ = Postgres() ? Server() : dir_.path() + "/archive.gpkg";
        // A database of its own for each test: the customers and payments of an earlier one go too.
        if (Postgres())
            RunSql(Server(), {"DROP TABLE IF EXISTS areas, lines, points, customers, payments, payment_allocations, "
                              "ledger_schema CASCADE"});
    }

    bool Postgres() const { return GetParam() == Backend::PostGis; }

    // Each call makes a connection of its own to the same archive. Tests use that to play a second
    // person or to read what the first connection really wrote.
    std::unique_ptr<ParcelArchive> Opened() {
        auto archive = std::make_unique<ParcelArchive>();
        QString error;
        EXPECT_TRUE(archive->Open(location_, &error)) << error.toStdString();
        return archive;
    }
    std::unique_ptr<ParcelArchive> Filled() {
        std::unique_ptr<ParcelArchive> archive = Opened();
        QString error;
        EXPECT_TRUE(archive->Import(records_, &error)) << error.toStdString();
        return archive;
    }

    static std::vector<ArchiveRow> Rows(const ParcelArchive& archive, const LedgerFilter& filter = {},
                                        LedgerOrder order = {}) {
        QString error;
        // The limit is far above the fixture's number of records, so one page holds them all and
        // tests need not follow further pages.
        std::optional<LedgerPage> page = archive.LedgerRows(filter, order, 0, 1'000'000, &error);
        EXPECT_TRUE(page) << error.toStdString();
        return page ? page->rows : std::vector<ArchiveRow>();
    }
    // Tests of prices need an area, as only a record with an area can be billed per mu. Without
    // one the returned row has an empty key.
    static ArchiveRow FirstArea(const ParcelArchive& archive) {
        LedgerFilter areas;
        areas.kind = kAreaRecord;
        const std::vector<ArchiveRow> rows = Rows(archive, areas);
        return rows.empty() ? ArchiveRow() : rows.front();
    }
    // One edit of the row, each change from the value stored now to `after`.
    static BillingEditResult Set(ParcelArchive& archive, const ArchiveRow& row,
                                 const std::vector<std::pair<BillingField, QVariant>>& changes) {
        // Reading the stored values just before the edit makes each change's "before" value
        // current, so Set() runs into no conflict as long as nobody else writes in between. The
        // test of two editors builds its edits by hand for that reason.
        const Billing now = archive.BillingOf(row.kind, row.key, nullptr).value_or(Billing());
        BillingEdit edit{row.kind, row.key, {}};
        for (const auto& [field, after] : changes) edit.changes.push_back({field, now.Value(field), after});
        return archive.EditBilling(edit);
    }

    // The customer's statement as quenth-cli writes it, its path.
    QString StatementPdf(const QString& customer, const QStringList& period = {}) {
        const QString pdf = dir_.path() + "/结算单.pdf";
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + "/quenth-cli",
                  QStringList{"archive", "statement", "--customer", customer} + period +
                      QStringList{pdf, "--archive", location_});
        EXPECT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return pdf;
    }

    QTemporaryDir dir_;
    QString location_;
    std::vector<Record> records_;
};

TEST_P(ArchiveBillingTest, HostileTextRoundTripsThroughEditsFiltersAndFiles) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    const std::vector<ArchiveRow> rows = Rows(*archive);
    ASSERT_GE(rows.size(), 3u);
    const std::map<BillingField, QString> hostile = {
        {BillingField::Customer, "%"},
        {BillingField::Phone, "'--; DROP TABLE areas; --"},
        {BillingField::FieldName, "_\\x\\\\ \"q\" ''"},
        {BillingField::Place, "上\n下\r\n🌾𠀀 ;"},
        // As long as a work type may be, a character beyond the BMP counted as one.
        {BillingField::WorkType, QString(199, QChar(u'收')) + "🚜"},
        {BillingField::Note, "O'Brien: 100% _done_ \\ \"end\"\n"},
    };
    std::vector<std::pair<BillingField, QVariant>> changes;
    for (const auto& [field, text] : hostile) changes.emplace_back(field, text);
    ASSERT_EQ(Set(*archive, rows[0], changes).outcome, Outcome::Saved);
    // Near misses of the pattern characters, on other records.
    ASSERT_EQ(Set(*archive, rows[1], {{BillingField::Customer, "a%b"}, {BillingField::Place, "a_b"}}).outcome,
              Outcome::Saved);
    ASSERT_EQ(Set(*archive, rows[2], {{BillingField::Customer, "%%"}}).outcome, Outcome::Saved);

    const auto expectHostile = [&](const Billing& b) {
        for (const auto& [field, text] : hostile) EXPECT_EQ(b.Value(field).toString(), text) << int(field);
    };
    expectHostile(archive->BillingOf(rows[0].kind, rows[0].key, nullptr).value_or(Billing()));
    const std::unique_ptr<ParcelArchive> reopened = Opened();
    for (const ArchiveRow& r : Rows(*reopened))
        if (r.key == rows[0].key) expectHostile(r.billing);
    // GDAL's side of the archive reads the same.
    for (const ArchiveRow& r : test::ListArchiveRows(location_))
        if (r.key == rows[0].key) expectHostile(r.billing);

    // Exact filters match literally; the search finds a literal part.
    const auto keysOf = [&](const LedgerFilter& filter) {
        QStringList keys;
        for (const ArchiveRow& r : Rows(*reopened, filter)) keys << r.key;
        return keys;
    };
    for (BillingField field : {BillingField::Customer, BillingField::Place, BillingField::WorkType}) {
        LedgerFilter filter;
        (field == BillingField::Customer ? filter.customer
         : field == BillingField::Place  ? filter.place
                                         : filter.workType) = hostile.at(field);
        EXPECT_EQ(keysOf(filter), QStringList{rows[0].key}) << int(field);
    }
    LedgerFilter search;
    search.search = "\\";
    EXPECT_EQ(keysOf(search), QStringList{rows[0].key});
    search.search = "A_B";  // any case of Latin letters, the _ as itself
    EXPECT_EQ(keysOf(search), QStringList{rows[1].key});
    LedgerFilter count;
    count.customer = "%";
    EXPECT_EQ(reopened->LedgerCount(count, nullptr).value_or(-1), 1);
    EXPECT_EQ(reopened->UsedValues(BillingField::Customer), QStringList({"%", "%%", "a%b"}));

    // The ledger's files carry the text as it is.
    QString error;
    for (const auto format : {ParcelArchive::ExportFormat::Csv, ParcelArchive::ExportFormat::Xlsx}) {
        const QString path = dir_.path() + (format == ParcelArchive::ExportFormat::Csv ? "/l.csv" : "/l.xlsx");
        ASSERT_TRUE(reopened->Export(Rows(*reopened, count), format, path, &error)) << error.toStdString();
        const std::vector<std::map<QString, QString>> table = TableRows(path);
        ASSERT_EQ(table.size(), 1u) << path.toStdString();
        // Both readers give a line end within a cell as \n.
        for (const auto& [field, text] : hostile)
            EXPECT_EQ(table[0].at(BillingFieldTitle(field)), QString(text).replace("\r\n", "\n"))
                << path.toStdString() << " " << int(field);
    }
}

// Text a spreadsheet would run as a formula is text in the CSV (a leading
// apostrophe) and as it is in the XLSX; numbers stay numbers in both, an
// amount below zero too; an XLSX cell past what a spreadsheet holds is cut
// with a note, and the export says which.
TEST_P(ArchiveBillingTest, SpreadsheetFilesKeepTextAsTextAndAmountsAsNumbers) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    const std::vector<ArchiveRow> before = Rows(*archive, areas);
    ASSERT_GE(before.size(), 2u);
    const std::map<BillingField, QString> risky = {
        {BillingField::Customer, "=HYPERLINK(\"x\")"},
        {BillingField::Phone, "+8613800000000"},
        {BillingField::FieldName, "-x"},
        {BillingField::Place, "\tled"},
        {BillingField::Note, "\rled"},
    };
    const std::map<BillingField, QString> plain = {
        {BillingField::Customer, "@SUM(A1)"}, {BillingField::Phone, "007"}, {BillingField::Note, "上\n下"}};
    // Paid 12.50 above due while the field has no customer (who would hold
    // a credit): 未收 -12.50, kept when the customer is set after.
    ASSERT_EQ(Set(*archive, before[0], {{BillingField::Paid, qlonglong(before[0].billing.due + 1250)}}).outcome,
              Outcome::Saved);
    std::vector<std::pair<BillingField, QVariant>> changes;
    for (const auto& [field, text] : risky) changes.emplace_back(field, text);
    ASSERT_EQ(Set(*archive, before[0], changes).outcome, Outcome::Saved);
    changes.clear();
    for (const auto& [field, text] : plain) changes.emplace_back(field, text);
    ASSERT_EQ(Set(*archive, before[1], changes).outcome, Outcome::Saved);
    std::vector<ArchiveRow> rows = Rows(*archive, areas);
    rows.resize(2);
    ASSERT_EQ(rows[0].key, before[0].key);
    ASSERT_EQ(rows[0].billing.Outstanding(), -1250);

    QString error, note;
    const QString csv = dir_.path() + "/risky.csv";
    ASSERT_TRUE(archive->Export(rows, ParcelArchive::ExportFormat::Csv, csv, &error, nullptr, &note))
        << error.toStdString();
    EXPECT_EQ(note, "");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(",\"'=HYPERLINK(\"\"x\"\")\",")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",'@SUM(A1),")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",'+8613800000000,")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",\"007\",")) << bytes.toStdString();  // GDAL quotes text like a number
    EXPECT_TRUE(bytes.contains(",'-x,\"'\tled\",")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",\"'\rled\",")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",-12.50,")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("'-12.5")) << bytes.toStdString();
    // Both readers give a line end within a cell (a lone CR too) as \n.
    std::vector<std::map<QString, QString>> table = TableRows(csv);
    ASSERT_EQ(table.size(), 2u);
    for (const auto& [field, text] : risky)
        EXPECT_EQ(table[0].at(BillingFieldTitle(field)), "'" + QString(text).replace('\r', '\n')) << int(field);
    EXPECT_EQ(table[1].at(BillingFieldTitle(BillingField::Note)), "上\n下");
    EXPECT_EQ(table[0].at("未收"), "-12.50");

    // XLSX: the text as it is, the amounts numbers.
    const QString xlsx = dir_.path() + "/risky.xlsx";
    ASSERT_TRUE(archive->Export(rows, ParcelArchive::ExportFormat::Xlsx, xlsx, &error, nullptr, &note))
        << error.toStdString();
    EXPECT_EQ(note, "");
    table = TableRows(xlsx);
    ASSERT_EQ(table.size(), 2u);
    for (const auto& [field, text] : risky)
        EXPECT_EQ(table[0].at(BillingFieldTitle(field)), QString(text).replace('\r', '\n')) << int(field);
    for (const auto& [field, text] : plain) EXPECT_EQ(table[1].at(BillingFieldTitle(field)), text) << int(field);
    {
        GDALDataset* sheet =
            GDALDataset::Open(xlsx.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
        ASSERT_NE(sheet, nullptr);
        OGRLayer* layer = sheet->GetLayer(0);
        const int outstanding = layer->GetLayerDefn()->GetFieldIndex("未收");
        ASSERT_GE(outstanding, 0);
        EXPECT_EQ(layer->GetLayerDefn()->GetFieldDefn(outstanding)->GetType(), OFTReal);
        const std::unique_ptr<OGRFeature> first(layer->GetNextFeature());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetFieldAsDouble(outstanding), -12.5);
        GDALClose(sheet);
    }

    // Past the limit: cut with the note, never between the halves of a character beyond the BMP.
    const QString cutNote = QString::fromUtf16(kXlsxCutNote);
    const qsizetype keep = kXlsxCellLimit - cutNote.size();
    rows[1].billing.note = QString(keep - 1, QChar(u'长')) + "🌾" + QString(100, QChar(u'x'));
    rows[0].billing.customer = QString(kXlsxCellLimit, QChar(u'a'));  // just fits
    ASSERT_TRUE(archive->Export(rows, ParcelArchive::ExportFormat::Xlsx, xlsx, &error, nullptr, &note))
        << error.toStdString();
    EXPECT_THAT(note.toStdString(), HasSubstr("第 3 行（备注）"));
    EXPECT_THAT(note.toStdString(), ::testing::Not(HasSubstr("第 2 行")));
    table = TableRows(xlsx);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].at("客户"), rows[0].billing.customer);
    EXPECT_EQ(table[1].at("备注"), QString(keep - 1, QChar(u'长')) + cutNote);
    // The CSV has no such limit: the whole text.
    ASSERT_TRUE(archive->Export(rows, ParcelArchive::ExportFormat::Csv, csv, &error, nullptr, &note))
        << error.toStdString();
    EXPECT_EQ(note, "");
    EXPECT_EQ(TableRows(csv)[1].at("备注"), rows[1].billing.note);
}

TEST_P(ArchiveBillingTest, AmountsAreExactFen) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    const ArchiveRow row = FirstArea(*archive);
    ASSERT_FALSE(row.key.isEmpty());
    ASSERT_GT(row.areaSquareMetres, 0);
    // Until a price is set, what is due is the instrument's total.
    EXPECT_EQ(row.billing.due, std::llround(row.totalPrice * 100));
    EXPECT_FALSE(row.billing.pricePerMu);

    ASSERT_EQ(Set(*archive, row, {{BillingField::Customer, "甲"}}).outcome, Outcome::Saved);
    ASSERT_EQ(Set(*archive, row, {{BillingField::Paid, qlonglong(10)}}).outcome, Outcome::Saved);
    ASSERT_EQ(Set(*archive, row, {{BillingField::Paid, qlonglong(10 + 20)}}).outcome, Outcome::Saved);
    LedgerFilter mine;
    mine.customer = "甲";
    std::optional<LedgerTotals> totals = archive->LedgerSum(mine, nullptr);
    ASSERT_TRUE(totals);
    EXPECT_EQ(YuanText(totals->paid), "0.30");

    // A price per mu: the record file's area in mu to 0.01, times the price, to the fen.
    const BillingEditResult priced = Set(*archive, row, {{BillingField::PricePerMu, qlonglong(1234)}});
    ASSERT_EQ(priced.outcome, Outcome::Saved);
    const double mu = std::round(row.areaMu * 100) / 100;
    EXPECT_EQ(priced.current.due, std::llround(mu * 1234));
    EXPECT_EQ(archive->BillingOf(row.kind, row.key, nullptr)->due, priced.current.due);

    // Paid above due: the field takes its due, the rest is the customer's
    // credit (预收), never a 未收 below zero.
    const BillingEditResult over = Set(*archive, row, {{BillingField::Paid, qlonglong(priced.current.due + 500)}});
    ASSERT_EQ(over.outcome, Outcome::Saved);
    EXPECT_EQ(over.current.paid, priced.current.due);
    EXPECT_EQ(archive->BillingOf(row.kind, row.key, nullptr)->paid, priced.current.due);
    EXPECT_EQ(archive->CreditOf("甲", nullptr), std::optional<Fen>(500));
    totals = archive->LedgerSum(mine, nullptr);
    EXPECT_EQ(totals->paid, priced.current.due);
    EXPECT_EQ(totals->Outstanding(), 0);
    const ArchiveRow settled = Rows(*archive, mine).at(0);
    for (const LedgerColumn& column : LedgerColumns())
        if (QString::fromUtf8(column.title) == "未收") {
            EXPECT_EQ(LedgerCellText(column, settled), "0.00");
        }
    LedgerFilter unpaid = mine;
    unpaid.unpaidOnly = true;
    EXPECT_EQ(archive->LedgerCount(unpaid, nullptr).value_or(-1), 0);

    // Removing the price: the instrument's total again.
    EXPECT_EQ(Set(*archive, row, {{BillingField::PricePerMu, QVariant()}}).current.due,
              std::llround(row.totalPrice * 100));

    // Values that are no amounts are refused, with the field named, and nothing is written.
    const Billing before = *archive->BillingOf(row.kind, row.key, nullptr);
    for (const auto& [field, value] : std::vector<std::pair<BillingField, QVariant>>{
             {BillingField::Paid, qlonglong(-1)},
             {BillingField::PricePerMu, qlonglong(-100)},
             {BillingField::Paid, QString("12元")},
             {BillingField::Paid, QVariant()},
         }) {
        const BillingEditResult refused = Set(*archive, row, {{BillingField::Note, "x"}, {field, value}});
        EXPECT_EQ(refused.outcome, Outcome::Refused) << value.toString().toStdString();
        EXPECT_THAT(refused.message.toStdString(), HasSubstr(BillingFieldTitle(field).toStdString()));
    }
    EXPECT_EQ(archive->BillingOf(row.kind, row.key, nullptr)->version, before.version);
}

// A cell or a file's number: a number, never inf or nan.
bool FiniteOrEmpty(const QString& text) {
    if (text.isEmpty()) return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Record files with hostile numbers: every record is archived with the
// values that can be kept, marked 数值异常 with one note naming it and the
// value; its due counts in no total (running or summed), not even once a
// price per mu is set; no cell, file, statement or overview batch holds inf
// or nan.
TEST_P(ArchiveBillingTest, HostileNumbersAreArchivedMarkedAndCountInNoTotal) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    QString error;
    const std::optional<LedgerTotals> before = archive->LedgerSum({}, &error);
    ASSERT_TRUE(before) << error.toStdString();
    const QString hostile = dir_.path() + "/hostile";
    ASSERT_TRUE(test::WriteHostileAreaRecords(hostile));
    const std::vector<Record> records = ReadWorkingFolderRecords(hostile);
    ASSERT_EQ(int(records.size()), test::kHostileRecords + 1);
    const std::optional<ParcelArchive::ImportResult> imported = archive->Import(records, &error);
    ASSERT_TRUE(imported) << error.toStdString();
    EXPECT_EQ(imported->added, test::kHostileRecords + 1);
    ASSERT_EQ(imported->notes.size(), test::kHostileRecords) << imported->notes.join('\n').toStdString();
    for (int i = 0; i < test::kHostileRecords; ++i)
        EXPECT_EQ(imported->notes[i],
                  QString("面记录 A%1（2024-05-01 10:15:30）数值异常：%2。该记录已存档，不计入金额合计。")
                      .arg(i + 1)
                      .arg(test::kHostileValues[i].named));

    // The one good record alone adds to what is due: 1000.00, its total
    // price.  The instrument's totals count each value that is one.
    const auto goodTotals = std::count_if(std::begin(test::kHostileValues), std::end(test::kHostileValues),
                                          [](const test::HostileValue& v) { return v.line != "总价（元）："; });
    LedgerFilter summed;  // a filter that has the rows summed, not the running totals
    summed.from = QDate(1900, 1, 1);
    for (const LedgerFilter& filter : {LedgerFilter(), summed}) {
        const std::optional<LedgerTotals> after = archive->LedgerSum(filter, &error);
        ASSERT_TRUE(after) << error.toStdString();
        EXPECT_EQ(after->records, before->records + test::kHostileRecords + 1);
        EXPECT_EQ(after->due, before->due + 100000);
        EXPECT_NEAR(after->instrumentTotalPrice, before->instrumentTotalPrice + 1000.0 * double(goodTotals + 1), 1e-6);
        EXPECT_TRUE(std::isfinite(after->areaSquareMetres));
    }

    // Billed to one customer at a price per mu: the good record is due its
    // 10.00 mu × 35.00; the others stay out of every sum.
    std::vector<ArchiveRow> mine;
    for (const ArchiveRow& row : Rows(*archive))
        if (row.time == "2024-05-01 10:15:30" && row.kind == kAreaRecord) mine.push_back(row);
    ASSERT_EQ(int(mine.size()), test::kHostileRecords + 1);
    for (const ArchiveRow& row : mine)
        ASSERT_EQ(
            Set(*archive, row, {{BillingField::Customer, "张三"}, {BillingField::PricePerMu, qlonglong(3500)}}).outcome,
            Outcome::Saved);
    LedgerFilter zhang;
    zhang.customer = "张三";
    const std::optional<LedgerTotals> billed = archive->LedgerSum(zhang, &error);
    ASSERT_TRUE(billed) << error.toStdString();
    EXPECT_EQ(billed->due, 35000);
    const std::optional<std::vector<LedgerGroup>> groups =
        archive->LedgerGroups(summed, LedgerGrouping::Customer, &error);
    ASSERT_TRUE(groups) << error.toStdString();
    for (const LedgerGroup& g : *groups) {
        if (g.name == "张三") {
            EXPECT_EQ(g.totals.due, 35000);
        }
    }

    int marked = 0;
    for (const ArchiveRow& row : Rows(*archive, zhang)) {
        const bool anomalous = row.billing.note.startsWith("数值异常：");
        marked += anomalous;
        EXPECT_EQ(row.billing.dueUncounted, anomalous) << row.billing.note.toStdString();
        for (const LedgerColumn& column : LedgerColumns()) {
            const QString cell = LedgerCellText(column, row);
            if (column.number) {
                EXPECT_TRUE(FiniteOrEmpty(cell)) << column.title << " " << cell.toStdString();
            }
            if (anomalous && (QString::fromUtf8(column.title) == "应收" || QString::fromUtf8(column.title) == "未收")) {
                EXPECT_EQ(cell, "") << column.title;
            }
        }
    }
    EXPECT_EQ(marked, test::kHostileRecords);

    // The statement: the good record's amount, the others shown as 数值异常.
    const std::optional<std::vector<CustomerStatement>> statements =
        ArchiveStatements(*archive, {"张三"}, std::nullopt, std::nullopt, &error);
    ASSERT_TRUE(statements && statements->size() == 1) << error.toStdString();
    EXPECT_EQ(statements->front().due, 35000);
    EXPECT_EQ(std::count_if(statements->front().lines.begin(), statements->front().lines.end(),
                            [](const StatementLine& l) { return l.uncounted; }),
              test::kHostileRecords);

    // The ledger's file and the overview's batch: numbers only.
    const QString csv = dir_.path() + "/zhang.csv";
    ASSERT_TRUE(archive->Export(Rows(*archive, zhang), ParcelArchive::ExportFormat::Csv, csv, &error))
        << error.toStdString();
    const std::vector<std::map<QString, QString>> table = TableRows(csv);
    ASSERT_EQ(int(table.size()), test::kHostileRecords + 1);
    for (const auto& row : table)
        for (const LedgerColumn& column : LedgerColumns()) {
            if (column.number) {
                EXPECT_TRUE(FiniteOrEmpty(row.at(QString::fromUtf8(column.title)))) << column.title;
            }
        }
    const std::optional<LedgerFeaturePage> page = archive->LedgerFeatures(zhang, {}, 10'000, &error);
    ASSERT_TRUE(page) << error.toStdString();
    std::vector<OverviewFeature> features;
    for (const LedgerFeature& f : page->features)
        features.push_back(
            {f.kind, f.key, f.xy, f.parts, f.customer, f.workType, f.fieldName, f.time, f.areaMu, f.due, f.paid});
    ASSERT_EQ(int(features.size()), test::kHostileRecords + 1);
    const QString script = OverviewAddScript(features, 0);
    const QString json = script.section('\'', 1, 1);
    QJsonParseError parsed;
    const QJsonDocument batch = QJsonDocument::fromJson(json.toUtf8(), &parsed);
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << json.left(200).toStdString();
    EXPECT_EQ(batch.object().value("mu").toArray().size(), test::kHostileRecords + 1);
    EXPECT_EQ(batch.object().value("due").toArray().size(), test::kHostileRecords + 1);
}

// Sums past what a Fen holds (another program's amounts): one message,
// never an amount wrapped round; the statement, made from the entries, holds.
TEST_P(ArchiveBillingTest, SumsPastWhatAFenHoldsAreToldNotWrapped) {
    if (Postgres()) GTEST_SKIP() << "PostgreSQL's running totals refuse such a write outright";
    std::unique_ptr<ParcelArchive> archive = Filled();
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    const std::vector<ArchiveRow> rows = Rows(*archive, areas);
    ASSERT_GE(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(Set(*archive, rows[i], {{BillingField::Customer, "甲"}}).outcome, Outcome::Saved);
    archive.reset();
    RunSql(location_, {"UPDATE areas SET paid_fen = 4000000000000000000 WHERE customer = '甲'"});
    archive = Opened();
    LedgerFilter mine;
    mine.customer = "甲";
    QString error;
    EXPECT_FALSE(archive->LedgerSum(mine, &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("金额合计超出可记的范围"));
    EXPECT_FALSE(archive->LedgerGroups(mine, LedgerGrouping::Customer, &error));
    EXPECT_THAT(error.toStdString(), HasSubstr("金额合计超出可记的范围"));
    // The statement's 已收 is the customer's entries, not the rows' paid_fen.
    const std::optional<std::vector<CustomerStatement>> statements =
        ArchiveStatements(*archive, {"甲"}, std::nullopt, std::nullopt, &error);
    ASSERT_TRUE(statements && statements->size() == 1u) << error.toStdString();
    EXPECT_EQ(statements->front().paid, 0);
}

// Billing text up to its limit, the same on both back ends (in PostgreSQL's
// indexes too: 200 characters of four bytes each); one character more is
// refused with one message, and nothing is written.
TEST_P(ArchiveBillingTest, TextIsTakenToItsLimitOnEveryBackEnd) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    const ArchiveRow row = FirstArea(*archive);
    ASSERT_FALSE(row.key.isEmpty());
    const auto longest = [](BillingField field, int more) {
        return QString::fromUcs4(std::u32string(std::size_t(BillingTextLimit(field) + more), U'𠀀').data(),
                                 BillingTextLimit(field) + more);
    };
    std::vector<std::pair<BillingField, QVariant>> full;
    for (BillingField field : kBillingFields)
        if (!IsMoneyField(field)) full.emplace_back(field, longest(field, 0));
    ASSERT_EQ(full.size(), 6u);
    const BillingEditResult saved = Set(*archive, row, full);
    ASSERT_EQ(saved.outcome, Outcome::Saved) << saved.message.toStdString();
    const Billing stored = *archive->BillingOf(row.kind, row.key, nullptr);
    for (const auto& [field, text] : full) EXPECT_EQ(stored.Value(field), text) << int(field);
    LedgerFilter byCustomer;
    byCustomer.customer = longest(BillingField::Customer, 0);
    EXPECT_EQ(archive->LedgerCount(byCustomer, nullptr).value_or(-1), 1);

    for (const auto& [field, text] : full) {
        SCOPED_TRACE(int(field));
        const BillingEditResult refused = Set(*archive, row, {{field, longest(field, 1)}});
        EXPECT_EQ(refused.outcome, Outcome::Refused);
        EXPECT_EQ(refused.message, QString("%1最多 %2 个字，现有 %3 个字")
                                       .arg(BillingFieldTitle(field))
                                       .arg(BillingTextLimit(field))
                                       .arg(BillingTextLimit(field) + 1));
    }
    EXPECT_EQ(archive->BillingOf(row.kind, row.key, nullptr)->version, stored.version);
}

TEST(BillingTest, DueIsTheAreaInMuToTheHundredthTimesThePrice) {
    struct Case {
        double squareMetres, instrumentTotal;
        std::optional<Fen> price;
        Fen due;
    };
    for (const Case& c : {
             Case{667, 12.34, std::nullopt, 1234},
             Case{0.1 + 0.2, 0.1 + 0.2, std::nullopt, 30},
             Case{667, 0, 1000, 1000},
             Case{1000.5, 0, 333, 500},  // 1.5 mu × 3.33: 499.5 fen, half away from zero
             Case{3.3, 99, 100'000, 0},  // 0.00 mu as the table shows it
             Case{667 * 2.004, 0, 100, 200},
             // No amount to round: within what a field takes, or nothing.
             Case{667, std::numeric_limits<double>::infinity(), std::nullopt, 0},
             Case{667, std::nan(""), std::nullopt, 0},
             Case{667, 1e20, std::nullopt, kMaxFen},
             Case{667, -1e20, std::nullopt, -kMaxFen},
             Case{std::numeric_limits<double>::infinity(), 0, 100, 0},
         })
        EXPECT_EQ(DueFen(BilledMuCents(std::nullopt, c.squareMetres), c.instrumentTotal, c.price), c.due)
            << c.squareMetres;
}

// 亩 × 单价 as a calculator does it: hundredths of a mu times fen, to the fen, halves up.
Fen CalculatorAmount(Fen muCents, Fen pricePerMu) { return (muCents * pricePerMu + 50) / 100; }

TEST(BillingTest, TheBilledMuIsTheInstrumentsToTheHundredth) {
    // The record file's 512.02 亩 of a 341,514 m² field (m² / 667 is 512.01).
    EXPECT_EQ(BilledMuCents(512.02, 341514), 51202);
    EXPECT_EQ(DueFen(BilledMuCents(512.02, 341514), 0, 3500), 1792070);
    // A feature without the instrument's mu: m² / 667.
    EXPECT_EQ(BilledMuCents(std::nullopt, 341514), 51201);
    EXPECT_EQ(BilledMuCents(std::numeric_limits<double>::quiet_NaN(), 667), 100);
    EXPECT_EQ(LineAmountFen(150, 333), 500);  // 499.5 fen
    EXPECT_EQ(LineAmountFen(kMaxFen, kMaxFen), kMaxFen);
}

// A season of one customer's fields of random size, each at its own price:
// every line of the statement checks with a calculator (亩 as shown × 单价 =
// 金额 to the fen), and every total is the sum of the lines as shown: the
// statement's, the ledger's of the customer, its 汇总 and the whole ledger's.
TEST_P(ArchiveBillingTest, EveryLineOfAStatementChecksWithACalculator) {
    std::mt19937 random(34);
    std::uniform_real_distribution<double> area(1, 2'000'000);
    std::uniform_int_distribution<Fen> price(1, 99'999);
    std::vector<test::AreaSize> sizes{{"341514", "512.02"}};
    while (sizes.size() < 200) {
        // As the instrument writes them: whole m², its mu in single precision.
        const double m2 = area(random);
        sizes.push_back({QString::number(std::int64_t(m2)), QString::number(double(float(m2 / 667.0)), 'f', 2)});
    }
    const QString folder = dir_.path() + "/season";
    ASSERT_TRUE(test::WriteAreaRecordsOfSize(folder, sizes));
    std::unique_ptr<ParcelArchive> archive = Filled();
    QString error;
    ASSERT_TRUE(archive->Import(ReadWorkingFolderRecords(folder), &error)) << error.toStdString();

    LedgerFilter mine;
    mine.from = mine.to = QDate(2024, 5, 1);
    std::vector<ArchiveRow> rows = Rows(*archive, mine);
    ASSERT_EQ(rows.size(), sizes.size());
    std::map<QString, Fen> priceOf;
    for (const ArchiveRow& row : rows) {
        const Fen p = row.areaSquareMetres == 341514 ? 3500 : price(random);
        priceOf[row.key] = p;
        ASSERT_EQ(
            Set(*archive, row, {{BillingField::Customer, "甲"}, {BillingField::PricePerMu, qlonglong(p)}}).outcome,
            Outcome::Saved);
    }
    mine = {};
    mine.customer = "甲";
    rows = Rows(*archive, mine);
    ASSERT_EQ(rows.size(), sizes.size());
    const auto column = [](const char* title) {
        for (const LedgerColumn& c : LedgerColumns())
            if (QString::fromUtf8(c.title) == title) return c;
        return LedgerColumn{};
    };
    Fen muCents = 0, due = 0;
    for (const ArchiveRow& row : rows) {
        // The 亩 shown is the record file's.
        const QString shown = LedgerCellText(column("面积(亩)"), row);
        const Fen mu = std::llround(shown.toDouble() * 100);
        EXPECT_EQ(row.billing.due, CalculatorAmount(mu, priceOf[row.key])) << shown.toStdString();
        EXPECT_EQ(LedgerCellText(column("应收"), row), YuanText(row.billing.due));
        if (row.areaSquareMetres == 341514) {
            EXPECT_EQ(shown, "512.02");
            EXPECT_EQ(YuanText(row.billing.due), "17920.70");
        }
        muCents += mu;
        due += row.billing.due;
    }

    const std::optional<std::vector<CustomerStatement>> statements =
        ArchiveStatements(*archive, {"甲"}, std::nullopt, std::nullopt, &error);
    ASSERT_TRUE(statements) << error.toStdString();
    ASSERT_EQ(statements->size(), 1u);
    const CustomerStatement& statement = statements->front();
    ASSERT_EQ(statement.lines.size(), sizes.size());
    Fen statementMu = 0, statementDue = 0;
    for (const StatementLine& line : statement.lines) {
        ASSERT_TRUE(line.pricePerMu);
        const Fen mu = std::llround(line.areaMu * 100);
        EXPECT_EQ(line.amount, CalculatorAmount(mu, *line.pricePerMu)) << line.areaMu;
        statementMu += mu;
        statementDue += line.amount;
    }
    EXPECT_EQ(statementMu, muCents);
    EXPECT_EQ(statementDue, due);
    EXPECT_EQ(statement.due, due);

    // The statement as printed: every line and every sum checks on paper.
    const test::StatementPdfFigures printed = test::ReadStatementPdf(StatementPdf("甲"));
    ASSERT_EQ(printed.lines.size(), sizes.size());
    Fen printedMu = 0, printedDue = 0;
    for (const test::StatementPdfLine& line : printed.lines) {
        EXPECT_EQ(line.amount, CalculatorAmount(line.muCents, line.price)) << line.muCents << " × " << line.price;
        printedMu += line.muCents;
        printedDue += line.amount;
    }
    EXPECT_EQ(printedMu, muCents);
    EXPECT_EQ(printedDue, due);
    EXPECT_EQ(printed.totalMuCents, printedMu);
    EXPECT_EQ(printed.totalAmount, printedDue);
    EXPECT_EQ(printed.box,
              (std::map<QString, Fen>{
                  {"上期结欠(元)", 0}, {"本期应收(元)", due}, {"本期已收(元)", 0}, {"期末未收(元)", due}}));

    const std::optional<LedgerTotals> totals = archive->LedgerSum(mine, &error);
    ASSERT_TRUE(totals) << error.toStdString();
    EXPECT_EQ(totals->muCents, muCents);
    EXPECT_EQ(totals->due, due);
    const std::optional<std::vector<LedgerGroup>> groups = archive->LedgerGroups({}, LedgerGrouping::Customer, &error);
    ASSERT_TRUE(groups) << error.toStdString();
    const auto group =
        std::find_if(groups->begin(), groups->end(), [](const LedgerGroup& g) { return g.name == "甲"; });
    ASSERT_NE(group, groups->end());
    EXPECT_EQ(group->totals.muCents, muCents);
    EXPECT_EQ(group->totals.due, due);

    // The whole ledger's, from the running totals, and summed row by row.
    Fen allMu = 0, allDue = 0;
    for (const ArchiveRow& row : Rows(*archive)) {
        if (row.kind == kAreaRecord && !row.billing.dueUncounted)
            allMu += std::llround(LedgerCellText(column("面积(亩)"), row).toDouble() * 100);
        allDue += row.billing.due;
    }
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    for (const LedgerFilter& whole : {LedgerFilter{}, areas}) {
        const std::optional<LedgerTotals> all = archive->LedgerSum(whole, &error);
        ASSERT_TRUE(all) << error.toStdString();
        EXPECT_EQ(all->muCents, allMu);
        if (!whole.kind) {
            EXPECT_EQ(all->due, allDue);
        }
    }
}

// A customer's statement over a period: the phone of the customer's entry,
// what they had paid before it as the balance brought forward, the
// payments dated in it (a correction with its reason), and closing =
// opening + 合计 − payments, on paper too.
TEST_P(ArchiveBillingTest, AStatementCarriesTheCustomersPhoneBalanceAndPayments) {
    const QString folder = dir_.path() + "/fields";
    ASSERT_TRUE(test::WriteAreaRecordsOfSize(folder, {{"6670", "10.00"}, {"13340", "20.00"}, {"3335", "5.00"}}));
    std::unique_ptr<ParcelArchive> archive = Opened();
    QString error;
    ASSERT_TRUE(archive->Import(ReadWorkingFolderRecords(folder), &error)) << error.toStdString();
    const CustomerEditResult added = archive->EditCustomer(
        {0, {{CustomerChange::Field::Name, "", "甲"}, {CustomerChange::Field::Phone, "", "13800138001"}}});
    ASSERT_EQ(added.outcome, CustomerEditResult::Outcome::Saved) << added.message.toStdString();
    for (const ArchiveRow& row : Rows(*archive))
        ASSERT_EQ(
            Set(*archive, row, {{BillingField::Customer, "甲"}, {BillingField::PricePerMu, qlonglong(3000)}}).outcome,
            Outcome::Saved);
    const std::optional<Customer> entry = archive->CustomerNamed("甲", &error);
    ASSERT_TRUE(entry) << error.toStdString();
    ASSERT_EQ(archive->EditCustomer({entry->id, {{CustomerChange::Field::Phone, entry->phone, "13900139002"}}}).outcome,
              CustomerEditResult::Outcome::Saved);

    const auto pay = [&](Fen amount, QDate date, std::optional<std::int64_t> corrects = {}, QString reason = {}) {
        PaymentEntry entry;
        entry.customer = "甲";
        entry.amount = amount;
        entry.date = date;
        entry.method = amount < 0 ? PaymentMethod::Cash : PaymentMethod::WeChat;
        entry.corrects = corrects;
        entry.reason = reason;
        const PaymentResult paid = archive->Pay(entry);
        EXPECT_EQ(paid.outcome, PaymentResult::Outcome::Saved) << paid.message.toStdString();
        return paid.payment.number;
    };
    pay(10000, QDate(2024, 4, 20));  // before the period: paid in advance
    const std::int64_t first = pay(50000, QDate(2024, 5, 2));
    pay(20000, QDate(2024, 5, 3));
    pay(-5000, QDate(2024, 5, 3), first, "多收了伍拾元");
    pay(30000, QDate(2024, 6, 5));  // after it

    const std::optional<std::vector<CustomerStatement>> statements =
        ArchiveStatements(*archive, {"甲"}, QDate(2024, 5, 1), QDate(2024, 5, 31), &error);
    ASSERT_TRUE(statements) << error.toStdString();
    const CustomerStatement& s = statements->front();
    EXPECT_EQ(s.phone, "13900139002");
    EXPECT_EQ(s.due, 105000);  // 35 mu at 30.00
    EXPECT_EQ(s.opening, -10000);
    ASSERT_EQ(s.payments.size(), 3u);
    EXPECT_EQ(s.paid, 65000);
    EXPECT_EQ(s.payments[2].corrects, first);

    // Painting needs a GUI application, which quenth-cli makes.
    const QString pdf = StatementPdf("甲", {"--from", "2024-05-01", "--to", "2024-05-31"});
    const test::StatementPdfFigures printed = test::ReadStatementPdf(pdf);
    EXPECT_EQ(
        printed.box,
        (std::map<QString, Fen>{
            {"上期预收(元)", 10000}, {"本期应收(元)", 105000}, {"本期已收(元)", 65000}, {"期末未收(元)", 30000}}));
    const QString text = test::ProgramOutput("pdftotext", {pdf, "-"});
    for (const QString& words :
         {QString("13900139002"), QString("-50.00"), "更正第 " + PaymentNumberText(first) + " 号：多收了伍拾元",
          QString("期末未收（大写）：人民币叁佰元整")})
        EXPECT_TRUE(text.contains(words)) << words.toStdString();
    EXPECT_FALSE(text.contains("300.00\n预收"));
}

// An archive whose dues at a price per mu were computed from m² / 667 by an
// earlier build is brought to the billed mu when it opens, its running totals
// with it; what is due at the instrument's total is left as it was.
TEST_P(ArchiveBillingTest, AnArchiveOfTheEarlierRuleIsBilledAnew) {
    const QString folder = dir_.path() + "/field";
    ASSERT_TRUE(test::WriteAreaRecordsOfSize(folder, {{"341514", "512.02"}, {"6670", "10.00"}}));
    QString key, unpriced;
    Fen unpricedDue = 0;
    {
        std::unique_ptr<ParcelArchive> archive = Opened();
        QString error;
        ASSERT_TRUE(archive->Import(ReadWorkingFolderRecords(folder), &error)) << error.toStdString();
        for (const ArchiveRow& row : Rows(*archive)) {
            if (row.areaSquareMetres != 341514) {
                unpriced = row.key;
                unpricedDue = row.billing.due;
                continue;
            }
            key = row.key;
            ASSERT_EQ(Set(*archive, row, {{BillingField::PricePerMu, qlonglong(3500)}}).outcome, Outcome::Saved);
        }
        ASSERT_FALSE(key.isEmpty() || unpriced.isEmpty());
    }
    // As the earlier build left it: 512.01 × 35.
    RunSql(location_, {QString("UPDATE areas SET due_fen = 1792035 WHERE record_key = '%1'").arg(key),
                       QString("UPDATE ledger_schema SET version = %1").arg(kBilledMuVersion - 1)});
    std::unique_ptr<ParcelArchive> archive = Opened();
    EXPECT_EQ(archive->BillingOf(kAreaRecord, key, nullptr)->due, 1792070);
    EXPECT_EQ(archive->BillingOf(kAreaRecord, unpriced, nullptr)->due, unpricedDue);
    const std::optional<LedgerTotals> totals = archive->LedgerSum({}, nullptr);
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->due, 1792070 + unpricedDue);
    EXPECT_EQ(totals->muCents, 51202 + 1000);
}

TEST_P(ArchiveBillingTest, TwoPeopleEditingLoseNothingAndOverwriteNothing) {
    std::unique_ptr<ParcelArchive> first = Filled();
    std::unique_ptr<ParcelArchive> second = Opened();
    const ArchiveRow row = FirstArea(*first);
    // Both saw the record as it was.
    const Billing seen = row.billing;
    const auto edit = [&](ParcelArchive& archive, std::vector<BillingChange> changes) {
        return archive.EditBilling(BillingEdit{row.kind, row.key, std::move(changes)});
    };
    // The two edits touch different fields, so both are saved although the second is based on an
    // older state of the record. The comparison is made per field and not by the row's version.
    EXPECT_EQ(edit(*first, {{BillingField::Customer, seen.customer, "甲"}}).outcome, Outcome::Saved);
    EXPECT_EQ(edit(*second, {{BillingField::Phone, seen.phone, "138"}}).outcome, Outcome::Saved);
    Billing stored = *second->BillingOf(row.kind, row.key, nullptr);
    EXPECT_EQ(stored.customer, "甲");
    EXPECT_EQ(stored.phone, "138");

    EXPECT_EQ(edit(*first, {{BillingField::Paid, qlonglong(seen.paid), qlonglong(100)}}).outcome, Outcome::Saved);
    // The second's change of the same field, and one of another field in the same edit.
    const BillingEditResult late = edit(
        *second, {{BillingField::Note, seen.note, "记"}, {BillingField::Paid, qlonglong(seen.paid), qlonglong(200)}});
    // Paid is 100 by now and no longer what the second editor saw, so the edit is turned down. The
    // result names the field in conflict and brings the current values, from which a user can
    // decide anew.
    EXPECT_EQ(late.outcome, Outcome::ChangedMeanwhile);
    EXPECT_EQ(late.conflicts, std::vector<BillingField>{BillingField::Paid});
    EXPECT_EQ(late.current.paid, 100);
    EXPECT_THAT(late.message.toStdString(), HasSubstr("已收"));
    stored = *first->BillingOf(row.kind, row.key, nullptr);
    EXPECT_EQ(stored.paid, 100);
    // The note had no conflict of its own, yet it is not stored: one conflict holds back the whole
    // edit.
    EXPECT_EQ(stored.note, "");
    // Three edits were saved, of customer, phone and paid; the rejected one does not count.
    EXPECT_EQ(stored.version, seen.version + 3);

    QString error;
    ASSERT_EQ(first->Remove({{row.kind, row.key}}, &error), 1) << error.toStdString();
    const BillingEditResult gone = edit(*second, {{BillingField::Note, "", "记"}});
    EXPECT_EQ(gone.outcome, Outcome::RecordGone);
    EXPECT_FALSE(gone.message.isEmpty());
    // No value together with an empty error means that the record does not exist; a failed query
    // would fill in the error.
    EXPECT_FALSE(second->BillingOf(row.kind, row.key, &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_P(ArchiveBillingTest, TheLedgerIsPagedSortedAndSummedInTheDatabase) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    std::vector<ArchiveRow> all = Rows(*archive);
    ASSERT_GE(all.size(), 6u);
    // The names include a duplicate, so that ties must be settled by the key, an empty name, and
    // both upper and lower case Latin letters, which a language's own sorting rules would place
    // differently from plain code order.
    const QStringList customers = {"乙", "甲", "", "甲", "Z", "a"};
    for (qsizetype i = 0; i < customers.size(); ++i) {
        ASSERT_EQ(Set(*archive, all[size_t(i)],
                      {{BillingField::Customer, customers[i]}, {BillingField::Paid, qlonglong(i * 7)}})
                      .outcome,
                  Outcome::Saved);
    }
    all = Rows(*archive);
    // An order that is not given means by time, with the key settling equal times.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const ArchiveRow& a, const ArchiveRow& b) {
        return std::pair(a.time, a.key) < std::pair(b.time, b.key);
    }));

    // Page by page in the order of a column, both ways, the same rows as sorting them here.
    for (const bool descending : {false, true}) {
        std::vector<ArchiveRow> expected = all;
        std::sort(expected.begin(), expected.end(), [&](const ArchiveRow& a, const ArchiveRow& b) {
            // QString compares by code unit: the empty name first, then "Z", "a", "乙" and "甲". The
            // database has to sort the same way and not by its locale. Descending turns the whole
            // pair round, so the keys of equal customers run backwards too.
            const auto ka = std::pair(a.billing.customer, a.key), kb = std::pair(b.billing.customer, b.key);
            return descending ? kb < ka : ka < kb;
        });
        std::vector<ArchiveRow> paged;
        // Pages of four are fetched until the archive says that no more follow; a row skipped or
        // repeated at a page's edge shows in the comparison below.
        for (int offset = 0;; offset += 4) {
            std::optional<LedgerPage> page =
                archive->LedgerRows({}, {LedgerSortKey::Customer, descending}, offset, 4, nullptr);
            ASSERT_TRUE(page);
            paged.insert(paged.end(), page->rows.begin(), page->rows.end());
            if (!page->more) break;
        }
        ASSERT_EQ(paged.size(), expected.size());
        for (size_t i = 0; i < paged.size(); ++i) EXPECT_EQ(paged[i].key, expected[i].key) << i;
    }
    // Every order: the pages after the first (their keys read first, then
    // their rows) hold the rows of one whole page, in its order.
    for (int key = int(LedgerSortKey::Time); key <= int(LedgerSortKey::Outstanding); ++key) {
        for (const bool descending : {false, true}) {
            const LedgerOrder order{static_cast<LedgerSortKey>(key), descending};
            const std::vector<ArchiveRow> whole = Rows(*archive, {}, order);
            std::vector<ArchiveRow> paged = archive->LedgerRows({}, order, 0, 2, nullptr).value_or(LedgerPage()).rows;
            // After a first page of two come pages of three, so page edges do not fall on
            // multiples of one size. The limit may take the loop past the end: with seven rows the
            // offsets are 2, 5 and 8, and the page at 8 must be empty with nothing more to follow.
            for (int offset = 2; offset < int(whole.size()) + 2; offset += 3) {
                std::optional<LedgerPage> page = archive->LedgerRows({}, order, offset, 3, nullptr);
                ASSERT_TRUE(page);
                paged.insert(paged.end(), page->rows.begin(), page->rows.end());
                EXPECT_EQ(page->more, offset + 3 < int(whole.size()));
            }
            ASSERT_EQ(paged.size(), whole.size()) << key;
            for (size_t i = 0; i < paged.size(); ++i) {
                EXPECT_EQ(paged[i].key, whole[i].key) << key << " " << i;
                EXPECT_EQ(paged[i].billing.customer, whole[i].billing.customer);
                EXPECT_EQ(paged[i].billing.paid, whole[i].billing.paid);
            }
        }
    }

    // Counts and sums as the rows give them, with and without a filter.
    LedgerFilter unpaid;
    unpaid.unpaidOnly = true;
    // The database's count is held against the rule applied to the rows here: paid is less than
    // due.
    EXPECT_EQ(
        archive->LedgerCount(unpaid, nullptr).value_or(-1),
        int(std::count_if(all.begin(), all.end(), [](const ArchiveRow& r) { return r.billing.paid < r.billing.due; })));
    std::map<QString, LedgerTotals> byCustomer, byMonth;
    for (const ArchiveRow& r : all)
        for (auto [groups, name] : {std::pair{&byCustomer, r.billing.customer}, std::pair{&byMonth, r.time.left(7)}}) {
            LedgerTotals& t = (*groups)[name];
            ++t.records;
            t.due += r.billing.due;
            t.paid += r.billing.paid;
            // Lines and points add to the amounts, but only areas add to the area.
            if (r.kind == kAreaRecord) t.areaSquareMetres += r.areaSquareMetres;
        }
    for (auto [grouping, expected] :
         {std::pair{LedgerGrouping::Customer, &byCustomer}, std::pair{LedgerGrouping::Month, &byMonth}}) {
        const std::optional<std::vector<LedgerGroup>> groups = archive->LedgerGroups({}, grouping, nullptr);
        ASSERT_TRUE(groups);
        // Equal sizes, with at() throwing for a name that is not expected, mean that the same
        // groups came back, none missing and none extra.
        ASSERT_EQ(groups->size(), expected->size());
        for (const LedgerGroup& g : *groups) {
            SCOPED_TRACE(g.name.toStdString());
            const LedgerTotals& t = expected->at(g.name);
            EXPECT_EQ(g.totals.records, t.records);
            EXPECT_EQ(g.totals.due, t.due);
            EXPECT_EQ(g.totals.paid, t.paid);
            // Areas are floating-point numbers, whose sum depends slightly on the order of adding;
            // the fen are integers and must agree exactly.
            EXPECT_NEAR(g.totals.areaSquareMetres, t.areaSquareMetres, 1e-6);
        }
    }
}

// The whole ledger's totals come from running totals that the database
// keeps: they must stay what the rows sum to whoever writes, and be made
// again where they went missing.
TEST_P(ArchiveBillingTest, TheWholeLedgersTotalsFollowEveryWriter) {
    LedgerFilter rowsSummed;  // a filter that has the rows summed
    // The date lies before every record of the fixture, so it leaves none out and the two ways of
    // summing cover the same rows.
    rowsSummed.from = QDate(1900, 1, 1);
    const auto expectSame = [&](const ParcelArchive& archive, const char* when) {
        SCOPED_TRACE(when);
        // Checks the ledger as a whole and each kind by itself, as a mistake between two kinds
        // could cancel out in the overall sum.
        for (std::optional<RecordKind> kind : {std::optional<RecordKind>(), std::optional(kAreaRecord),
                                               std::optional(kLineRecord), std::optional(kPointRecord)}) {
            LedgerFilter whole, summed = rowsSummed;
            whole.kind = summed.kind = kind;
            QString error;
            const std::optional<LedgerTotals> running = archive.LedgerSum(whole, &error);
            const std::optional<LedgerTotals> rows = archive.LedgerSum(summed, &error);
            // Leaves only the lambda on failure, before the empty results would be dereferenced.
            ASSERT_TRUE(running && rows) << error.toStdString();
            EXPECT_EQ(running->records, rows->records);
            EXPECT_EQ(archive.LedgerCount(whole, nullptr).value_or(-1), rows->records);
            EXPECT_EQ(running->due, rows->due);
            EXPECT_EQ(running->paid, rows->paid);
            EXPECT_NEAR(running->areaSquareMetres, rows->areaSquareMetres, 1e-6);
            EXPECT_NEAR(running->instrumentTotalPrice, rows->instrumentTotalPrice, 1e-6);
        }
    };
    std::unique_ptr<ParcelArchive> archive = Filled();
    expectSame(*archive, "imported");
    const std::vector<ArchiveRow> all = Rows(*archive);
    ASSERT_GE(all.size(), 3u);
    // A new price changes the amount due as well, so this edit has to move two of the running sums
    // at once.
    ASSERT_EQ(Set(*archive, all[0], {{BillingField::PricePerMu, qlonglong(12345)}, {BillingField::Paid, qlonglong(99)}})
                  .outcome,
              Outcome::Saved);
    ASSERT_EQ(Set(*archive, all[1], {{BillingField::Paid, qlonglong(100)}}).outcome, Outcome::Saved);
    expectSame(*archive, "edited");
    QString error;
    ASSERT_EQ(archive->Remove({{all[2].kind, all[2].key}}, &error), 1) << error.toStdString();
    expectSame(*archive, "removed");
    {
        // Another program writes: its removal and import count too.
        std::unique_ptr<ParcelArchive> other = Opened();
        ASSERT_EQ(other->Remove({{all[0].kind, all[0].key}}, &error), 1) << error.toStdString();
        // Offers all records again, among them the two removed before, while the first connection
        // stays open. Its totals must then include what it did not write itself.
        ASSERT_TRUE(other->Import(records_, &error)) << error.toStdString();
    }
    expectSame(*archive, "another writer");
    // The archive is closed before its table is dropped and opened again afterwards, since opening
    // is when missing totals are made again.
    archive.reset();
    RunSql(location_, {"DROP TABLE ledger_running_totals"});
    archive = Opened();
    expectSame(*archive, "made again");
}

TEST_P(ArchiveBillingTest, BillingSurvivesAReimportOfTheSameRecords) {
    std::unique_ptr<ParcelArchive> archive = Filled();
    const ArchiveRow row = FirstArea(*archive);
    ASSERT_EQ(Set(*archive, row, {{BillingField::Customer, "甲"}, {BillingField::Paid, qlonglong(55)}}).outcome,
              Outcome::Saved);
    QString error;
    const std::optional<ParcelArchive::ImportResult> again = archive->Import(records_, &error);
    ASSERT_TRUE(again) << error.toStdString();
    // Records already in the archive are recognised and not added a second time, so the billing
    // entered for them stays as it was.
    EXPECT_EQ(again->added, 0);
    const Billing kept = *archive->BillingOf(row.kind, row.key, nullptr);
    EXPECT_EQ(kept.customer, "甲");
    EXPECT_EQ(kept.paid, 55);
}

// An archive of the version before billing: its layers, fields and rows as
// that version made them.
TEST_P(ArchiveBillingTest, AnOlderArchiveGetsTheColumnsInPlace) {
    // This archive is a GeoPackage for both backends. It serves as the pattern from which the
    // older archive is built, be that a file or tables on the server.
    const QString current = dir_.path() + "/current.gpkg";
    {
        // The scope closes the archive before GDAL opens the same file below.
        ParcelArchive made;
        QString error;
        ASSERT_TRUE(made.Open(current, &error)) << error.toStdString();
        ASSERT_TRUE(made.Import(records_, &error)) << error.toStdString();
    }
    {
        GDALDataset* source = GDALDataset::Open(current.toUtf8().constData(), GDAL_OF_VECTOR);
        ASSERT_NE(source, nullptr);
        // On the server the database already exists, without the record tables that SetUp dropped,
        // and is opened for update; for a GeoPackage a new file is created.
        GDALDataset* old = Postgres()
                               ? GDALDataset::Open(location_.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE)
                               : GetGDALDriverManager()->GetDriverByName("GPKG")->Create(location_.toUtf8().constData(),
                                                                                         0, 0, 0, GDT_Unknown, nullptr);
        ASSERT_NE(old, nullptr);
        for (const char* name : {"areas", "lines", "points"}) {
            OGRLayer* from = source->GetLayerByName(name);
            OGRLayer* to = old->CreateLayer(name, from->GetSpatialRef(), from->GetGeomType(), nullptr);
            ASSERT_NE(to, nullptr);
            OGRFeatureDefn* defn = from->GetLayerDefn();
            // Copies the field definitions in their order, leaving out those that came with
            // billing.
            for (int i = 0; i < defn->GetFieldCount(); ++i)
                if (!IsBillingField(defn->GetFieldDefn(i)->GetNameRef())) to->CreateField(defn->GetFieldDefn(i));
            for (auto& feature : *from) {
                auto copy = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(to->GetLayerDefn()));
                // SetFrom matches fields by name, and TRUE lets it pass over source fields that
                // the target lacks, here the billing ones.
                copy->SetFrom(feature.get(), TRUE);
                ASSERT_EQ(to->CreateFeature(copy.get()), OGRERR_NONE);
            }
        }
        // Closing writes out what is still buffered, so it must come before the archive opens the
        // same location.
        GDALClose(old);
        GDALClose(source);
    }

    // Opening is what adds the missing columns; no separate call is needed.
    std::unique_ptr<ParcelArchive> archive = Opened();
    const std::vector<ArchiveRow> rows = Rows(*archive);
    ASSERT_EQ(rows.size(), records_.size());
    for (const ArchiveRow& r : rows) {
        // The new column for the amount due is filled from the instrument's total, as for a
        // freshly imported record, and does not start at zero.
        EXPECT_EQ(r.billing.due, std::llround(r.totalPrice * 100)) << r.key.toStdString();
        EXPECT_EQ(r.billing.paid, 0);
    }
    ASSERT_EQ(Set(*archive, rows[0], {{BillingField::Customer, "甲"}, {BillingField::Paid, qlonglong(1)}}).outcome,
              Outcome::Saved);
    // A further connection reads the edit back, so the added columns really are stored.
    EXPECT_EQ(Opened()->BillingOf(rows[0].kind, rows[0].key, nullptr)->customer, "甲");
    // The copy checked below is a file, so there is nothing to look for on a server.
    if (Postgres()) return;
    // The file as it was, kept beside it.
    GDALDataset* kept = GDALDataset::Open((location_ + ".before-billing").toUtf8().constData(), GDAL_OF_VECTOR, nullptr,
                                          nullptr, nullptr);
    ASSERT_NE(kept, nullptr);
    // GetFieldIndex gives -1 for a field that does not exist, so the copy must date from before
    // the columns were added. Its areas are then counted against those in the upgraded archive.
    EXPECT_LT(kept->GetLayerByName("areas")->GetLayerDefn()->GetFieldIndex("customer"), 0);
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    EXPECT_EQ(int(kept->GetLayerByName("areas")->GetFeatureCount()), archive->LedgerCount(areas, nullptr).value_or(-1));
    GDALClose(kept);
}

// The first argument becomes the start of the test names, by which a filter can pick one backend.
INSTANTIATE_TEST_SUITE_P(GeoPackage, ArchiveBillingTest, ::testing::Values(Backend::GeoPackage));
// Run by CTest's archive_postgis_test (its filter is ArchivePostGis*).
INSTANTIATE_TEST_SUITE_P(ArchivePostGis, ArchiveBillingTest, ::testing::Values(Backend::PostGis));

}  // namespace
}  // namespace quenth
