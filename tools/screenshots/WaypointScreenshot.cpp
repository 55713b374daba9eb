// Screenshot of dialog 103 over the main window after a demo read-out, for
// the docs.  Run under Xvfb with a window manager, so the dialog has its
// frame and caption (ImageMagick's import takes the picture):
//   xvfb-run -a -s "-screen 0 1600x1000x24" sh -c
//     'openbox & wm=$!; sleep 1; waypoints_screenshot out.png; s=$?; kill $wm; exit $s'
#include "ScreenshotMain.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/QtPrompts.h"
#include "gui/waypoints/NewWaypointDialog.h"
#include "gui/waypoints/WaypointController.h"
#include "records/RecordPaths.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

int Run(int, char** argv) {
    using namespace quenth;
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());
    UseSimulatedInstrument(std::make_shared<SimulatedInstrument>(DemoStore()));

    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    dialog->window().show();
    QTest::qWait(500);
    {
        test::RecordingPrompts quiet;  // the read-out's success box stays away
        dialog->readOut().ReadInstrument();
        dialog->browsing().FillRecordList(kPointRecord);
    }

    QtPrompts prompts(&dialog->window());
    SetPrompts(&prompts);
    int status = 1;
    QTimer::singleShot(500, [&] {
        auto* add = qobject_cast<NewWaypointDialog*>(QApplication::activeModalWidget());
        if (!add) {
            QApplication::exit(1);
            return;
        }
        add->longitudeEdit->setText(QStringLiteral("113.980986"));
        add->latitudeEdit->setText(QStringLiteral("22.540691"));
        QTimer::singleShot(700, add, [&status, add, out] {
            status =
                QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), out});
            add->reject();
        });
    });
    dialog->waypoints().NewWaypoint();
    SetPrompts(nullptr);
    return status == 0 ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: gui_waypoint_screenshot out.png\n", nullptr, Run};
