// Each program takes its module only when it is of the program's own build
// with every entry point; any other file where the module should be is told
// in one message naming it, and nothing of it runs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quenth {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun Program(const QString& name, const QStringList& args, const QString& moduleVariable,
                   const QString& moduleDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(moduleVariable, moduleDir);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/" + name, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

const QString kStandIns = QStringLiteral(QUENTH_STAND_IN_MODULE_DIR);

// One file where a module should be: what is put there (nothing, text, or a
// library, linked in) and what the message says of it.
struct Form {
    const char* name;
    QString library;  // a library to link as the module; empty: none
    QByteArray text;  // else the file's bytes; null: no file at all
    QString why;      // in the message; "{id}" and "{main}" the module's build-id and main entry
};

const Form kForms[] = {
    {"missing", {}, {}, QStringLiteral("中没有这个文件")},
    {"not a library",
     {},
     QByteArrayLiteral("\x7f"
                       "ELF but not quite\n"),
     QStringLiteral("不是可加载的库")},
    {"no entry points", kStandIns + "/unmarked.so", {}, QStringLiteral("不是本程序的模块：没有入口 {id}")},
    {"this build's id, no entry point", kStandIns + "/entryless.so", {}, QStringLiteral("缺少入口 {main}")},
    {"another build", kStandIns + "/foreign.so", {}, QStringLiteral("属于另一次构建：模块的构建号 another-build")},
};

QString Why(const Form& form, const char* idEntry, const char* mainEntry) {
    return QString(form.why).replace("{id}", idEntry).replace("{main}", mainEntry);
}

// Puts form's file into dir as file; its path.
QString PutModule(const Form& form, const QString& dir, const QString& file) {
    const QString path = QDir(dir).absoluteFilePath(file);
    if (!form.library.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(form.library)) << form.library.toStdString();
        EXPECT_TRUE(QFile::link(form.library, path));
    } else if (!form.text.isNull()) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(form.text);
    }
    return path;
}

// The one message of a refused module: its path (the file's name when it
// is missing) and why.
void ExpectRefusal(const QString& told, const Form& form, const QString& path, const QString& why) {
    const QString shown = form.text.isNull() && form.library.isEmpty() ? QFileInfo(path).fileName() : path;
    EXPECT_EQ(told.count(QStringLiteral("无法加载程序的模块")), 1) << told.toStdString();
    EXPECT_THAT(told.toStdString(), HasSubstr(("无法加载程序的模块 " + shown + "（").toStdString()));
    EXPECT_THAT(told.toStdString(), HasSubstr(why.toStdString()));
    EXPECT_THAT(told.toStdString(), Not(HasSubstr("stand-in module ran")));
}

TEST(Modules, QuenthCliRefusesAModuleNotOfItsBuildAndReadKeepsTheReadOut) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        QTemporaryDir dir;
        const QString modules = dir.path() + "/modules";
        ASSERT_TRUE(QDir().mkpath(modules));
        const QString path = PutModule(form, modules, "quenth-cli-gis.so");
        const QString why = Why(form, "QuenthCliGisBuildId", "QuenthCliGisMain");
        const QString archive = dir.path() + "/archive.gpkg";

        const ProgramRun list =
            Program("quenth-cli", {"archive", "list", "--archive", archive}, "QUENTH_CLI_MODULE_DIR", modules);
        EXPECT_EQ(list.exitCode, 1);
        EXPECT_TRUE(list.out.isEmpty());
        EXPECT_EQ(list.err.count('\n'), 1) << list.err.toStdString();
        EXPECT_TRUE(list.err.startsWith("quenth-cli: 无法加载程序的模块 ")) << list.err.toStdString();
        ExpectRefusal(list.err, form, path, why);

        // The read-out is done and kept; only its archiving fails, and says so.
        const QString work = dir.path() + "/work";
        const ProgramRun read = Program("quenth-cli", {"read", "--workdir", work, "--simulator", "--archive", archive},
                                        "QUENTH_CLI_MODULE_DIR", modules);
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_THAT(read.out.toStdString(), testing::ContainsRegex("\n[0-9]+ [0-9]+ [0-9]+\n$"));
        EXPECT_THAT(read.err.toStdString(), HasSubstr("数据已读取，但未能存入档案。\n无法加载程序的模块"));
        ExpectRefusal(read.err, form, path, why);
        EXPECT_GT(QFileInfo(work + "/tmp/A1.tmp").size(), 0);
        EXPECT_FALSE(QFileInfo::exists(archive));
    }
}

TEST(Modules, QuenthKeepsItsFirstScreenAndTellsAModuleNotOfItsBuildOnce) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        QTemporaryDir dir;
        const QString path = PutModule(form, dir.path(), "quenth-gui-ext.so");
        const ProgramRun run =
            Program("quenth", {"--simulator", "--quit-when-ready", "--workdir", dir.path() + "/work"},
                    "QUENTH_GUI_MODULE_DIR", dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.out.toStdString(), Not(HasSubstr("module loaded")));
        EXPECT_THAT(run.err.toStdString(), HasSubstr("quenth: 无法加载程序的模块 "));
        ExpectRefusal(run.err, form, path, Why(form, "QuenthGuiModuleBuildId", "QuenthGuiModule"));
    }
}

// The folders name where the module is taken from, and the build's own
// modules are taken from there.
TEST(Modules, EachProgramTakesItsOwnBuildsModuleFromTheNamedFolder) {
    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(QFile::link(bin + "/quenth-cli-gis.so", dir.path() + "/quenth-cli-gis.so"));
    ASSERT_TRUE(QFile::link(bin + "/quenth-gui-ext.so", dir.path() + "/quenth-gui-ext.so"));
    // A GIS command that may make its archive (a reader makes none where there is none).
    const ProgramRun list =
        Program("quenth-cli", {"archive", "import", "--workdir", dir.path(), "--archive", dir.path() + "/archive.gpkg"},
                "QUENTH_CLI_MODULE_DIR", dir.path());
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    const ProgramRun window = Program("quenth", {"--simulator", "--quit-when-ready", "--workdir", dir.path() + "/work"},
                                      "QUENTH_GUI_MODULE_DIR", dir.path());
    EXPECT_EQ(window.exitCode, 0) << window.err.toStdString();
    EXPECT_THAT(window.out.toStdString(), HasSubstr("map and GIS module loaded"));
}

}  // namespace
}  // namespace quenth
