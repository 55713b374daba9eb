#include "gui/shell/GuiModule.h"

#include "core/ModuleLibrary.h"

#include <QtGui/qtguiglobal.h>
#include <QCoreApplication>
#include <QLibrary>
#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// The toolkit's own setter of the context that Qt::AA_ShareOpenGLContexts
// makes at start; the web engine declares it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE
#endif

namespace quenth {
namespace {

GuiModule* g_installed = nullptr;

// What the web engine's start does when its library is part of the program:
// a GL context that its browser shares with the widgets, and the attribute
// that tells the widgets to share it.  Made before the engine's library
// loads, which checks for it.
void ShareOpenGLContexts() {
#if QT_CONFIG(opengl)
    if (QOpenGLContext::globalShareContext() || !QCoreApplication::instance()) return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
#endif
}

}  // namespace

RecordMap::~RecordMap() = default;
GuiModuleSession::~GuiModuleSession() = default;
GuiModuleSession::Facts GuiModuleSession::AboutFacts() const { return {}; }
GuiModule::~GuiModule() = default;

GuiModule* InstalledGuiModule() { return g_installed; }

void InstallGuiModule(GuiModule* extensions) { g_installed = extensions; }

bool LoadGuiModule(QString* error) {
    if (g_installed) return true;
    ShareOpenGLContexts();
    QString why;
    QLibrary* library =
        LoadModuleOfThisBuild(QString::fromLatin1(kGuiModuleFile), ModuleFolders("QUENTH_GUI_MODULE_DIR"),
                              kGuiModuleBuildIdEntry, QUENTH_BUILD_ID, {kGuiModuleEntry}, &why);
    using Entry = GuiModule* (*)();
    if (library) {
        g_installed = reinterpret_cast<Entry>(library->resolve(kGuiModuleEntry))();
        if (g_installed) return true;
        why = QCoreApplication::translate("quenth::GuiModule", "无法加载程序的模块 %1（它没有给出地图和 GIS 部分）。")
                  .arg(library->fileName());
    }
    if (error) *error = why;
    return false;
}

}  // namespace quenth
