#pragma once
// The application object: starts Qt, loads the settings, runs the main window
// modally and ends the program when it returns.
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenth {

class DialogArea;

struct StartOptions {
    bool help = false;               // --help: list the options and leave
    bool version = false;            // --version: print the version and leave
    bool simulator = false;          // talk to the built-in simulated instrument
    QString simulatorStore;          // --simulator=STORE: its record store file (empty: the demo store)
    std::optional<QString> archive;  // --archive URL: this run's archive in place of [archive] url
    QString workdir;                 // --workdir DIR: this run's working folder (empty: the usual one)
    bool quitWhenShown = false;      // for start-up timing: leave once the window is up
    bool quitWhenReady = false;      // the same once the map and GIS module has come
};

// The options quenth accepts, as its parser knows them.
QList<QCommandLineOption> StartCommandLineOptions();

// The program's options from its arguments (program name first, Qt's own
// options already taken out by Qt); nothing and a one-line error when an
// option is unknown, given twice or without its value, or an argument stray.
[[nodiscard]] std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString* error = nullptr);
inline constexpr const char* kStartUsage =
    "usage: quenth [--help] [--version] [--simulator[=STORE]] [--archive URL] [--workdir DIR] [--quit-when-shown] "
    "[--quit-when-ready]";

// What --help prints: the usage and one line per option.
QString StartHelpText();

class Application {
public:
    // Runs the whole program; the result is the process's exit status.
    int Run(int argc, char** argv);
};

}  // namespace quenth
