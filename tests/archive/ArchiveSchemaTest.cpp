// The ledger's schema version: a GeoPackage of each earlier shape opens and
// is migrated once, and the copy kept before the billing columns holds what
// was still in the write-ahead log.
#include "archive/ParcelArchive.h"
#include "archive/ledger/LedgerSchema.h"
#include "records/StoreImage.h"
#include "support/FixtureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace quenth {
namespace {

constexpr int kImageSize = 256 * 1024;

// A connection of the test's own to a GeoPackage, closed with it.
class TestConnection {
public:
    explicit TestConnection(const QString& path) : name_(QStringLiteral("schema-test-%1").arg(++count_)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~TestConnection() {
        QSqlDatabase::database(name_).close();
        QSqlDatabase::removeDatabase(name_);
    }
    bool Run(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(name_));
        return q.exec(statement);
    }
    QVariant Value(const QString& select) {
        QSqlQuery q(QSqlDatabase::database(name_));
        return q.exec(select) && q.next() ? q.value(0) : QVariant();
    }

private:
    static inline int count_ = 0;
    QString name_;
};

// The archive as a build before billing made it: the layers without the billing fields.
bool IsBillingField(const char* name) {
    for (BillingField f : kBillingFields)
        if (EQUAL(name, BillingColumnName(f))) return true;
    return EQUAL(name, "due_fen") || EQUAL(name, "row_version");
}

void CopyWithoutBilling(const QString& from, const QString& to) {
    GDALDataset* source = GDALDataset::Open(from.toUtf8().constData(), GDAL_OF_VECTOR);
    ASSERT_NE(source, nullptr);
    GDALDataset* old =
        GetGDALDriverManager()->GetDriverByName("GPKG")->Create(to.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    ASSERT_NE(old, nullptr);
    for (const char* name : {"areas", "lines", "points"}) {
        OGRLayer* layer = source->GetLayerByName(name);
        OGRLayer* copy = old->CreateLayer(name, layer->GetSpatialRef(), layer->GetGeomType(), nullptr);
        ASSERT_NE(copy, nullptr);
        OGRFeatureDefn* defn = layer->GetLayerDefn();
        for (int i = 0; i < defn->GetFieldCount(); ++i)
            if (!IsBillingField(defn->GetFieldDefn(i)->GetNameRef())) copy->CreateField(defn->GetFieldDefn(i));
        for (auto& feature : *layer) {
            auto row = std::unique_ptr<OGRFeature>(OGRFeature::CreateFeature(copy->GetLayerDefn()));
            row->SetFrom(feature.get(), TRUE);
            ASSERT_EQ(copy->CreateFeature(row.get()), OGRERR_NONE);
        }
    }
    GDALClose(old);
    GDALClose(source);
}

// The fixture store's records, decoded into a working folder under dir.
std::vector<Record> FixtureRecords(const QTemporaryDir& dir) {
    const QString work = dir.path() + "/work";
    QDir().mkpath(work + "/tmp");
    QDir().mkpath(work + "/nmea");
    auto image = std::make_unique<StoreImage>();
    EXPECT_TRUE(test::FixtureStore().BuildImage(image->Image(), kImageSize));
    EXPECT_TRUE(image->DecodeAllRecords(work, nullptr).Ok());
    return ReadWorkingFolderRecords(work);
}

TEST(ArchiveSchemaTest, AnEarlierArchiveIsMigratedOnceAndItsCopyHoldsTheLog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Record> records = FixtureRecords(dir);
    ASSERT_FALSE(records.empty());
    const QString current = dir.path() + "/current.gpkg";
    {
        ParcelArchive made;
        QString error;
        ASSERT_TRUE(made.Open(current, &error)) << error.toStdString();
        ASSERT_TRUE(made.Import(records, &error)) << error.toStdString();
    }

    struct Shape {
        const char* name;
        bool billing;  // the layers have the billing columns (the build just before the version)
    };
    for (const Shape& shape : {Shape{"before billing", false}, Shape{"billing, no version", true}}) {
        SCOPED_TRACE(shape.name);
        const QString location = dir.path() + "/" + (shape.billing ? "billing" : "plain") + ".gpkg";
        const QString backup = location + ".before-billing";
        if (shape.billing) {
            ASSERT_TRUE(QFile::copy(current, location));
            TestConnection(location).Run("DROP TABLE ledger_schema");
        } else {
            CopyWithoutBilling(current, location);
        }
        {
            // Rows another program committed that are still in the log when the archive is opened.
            TestConnection writer(location);
            ASSERT_EQ(writer.Value("PRAGMA journal_mode = WAL").toString(), "wal");
            writer.Run("PRAGMA wal_autocheckpoint = 0");
            ASSERT_TRUE(writer.Run("CREATE TABLE archive_log_probe (n INTEGER)"));
            ASSERT_TRUE(writer.Run("INSERT INTO archive_log_probe VALUES (1), (2), (3)"));
            ASSERT_GT(QFileInfo(location + "-wal").size(), 0);

            ParcelArchive archive;
            QString error;
            ASSERT_TRUE(archive.Open(location, &error)) << error.toStdString();
            EXPECT_EQ(archive.LedgerCount({}, &error), int(records.size())) << error.toStdString();
        }
        TestConnection check(location);
        EXPECT_EQ(check.Value("SELECT version FROM ledger_schema").toInt(), kLedgerSchemaVersion);
        EXPECT_EQ(check.Value("SELECT count(*) FROM ledger_schema").toInt(), 1);
        EXPECT_EQ(QFileInfo::exists(backup), !shape.billing);
        if (!shape.billing) {
            TestConnection kept(backup);
            EXPECT_EQ(kept.Value("SELECT count(*) FROM archive_log_probe").toInt(), 3);
            EXPECT_FALSE(
                kept.Value("SELECT count(*) FROM pragma_table_info('areas') WHERE name = 'customer'").toBool());
        }

        // A second opening reads the version and runs no migration: an index
        // of the ledger dropped meanwhile is not made again.
        ASSERT_TRUE(check.Run("DROP INDEX areas_ledger_customer"));
        {
            ParcelArchive again;
            QString error;
            ASSERT_TRUE(again.Open(location, &error)) << error.toStdString();
            EXPECT_EQ(again.LedgerCount({}, &error), int(records.size())) << error.toStdString();
        }
        EXPECT_EQ(check.Value("SELECT count(*) FROM sqlite_master WHERE name = 'areas_ledger_customer'").toInt(), 0);
    }
}

// An archive written before the values were checked holds the due a total
// price of 1e20 was given then (the smallest 64-bit number): the next
// opening takes it out of every sum and marks the record as an import now would.
TEST(ArchiveSchemaTest, ADueNoFieldCanHaveIsTakenOutOfTheSums) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<Record> records = FixtureRecords(dir);
    ASSERT_FALSE(records.empty());
    const QString location = dir.path() + "/archive.gpkg";
    std::optional<LedgerTotals> sound;
    {
        ParcelArchive made;
        QString error;
        ASSERT_TRUE(made.Open(location, &error)) << error.toStdString();
        ASSERT_TRUE(made.Import(records, &error)) << error.toStdString();
        sound = made.LedgerSum({}, &error);
        ASSERT_TRUE(sound) << error.toStdString();
    }
    qint64 wrongDue = 0;
    {
        TestConnection earlier(location);
        const QString fid = earlier.Value("SELECT fid FROM areas WHERE due_fen > 0 ORDER BY fid LIMIT 1").toString();
        ASSERT_FALSE(fid.isEmpty());
        wrongDue = earlier.Value("SELECT due_fen FROM areas WHERE fid = " + fid).toLongLong();
        // Through GDAL: the GeoPackage's own triggers call its SQL functions.
        GDALDataset* gpkg = GDALDataset::Open(QFile::encodeName(location).constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE);
        ASSERT_NE(gpkg, nullptr);
        gpkg->ExecuteSQL(("UPDATE areas SET due_fen = -9223372036854775808 WHERE fid = " + fid).toUtf8().constData(),
                         nullptr, nullptr);
        GDALClose(gpkg);
        ASSERT_EQ(earlier.Value("SELECT due_fen FROM areas WHERE fid = " + fid).toLongLong(),
                  std::numeric_limits<qint64>::min());
        ASSERT_TRUE(
            earlier.Run(QStringLiteral("UPDATE ledger_schema SET version = %1").arg(kImpossibleDuesVersion - 1)));
    }
    ParcelArchive archive;
    QString error;
    ASSERT_TRUE(archive.Open(location, &error)) << error.toStdString();
    const std::optional<LedgerTotals> totals = archive.LedgerSum({}, &error);
    ASSERT_TRUE(totals) << error.toStdString();
    EXPECT_EQ(totals->records, sound->records);
    EXPECT_EQ(totals->due, sound->due - wrongDue);
    EXPECT_TRUE(archive.LedgerGroups({}, LedgerGrouping::Customer, &error)) << error.toStdString();
    TestConnection check(location);
    EXPECT_EQ(check.Value("SELECT version FROM ledger_schema").toInt(), kLedgerSchemaVersion);
    EXPECT_EQ(check.Value("SELECT count(*) FROM areas WHERE due_fen IS NULL AND note LIKE '%数值异常：应收%'").toInt(),
              1);
    EXPECT_EQ(check.Value("SELECT count(*) FROM areas WHERE due_fen < 0").toInt(), 0);
}

}  // namespace
}  // namespace quenth
