#include "archive/ledger/GeoPackageBackup.h"

#include <QFile>

#include <sqlite3.h>

namespace quenth {
namespace {

// The pages of the database at from copied into a new file at to.
bool CopyPages(const QString& from, const QString& to) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied =
        sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_open_v2(QFile::encodeName(to).constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) == SQLITE_OK;
    if (copied) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    copied = sqlite3_close(target) == SQLITE_OK && copied;
    return sqlite3_close(source) == SQLITE_OK && copied;
}

}  // namespace

std::optional<QString> KeepGeoPackageCopy(const QString& geoPackage, const QString& path) {
    const QString refused = QStringLiteral("无法在 %1 保留档案的副本").arg(path);
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    if (!CopyPages(geoPackage, partial)) {
        QFile::remove(partial);
        return refused;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) return refused;
    return std::nullopt;
}

}  // namespace quenth
