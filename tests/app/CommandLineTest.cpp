// Every option the programs' parsers accept is in --help (quenth-cli help)
// and in the manual page; quenth's own line is read as strictly as the
// commands' are.
#include "app/Application.h"
#include "cli/CommandTable.h"

#include <QList>  // before support/CjkText.h, which needs it whole

#include "support/CjkText.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quenth {
namespace {

using ::testing::HasSubstr;

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The manual pages' languages: Chinese (docs/man) and English (docs/man/en),
// each with the heading of its commands' section; the help's language is the
// one LANGUAGE asks for.
struct ManualLanguage {
    QString folder;    // "" or "en/"
    QString language;  // LANGUAGE of the help
    QString commands;  // the commands' section
};
const ManualLanguage kManualLanguages[] = {{"", "", ".SH 命令"}, {"en/", "en", ".SH COMMANDS"}};

QProcessEnvironment InLanguage(const QString& language) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANGUAGE", language);
    return env;
}

// Runs a program that lies in the same folder as the test binary and returns once it has ended, or
// after two minutes at most. With env left out the program inherits the test's own environment; a
// given env replaces it whole, so a caller starts from systemEnvironment() and adds to that.
ProgramRun Program(const QString& name, const QStringList& args, const QProcessEnvironment& env = {}) {
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/" + name, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A manual page's text with roff's escaped minus signs as typed ("\-\-help" is "--help").
QString ManualPage(const QString& name) {
    QFile f(QStringLiteral(QUENTH_MAN_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll()).replace(QLatin1String("\\-"), QLatin1String("-"));
}

// True when text holds option as a whole word ("--work" is not found in "--workdir").
bool HasOption(const QString& text, const QString& option) {
    // The sign before the option must be neither a hyphen nor a word character, so "-x" is not
    // found inside "--x". What follows is only looked at, not consumed, so a comma, a space or an
    // equals sign may come next. Escaping makes the option's own characters literal.
    return text.contains(QRegularExpression("(^|[^-\\w])" + QRegularExpression::escape(option) + "(?![-\\w])"));
}

// A one-letter name gets one dash and a longer name two: "h" gives "-h", "help" gives "--help".
QString Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

TEST(QuenthCommandLine, EveryOptionIsInTheHelpOneLineEachAndInTheManualPage) {
    // No display: --help must answer before Qt starts.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    const ProgramRun help = Program("quenth", {"--help"}, env);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QStringList optionLines = help.out.split('\n').filter(QRegularExpression("^  -"));
    const QList<QCommandLineOption> options = StartCommandLineOptions();
    EXPECT_EQ(optionLines.size(), options.size()) << help.out.toStdString();
    for (const QCommandLineOption& o : options)
        for (const QString& name : o.names()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(
                optionLines
                    .filter(QRegularExpression("(^|\\s)" + QRegularExpression::escape(Dashed(name)) + "(?![-\\w])"))
                    .size(),
                1);
            for (const ManualLanguage& l : kManualLanguages)
                EXPECT_TRUE(HasOption(ManualPage(l.folder + "quenth.1"), Dashed(name))) << l.folder.toStdString();
        }

    const ProgramRun version = Program("quenth", {"--version"}, env);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("quenth " QUENTH_VERSION "\n"));
}

TEST(QuenthCommandLine, ReadsTheOptionsAndRefusesWhatItDoesNotKnow) {
    const std::optional<StartOptions> all = ParseStartOptions(
        {"quenth", "--simulator=s.store", "--archive", "--workdir", "--workdir=w", "--quit-when-shown"});
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->simulator);
    EXPECT_EQ(all->simulatorStore, "s.store");
    // As "--workdir" is used up here as the archive's value, the "--workdir=w" after it is the
    // first of its kind and not a duplicate.
    EXPECT_EQ(all->archive, "--workdir");  // a value option takes the next argument, whatever it is
    EXPECT_EQ(all->workdir, "w");
    EXPECT_TRUE(all->quitWhenShown);
    // The simulator's store is optional and comes only after an equals sign. Without it the option
    // still counts as given and the store stays empty, which is why "demo.store" as a separate
    // argument is refused below.
    const std::optional<StartOptions> none = ParseStartOptions({"quenth", "--simulator"});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->simulator && none->simulatorStore.isEmpty() && !none->archive && none->workdir.isEmpty());

    const struct {
        QStringList args;
        const char* error;
    } refused[] = {
        {{"--simulatr=x"}, "unknown option '--simulatr=x'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--simulator", "demo.store"}, "unexpected argument 'demo.store'"},
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--workdir"}, "option '--workdir' needs a value"},
        {{"--archive="}, "option '--archive' needs a value"},
        {{"--quit-when-shown=1"}, "option '--quit-when-shown' takes no value"},
        {{"--simulator", "--simulator=s"}, "option '--simulator' given twice"},
        {{"--workdir", "a", "--workdir=b"}, "option '--workdir' given twice"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        QString error;
        // The parser expects the program's name as the first element, as in argv, so it is put
        // before each case's arguments.
        EXPECT_FALSE(ParseStartOptions(QStringList{"quenth"} + r.args, &error));
        EXPECT_EQ(error.toStdString(), r.error);
    }
    // As the user meets it: one line naming it, the usage, status 2.
    const ProgramRun bogus = Program("quenth", {"--bogus"});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_THAT(bogus.err.toStdString(),
                HasSubstr(QStringLiteral("quenth: unknown option '--bogus'\n%1\n").arg(kStartUsage).toStdString()));
}

