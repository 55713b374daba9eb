#include "gui/shell/GuiModule.h"

#include <QtGui/qtguiglobal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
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
GuiModule::~GuiModule() = default;

GuiModule* InstalledGuiModule() { return g_installed; }

void InstallGuiModule(GuiModule* extensions) { g_installed = extensions; }

bool LoadGuiModule(QString* error) {
    if (g_installed) return true;
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    QStringList places = {program, program + QStringLiteral("/../lib/quenth")};
    if (const QString dir = qEnvironmentVariable("QUENTH_GUI_MODULE_DIR"); !dir.isEmpty()) places.prepend(dir);
    ShareOpenGLContexts();
    QString why = QStringLiteral("在程序旁边和 ../lib/quenth 中都没有找到");
    for (const QString& place : places) {
        const QString path = QDir(place).absoluteFilePath(QString::fromLatin1(kGuiModuleFile));
        if (!QFileInfo::exists(path)) continue;
        // The module stays loaded for the rest of the run.
        auto* library = new QLibrary(path);
        using Entry = GuiModule* (*)();
        if (library->load()) {
            if (const auto entry = reinterpret_cast<Entry>(library->resolve(kGuiModuleEntry))) {
                g_installed = entry();
                if (g_installed) return true;
            }
        }
        why = library->errorString();
        delete library;
    }
    if (error) *error = QStringLiteral("无法加载程序的模块 %1（%2）。").arg(QString::fromLatin1(kGuiModuleFile), why);
    return false;
}

}  // namespace quenth
