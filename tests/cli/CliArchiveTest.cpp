// quenth-cli archive edit, the billing filters of list and export, totals
// by customer, work or month, and the areas measured twice, run as a user
// runs them.
#include "support/ExportFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace quenth {
namespace {

// Runs quenth-cli as a separate process and checks its exit status and both output streams. SetUp
// reads from the simulator into a work folder and imports that into a new archive, so each test
// edits an archive of its own. The tests change records through Archive and look at the result
// through List and ListedKeys, which read the CSV output. The status is 0 for success, 1 for a key
// the archive doesn't have and 2 for arguments that are refused.
struct ProgramRun {
    int status = -1;
    QString out, err;
};

ProgramRun Cli(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
    // A program that doesn't start or runs for over a minute gives the default status -1, as a
    // crash does in the next line. No test expects -1, so these can't pass for a refusal.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class CliArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        archive_ = dir_.path() + "/a.gpkg";
        const QString work = dir_.path() + "/work";
        ASSERT_EQ(Cli({"read", "--workdir", work, "--simulator", "--no-archive"}).status, 0);
        ASSERT_EQ(Cli({"archive", "import", "--workdir", work, "--archive", archive_}).status, 0);
        // The tests pick columns by number, and ListedKeys takes the first one as the key.
        EXPECT_TRUE(List({}).startsWith("key,time,kind,"));
        // Counts the records of all kinds, while keys_ holds the areas only. The totals test needs
        // the full number.
        records_ = int(ListedKeys({}).size());
        keys_ = ListedKeys({"--kind", "area"});  // records that are billed something
        ASSERT_GE(keys_.size(), 3);
    }

    ProgramRun Archive(QStringList args) {
        args.prepend("archive");
        // The archive option goes last, after the positional arguments of the test.
        args << "--archive" << archive_;
        return Cli(args);
    }
    // list --csv with these options: the header and one line a record.
    QString List(const QStringList& options) {
        const ProgramRun r = Archive(QStringList{"list", "--csv"} + options);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return r.out;
    }
    QStringList ListedKeys(const QStringList& options) {
        QStringList keys;
        // Takes one output line for one record and skips the header. A note with a line break
        // spans two lines, so such a record has no place in a comparison of whole key lists.
        for (const QString& line : List(options).split('\n', Qt::SkipEmptyParts).mid(1))
            keys << line.section(',', 0, 0);
        return keys;
    }

    QTemporaryDir dir_;
    QString archive_;
    QStringList keys_;
    int records_ = 0;
};

