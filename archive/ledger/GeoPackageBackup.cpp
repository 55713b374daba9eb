#include "archive/ledger/GeoPackageBackup.h"

#include "archive/ledger/TestKillPoint.h"

#include <QCoreApplication>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace quenth {
namespace {

// Pages copied at each step: a step holds the source's read lock only while it copies.
constexpr int kPagesAtOnce = 4096;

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
        int step = SQLITE_OK;
        while (backup && (step = sqlite3_backup_step(backup, kPagesAtOnce)) == SQLITE_OK) TestKillPoint("backup");
        copied = backup && step == SQLITE_DONE;
        copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
    }
    copied = sqlite3_close(target) == SQLITE_OK && copied;
    return sqlite3_close(source) == SQLITE_OK && copied;
}

}  // namespace

std::optional<QString> KeepGeoPackageCopy(const QString& geoPackage, const QString& path) {
    const QString refused = QCoreApplication::translate("quenth::Ledger", "无法在 %1 保留档案的副本").arg(path);
    // Written under a name of its own and put in place whole: a copy cut
    // short (the program killed) never takes the place of one made before.
    const QString partial = path + QStringLiteral(".part");
    const auto removePartial = [&] {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
    };
    removePartial();
    if (!CopyPages(geoPackage, partial)) {
        removePartial();
        return refused;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        removePartial();
        return refused;
    }
    return std::nullopt;
}

}  // namespace quenth
