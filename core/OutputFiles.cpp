#include "core/OutputFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenth {
namespace {

std::mutex g_protectedMutex;
std::vector<std::pair<QString, QString>> g_protected;  // path, what it is

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The process's umask, read without changing it.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            // The kernel prints the mask in octal, so "0022" must be read in base 8 to give 022.
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) return static_cast<mode_t>(mask);
        }
    }
    // The usual default, taken when the status file can't be read or has no such line.
    return 022;
}

// Picks the final permission bits. An existing target passes on its own, and a new file under
// umask 022 gets 0644. OwnerOnly ignores what the old target had.
mode_t ModeFor(const QByteArray& target, FileAccess access) {
    if (access == FileAccess::OwnerOnly) return 0600;
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) return old.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

// The rename reaches the disk with its folder.
void SyncFolder(const QString& folder) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported as a failure: by now the rename has been done and the new content is in place.
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

bool SameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa {
    }, sb{};
    // stat follows symbolic links, and device plus inode identify the file behind any spelling. A
    // path that doesn't exist compares as different, which is why OutputRefusal also compares
    // names.
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void ProtectFromOutput(const QString& path, const QString& what) {
    if (path.isEmpty()) return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(g_protectedMutex);
    // The first description stays when a path is registered again.
    for (const auto& [p, w] : g_protected)
        if (p == absolute) return;
    g_protected.emplace_back(absolute, what);
}

std::optional<QString> OutputRefusal(const QString& target, const QStringList& inputs) {
    std::vector<std::pair<QString, QString>> guarded;
    {
        std::lock_guard lock(g_protectedMutex);
        guarded = g_protected;
    }
    const QString absoluteTarget = QFileInfo(target).absoluteFilePath();
    for (const auto& [path, what] : guarded) {
        // A file not made yet is guarded by its name.
        if (SameFile(target, path) || QDir::cleanPath(absoluteTarget) == QDir::cleanPath(path))
            return QCoreApplication::translate("quenth::OutputFiles",
                                               "不能写入 %1：这是%2 %3 本身，它保持原样。请另选文件名。")
                .arg(target, what, path);
    }
    for (const QString& input : inputs) {
        if (SameFile(target, input) ||
            QDir::cleanPath(absoluteTarget) == QDir::cleanPath(QFileInfo(input).absoluteFilePath()))
            return QCoreApplication::translate("quenth::OutputFiles",
                                               "不能写入 %1：这是要导出的记录文件本身，它保持原样。请另选文件名。")
                .arg(target);
    }
    return std::nullopt;
}

QString WithExtension(const QString& path, const QString& extension) {
    if (extension.isEmpty()) return path;
    const QString suffix = QLatin1Char('.') + extension;
    // The size check keeps a bare ".shp" from counting as a name with its extension; it becomes
    // ".shp.shp".
    if (path.endsWith(suffix, Qt::CaseInsensitive) && path.size() > suffix.size()) return path;
    return path + suffix;
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QFile&)>& write, QString* error,
                         FileAccess access) {
    const auto fail = [&](const QString& what) {
        if (error) *error = QCoreApplication::translate("quenth::OutputFiles", "无法写入 %1：%2").arg(path, what);
        return false;
    };
    if (const std::optional<QString> refused = OutputRefusal(path)) {
        if (error) *error = *refused;
        return false;
    }
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) return fail(QCoreApplication::translate("quenth::OutputFiles", "文件夹不存在"));
    if (target.isDir()) return fail(QCoreApplication::translate("quenth::OutputFiles", "这是一个文件夹"));
    const QByteArray finalPath = QFile::encodeName(target.absoluteFilePath());
    QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp: a new name, O_EXCL, mode 0600 from the start.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail(SystemError(errno));
    const auto abandon = [&](const QString& what) {
        ::unlink(temporary.constData());
        return fail(what);
    };
    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
            ::close(fd);
            return abandon(file.errorString());
        }
        const bool written = write(file) && file.flush();
        const QString what = file.errorString();
        file.close();
        if (!written) {
            ::close(fd);
            return abandon(what.isEmpty() || file.error() == QFileDevice::NoError
                               ? QCoreApplication::translate("quenth::OutputFiles", "写入失败")
                               : what);
        }
    }
    if (::fchmod(fd, ModeFor(finalPath, access)) != 0 || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return abandon(SystemError(code));
    }
    if (::close(fd) != 0) return abandon(SystemError(errno));
    if (::rename(temporary.constData(), finalPath.constData()) != 0) return abandon(SystemError(errno));
    SyncFolder(folder);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error, FileAccess access) {
    // A short write counts as a failure.
    return WriteFileAtomically(
        path, [&bytes](QFile& file) { return file.write(bytes) == bytes.size(); }, error, access);
}

StagingFolder::StagingFolder(const QString& targetFolder) : targetFolder_(QFileInfo(targetFolder).absoluteFilePath()) {
    if (!QFileInfo(targetFolder_).isDir()) {
        error_ = QCoreApplication::translate("quenth::OutputFiles", "文件夹不存在");
        return;
    }
    // mkdtemp: a new folder, 0700, that no one else can have prepared.
    QByteArray name = QFile::encodeName(targetFolder_ + QStringLiteral("/.quenth-output-XXXXXX"));
    if (!::mkdtemp(name.data())) {
        error_ = SystemError(errno);
        return;
    }
    path_ = QFile::decodeName(name);
}

StagingFolder::~StagingFolder() {
    // The check matters: QDir takes an empty path as the current folder, and its contents would be
    // removed.
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

QString StagingFolder::FilePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

bool StagingFolder::Publish(QStringList* written, QString* error, const QStringList& inputs) {
    if (!isValid()) {
        if (error) *error = error_;
        return false;
    }
    const QStringList names = QDir(path_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString target = targetFolder_ + QLatin1Char('/') + name;
        if (const std::optional<QString> refused = OutputRefusal(target, inputs)) {
            if (error) *error = *refused;
            return false;
        }
        if (QFileInfo(target).isDir()) {
            if (error)
                *error = QCoreApplication::translate("quenth::OutputFiles", "无法写入 %1：这是一个文件夹").arg(target);
            return false;
        }
    }
    for (const QString& name : names) {
        const QString target = targetFolder_ + QLatin1Char('/') + name;
        const int fd = ::open(QFile::encodeName(FilePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        if (::rename(QFile::encodeName(FilePath(name)).constData(), QFile::encodeName(target).constData()) != 0) {
            if (error)
                *error = QCoreApplication::translate("quenth::OutputFiles", "无法写入 %1：%2")
                             .arg(target, SystemError(errno));
            return false;
        }
        if (written) *written << target;
    }
    SyncFolder(targetFolder_);
    return true;
}

}  // namespace quenth
