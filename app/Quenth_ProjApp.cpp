/*
 * Runs the program from start to exit status. The order is fixed by dependencies: Qt comes up
 * first, then the options are read, the settings loaded and the instrument chosen, and only then
 * is the window built and run modally. An instrument that cannot be used ends the run with status
 * 1 before any window exists.
 */
#include "app/Quenth_ProjApp.h"

#include "app/QtPrompts.h"
#include "app/Quenth_ProjDlg.h"
#include "app/Settings.h"
#include "simulator/InstrumentChoice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace quenth {

StartOptions ParseStartOptions(const QStringList& arguments) {
    StartOptions options;
    for (const QString& a : arguments)
        if (a == QStringLiteral("--quit-when-shown")) options.quitWhenShown = true;
    const InstrumentChoice instrument = ParseInstrumentChoice(arguments);
    options.simulator = instrument.simulator;
    options.simulatorStore = instrument.storePath;
    return options;
}

int CQuenth_ProjApp::Run(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The embedded browser shares GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenth"));
    QApplication::setApplicationVersion(QStringLiteral(QUENTH_VERSION));
    // Read from QApplication, which has already taken Qt's own options out of the list.
    const StartOptions options = ParseStartOptions(QApplication::arguments());

    LoadProgramSettings();
    QString instrumentError;
    if (!UseInstrument({options.simulator, options.simulatorStore}, &instrumentError)) {
        std::fprintf(stderr, "quenth: %s\n", instrumentError.toLocal8Bit().constData());
        return 1;
    }

    // One main window for the whole run; it holds the 8 MiB data image, so it
    // lives on the heap rather than on the stack.
    auto dialog = std::make_unique<CQuenth_ProjDlg>();
    QtPrompts prompts(dialog.get());
    // The prompts object is local to this call, so the previous one is put back before returning;
    // otherwise the installed pointer would dangle.
    IPrompts* previous = SetPrompts(&prompts);
    if (options.quitWhenShown) {
        // A zero timer fires only once exec() has shown the window and entered its event loop. The
        // time counts from the start of Run, not of the process.
        QTimer::singleShot(0, dialog.get(), [&] {
            std::printf("window shown after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            dialog->reject();
        });
    }
    dialog->exec();
    dialog.reset();
    SetPrompts(previous);
    return 0;
}

}  // namespace quenth
