/*
 * Finds a module in a list of folders, loads it and returns it only once its build id and entry
 * points have been checked. ModuleFolders supplies the list for LoadModuleOfThisBuild. The id
 * comes before the other entries, so a module of another build is refused as such and not for a
 * missing entry.
 */
#include "core/ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace quenth {

QStringList ModuleFolders(const char* envVar) {
    // A variable that is set but empty counts as unset.
    if (const QString dir = qEnvironmentVariable(envVar); !dir.isEmpty()) return {dir};
    // The link leads to the real program file even when it was started through a symbolic link:
    // for /usr/bin/quenth-cli the folders are /usr/bin and /usr/lib/quenth.
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return {program, QDir::cleanPath(program + QStringLiteral("/../lib/quenth"))};
}

QLibrary* LoadModuleOfThisBuild(const QString& file, const QStringList& folders, const char* buildIdEntry,
                                const char* buildId, std::initializer_list<const char*> entries, QString* error) {
    const auto fail = [&](const QString& shown, const QString& why) {
        if (error)
            *error =
                QCoreApplication::translate("quenth::ModuleLibrary", "无法加载程序的模块 %1（%2）。").arg(shown, why);
        return static_cast<QLibrary*>(nullptr);
    };
    QString path;
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).absoluteFilePath(file);
        // A symbolic link whose target is gone does not count as existing, so the search goes on
        // to the next folder.
        if (!QFileInfo::exists(candidate)) continue;
        path = candidate;
        break;
    }
    // The first file found is the module: a broken one is told, never passed
    // over for another that may be older still.
    if (path.isEmpty()) {
        QStringList places;
        for (const QString& folder : folders) places << QDir(folder).absolutePath();
        return fail(
            file, (places.size() == 1 ? QCoreApplication::translate("quenth::ModuleLibrary", "在 %1 中没有这个文件")
                                      : QCoreApplication::translate("quenth::ModuleLibrary", "在 %1 中都没有这个文件"))
                      .arg(places.join(QCoreApplication::translate("quenth::ModuleLibrary", "、"))));
    }
    auto* library = new QLibrary(path);
    if (!library->load()) {
        // The reason is copied before the object that holds it is deleted.
        const QString why = library->errorString();
        delete library;
        return fail(path, QCoreApplication::translate("quenth::ModuleLibrary", "不是可加载的库：%1").arg(why));
    }
    // From here on the library stays mapped even when it is refused: its
    // static objects may already be registered with the toolkit.
    using BuildIdFunction = const char* (*)();
    // resolve looks up by name alone and knows no types, so the module has to export this function
    // unmangled and with exactly this signature.
    const auto id = reinterpret_cast<BuildIdFunction>(library->resolve(buildIdEntry));
    if (!id)
        return fail(path, QCoreApplication::translate("quenth::ModuleLibrary", "不是本程序的模块：没有入口 %1")
                              .arg(QString::fromLatin1(buildIdEntry)));
    const char* theirs = id();
    if (!theirs || qstrcmp(theirs, buildId) != 0)
        return fail(path, QCoreApplication::translate("quenth::ModuleLibrary",
                                                      "属于另一次构建：模块的构建号 %1，程序的 %2；请重新安装本程序")
                              .arg(QString::fromLatin1(theirs ? theirs : ""), QString::fromLatin1(buildId)));
    // Only presence is tested and no address is kept; a missing entry is named now instead of
    // failing at its first use.
    for (const char* entry : entries)
        if (!library->resolve(entry))
            return fail(
                path,
                QCoreApplication::translate("quenth::ModuleLibrary", "缺少入口 %1").arg(QString::fromLatin1(entry)));
    return library;
}

}  // namespace quenth
