#include "app/Application.h"

#include "archive/location/ArchiveLocation.h"
#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Prompts.h"
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "core/Translation.h"
#include "core/WorkingFolder.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/QtPrompts.h"
#include "simulator/InstrumentChoice.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace quenth {
namespace {

// Milliseconds since this process was started (from /proc), -1 when unknown.
long long MillisecondsSinceProcessStart() {
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields after the command name start at 3 (state); starttime is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return -1;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    const double ticks = double(::sysconf(_SC_CLK_TCK));
    return static_cast<long long>((uptime - double(startTicks) / ticks) * 1000.0);
}

const QString kSimulatorOption = QStringLiteral("simulator");

// Runs its work once, from the event loop, after the widget it watches has
// been painted for the first time.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QObject* parent, std::function<void()> work) : QObject(parent), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && work_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> work = std::move(work_);
                work_ = nullptr;
                work();
            });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

QString Dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name; }

// The option an argument names ("--workdir" or "--workdir=DIR"), or null.
const QCommandLineOption* NamedOption(const QList<QCommandLineOption>& known, const QString& argument) {
    const QString written = argument.section(QLatin1Char('='), 0, 0);
    for (const QCommandLineOption& o : known)
        for (const QString& name : o.names())
            if (Dashed(name) == written) return &o;
    return nullptr;
}

// The parser's complaint in the words of the program's other commands,
// naming the argument as it was given (the parser's own text is translated
// once Qt's catalogues are in).
QString ParserError(const QCommandLineParser& parser, const QList<QCommandLineOption>& known,
                    const QStringList& arguments) {
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        for (const QString& a : arguments.mid(1)) {
            if (a == QLatin1String("--")) break;
            if (a.section(QLatin1Char('='), 0, 0) == Dashed(name)) return QStringLiteral("unknown option '%1'").arg(a);
        }
        return QStringLiteral("unknown option '%1'").arg(Dashed(name));
    }
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        const QCommandLineOption* option = NamedOption(known, arguments[i]);
        if (!option) continue;
        const QString written = arguments[i].section(QLatin1Char('='), 0, 0);
        const bool joined = arguments[i].contains(QLatin1Char('='));
        if (option->valueName().isEmpty() && joined) return QStringLiteral("option '%1' takes no value").arg(written);
        if (!option->valueName().isEmpty() && !joined && ++i == arguments.size())
            return QStringLiteral("option '%1' needs a value").arg(written);
    }
    return parser.errorText();
}

}  // namespace

QList<QCommandLineOption> StartCommandLineOptions() {
    const auto option = [](const QStringList& names, const char* description, const QString& value = {}) {
        return QCommandLineOption(names, QCoreApplication::translate("quenth::Application", description), value);
    };
    return {
        option({QStringLiteral("h"), QStringLiteral("help")},
               QT_TRANSLATE_NOOP("quenth::Application", "列出全部选项后退出")),
        option({QStringLiteral("version")}, QT_TRANSLATE_NOOP("quenth::Application", "显示版本后退出")),
        option({kSimulatorOption},
               QT_TRANSLATE_NOOP("quenth::Application",
                                 "使用内置的模拟采集仪；给出 STORE 时读取该原始记录存储文件，否则读取演示存储"),
               QStringLiteral("STORE")),
        option({QStringLiteral("archive")},
               QT_TRANSLATE_NOOP(
                   "quenth::Application",
                   "本次运行使用的作业档案（GeoPackage 文件或 PostgreSQL 数据库），代替设置中的 [archive] url"),
               QStringLiteral("URL")),
        option({QStringLiteral("workdir")},
               QT_TRANSLATE_NOOP("quenth::Application",
                                 "本次运行的工作文件夹（其下 tmp/ 和 nmea/），代替默认的工作文件夹"),
               QStringLiteral("DIR")),
        option({QStringLiteral("quit-when-shown")},
               QT_TRANSLATE_NOOP("quenth::Application", "窗口显示后打印启动用时并退出（用于基准测试）")),
        option({QStringLiteral("quit-when-ready")},
               QT_TRANSLATE_NOOP("quenth::Application", "地图和 GIS 模块加载后打印用时并退出（用于基准测试）")),
    };
}

