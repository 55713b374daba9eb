// Screenshots of browsing under a real X server (Xvfb): an area selected, a
// point selected, and the details dialog.  Each shot is taken of the whole
// screen with ImageMagick's import, so it shows what a user would see.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/browse_screens OUTDIR
#include "BrowseFixture.h"

#include "app/ListView.h"
#include "app/Prompts.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace quenth;

namespace {

// Drives the real main window over a decoded temporary folder and saves three screenshots into
// OUTDIR. This helper keeps the event loop running for a fixed time, so that painting is finished
// before Shoot captures the root window. main fills the list, selects a row, settles and shoots,
// and its exit code is 0 only if each shot succeeded.
void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Shoot(const QString& path) {
    const int rc = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    std::printf("%s %s\n", rc == 0 ? "wrote" : "FAILED", qPrintable(path));
    return rc == 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // Qt wants this attribute set before the QApplication object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: browse_screens OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    QTemporaryDir folder;
    const test::DecodedCounts counts = test::DecodeInto(test::BrowseStore(), folder.path());
    SetWorkingFolderOverride(folder.path());
    auto window = std::make_unique<CQuenth_ProjDlg>();
    window->areaRecordCount = counts.areas;
    window->lineRecordCount = counts.lines;
    window->pointRecordCount = counts.points;
    for (int id : {1022, 1021, 1020}) window->EnableControl(id, true);
    window->move(20, 20);
    window->show();
    Settle(1500);

    bool ok = true;
    window->FillRecordList(kAreaRecord);
    window->recordList->selectRow(2);
    window->ShowSelectedRecord(2);
    Settle(1500);
    ok &= Shoot(out + QStringLiteral("/area.png"));

    window->FillRecordList(kPointRecord);
    window->recordList->selectRow(0);
    window->ShowSelectedRecord(0);
    Settle(1000);
    ok &= Shoot(out + QStringLiteral("/point.png"));

    window->FillRecordList(kAreaRecord);
    window->recordList->selectRow(2);
    window->ShowSelectedRecord(2);
    // The timer is set before the dialog opens because ShowRecordDetails blocks until the dialog
    // ends. The shot is then taken from inside the dialog's own event loop, and closing the dialog
    // lets main go on.
    QTimer::singleShot(1500, [&] {
        ok &= Shoot(out + QStringLiteral("/details.png"));
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    window->ShowRecordDetails();

    // The window goes first, while the override still names its folder.
    window.reset();
    SetWorkingFolderOverride({});
    return ok ? 0 : 1;
}
