// quenth-cli archive customer, pay, payments and receipt, run as a user
// runs them, on a GeoPackage and (under tests/archive/with_postgis.sh, which
// sets QUENTH_TEST_PG) on a team's PostgreSQL archive.
#include <QList>  // before support/CjkText.h, which needs it whole

#include "support/CjkText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace quenth {
namespace {

struct ProgramRun {
    int status = -1;
    QString out, err;
};

QProcess* Start(const QStringList& args, const QString& language = {}) {
    auto* p = new QProcess;
    if (!language.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANGUAGE", language);
        p->setProcessEnvironment(env);
    }
    p->start(QCoreApplication::applicationDirPath() + "/quenth-cli", args);
    return p;
}
ProgramRun Finish(QProcess* p) {
    ProgramRun run;
    if (p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit) run.status = p->exitCode();
    run.out = QString::fromUtf8(p->readAllStandardOutput());
    run.err = QString::fromUtf8(p->readAllStandardError());
    // Qt's own note of a GUI application without a runtime folder (a receipt
    // paints) is not the program's message.
    run.err.remove(QRegularExpression("^QStandardPaths: [^\n]*\n", QRegularExpression::MultilineOption));
    delete p;
    return run;
}
ProgramRun Cli(const QStringList& args) { return Finish(Start(args)); }
ProgramRun CliInEnglish(const QStringList& args) { return Finish(Start(args, "en")); }

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

enum class Backend { GeoPackage, PostGis };
void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::GeoPackage ? "GeoPackage" : "PostGIS"); }

class CliAccountsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        archive_ = dir_.path() + "/a.gpkg";
        if (GetParam() == Backend::PostGis) {
            archive_ = qEnvironmentVariable("QUENTH_TEST_PG");
            if (archive_.isEmpty()) GTEST_SKIP() << "QUENTH_TEST_PG is not set (tests/archive/with_postgis.sh sets it)";
        }
        const QString work = dir_.path() + "/work";
        ASSERT_EQ(Cli({"read", "--workdir", work, "--simulator", "--no-archive"}).status, 0);
        ASSERT_EQ(Cli({"archive", "import", "--workdir", work, "--archive", archive_}).status, 0);
        // The areas by measure time, the way pay takes them (oldest first).
        std::map<QString, QString> byTime;
        for (const QString& line : List().mid(1))
            if (line.section(',', 2, 2) == "area") byTime[line.section(',', 1, 1) + line.section(',', 0, 0)] = line;
        for (const auto& [time, line] : byTime) areas_ << line.section(',', 0, 0);
        ASSERT_GE(areas_.size(), 4);
    }

    // --archive first: a line may end with "--" and a negative amount.
    ProgramRun Archive(const QStringList& args) { return Cli(QStringList{"archive", "--archive", archive_} + args); }
    QStringList List() {
        const ProgramRun r = Archive({"list", "--csv"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return r.out.split('\n', Qt::SkipEmptyParts);
    }
    // A column of the record's line of list --csv (15 due, 16 paid, 17 outstanding).
    QString Listed(const QString& key, int column) {
        for (const QString& line : List())
            if (line.startsWith(key + ",")) return line.section(',', column, column);
        return {};
    }
    // The customer's line of customer list --csv.
    QString CustomerLine(const QString& csvName) {
        const ProgramRun r = Archive({"customer", "list", "--csv"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith(csvName + ",")) return line;
        return {};
    }
    // The number pay printed first: "收款 000123：…".
    static QString NumberOf(const ProgramRun& r) {
        return QRegularExpression("^(?:收款|收款更正) (\\d{6})：").match(r.out).captured(1);
    }

    QTemporaryDir dir_;
    QString archive_;
    QStringList areas_;  // oldest first
};

// Names as hostile as a cashier could type them: each one is added,
// found, listed as itself (in CSV kept from running as a formula), renamed,
// given a phone and merged; what is refused is refused with one message.
TEST_P(CliAccountsTest, CustomersByAnyNameAreKeptAsTyped) {
    struct Name {
        QString name, csv, tab;  // as customer list prints it with --csv and without
    };
    const QString longest(200, QChar(u'田'));
    for (const Name& n :
         {Name{"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\"\"x\"\")\""},
          Name{"'; DROP TABLE customers; --", "'; DROP TABLE customers; --", "'; DROP TABLE customers; --"},
          Name{"张𠮷", "张𠮷", "张𠮷"}, Name{"@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"}, Name{longest, longest, longest}}) {
        SCOPED_TRACE(n.name.toStdString());
        ProgramRun r = Archive({"customer", "add", n.name, "--phone", "+8613800000000", "--place", "王庄"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(CustomerLine(n.csv), n.csv + ",'+8613800000000,王庄,,0");
        r = Archive({"customer", "list"});
        EXPECT_TRUE(r.out.contains("\n" + n.tab + "\t+8613800000000\t王庄\t\t0\n")) << r.out.toStdString();

        // The same name again is refused; a rename to it too.
        r = Archive({"customer", "add", n.name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        ASSERT_EQ(Archive({"customer", "add", "另" + n.name.left(199)}).status, 0);
        r = Archive({"customer", "rename", "另" + n.name.left(199), n.name});
        EXPECT_EQ(r.status, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("合并")) << r.err.toStdString();

        // Made one: the other spelling's phone is kept where this one has none.
        ASSERT_EQ(Archive({"customer", "set-phone", "另" + n.name.left(199), "007"}).status, 0);
        ASSERT_EQ(Archive({"customer", "set-phone", n.name, ""}).status, 0);
        r = Archive({"customer", "merge", "另" + n.name.left(199), n.name});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(CustomerLine(n.csv), n.csv + ",007,王庄,,0");
        r = Archive({"customer", "list"});
        EXPECT_FALSE(r.out.contains("\n另" + n.name.left(199) + "\t")) << r.out.toStdString();
    }
    // A name over 200 characters, and one that is not there.
    ProgramRun r = Archive({"customer", "add", longest + "田"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("200")) << r.err.toStdString();
    r = Archive({"customer", "rename", "无此人", "有此人"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.trimmed().toStdString(), "档案中没有客户“无此人”");

    // A record given to a new name makes that customer, with the records that point at it.
    ASSERT_EQ(Archive({"edit", areas_[0], "--customer", "新户"}).status, 0);
    ASSERT_EQ(Archive({"edit", areas_[1], "--customer", "新户"}).status, 0);
    EXPECT_TRUE(CustomerLine("新户").endsWith(",2")) << CustomerLine("新户").toStdString();
    // Renamed and given a phone: its records say so.
    ASSERT_EQ(Archive({"customer", "rename", "新户", "新户主"}).status, 0);
    ASSERT_EQ(Archive({"customer", "set-phone", "新户主", "13900000000"}).status, 0);
    EXPECT_EQ(Listed(areas_[1], 9), "新户主");
    EXPECT_EQ(Listed(areas_[1], 10), "13900000000");
}

// Paid oldest first, in full as the archive finds it, beyond the dues as
// credit, corrected; listed by number; each printed as its receipt.
TEST_P(CliAccountsTest, PaymentsAreAllocatedListedAndPrinted) {
    const QString older = areas_[0], newer = areas_[1];
    for (const QString& key : {older, newer})
        ASSERT_EQ(Archive({"edit", key, "--customer", "王五", "--price-per-mu", "35"}).status, 0);
    const QString due = Listed(older, 15);
    ASSERT_FALSE(due.isEmpty());
    const qint64 dueFen = qRound64(due.toDouble() * 100);

    // The older field in full and 1.00 of the newer.
    ProgramRun r = Archive({"pay", "--customer", "王五", QString::number(double(dueFen + 100) / 100, 'f', 2),
                            "--method", "wechat", "--payer", "李四", "--date", "2024-06-01", "--note", "=1+1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString first = NumberOf(r);
    ASSERT_FALSE(first.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("微信") && r.out.contains("李四")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString("地块 %1").arg(older)) && r.out.contains(due + " 元")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString("地块 %1").arg(newer)) && r.out.contains("：1.00 元")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("预收")) << r.out.toStdString();
    EXPECT_EQ(Listed(older, 17), "0.00");

    // In full: what the newer field still owes.
    r = Archive({"pay", "--customer", "王五", "full", "--fields", newer});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(Listed(newer, 16), Listed(newer, 15));
    EXPECT_EQ(Listed(newer, 17), "0.00");

    // Nothing owed: all of it is credit.
    r = Archive({"pay", "--customer", "王五", "12,345.67", "--method", "银行转账"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString credited = NumberOf(r);
    EXPECT_TRUE(r.out.contains("预收：12345.67 元")) << r.out.toStdString();
    // Corrected: taken back from the credit; more than was paid is refused.
    r = Archive({"pay", "--customer", "王五", "-45.67", "--reason", "多收", "--corrects", credited});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("收款更正 ") && r.out.contains("-45.67 元")) << r.out.toStdString();
    r = Archive({"pay", "--customer", "王五", "--reason", "x", "--", "-99999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    r = Archive({"pay", "--customer", "无此人", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();

    // By number, the number first; every field of an entry.
    r = Archive({"payments", "--customer", "王五", "--csv"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_EQ(lines[0], "number,date,customer,payer,method,amount,fields,note,reason,entered_by,entered_at");
    EXPECT_TRUE(lines[1].startsWith(QString("%1,2024-06-01,王五,李四,微信,%2.%3,")
                                        .arg(first)
                                        .arg((dueFen + 100) / 100)
                                        .arg((dueFen + 100) % 100, 2, 10, QChar('0'))))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QString("%1 %2; %3 1.00,'=1+1,,").arg(older, due, newer))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QRegularExpression(",[^,]+,\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[3].contains(",王五,王五,银行转账,12345.67,预收 12345.67,")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].contains(",-45.67,") && lines[4].contains(",多收,")) << lines[4].toStdString();
    for (int i = 2; i < lines.size(); ++i) EXPECT_LT(lines[i - 1].left(6), lines[i].left(6));
    // The first was dated 2024-06-01, the others today.
    r = Archive({"payments", "--customer", "王五", "--from", "2024-06-02"});
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 4) << r.out.toStdString();
    r = Archive({"payments", "--customer", "王五", "--to", "2024-06-01"});
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 2) << r.out.toStdString();

    // The receipts: number, amount in figures and in capitals, payer, method.
    const QString pdf = dir_.path() + "/收据";
    r = Archive({"receipt", credited, pdf});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), pdf + ".pdf");
    QString page = PdfText(pdf + ".pdf");
    for (const char* shown : {"收据", "12,345.67", "壹万贰仟叁佰肆拾伍元陆角柒分", "银行转账", "王五"})
        EXPECT_TRUE(page.contains(shown)) << shown << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(credited)) << page.toStdString();
    r = Archive({"receipt", "No." + first, pdf + "1.pdf"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    page = PdfText(pdf + "1.pdf");
    for (const QString& shown : {first, QString("李四"), QString("微信"), QString("2024")})
        EXPECT_TRUE(page.contains(shown)) << shown.toStdString() << "\n" << page.toStdString();
    r = Archive({"receipt", "999999", pdf + "2.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("档案中没有收款 No. 999999")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf + "2.pdf"));
}

// Two cashiers paying one customer at the same moment: both payments kept,
// no field paid beyond its due.
TEST_P(CliAccountsTest, TwoCashiersAtOnceKeepBothPayments) {
    const QString key = areas_[2];
    ASSERT_EQ(Archive({"edit", key, "--customer", "赵六", "--price-per-mu", "35"}).status, 0);
    QList<QProcess*> cashiers;
    for (int i = 0; i < 2; ++i)
        cashiers << Start({"archive", "pay", "--customer", "赵六", "10", "--archive", archive_});
    for (QProcess* p : cashiers) {
        const ProgramRun r = Finish(p);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
    }
    const ProgramRun r = Archive({"payments", "--customer", "赵六", "--csv"});
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 3) << r.out.toStdString();
    EXPECT_EQ(Listed(key, 16), "20.00");
}

INSTANTIATE_TEST_SUITE_P(Backends, CliAccountsTest, ::testing::Values(Backend::GeoPackage, Backend::PostGis),
                         [](const auto& info) { return info.param == Backend::GeoPackage ? "GeoPackage" : "PostGis"; });

// Lines that are mistyped: exit status 2, one line that names the fault and
// the usage; nothing is opened, so no archive is made.  Under an English
// locale the same, in English: no Chinese but what the line itself holds.
TEST(CliAccountsUsage, MistypedLinesAreRefusedBeforeTheArchiveIsOpened) {
    QTemporaryDir dir;
    const QString archive = dir.path() + "/never.gpkg";
    struct Case {
        QStringList args;
        QString fault;
        QString english;
    };
    for (const Case& c : {
             Case{{"customer"},
                  "customer 需要 list、add、rename、merge 或 set-phone",
                  "customer needs list, add, rename, merge or set-phone"},
             Case{{"customer", "drop"}, "customer 需要 list", "customer needs list"},
             Case{{"customer", "add"}, "customer add 需要 NAME", "customer add needs NAME"},
             Case{{"customer", "add", "a", "b"}, "多余的参数“b”", "unexpected argument 'b'"},
             Case{{"customer", "rename", "a"}, "customer rename 需要 OLD NEW", "customer rename needs OLD NEW"},
             Case{{"customer", "merge", "a"}, "customer merge 需要 FROM INTO", "customer merge needs FROM INTO"},
             Case{{"customer", "merge", "a", "a"}, "两个不同的客户", "two different"},
             Case{{"customer", "set-phone", "a"}, "NAME PHONE", "NAME PHONE"},
             Case{{"customer", "add", " "}, "不能为空", "empty"},
             Case{{"customer", "list", "--phone", "1"},
                  "--phone 是 customer add 的选项",
                  "--phone is an option of customer add"},
             Case{{"customer", "add", "a", "--csv"},
                  "--csv 是 customer list 的选项",
                  "--csv is an option of customer list"},
             Case{{"customer", "list", "--customer", "a"},
                  "--customer 不是 customer 的选项",
                  "--customer is not an option of customer"},
             Case{{"pay", "12"}, "pay 需要 --customer T", "pay needs --customer T"},
             Case{{"pay", "--customer", "a"}, "pay 需要一个金额 AMOUNT", "pay needs one AMOUNT"},
             Case{{"pay", "--customer", "a", "1,23"},
                  "AMOUNT 金额：金额格式不对（1,23）",
                  "AMOUNT: The amount is not written right (1,23)"},
             Case{{"pay", "--customer", "a", "0.001"}, "AMOUNT 金额：", "AMOUNT: "},
             Case{{"pay", "--customer", "a", "十元"}, "AMOUNT 金额：", "AMOUNT: Not an amount: 十元"},
             Case{{"pay", "--customer", "a", "-5"}, "需要 --reason T", "needs --reason T"},
             Case{{"pay", "--customer", "a", "-5", "--reason", " "}, "需要 --reason T", "needs --reason T"},
             Case{{"pay", "--customer", "a", "5", "--reason", "x"}, "只用于更正", "for a correction"},
             Case{{"pay", "--customer", "a", "5", "--corrects", "1"}, "只用于更正", "for a correction"},
             Case{{"pay", "--customer", "a", "-5", "--reason", "x", "--corrects", "x1"}, "--corrects", "--corrects"},
             Case{{"pay", "--customer", "a", "5", "--method", "card"}, "而不是“card”", "not 'card'"},
             Case{{"pay", "--customer", "a", "5", "--date", "2024-02-30"},
                  "“2024-02-30”不是日期",
                  "'2024-02-30' is not a date"},
             Case{{"pay", "--customer", "a", "5", "--fields", "k1,,k2"}, "--fields", "--fields"},
             Case{{"pay", "--customer", "a", "5", "6"}, "多余的参数“6”", "unexpected argument '6'"},
             Case{{"pay", "--customer", "a", "5", "--csv"}, "--csv 不是 pay 的选项", "--csv is not an option of pay"},
             Case{{"pay", "--customer", "a", "5", "--work", "x"}, "--work", "--work"},
             Case{{"payments", "--kind", "area"}, "--kind", "--kind"},
             Case{{"payments", "x"}, "多余的参数“x”", "unexpected argument 'x'"},
             Case{{"receipt", "abc", "r.pdf"}, "“abc”不是收款编号", "'abc' is not a payment's number"},
             Case{{"receipt", "1"},
                  "receipt 需要收款编号和一个输出文件",
                  "receipt needs the payment's number and one output file"},
             Case{{"receipt", "1", "r.pdf", "--customer", "a"}, "--customer", "--customer"},
             Case{{"list", "--date", "2024-01-01"}, "--date 是 pay 的选项", "--date is an option of pay"},
         }) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QStringList line = QStringList{"archive"} + c.args + QStringList{"--archive", archive};
        for (const bool english : {false, true}) {
            SCOPED_TRACE(english ? "LANGUAGE=en" : "default");
            const ProgramRun r = english ? CliInEnglish(line) : Cli(line);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.startsWith("quenth-cli archive: ")) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(english ? c.english : c.fault)) << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 2) << r.err.toStdString();  // the fault and the usage
            EXPECT_EQ(r.out, "");
            // Besides the line's own words, the payment methods' titles are
            // the archive's texts, translated with it.
            QString told = r.err;
            for (const QString& a : c.args) told.remove(a);
            if (c.args.contains("--method")) told = told.section(" (", 1);
            EXPECT_EQ(test::HasCjk(told), !english) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(archive));
}

}  // namespace
}  // namespace quenth
