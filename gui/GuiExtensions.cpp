/*
 * Finds the GUI module, loads it and keeps the extensions object its entry function returns.
 * Places are tried in order until one gives an object; one already installed, by an earlier load
 * or by InstallGuiExtensions, ends the search at once.
 */
#include "gui/GuiExtensions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace quenth {
namespace {

GuiExtensions* g_installed = nullptr;

}  // namespace

RecordMap::~RecordMap() = default;
SessionExtension::~SessionExtension() = default;
GuiExtensions::~GuiExtensions() = default;

GuiExtensions* InstalledGuiExtensions() { return g_installed; }

void InstallGuiExtensions(GuiExtensions* extensions) { g_installed = extensions; }

bool LoadGuiExtensions(QString* error) {
    if (g_installed) return true;
    // The link leads to the running program itself, whatever the working folder is.
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    QStringList places = {program, program + QStringLiteral("/../lib/quenth")};
    // Put in front, so a folder named in the environment is tried before the two fixed places.
    if (const QString dir = qEnvironmentVariable("QUENTH_GUI_MODULE_DIR"); !dir.isEmpty()) places.prepend(dir);
    QString why = QStringLiteral("在程序旁边和 ../lib/quenth 中都没有找到");
    for (const QString& place : places) {
        const QString path = QDir(place).absoluteFilePath(QString::fromLatin1(kGuiModuleFile));
        if (!QFileInfo::exists(path)) continue;
        // The module stays loaded for the rest of the run.
        auto* library = new QLibrary(path);
        using Entry = GuiExtensions* (*)();
        if (library->load()) {
            if (const auto entry = reinterpret_cast<Entry>(library->resolve(kGuiModuleEntry))) {
                g_installed = entry();
                if (g_installed) return true;
            }
        }
        // Keeps the latest failure for the final message; a place without the module file leaves
        // it alone.
        why = library->errorString();
        delete library;
    }
    if (error) *error = QStringLiteral("无法加载程序的模块 %1（%2）。").arg(QString::fromLatin1(kGuiModuleFile), why);
    return false;
}

}  // namespace quenth
