/*
 * Finds the folder of the running program and decides where its data goes. WorkingFolder asks on
 * every call, in this order: the override, the program's own folder, the user's data folder, so a
 * new override takes effect at once.
 */
#include "core/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <climits>

namespace quenth {
namespace {

QString g_override;

QString ProgramFilePath() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the returned length bounds the text.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return QString::fromLocal8Bit(buf, int(n));
}

bool FolderWritable(const QString& folder) {
    // Creating files in a folder takes search permission as well as write permission.
    return !folder.isEmpty() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString ProgramFolder() {
    const QString exe = ProgramFilePath();
    const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
    // "/usr/bin/quenth" gives "/usr/bin"; a program directly under "/" gives "", which
    // FolderWritable refuses.
    return slash < 0 ? QString() : exe.left(slash);
}

QString WorkingFolder() {
    if (!g_override.isEmpty()) return g_override;
    const QString programFolder = ProgramFolder();
    // A program installed under <prefix>/bin (with <prefix>/share/quenth)
    // works in the user's folder, whoever may write to bin/.
    const bool installed = programFolder.endsWith(QLatin1String("/bin")) &&
                           QFileInfo(programFolder + QStringLiteral("/../share/quenth")).isDir();
    if (!installed && FolderWritable(programFolder)) return programFolder;
    QString home = QDir::homePath();
    if (const char* xdg = ::getenv("XDG_DATA_HOME"); xdg && *xdg)
        home = QString::fromLocal8Bit(xdg);
    else
        home += QStringLiteral("/.local/share");
    const QString folder = home + QStringLiteral("/quenth");
    QDir().mkpath(folder);
    return folder;
}

void SetWorkingFolderOverride(const QString& folder) {
    // "/data/x//" becomes "/data/x", while a lone "/" is kept.
    g_override = folder;
    while (g_override.size() > 1 && g_override.endsWith(QLatin1Char('/'))) g_override.chop(1);
}

bool FolderExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

void CleanTempFiles(const QString& folder) {
    const QDir tmp(folder + QStringLiteral("/tmp"));
    for (const char* pattern : {"*.tmp", "*.poi"}) {
        // Hidden adds dot files and System adds broken links, which a plain listing leaves out.
        const QFileInfoList entries =
            tmp.entryInfoList({QString::fromLatin1(pattern)}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries) QFile::remove(entry.filePath());
    }
}

}  // namespace quenth