QString StartHelpText() {
    QStringList lines = {
        QCoreApplication::translate("quenth::Application", "用法：quenth [选项]"),
        QCoreApplication::translate("quenth::Application", "测亩仪数据助手：读取采集仪，浏览、导出和归档测量记录。"),
        QString(), QCoreApplication::translate("quenth::Application", "选项：")};
    for (const QCommandLineOption& o : StartCommandLineOptions()) {
        QStringList names;
        for (const QString& name : o.names()) names << Dashed(name);
        QString shown = names.join(QStringLiteral(", "));
        if (!o.valueName().isEmpty())
            shown += o.names().constFirst() == kSimulatorOption ? "[=" + o.valueName() + "]" : " " + o.valueName();
        lines << QStringLiteral("  %1  %2").arg(shown, -20).arg(o.description());
    }
    lines << QString() << QCoreApplication::translate("quenth::Application", "详见 man quenth。");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString* error) {
    const auto fail = [error](const QString& text) -> std::optional<StartOptions> {
        if (error) *error = text;
        return std::nullopt;
    };
    QCommandLineParser parser;
    const QList<QCommandLineOption> known = StartCommandLineOptions();
    parser.addOptions(known);
    // The parser has no option whose value may be left out: a bare
    // --simulator gets an empty one, so that a word after it stays a stray
    // argument instead of becoming its store.
    QStringList args = arguments;
    for (qsizetype i = 1; i < args.size() && args[i] != QLatin1String("--"); ++i) {
        if (args[i] == Dashed(kSimulatorOption))
            args[i] += QLatin1Char('=');
        else if (const QCommandLineOption* o = NamedOption(known, args[i]);
                 o && !o->valueName().isEmpty() && !args[i].contains(QLatin1Char('=')))
            ++i;  // its value, whatever it looks like
    }
    if (!parser.parse(args)) return fail(ParserError(parser, known, args));
    const QStringList given = parser.optionNames();
    for (qsizetype i = 0; i < given.size(); ++i)
        if (given.indexOf(given[i]) < i) return fail(QStringLiteral("option '%1' given twice").arg(Dashed(given[i])));
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    StartOptions options;
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    options.simulator = parser.isSet(kSimulatorOption);
    options.simulatorStore = parser.value(kSimulatorOption);
    for (const char* name : {"archive", "workdir"})
        if (parser.isSet(QLatin1String(name)) && parser.value(QLatin1String(name)).isEmpty())
            return fail(QStringLiteral("option '--%1' needs a value").arg(QLatin1String(name)));
    if (parser.isSet(QStringLiteral("archive"))) options.archive = parser.value(QStringLiteral("archive"));
    options.workdir = parser.value(QStringLiteral("workdir"));
    options.quitWhenShown = parser.isSet(QStringLiteral("quit-when-shown"));
    options.quitWhenReady = parser.isSet(QStringLiteral("quit-when-ready"));
    return options;
}

namespace {

// --help and --version print and end the run; false for any other run.
bool PrintedAndDone(const StartOptions& options) {
    if (options.help)
        std::fputs(StartHelpText().toLocal8Bit().constData(), stdout);
    else if (options.version)
        std::printf("quenth %s\n", QUENTH_VERSION);
    return options.help || options.version;
}

}  // namespace

