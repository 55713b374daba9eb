// Screenshot of the main window's map area when the map service cannot be
// reached, for the docs.  The map host is a name under .invalid, which never
// resolves: what a computer without network sees.  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" map_message_screenshot out.png
#include "ScreenshotMain.h"
#include "gui/maps/MapScriptWatch.h"
#include "gui/maps/MapView.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "support/MapStandIn.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int Run(int, char** argv) {
    using namespace quenth;
    test::RecordingPrompts prompts;
    test::ScopedMapSettings settings(QStringLiteral("map.invalid"), QString::fromLatin1(test::kTestMapKey));
    auto dialog = std::make_unique<MainSession>(CurrentSettings());
    MapView* view = dialog->window().mapView();
    auto* watch = view->findChild<MapScriptWatch*>();
    if (!watch) return 1;
    QSignalSpy settled(watch, &MapScriptWatch::settled);
    dialog->window().show();
    if (!settled.wait(20000) || settled.at(0).at(0).toBool()) return 1;
    const bool shown = QTest::qWaitFor([&] {
        return test::Evaluate(view->page(), "!!document.getElementById('MapMessage')").value_or(false).toBool();
    });
    if (!shown) return 1;
    QTest::qWait(500);  // a few frames for the compositor to reach the screen

    const QRect area(view->mapTo(&dialog->window(), QPoint(0, 0)), view->size());
    const QPixmap shot = dialog->window().windowHandle()->screen()->grabWindow(dialog->window().winId(), area.x(),
                                                                               area.y(), area.width(), area.height());
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: map_message_screenshot out.png\n", nullptr, Run};
