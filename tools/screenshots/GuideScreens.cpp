// Pictures of the user's guide that no other screenshot program makes, each
// at its window's own size: the file dialog of an export, the help window
// with a search, and the About box of 帮助 → 关于.  The guide's other
// pictures come from the programs beside this one (tools/screenshots/guide-images.sh
// makes them all at 1366×768 into docs/images/).
//
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bin/gui_guide_screenshots docs/images
#include "ScreenshotMain.h"
#include "support/MapStandIn.h"

#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/MainSession.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgramAbout.h"
#include "gui/shell/QtPrompts.h"
#include "gui/shell/WindowState.h"
#include "simulator/InstrumentChoice.h"
#include "support/ScreenshotSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace quenth;

namespace {

bool Save(QWidget& widget, const QString& path) {
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The modal dialog that call opens, saved as path once it has settled, then closed.
bool ShootModal(const QString& path, const std::function<void()>& call) {
    bool ok = false;
    QTimer::singleShot(800, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog) {
            ok = Save(*dialog, path);
            dialog->close();
        }
    });
    call();
    return ok;
}

int Run(int, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir scratch;
    // The user's remembered window state and archive stay out of the pictures.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    // Qt's own texts of the file dialog in Chinese, as the program has them.
    InstallQtChineseTranslations();
    if (!UseInstrument({true, QString()})) return 1;
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    QTemporaryDir folder;
    SetWorkingFolderOverride(folder.path());

    auto session = std::make_unique<MainSession>(CurrentSettings());
    MainWindow& frame = session->frame();
    frame.move(0, 0);
    frame.show();
    test::Settle(1500);
    QtPrompts prompts(&frame);
    SetPrompts(&prompts);

    // An export's file dialog in a folder that holds a few earlier exports.
    const QString exports = scratch.path() + QStringLiteral("/导出");
    QDir().mkpath(exports);
    for (const char* name : {"面_1.txt", "面_2.txt", "线_1.txt"}) {
        QFile file(exports + QLatin1Char('/') + QString::fromUtf8(name));
        if (file.open(QIODevice::WriteOnly)) file.write("\n");
    }
    WindowStateSettings()->setValue(QStringLiteral("folders/exports"), exports);
    bool ok = ShootModal(out + QStringLiteral("/export-dialog.png"), [&] {
        SaveRequest request;
        request.defaultExtension = QStringLiteral("txt");
        request.initialName = QStringLiteral("面_3");
        request.filter = QStringLiteral("数据文件(*.txt)|*.txt||");
        prompts.SaveFile(request);
    });

    // The frame owns it, as it owns the window F1 opens.
    auto* help = new HelpWindow(&frame);
    help->show();
    test::Settle(600);
    help->searchBox()->setText(QStringLiteral("航点"));
    help->FindNext();
    test::Settle(400);
    ok &= Save(*help, out + QStringLiteral("/help-window.png"));
    help->close();

    ok &= ShootModal(out + QStringLiteral("/about-box.png"), [&] {
        const GuiModuleSession* extension = session->RequireExtension();
        ProgramAbout about(frame.windowTitle(), extension ? extension->AboutFacts() : GuiModuleSession::Facts{},
                           &frame);
        about.exec();
    });

    SetPrompts(nullptr);
    session.reset();
    SetWorkingFolderOverride({});
    return ok ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::WebEngine, "usage: gui_guide_screenshots OUTDIR\n", nullptr, Run};
