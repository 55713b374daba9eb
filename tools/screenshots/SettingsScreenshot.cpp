// Screenshot of the settings dialog with its advanced part open, for the
// docs.  Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/gui_settings_screenshot out.png
#include "core/Settings.h"
#include "gui/settings/SettingsDialog.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_settings_screenshot out.png\n");
        return 2;
    }
    quenth::LoadProgramSettings();
    quenth::SettingsDialog dialog(quenth::CurrentSettings(), quenth::UserSettingsPath());
    dialog.findChild<QToolButton*>()->setChecked(true);
    dialog.show();
    QTest::qWait(400);
    return dialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
