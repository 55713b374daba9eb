#include "app/Application.h"

#include "archive/ArchiveLocation.h"
#include "archive/ParcelArchive.h"
#include "core/CommandLine.h"
#include "core/Messages.h"
#include "core/OutputFiles.h"
#include "core/Prompts.h"
#include "core/Settings.h"
#include "gui/MainSession.h"
#include "gui/MainWindow.h"
#include "gui/QtPrompts.h"
#include "simulator/InstrumentChoice.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

}  // namespace

std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString* error) {
    CommandLineSpec spec;
    spec.flags = {QStringLiteral("--quit-when-shown")};
    spec.optionalValues = {QStringLiteral("--simulator")};
    const std::optional<CommandLine> line = ParseCommandLine(arguments.mid(1), spec, error);
    if (!line) return std::nullopt;
    StartOptions options;
    options.quitWhenShown = line->Has(QStringLiteral("--quit-when-shown"));
    options.simulator = line->Has(QStringLiteral("--simulator"));
    options.simulatorStore = line->Value(QStringLiteral("--simulator"));
    return options;
}

int Application::Run(int argc, char** argv) {
    // The embedded browser shares GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenth"));
    QApplication::setApplicationVersion(QStringLiteral(QUENTH_VERSION));
    QString argumentError;
    const std::optional<StartOptions> parsed = ParseStartOptions(QApplication::arguments(), &argumentError);
    if (!parsed) {
        std::fprintf(stderr, "quenth: %s\n%s\n", argumentError.toLocal8Bit().constData(), kStartUsage);
        return 2;
    }
    const StartOptions& options = *parsed;

    InstallQtChineseTranslations();
    LoadProgramSettings();
    QString instrumentError;
    if (!UseInstrument({options.simulator, options.simulatorStore}, &instrumentError)) {
        std::fprintf(stderr, "quenth: %s\n", instrumentError.toLocal8Bit().constData());
        return 1;
    }

    // One main window for the whole run, with the controllers of its jobs.
    auto session = std::make_unique<MainSession>(CurrentSettings());
    MainWindow& window = session->window();
    QtPrompts prompts(&window);
    IPrompts* previous = SetPrompts(&prompts);
    if (options.quitWhenShown) {
        QTimer::singleShot(0, &window, [&window] {
            std::printf("window shown %lld ms after process start\n", MillisecondsSinceProcessStart());
            std::fflush(stdout);
            window.reject();
        });
    }
    // Settings lines that could not be read are told once, with what became
    // of the archive when its location was one of them.
    QStringList problems = SettingsProblems();
    QString archiveOff;
    const QString archive = ParcelArchive::ConfiguredLocation(CurrentSettings(), &archiveOff);
    if (!archiveOff.isEmpty()) problems << archiveOff;
    if (!archive.isEmpty() && !IsDatabaseLocation(archive)) ProtectFromOutput(archive, QStringLiteral("作业档案"));
    if (!problems.isEmpty() && !options.quitWhenShown)
        QTimer::singleShot(0, &window, [problems] { ShowMessage(messages::SettingsLinesSkipped(problems)); });
    window.exec();
    session.reset();
    SetPrompts(previous);
    return 0;
}

}  // namespace quenth
