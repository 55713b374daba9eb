// Screenshot of the work ledger after a demo read-out, for the docs.  Run
// under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_ledger_screenshot out.png
#include "core/Settings.h"
#include "core/WorkingFolder.h"
#include "gui/ArchiveController.h"
#include "gui/LedgerWindow.h"
#include "gui/MainSession.h"
#include "gui/MainWindow.h"
#include "gui/ReadOutController.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Exits with 2 when the output path is missing, 1 when the read-out or the ledger is not done
// within 30 seconds or the image cannot be saved, and 0 once it is written.
int main(int argc, char** argv) {
    using namespace quenth;
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // Qt takes this attribute only before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_ledger_screenshot out.png\n");
        return 2;
    }
    // Declared before the session, so it is destroyed after it: the archive's folder outlives the
    // windows using it.
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());
    UseSimulatedInstrument(std::make_shared<SimulatedInstrument>(DemoStore()));
    Settings settings = CurrentSettings();
    settings.SetValue(QStringLiteral("archive/url"), folder.path() + QStringLiteral("/archive.gpkg"));

    auto session = std::make_unique<MainSession>(settings);
    session->window().show();
    {
        test::RecordingPrompts quiet;  // the read-out's success box stays away
        // The spy must be in place before the read-out starts. wait() sees only later signals, so
        // one emitted during ReadInstrument() is caught by isEmpty().
        QSignalSpy archived(&session->archive(), &ArchiveController::archived);
        session->readOut().ReadInstrument();
        if (archived.isEmpty() && !archived.wait(30000)) return 1;
    }
    session->archive().OpenLedger();
    LedgerWindow* ledger = session->archive().ledger();
    if (!ledger || !QTest::qWaitFor([ledger] { return !ledger->busy(); }, 30000)) return 1;
    ledger->resize(900, 420);
    ledger->table()->resizeColumnsToContents();
    ledger->table()->selectRow(1);
    // Keeps events running for half a second so that the resize and selection can be painted
    // before the grab.
    QTest::qWait(500);
    return ledger->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