// The options reach the run: the window starts in the folder given.
TEST(QuenthCommandLine, StartsWithTheWorkingFolderAndArchiveGiven) {
    QTemporaryDir dir;
    // The folder does not exist yet, so finding it after the run shows that the program took the
    // path, Chinese characters included, and created it.
    const QString work = dir.path() + "/工作";
    const ProgramRun run =
        Program("quenth", {"--simulator", "--quit-when-shown", "--workdir", work, "--archive", dir.path() + "/a.gpkg"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_THAT(run.out.toStdString(), HasSubstr("window shown"));
    EXPECT_TRUE(QFileInfo(work).isDir());
}

// In either language: the help in Chinese by default and in English under
// LANGUAGE=en, each manual page in its own.
TEST(CliCommandLine, EveryCommandAndOptionIsInTheHelpAndTheManualPage) {
    for (const ManualLanguage& l : kManualLanguages) {
        SCOPED_TRACE(l.folder.toStdString());
        const ProgramRun help = Program("quenth-cli", {"help"}, InLanguage(l.language));
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.contains(QStringLiteral("用法：quenth-cli 命令")), l.language.isEmpty())
            << help.out.toStdString();
        if (!l.language.isEmpty()) EXPECT_FALSE(test::HasCjk(help.out)) << help.out.toStdString();
        const QString page = ManualPage(l.folder + "quenth-cli.1");
        for (const cli::Command& c : cli::CommandTable()) {
            SCOPED_TRACE(c.word.toStdString());
            const QRegularExpression word("(^|\\s|\\.B )" + c.word + "\\b", QRegularExpression::MultilineOption);
            EXPECT_TRUE(help.out.contains(word));
            EXPECT_TRUE(page.contains(word));
            for (const QString& option : cli::OptionNames(c.spec)) {
                SCOPED_TRACE(option.toStdString());
                EXPECT_TRUE(HasOption(help.out, option));
                EXPECT_TRUE(HasOption(page, option));
            }
        }
    }
}

// The options ("--name") text names.
QSet<QString> OptionsIn(const QString& text) {
    QSet<QString> options;
    for (const QRegularExpressionMatch& m : QRegularExpression("(?<![-\\w])--[a-z][-a-z0-9]*").globalMatch(text))
        options << m.captured();
    return options;
}

QSet<QString> OptionsOf(const cli::Command& c) {
    const QStringList names = cli::OptionNames(c.spec);
    return {names.begin(), names.end()};
}

// The commands of the manual page: the items of its commands' section
// (heading), not those nested in one.
QSet<QString> ManualPageCommands(const QString& page, const QString& heading) {
    QSet<QString> words;
    const QStringList lines = page.split('\n');
    const qsizetype start = lines.indexOf(heading);
    EXPECT_GE(start, 0);
    int depth = 0;
    for (qsizetype i = start + 1; i + 1 < lines.size() && !lines[i].startsWith(".S"); ++i) {
        if (lines[i].startsWith(".RS")) ++depth;
        if (lines[i].startsWith(".RE")) --depth;
        const QRegularExpressionMatch item = QRegularExpression("^\\.BR? (\\w+)").match(lines[i + 1]);
        if (depth == 0 && lines[i] == ".TP" && item.hasMatch()) words << item.captured(1);
    }
    return words;
}

// The other way round: each form of the help, each usage line and the
// manual page name only the table's commands and options, and a command's
// forms in the help name exactly its options.
TEST(CliCommandLine, TheHelpTheUsageLinesAndTheManualPageNameOnlyTheTable) {
    const std::vector<cli::Command> table = cli::CommandTable();
    QSet<QString> words, options;
    for (const cli::Command& c : table) {
        words << c.word;
        options += OptionsOf(c);
        for (const QString& alias : c.aliases) options << alias;  // "--help"
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_TRUE(c.run);
        EXPECT_EQ(OptionsIn(c.usage), OptionsOf(c));
        QSet<QString> inForms;
        for (const cli::HelpForm& f : cli::HelpForms())
            if (f.command == c.word) {
                EXPECT_TRUE(QString::fromUtf8(f.lines).startsWith("  " + c.word + " ")) << f.lines;
                inForms += OptionsIn(QString::fromUtf8(f.lines));
            }
        EXPECT_EQ(inForms, OptionsOf(c));
    }
    for (const cli::HelpForm& f : cli::HelpForms()) EXPECT_TRUE(words.contains(f.command)) << f.lines;

    for (const ManualLanguage& l : kManualLanguages) {
        SCOPED_TRACE(l.folder.toStdString());
        const ProgramRun help = Program("quenth-cli", {"help"}, InLanguage(l.language));
        EXPECT_EQ(OptionsIn(help.out) - options, QSet<QString>{});
        const QString page = ManualPage(l.folder + "quenth-cli.1");
        EXPECT_EQ(OptionsIn(page) - options, QSet<QString>{});
        EXPECT_EQ(ManualPageCommands(page, l.commands), words);
    }
}

}  // namespace
}  // namespace quenth
