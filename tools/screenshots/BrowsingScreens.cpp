// Screenshots of browsing under a real X server (Xvfb), after a read-out of
// the simulated instrument's demo store, with the map page served by the map
// stand-in: an area selected, a WGS84 point, a plane-coordinate point, and
// the details dialog.  Each shot is of the whole screen (ImageMagick's
// import), so it shows what a user would see.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/browse_screens OUTDIR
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
#include "gui/waypoints/WaypointController.h"
#include "records/RecordPaths.h"
#include "simulator/InstrumentChoice.h"
#include "support/ScreenshotSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace quenth;

namespace {

using test::PrintedPrompts;
using test::Settle;

bool Shoot(const QString& path) {
    const int rc =
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    std::printf("%s %s\n", rc == 0 ? "wrote" : "FAILED", qPrintable(path));
    return rc == 0;
}

// Lists kind and clicks the first row whose record file's first line contains marker.
bool SelectFirst(MainSession& session, RecordKind kind, const QString& marker) {
    session.browsing().FillRecordList(kind);
    RecordListView& list = *session.window().recordList();
    for (int row = 0; row < list.ItemCount(); ++row) {
        QFile f(WorkingFolder() + QStringLiteral("/tmp/") + QLatin1Char("ALP"[kind - 1]) + list.ItemText(row, 0) +
                QStringLiteral(".tmp"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = f.readLine();
        QStringDecoder gbk("GBK");
        if (!QString(gbk(head)).contains(marker)) continue;
        list.selectRow(row);
        session.browsing().ShowSelectedRecord(row);
        return true;
    }
    return false;
}

int Run(int, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    PrintedPrompts prompts;
    SetPrompts(&prompts);
    if (!UseInstrument({true, QString()})) return 1;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());

    auto window = std::make_unique<MainSession>(CurrentSettings());
    window->window().move(20, 20);
    window->window().show();
    test::WaitForLoad(window->window().mapView());
    window->readOut().ReadInstrument();  // the demo read-out
    Settle(500);

    bool ok = true;
    ok &= SelectFirst(*window, kAreaRecord, QStringLiteral("面记录"));
    Settle(1500);
    ok &= Shoot(out + QStringLiteral("/browse-area.png"));

    ok &= SelectFirst(*window, kPointRecord, QStringLiteral("WGS84"));
    Settle(1000);
    ok &= Shoot(out + QStringLiteral("/browse-point.png"));

    ok &= SelectFirst(*window, kPointRecord, QStringLiteral("国家2000"));
    Settle(1000);
    ok &= Shoot(out + QStringLiteral("/browse-point-plane.png"));

    ok &= SelectFirst(*window, kAreaRecord, QStringLiteral("面记录"));
    QTimer::singleShot(1500, [&] {
        ok &= Shoot(out + QStringLiteral("/browse-details.png"));
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    window->browsing().ShowRecordDetails();

    window.reset();
    SetWorkingFolderOverride({});
    SetPrompts(nullptr);
    return ok ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: gui_browsing_screenshots OUTDIR\n", nullptr, Run};