int Application::Run(int argc, char** argv) {
    // --help and --version answer before Qt starts (no display needed); any
    // other line, or one that holds Qt's own options, is read once Qt is up.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<StartOptions> early = ParseStartOptions(rawArguments);
        early && (early->help || early->version)) {
        // The English help needs its translation, which Qt installs only on
        // an application object; the Chinese needs neither.
        std::optional<QCoreApplication> texts;
        if (early->help && EnglishLocale()) InstallTranslations(texts.emplace(argc, argv));
        return PrintedAndDone(*early) ? 0 : 1;
    }
    // The system's font configuration takes as long to read as the rest of
    // the toolkit's start: it is read meanwhile, before the first label
    // needs a font (the toolkit's own reading then finds it done).
    std::jthread fontConfiguration([] { FcInit(); });
    // The map module's browser shares a GL context with the widgets; it is
    // made when the module loads (LoadGuiModule), not at start, where it
    // would cost more than the whole window.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenth"));
    QApplication::setApplicationVersion(QStringLiteral(QUENTH_VERSION));
    const bool english = InstallTranslations(app);
    QString argumentError;
    const std::optional<StartOptions> parsed = ParseStartOptions(QApplication::arguments(), &argumentError);
    if (!parsed) {
        std::fprintf(stderr, "quenth: %s\n%s\n", argumentError.toLocal8Bit().constData(), kStartUsage);
        return 2;
    }
    const StartOptions& options = *parsed;
    if (PrintedAndDone(options)) return 0;
    if (!options.workdir.isEmpty()) {
        const QString folder = QDir(options.workdir).absolutePath();
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "quenth: %s\n",
                         QCoreApplication::translate("quenth::Application", "无法创建工作文件夹 %1")
                             .arg(folder)
                             .toLocal8Bit()
                             .constData());
            return 1;
        }
        SetWorkingFolderOverride(folder);
    }

    // Qt's own texts (buttons, file dialogs) are English as Qt writes them.
    if (!english) InstallQtChineseTranslations();
    LoadProgramSettings();
    if (options.archive) {
        // This run's archive: read wherever [archive] url is read, never written to the settings.
        if (LocationHasPassword(*options.archive))
            std::fputs(QCoreApplication::translate("quenth::Application",
                                                   "警告：--archive 中的密码可被本机其他用户在进程列表中看到；请改用 "
                                                   "~/.pgpass 或 pg_service.conf（见 README“你的数据和密码”）。\n")
                           .toLocal8Bit()
                           .constData(),
                       stderr);
        Settings settings = CurrentSettings();
        settings.SetValue(setting::kArchiveUrl.Key(), ArchiveLocationArgument(*options.archive));
        SetCurrentSettings(settings);
    }
    QString instrumentError;
    if (!UseInstrument({options.simulator, options.simulatorStore}, &instrumentError)) {
        std::fprintf(stderr, "quenth: %s\n", instrumentError.toLocal8Bit().constData());
        return 1;
    }

    // One main window for the whole run, with the controllers of its jobs.
    auto session = std::make_unique<MainSession>(CurrentSettings());
    DialogArea& window = session->window();
    MainWindow& frame = session->frame();
    QtPrompts prompts(&frame);
    IPrompts* previous = SetPrompts(&prompts);
    if (options.quitWhenShown) {
        QTimer::singleShot(0, &window, [&window, &frame] {
            std::printf("window shown %lld ms after process start, %dx%d\n", MillisecondsSinceProcessStart(),
                        frame.width(), frame.height());
            std::fflush(stdout);
            window.reject();
        });
    }
    // Settings lines that could not be read are told once, with what became
    // of the archive when its location was one of them.
    QStringList problems = SettingsProblems();
    QString archiveOff;
    const QString archive = ConfiguredArchiveLocation(CurrentSettings(), &archiveOff);
    if (!archiveOff.isEmpty()) problems << archiveOff;
    if (!archive.isEmpty() && !IsDatabaseLocation(archive))
        ProtectFromOutput(archive, QCoreApplication::translate("quenth::Application", "作业档案"));
    if (!problems.isEmpty() && !options.quitWhenShown && !options.quitWhenReady)
        QTimer::singleShot(0, &window, [problems] { ShowMessage(messages::SettingsLinesSkipped(problems)); });
    // The dialog area's end (退出, Escape, the close box) ends the program.
    QObject::connect(&window, &QDialog::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // The map and the GIS side come right after the first paint; a command
    // that needs them earlier brings them itself.
    int exitStatus = 0;
    if (!options.quitWhenShown) {
        FirstPaintWatch* firstPaint = new FirstPaintWatch(&window, [&session, &window, &options, &exitStatus] {
            QString error;
            const bool extended = session->Extend(&error);
            if (!extended) std::fprintf(stderr, "quenth: %s\n", error.toLocal8Bit().constData());
            if (options.quitWhenReady) {
                if (extended)
                    std::printf("map and GIS module loaded %lld ms after process start\n",
                                MillisecondsSinceProcessStart());
                std::fflush(stdout);
                if (!extended) exitStatus = 1;
                window.reject();
            }
        });
        window.installEventFilter(firstPaint);
    }
    frame.show();
    QApplication::exec();
    session.reset();
    SetPrompts(previous);
    return exitStatus;
}

}  // namespace quenth
