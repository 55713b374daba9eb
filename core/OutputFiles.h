#pragma once
// How the program writes a file for the user (exports, reports, settings):
// into a new, uniquely named temporary file (or folder) in the target's
// folder, created exclusively, flushed, and renamed over the target, so the
// target holds the old or the new content and never a part; on failure the
// target is as it was and nothing temporary stays behind.  And which files
// no output may replace: the parcel archive, and the input of an export.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;

namespace quenth {

// True when both paths name one existing file, however spelt: relative or
// absolute, with "..", through a symbolic link or as another hard link.
bool SameFile(const QString& a, const QString& b);

// Files that no output may replace for the rest of the run (the archive);
// what names the file in the refusal ("作业档案").
void ProtectFromOutput(const QString& path, const QString& what);

// Why target must not be written: it is a protected file, or one of the
// inputs of the export.  nullopt when it may be written.
[[nodiscard]] std::optional<QString> OutputRefusal(const QString& target, const QStringList& inputs = {});

// path with ".extension" appended unless it already ends with it (case
// ignored): "地块 2024.05" as shp is "地块 2024.05.shp".
QString WithExtension(const QString& path, const QString& extension);

enum class FileAccess {
    Usual,      // as a new file gets it (the umask), or as the old target had it
    OwnerOnly,  // 0600 from the first byte: the file may hold a password
};

// Writes the file at path through a unique temporary file beside it: write
// gets the open temporary file.  false and a message naming path when
// anything fails (write returning false included).
[[nodiscard]] bool WriteFileAtomically(const QString& path, const std::function<bool(QFile&)>& write, QString* error,
                                       FileAccess access = FileAccess::Usual);
[[nodiscard]] bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                                       FileAccess access = FileAccess::Usual);

// A new folder of the program's own beside the targets, for writers that
// need a path of their own (GDAL, dxflib, the converter): they write inside,
// and Publish renames what they wrote over the targets.  The folder and
// whatever is left in it go when the object goes.
class StagingFolder {
public:
    explicit StagingFolder(const QString& targetFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    QString errorString() const { return error_; }
    QString path() const { return path_; }
    // path()/name
    QString FilePath(const QString& name) const;

    // Renames every file made inside to the target folder under its name
    // (each checked with OutputRefusal against the protected files and
    // inputs first: a refused one stops all of them before anything is
    // moved).  The final paths in written.
    [[nodiscard]] bool Publish(QStringList* written, QString* error, const QStringList& inputs = {});

private:
    QString targetFolder_;
    QString path_;
    QString error_;
};

}  // namespace quenth
