#pragma once
// The application object: starts Qt, loads the settings, runs the main window
// modally and ends the program when it returns.
#include <QString>
#include <QStringList>

namespace quenth {

class CQuenth_ProjDlg;

struct StartOptions {
    bool simulator = false;   // talk to the built-in simulated instrument
    QString simulatorStore;   // --simulator=STORE: its record store file (empty: the demo store)
    bool quitWhenShown = false;  // for start-up timing: leave once the window is up
};

// Parses the program's own options out of argv (unknown ones are left for Qt).
StartOptions ParseStartOptions(const QStringList& arguments);

class CQuenth_ProjApp {
public:
    // Runs the whole program; the result is the process's exit status.
    int Run(int argc, char** argv);
};

}  // namespace quenth
