/*
 * Creates the scratch folder on the first call and returns the same path afterwards; the static
 * QTemporaryDir removes it at normal process exit.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace quenth::fuzz {

const QString& ScratchFolder() {
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quenth-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quenth-fuzz-XXXXXX"));
    // Runs once, so later calls touch no disk.
    static const QString folder = [] {
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
        QDir(dir.path()).mkpath(QStringLiteral("nmea"));
        return dir.path();
    }();
    return folder;
}

}  // namespace quenth::fuzz
