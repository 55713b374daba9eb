// Screenshot of the main window's map area with the stand-in drawing an
// outline, for the docs.  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" map_screenshot out.png
#include "ScreenshotMain.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/waypoints/WaypointController.h"
#include "support/MapStandIn.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int Run(int, char** argv) {
    using namespace quenth;
    test::RecordingPrompts prompts;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    dialog->window().show();
    if (!test::WaitForLoad(dialog->window().mapView())) return 1;
    // Let the start-up RuvoMap_Init land before the selection's calls.
    if (!QTest::qWaitFor(
            [&] { return test::Evaluate(dialog->window().mapView()->page(), "FrstUse").value_or(1).toInt() == 0; }))
        return 1;

    // A field outline as a selection sends it: closed, latitude first.
    const double outline[][2] = {{22.540691, 113.980986}, {22.540920, 113.981610}, {22.540480, 113.982050},
                                 {22.539930, 113.981700}, {22.540010, 113.981020}, {22.540691, 113.980986}};
    QList<ScriptCall> calls{{QStringLiteral("RuvoMap_Rst"), {}}};
    for (const auto& p : outline)
        calls.append(
            {QStringLiteral("RuvoMap_PopPoints"), {QString::asprintf("%f", p[0]), QString::asprintf("%f", p[1])}});
    calls.append({QStringLiteral("RuvoMap_Stack2PolyLine"), {}});
    MapScriptBridge bridge;
    bridge.AttachDocument(dialog->window().mapView()->Document());
    if (bridge.CallScripts(calls) != calls.size()) return 1;
    const bool drawn = QTest::qWaitFor([&] {
        return test::Evaluate(dialog->window().mapView()->page(), "!!document.querySelector('#RuvoMap polyline')")
            .value_or(false)
            .toBool();
    });
    if (!drawn) return 1;
    QTest::qWait(500);  // a few frames for the compositor to reach the screen

    const QRect area(dialog->window().mapView()->mapTo(&dialog->window(), QPoint(0, 0)),
                     dialog->window().mapView()->size());
    const QPixmap shot = dialog->window().windowHandle()->screen()->grabWindow(dialog->window().winId(), area.x(),
                                                                               area.y(), area.width(), area.height());
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {quenth::screenshots::Program::Start::WebEngine,
                                                                    "usage: map_screenshot out.png\n", nullptr, Run};