TEST_F(CliArchiveTest, EditsAreListedFilteredAndExported) {
    ProgramRun r =
        Archive({"edit", keys_[0], "--customer", "%", "--work", "收割", "--price-per-mu", "12.5", "--paid", "0.10"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("已收 0.10")) << r.out.toStdString();
    r = Archive({"edit", keys_[1], "--customer", "a%", "--paid", "full"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("未收 0.00")) << r.out.toStdString();
    ASSERT_EQ(Archive({"edit", keys_[2], "--customer", "x", "--note", "a,\"b\"\nc"}).status, 0);

    // A customer named % is that customer only; unpaid leaves out the record paid in full.
    EXPECT_EQ(ListedKeys({"--customer", "%"}), QStringList{keys_[0]});
    EXPECT_EQ(ListedKeys({"--work", "收割", "--unpaid"}), QStringList{keys_[0]});
    EXPECT_FALSE(ListedKeys({"--unpaid"}).contains(keys_[1]));
    EXPECT_TRUE(List({"--customer", "%"}).contains(",12.50,"));
    // Text with separators, quotes and line breaks quoted as CSV has it.
    EXPECT_TRUE(List({"--customer", "x"}).endsWith(",\"a,\"\"b\"\"\nc\"\n")) << List({"--customer", "x"}).toStdString();

    r = Archive({"export", "--csv", dir_.path() + "/mine.csv", "--customer", "a%"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("已导出 1 条记录")) << r.out.toStdString();
}

// list --csv, totals --csv and export --csv: text a spreadsheet would run as
// a formula gets a leading apostrophe; numbers, a negative amount too, stay numbers.
TEST_F(CliArchiveTest, CsvTextNeverRunsAsAFormula) {
    // Paid above due while the field has no customer (who would hold it as
    // credit): 未收 -12.50, kept when the customer is set after.
    ProgramRun r = Archive({"edit", keys_[0], "--price-per-mu", "0", "--paid", "12.50"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = Archive({"edit", keys_[0], "--customer", "=HYPERLINK(\"x\")", "--phone", "+8613800000000", "--field", "-x",
                 "--place", "\tled", "--note", "\rled"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(Archive({"edit", keys_[1], "--customer", "@SUM(A1)", "--phone", "007"}).status, 0);

    const QString risky = ",\"'=HYPERLINK(\"\"x\"\")\",'+8613800000000,'-x,'\tled,,0.00,0.00,12.50,-12.50,\"'\rled\"\n";
    EXPECT_TRUE(List({}).contains(risky)) << List({}).toStdString();
    EXPECT_TRUE(List({}).contains(",'@SUM(A1),007,")) << List({}).toStdString();
    // The tab-separated listing is for reading, not for a spreadsheet: as it is.
    r = Archive({"list", "--customer", "@SUM(A1)"});
    EXPECT_TRUE(r.out.contains("\t@SUM(A1)\t007\t")) << r.out.toStdString();

    r = Archive({"totals", "--by", "customer", "--csv"});
    EXPECT_TRUE(r.out.contains("\n'@SUM(A1),1,")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(",0.00,12.50,-12.50\n")) << r.out.toStdString();

    const QString csv = dir_.path() + "/ledger.csv";
    r = Archive({"export", "--csv", csv});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char* cell : {",\"'=HYPERLINK(\"\"x\"\")\",", ",'+8613800000000,", ",'-x,", ",'@SUM(A1),", ",\"007\",",
                             ",0.00,12.50,-12.50,"})
        EXPECT_TRUE(bytes.contains(cell)) << cell << "\n" << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("'-12.5")) << bytes.toStdString();
}

// Every feature of a GIS file's layer as GDAL reads it, through its GeoJSON writer.
QJsonArray Features(const QString& path, const QString& layer = {}) {
    QProcess p;
    QStringList args = {"-f", "GeoJSON", "/vsistdout/", path};
    if (!layer.isEmpty()) args << layer;
    p.start("ogr2ogr", args);
    if (!p.waitForFinished(60000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value("features").toArray();
}

// The ledger's GIS files: each record with its billing as the ledger shows it,
// KML placemarks named by the field's name (else customer and time) in folders 面/线/点.
TEST_F(CliArchiveTest, GisExportsCarryTheBilling) {
    ASSERT_EQ(Archive({"edit", keys_[0], "--customer", "张三", "--phone", "13800000000", "--field", "东坡地", "--place",
                       "王庄", "--work", "收割", "--price-per-mu", "12.5", "--paid", "3"})
                  .status,
              0);
    ASSERT_EQ(Archive({"edit", keys_[1], "--customer", "李四"}).status, 0);
    QString time1;
    for (const QString& line : List({}).split('\n'))
        if (line.startsWith(keys_[1] + ",")) time1 = line.section(',', 1, 1);
    ASSERT_FALSE(time1.isEmpty());

    struct Case {
        const char* flag;
        const char* file;   // written as
        const char* read;   // read back from (the areas)
        const char* layer;  // of the areas
    };
    for (const Case& c :
         {Case{"--geojson", "l.geojson", "l.geojson", ""}, Case{"--kml", "l.kml", "l.kml", "面"},
          Case{"--shp", "l.shp", "l_areas.shp", ""}, Case{"--kmz", "l.kmz", "/vsizip/{dir}/l.kmz/doc.kml", "面"}}) {
        SCOPED_TRACE(c.flag);
        const QString out = dir_.path() + "/" + QString::fromUtf8(c.flag).mid(2) + "/" + c.file;
        QDir().mkpath(QFileInfo(out).absolutePath());
        const ProgramRun r = Archive({"export", c.flag, out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QString("已导出 %1 条记录").arg(records_))) << r.out.toStdString();
        QString read = QString::fromUtf8(c.read).replace("{dir}", QFileInfo(out).absolutePath());
        if (!read.startsWith("/vsizip/")) read = QFileInfo(out).absolutePath() + "/" + read;
        const bool kml = QString(c.flag).startsWith("--km");
        QJsonObject billed, named;
        int areas = 0;
        for (const QJsonValue& f : Features(read, QString::fromUtf8(c.layer))) {
            const QJsonObject properties = f.toObject().value("properties").toObject();
            if (f.toObject().value("geometry").toObject().value("type") == "Polygon") ++areas;
            if (properties.value("field_name") == "东坡地") billed = properties;
            if (properties.value("customer") == "李四") named = properties;
        }
        EXPECT_EQ(areas, int(keys_.size()));
        ASSERT_FALSE(billed.isEmpty());
        ASSERT_FALSE(named.isEmpty());
        EXPECT_EQ(billed.value("customer").toString(), "张三");
        EXPECT_EQ(billed.value("phone").toString(), "13800000000");
        EXPECT_EQ(billed.value("place").toString(), "王庄");
        EXPECT_EQ(billed.value("work_type").toString(), "收割");
        // 亩 and the amounts as numbers, as the ledger rounds them.
        const double mu = billed.value("mu").toDouble();
        EXPECT_GT(mu, 0);
        EXPECT_DOUBLE_EQ(mu, std::round(mu * 100) / 100);
        EXPECT_DOUBLE_EQ(billed.value("price_mu").toDouble(), 12.5);
        const double due = billed.value("due").toDouble();
        EXPECT_NEAR(due, std::round(mu * 12.5 * 100) / 100, 0.005);
        EXPECT_DOUBLE_EQ(billed.value("paid").toDouble(), 3.0);
        EXPECT_NEAR(billed.value("unpaid").toDouble(), due - 3.0, 0.005);
        // Nothing of the record itself is lost.
        EXPECT_TRUE(billed.contains("area_m2") && billed.contains("n_points"));
        if (kml) {
            EXPECT_EQ(billed.value("Name").toString(), "东坡地");
            EXPECT_EQ(named.value("Name").toString(), "李四 " + time1);
            for (const char* folder : {"线", "点"}) EXPECT_FALSE(Features(read, folder).isEmpty()) << folder;
        }
    }
    // A Shapefile's field names fit its ten characters: GDAL would have cut them otherwise.
    const QJsonArray points = Features(dir_.path() + "/shp/l_points.shp");
    ASSERT_FALSE(points.isEmpty());
    for (const char* field :
         {"customer", "phone", "field_name", "place", "work_type", "mu", "price_mu", "due", "paid", "unpaid"})
        EXPECT_TRUE(points.at(0).toObject().value("properties").toObject().contains(field)) << field;
    // One format at a time.
    EXPECT_EQ(Archive({"export", "--kmz", "--kml", dir_.path() + "/x.kml"}).status, 2);
}

// The vertices of each polygon of the KMZ's areas as GDAL reads them, by
// placemark name, each ring's closing point not counted.
std::map<QString, int> KmzVertices(const QString& kmz) {
    std::map<QString, int> vertices;
    for (const QJsonValue& f : Features("/vsizip/" + kmz + "/doc.kml", "面")) {
        int n = 0;
        for (const QJsonValue& ring : f.toObject().value("geometry").toObject().value("coordinates").toArray())
            n += int(ring.toArray().size()) - 1;
        vertices[f.toObject().value("properties").toObject().value("Name").toString()] = n;
    }
    return vertices;
}

// The KMZ for drone planners: each outline thinned to --max-vertices (255
// unless given) within 1 m and 0.5 % of its area; a field the bounds keep
// above the limit is named.  The thinning itself is measured in geo_test.
TEST_F(CliArchiveTest, KmzOutlinesAreThinnedForDronePlanners) {
    const QString fields = dir_.path() + "/fields";
    const auto at = [](double east, double north) {
        return PointPair{34.75 + north / 110940.0, 113.62 + east / (111320.0 * std::cos(34.75 * M_PI / 180))};
    };
    QList<PointPair> round, saw{at(0, 0), at(300, 0)};
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * M_PI * i / 2000;
        const double r = 150 * (1 + 0.004 * std::sin(37 * t));
        round.append(at(400 + r * std::cos(t), r * std::sin(t)));
    }
    for (int i = 0; i < 200; ++i) {  // teeth 6 m deep: none can go
        saw.append(at(300 - 1.5 * i, 100));
        saw.append(at(300 - 1.5 * i - 0.75, 106));
    }
    saw.append(at(0, 100));
    // Imported one at a time, each named by its field.
    for (const auto& [points, name] : {std::pair{round, "圆地"}, std::pair{saw, "锯齿地"}}) {
        const QStringList known = ListedKeys({"--kind", "area"});
        QDir(fields).removeRecursively();
        ASSERT_FALSE(test::WriteAreaRecord(fields, 1, points).isEmpty());
        ASSERT_EQ(Cli({"archive", "import", "--workdir", fields, "--archive", archive_}).status, 0);
        for (const QString& key : ListedKeys({"--kind", "area"}))
            if (!known.contains(key)) ASSERT_EQ(Archive({"edit", key, "--field", name}).status, 0);
    }

    const QString kmz = dir_.path() + "/drone.kmz";
    ProgramRun r = Archive({"export", "--kmz", kmz});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    std::map<QString, int> vertices = KmzVertices(kmz);
    EXPECT_LE(vertices["圆地"], 255);
    EXPECT_GE(vertices["圆地"], 100);
    EXPECT_GT(vertices["锯齿地"], 255);
    const QRegularExpression figures("面积最大变化 ([0-9.]+)%，顶点最大偏移 ([0-9.]+) 米");
    const QRegularExpressionMatch m = figures.match(r.out);
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    EXPECT_LE(m.captured(1).toDouble(), 0.5);
    EXPECT_GT(m.captured(2).toDouble(), 0);
    EXPECT_LE(m.captured(2).toDouble(), 1.0);
    EXPECT_TRUE(
        r.out.contains(QString("地块“锯齿地”在限差内（1 米，面积 0.5%）无法简化到 255 个顶点以内，保留了 %1 个顶点。")
                           .arg(vertices["锯齿地"])))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("“圆地”")) << r.out.toStdString();

    // A limit given holds for every field the bounds let it.
    r = Archive({"export", "--kmz", kmz, "--max-vertices", "60"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    vertices = KmzVertices(kmz);
    EXPECT_LE(vertices["圆地"], 60);
    EXPECT_TRUE(r.out.contains("无法简化到 60 个顶点以内")) << r.out.toStdString();

    // Three vertices at least, and for the KMZ only.
    for (const QStringList& wrong :
         {QStringList{"--kmz", kmz, "--max-vertices", "0"}, QStringList{"--kmz", kmz, "--max-vertices", "-5"},
          QStringList{"--kmz", kmz, "--max-vertices", "2"}, QStringList{"--kmz", kmz, "--max-vertices", "多"},
          QStringList{"--kmz", kmz, "--max-vertices", "12.5"},
          QStringList{"--kml", dir_.path() + "/x.kml", "--max-vertices", "60"}}) {
        r = Archive(QStringList{"export"} + wrong);
        EXPECT_EQ(r.status, 2) << wrong.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("--max-vertices")) << r.err.toStdString();
    }
    EXPECT_EQ(Archive({"list", "--max-vertices", "60"}).status, 2);
}

// list prints a number with every digit it has: a field of 1,999,999 m² is not 2e+06.
TEST_F(CliArchiveTest, ListPrintsEveryNumberInFull) {
    const QString large = dir_.path() + "/large";
    QList<PointPair> points = test::SamplePoints(5);
    for (PointPair& p : points) p.lat += 0.5;
    ASSERT_FALSE(test::WriteAreaRecord(large, 1, points).isEmpty());
    QString text = test::AreaRecordText(points);
    text.replace("面积（平方米）：\r\n6670\r\n", "面积（平方米）：\r\n1999999\r\n");
    text.replace("总价（元）：\r\n1000\r\n", "总价（元）：\r\n1234567.5\r\n");
    ASSERT_TRUE(test::WriteTextModeGbk(large + "/tmp/A1.tmp", text));
    const ProgramRun r = Cli({"archive", "import", "--workdir", large, "--archive", archive_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QString line;
    for (const QString& l : List({}).split('\n'))
        if (l.contains(",1999999,")) line = l;
    ASSERT_FALSE(line.isEmpty()) << List({}).toStdString();
    EXPECT_EQ(line.section(',', 8, 8), "1234567.5") << line.toStdString();
    EXPECT_FALSE(List({}).contains("e+")) << List({}).toStdString();
}

TEST_F(CliArchiveTest, TotalsByCustomerWorkOrMonth) {
    ASSERT_EQ(Archive({"edit", keys_[0], "--customer", "乙", "--work", "植保", "--paid", "0.10"}).status, 0);
    ASSERT_EQ(Archive({"edit", keys_[1], "--customer", "乙", "--paid", "0.20"}).status, 0);
    // The comma in this name has to be quoted in the CSV, or the row would gain a column.
    ASSERT_EQ(Archive({"edit", keys_[2], "--customer", "甲,丙"}).status, 0);

    ProgramRun r = Archive({"totals", "--by", "customer", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();  // the head, no customer, 乙, 甲,丙
    EXPECT_EQ(lines[0], "customer,records,area_mu,due,paid,outstanding");
    // Three records were given a customer, and the rest share the group without a name, which
    // comes first.
    EXPECT_TRUE(lines[1].startsWith(QString(",%1,").arg(records_ - 3))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("乙,2,")) << lines[2].toStdString();
    // Column 4 is the paid sum: 0.10 and 0.20 must give exactly 0.30.
    EXPECT_EQ(lines[2].section(',', 4, 4), "0.30");
    EXPECT_TRUE(lines[3].startsWith("\"甲,丙\",1,")) << lines[3].toStdString();

    // Only the first of this customer's two records has a work, so there are two groups under the
    // head line.
    r = Archive({"totals", "--by", "work", "--customer", "乙"});
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 3) << r.out.toStdString();  // head, none, 植保
    r = Archive({"totals", "--by", "month"});
    EXPECT_EQ(r.status, 0);
    // Without --csv the columns are separated by tabs; value(1) is the first line after the head.
    EXPECT_TRUE(r.out.split('\n').value(1).contains(QRegularExpression("^\\d{4}-\\d{2}\t"))) << r.out.toStdString();
    r = Archive({"totals", "--customer", "乙"});
    EXPECT_TRUE(r.out.contains("records 2\n") && r.out.contains("\npaid 0.30\n")) << r.out.toStdString();
}

// The 亩 of a line is the record file's to the hundredth, and what its
// amount is computed from; totals and the statement add the lines as shown
// (512.02 + 3 × 0.15, where the fields' m² / 667 would give 512.46).
TEST_F(CliArchiveTest, TotalsAndTheStatementAddTheLinesAsShown) {
    const QString fields = dir_.path() + "/fields";
    ASSERT_TRUE(test::WriteAreaRecordsOfSize(
        fields, {{"341514", "512.02"}, {"100", "0.15"}, {"100", "0.15"}, {"100", "0.15"}}));
    ProgramRun r = Cli({"archive", "import", "--workdir", fields, "--archive", archive_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    int edited = 0;
    for (const QString& line : List({"--kind", "area"}).split('\n', Qt::SkipEmptyParts).mid(1)) {
        if (!line.contains("10:15:30")) continue;
        r = Archive({"edit", line.section(',', 0, 0), "--customer", "王五", "--price-per-mu", "35"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(line.contains(",341514,") ? "应收 17920.70" : "应收 5.25")) << r.out.toStdString();
        ++edited;
    }
    ASSERT_EQ(edited, 4);

    r = Archive({"totals", "--customer", "王五"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\narea_mu 512.47\n") && r.out.contains("\ndue 17936.45\n")) << r.out.toStdString();
    r = Archive({"totals", "--by", "customer", "--csv"});
    EXPECT_TRUE(r.out.contains("\n王五,4,512.47,17936.45,")) << r.out.toStdString();

    const QString pdf = dir_.path() + "/王五.pdf";
    r = Archive({"statement", "--customer", "王五", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* shown : {"512.02", "17920.70", "0.15", "5.25", "512.47", "17936.45"})
        EXPECT_TRUE(page.contains(shown)) << shown << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains("512.46") || page.contains("17920.35")) << page.toStdString();
}

// The statement of one customer: a PDF with their fields and totals; the
// other customer's records stay out of it.
TEST_F(CliArchiveTest, StatementOfOneCustomer) {
    ASSERT_EQ(Archive({"edit", keys_[0], "--customer", "张三", "--field", "东坡", "--price-per-mu", "35"}).status, 0);
    ASSERT_EQ(Archive({"edit", keys_[1], "--customer", "李四", "--field", "西河滩"}).status, 0);
    const QString pdf = dir_.path() + "/张三";
    const ProgramRun r = Archive({"statement", "--customer", "张三", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The path was given without a suffix, and the program adds .pdf and prints the name it used.
    EXPECT_EQ(r.out.trimmed(), pdf + ".pdf");
    QProcess text;
    // The last argument "-" makes pdftotext write the text to standard output.
    text.start("pdftotext", {"-layout", pdf + ".pdf", "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains("结算单") && page.contains("张三") && page.contains("东坡")) << page.toStdString();
    EXPECT_FALSE(page.contains("西河滩"));

    EXPECT_EQ(Archive({"statement", pdf}).status, 2) << "a customer is needed";
    // A statement can't be narrowed to unpaid records; the option is refused even with a customer
    // given.
    EXPECT_EQ(Archive({"statement", "--customer", "张三", "--unpaid", pdf}).status, 2);
}

TEST_F(CliArchiveTest, WrongEditsAreRefusedAndSayWhy) {
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    for (const Case& c : {
             Case{{"edit", keys_[0], "--paid", "-5"}, 2, "负数"},
             Case{{"edit", keys_[0], "--price-per-mu", "12元"}, 2, "不是金额"},
             Case{{"edit", keys_[0], "--paid", "0.001"}, 2, "两位小数"},
             Case{{"edit", keys_[0], "--price-per-mu", "1,23"}, 2, "--price-per-mu 单价(元/亩)：金额格式不对（1,23）"},
             Case{{"edit", keys_[0], "--paid", "1 2"}, 2, "--paid 已收：金额格式不对（1 2）"},
             Case{{"edit", keys_[0], "--customer", QString(201, QChar(u'甲'))}, 1, "客户最多 200 个字"},
             Case{{"edit", keys_[0], "--note", QString(10'001, QChar(u'注'))}, 1, "备注最多 10000 个字"},
             Case{{"edit", keys_[0]}, 2, "要修改的字段"},
             Case{{"edit", "0123abc", "--note", "x"}, 1, "没有记录 0123abc"},
             Case{{"edit", "--note", "x"}, 2, "记录的键"},
             Case{{"edit", keys_[0], "--unpaid", "--note", "x"}, 2, "--unpaid"},
             Case{{"list", "--phone", "1"}, 2, "--phone"},
             Case{{"totals", "--by", "year"}, 2, "year"},
         }) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = Archive(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Nothing of them was written: no price, nothing paid, no note.
    const QString line = List({"--kind", "area"}).split('\n').value(1);
    EXPECT_EQ(line.section(',', 14, 14), "");
    EXPECT_EQ(line.section(',', 16, 16), "0.00");
    EXPECT_EQ(line.section(',', 18), "");
}

// Record files with hostile numbers, as a user archives, lists, totals
// and states them: one note a record on standard error, the mark in the
// list, totals that leave them out, and a statement without a wrapped-round
// amount, inf or nan.
TEST_F(CliArchiveTest, HostileNumbersAreMarkedAndLeftOutOfTheSums) {
    const ProgramRun totalsBefore = Archive({"totals"});
    ASSERT_EQ(totalsBefore.status, 0) << totalsBefore.err.toStdString();
    const QString hostile = dir_.path() + "/hostile";
    ASSERT_TRUE(test::WriteHostileAreaRecords(hostile));
    ProgramRun r = Cli({"archive", "import", "--workdir", hostile, "--archive", archive_});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList notes = r.err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(notes.size(), test::kHostileRecords) << r.err.toStdString();
    for (int i = 0; i < test::kHostileRecords; ++i)
        EXPECT_TRUE(notes[i].startsWith(
            QString("面记录 A%1（2024-05-01 10:15:30）数值异常：%2。").arg(i + 1).arg(test::kHostileValues[i].named)))
            << notes[i].toStdString();

    // Listed with the mark in the note, no amount due; all billed to one customer.
    QStringList marked, good;
    for (const QString& line :
         List({"--from", "2024-05-01", "--to", "2024-05-01"}).split('\n', Qt::SkipEmptyParts).mid(1)) {
        if (!line.contains("10:15:30")) continue;
        (line.section(',', 18).startsWith("数值异常：") ? marked : good) << line.section(',', 0, 0);
        if (line.contains("数值异常")) {
            EXPECT_EQ(line.section(',', 15, 15), "") << line.toStdString();
        }
    }
    ASSERT_EQ(marked.size(), test::kHostileRecords);
    ASSERT_EQ(good.size(), 1);
    for (const QString& key : marked + good)
        ASSERT_EQ(Archive({"edit", key, "--customer", "张三", "--field", "地" + key.left(4)}).status, 0);

    r = Archive({"totals", "--by", "customer", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QString("\n张三,%1,").arg(test::kHostileRecords + 1))) << r.out.toStdString();
    for (const QString& line : r.out.split('\n')) {
        if (line.startsWith("张三,")) {
            EXPECT_EQ(line.section(',', 3, 3), "1000.00") << line.toStdString();
        }
    }
    r = Archive({"totals"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("inf") || r.out.contains("nan")) << r.out.toStdString();

    const QString pdf = dir_.path() + "/张三.pdf";
    r = Archive({"statement", "--customer", "张三", pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(page.count("数值异常"), test::kHostileRecords) << page.toStdString();
    EXPECT_TRUE(page.contains("1000.00")) << page.toStdString();
    for (const char* never : {"9999999999999", "inf", "nan", "-922"})
        EXPECT_FALSE(page.contains(never)) << never << "\n" << page.toStdString();
}

TEST_F(CliArchiveTest, OverlappingAreasByTheirKeys) {
    // Two fields of about 1.1 ha, the second half over the first.
    const QString work = dir_.path() + "/twice";
    // A square is 0.001° wide. The second starts 0.0005° further east, so it covers exactly the
    // eastern half of the first.
    const auto square = [](double lon) {
        return QList<PointPair>{{22.5, lon}, {22.5, lon + 0.001}, {22.501, lon + 0.001}, {22.501, lon}};
    };
    ASSERT_FALSE(test::WriteAreaRecord(work, 1, square(114.0)).isEmpty());
    ASSERT_FALSE(test::WriteAreaRecord(work, 2, square(114.0005)).isEmpty());
    ASSERT_EQ(Archive({"import", "--workdir", work}).status, 0);
    QStringList added;
    // The import adds to the areas from SetUp, so the two new keys are those that keys_ doesn't
    // have.
    for (const QString& key : ListedKeys({"--kind", "area"}))
        if (!keys_.contains(key)) added << key;
    ASSERT_EQ(added.size(), 2);
    // The pair is expected with the smaller key first, whatever the order of the records in the
    // list.
    added.sort();

    ProgramRun r = Archive({"overlaps", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], "key_a,key_b,area_a_m2,area_b_m2,overlap_m2,percent_of_a,percent_of_b");
    const QStringList f = lines[1].split(',');
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(QStringList({f[0], f[1]}), added);
    // Half of the area to within 1 m², as the sums are printed rounded.
    EXPECT_NEAR(f[4].toDouble(), f[2].toDouble() / 2, 1.0);
    EXPECT_EQ(f[5], "50.00");
    EXPECT_EQ(f[6], "50.00");

    // Over half of the smaller and over 10,000 m²: not listed, and no header without --csv.
    r = Archive({"overlaps", "--min-percent", "60", "--min-m2", "1e4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The same pair, with 50 percent shared, is listed here although 60 is asked for: reaching the
    // area limit alone is enough. Above, 1e4 lay over the shared area of about 5,700 m², so
    // neither limit was reached. Six tabs make one row of seven columns.
    r = Archive({"overlaps", "--min-percent", "60"});
    EXPECT_EQ(r.out.count('\t'), 6) << r.out.toStdString();

    for (const QStringList& args :
         {QStringList{"overlaps", "--min-percent", "-1"}, QStringList{"overlaps", "--min-m2", "ten"},
          QStringList{"list", "--min-m2", "5"}, QStringList{"overlaps", "--kind", "area"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        r = Archive(args);
        EXPECT_EQ(r.status, 2);
        // In each of these cases args[1] is the option that is refused, and the message must name
        // it.
        EXPECT_TRUE(r.err.contains(args[1])) << r.err.toStdString();
    }
}

}  // namespace
}  // namespace quenth
