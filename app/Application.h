#pragma once
// The application object: starts Qt, loads the settings, runs the main window
// modally and ends the program when it returns.
#include <QString>
#include <QStringList>

#include <optional>

namespace quenth {

class MainWindow;

struct StartOptions {
    bool simulator = false;      // talk to the built-in simulated instrument
    QString simulatorStore;      // --simulator=STORE: its record store file (empty: the demo store)
    bool quitWhenShown = false;  // for start-up timing: leave once the window is up
};

// The program's options from its arguments (program name first, Qt's own
// options already taken out by Qt); nothing and a one-line error when an
// option is unknown or an argument stray.
std::optional<StartOptions> ParseStartOptions(const QStringList& arguments, QString* error = nullptr);
inline constexpr const char* kStartUsage = "usage: quenth [--simulator[=STORE]]";

class Application {
public:
    // Runs the whole program; the result is the process's exit status.
    int Run(int argc, char** argv);
};

}  // namespace quenth
