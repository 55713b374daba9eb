// Screenshots of the program's window (menu bar, toolbar, dialog area,
// status bar) under a real X server (Xvfb) after a demo read-out with an area
// selected, and again with the 文件 menu open.  The screen is read with
// ImageMagick's import and cut to the window (and the open menu).
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_main_frame_screenshots docs/screenshots
#include "ScreenshotMain.h"
#include "support/MapStandIn.h"

#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/maps/MapView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/MainWindow.h"
#include "records/RecordPaths.h"
#include "simulator/InstrumentChoice.h"
#include "support/ScreenshotSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace quenth;

namespace {

using test::PrintedPrompts;
using test::Settle;

// The screen within area, as path.
bool Shoot(const QString& path, const QRect& area, const QString& scratch) {
    const QString screen = scratch + QStringLiteral("/screen.png");
    const int rc =
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), screen});
    const bool ok = rc == 0 && QImage(screen).copy(area).save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

int Run(int, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir scratch;
    // The user's remembered window state and archive stay out of the pictures.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));

    PrintedPrompts prompts;
    SetPrompts(&prompts);
    if (!UseInstrument({true, QString()})) return 1;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());

    auto session = std::make_unique<MainSession>(CurrentSettings());
    MainWindow& frame = session->frame();
    frame.move(20, 20);
    frame.show();
    test::WaitForLoad(session->window().mapView());
    session->readOut().ReadInstrument();  // the demo read-out
    session->browsing().FillRecordList(kAreaRecord);
    session->window().recordList()->selectRow(0);
    session->browsing().ShowSelectedRecord(0);
    Settle(2000);

    bool ok = Shoot(out + QStringLiteral("/main-window.png"), frame.frameGeometry(), scratch.path());

    QMenu* file = frame.menuBar()->actions().constFirst()->menu();
    frame.menuBar()->setActiveAction(file->menuAction());
    Settle(800);
    file->setActiveAction(file->actions().constFirst());
    Settle(400);
    ok &= Shoot(out + QStringLiteral("/main-window-menu.png"), frame.frameGeometry().united(file->geometry()),
                scratch.path());
    file->close();

    session.reset();
    SetWorkingFolderOverride({});
    SetPrompts(nullptr);
    return ok ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: gui_main_frame_screenshots OUTDIR\n", nullptr, Run};
