// Screenshot of the settings dialog with its advanced part open, for the
// docs.  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_settings_screenshot out.png
#include "ScreenshotMain.h"
#include "core/Settings.h"
#include "gui/settings/SettingsDialog.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

int Run(int, char** argv) {
    quenth::LoadProgramSettings();
    quenth::SettingsDialog dialog(quenth::CurrentSettings(), quenth::UserSettingsPath());
    dialog.findChild<QToolButton*>()->setChecked(true);
    dialog.show();
    QTest::qWait(400);
    return dialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}

}  // namespace

const quenth::screenshots::Program quenth::screenshots::kProgram = {
    quenth::screenshots::Program::Start::Widgets, "usage: gui_settings_screenshot out.png\n", nullptr, Run};
