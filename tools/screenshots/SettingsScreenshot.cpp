// Screenshots of the settings dialog, one for each tab (the first with its
// advanced part open), for the docs.  Run under Xvfb at the size of a
// common laptop screen:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/bin/gui_settings_screenshot out.png
// writes out.png (the first tab) and out-2.png ... for the others.
#include "ScreenshotMain.h"
#include "core/Settings.h"
#include "gui/settings/SettingsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

int Run(int, char** argv) {
    quenth::LoadProgramSettings();
    quenth::SettingsDialog dialog(quenth::CurrentSettings(), quenth::UserSettingsPath());
    dialog.show();
    dialog.advancedToggle()->setChecked(true);
    QTest::qWait(400);
    const QString first = QString::fromLocal8Bit(argv[1]);
    const QFileInfo info(first);
    for (int i = 0; i < dialog.tabs()->count(); ++i) {
        dialog.tabs()->setCurrentIndex(i);
        QTest::qWait(100);
        const QString out =
            i == 0 ? first
                   : info.dir().filePath(
                         QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(i + 1).arg(info.suffix()));
        if (!dialog.grab().save(out)) return 1;
    }
    return 0;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::Widgets, "usage: gui_settings_screenshot out.png\n", nullptr, Run};
