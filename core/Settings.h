#pragma once
// The program's settings, read once at start-up from up to three INI files,
// each overriding the one before: share/quenth/settings.ini of an installed
// program, res/settings.ini beside the program, and the user's own
// ~/.config/quenth/settings.ini (XDG_CONFIG_HOME respected), which the
// settings dialog writes.  Each setting's key, default and check are in
// core/SettingsTable.h.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quenth {

class Settings {
public:
    // Built-in defaults only.
    Settings() = default;

    // Reads settings text: "[group]" lines, "key=value" lines, blank lines
    // and comments starting with ';' or '#'.  A line that cannot be read is
    // left out and described in problems ("origin:line: what"); the rest is
    // used.  A key whose line could not be read is marked unreadable, so
    // that a reader can refuse the value of a file below it.
    // Relative paths in path-valued keys are taken from origin's folder.
    static Settings Parse(const QByteArray& text, const QString& origin, QStringList* problems = nullptr);

    // Parse of the file at path.  A missing file gives the defaults and no
    // problem; a file that cannot be read at all gives the defaults and one
    // problem.  error, when given, gets the problems one per line.
    static Settings Load(const QString& path, QString* error = nullptr);

    // "group/key" -> value as written; fallback when absent.
    QString Value(const QString& groupKey, const QString& fallback = {}) const;
    void SetValue(const QString& groupKey, const QString& value);
    void Remove(const QString& groupKey);
    bool Has(const QString& groupKey) const { return values_.contains(groupKey); }

    // A path value: "~" and "~/..." are the home folder, a relative path is
    // relative to the folder of the file that set it (or kept as it is when
    // it was set in code).  Empty when absent.
    QString PathValue(const QString& groupKey) const;

    // True when the last file that mentioned the key had a line for it that
    // could not be read.
    bool IsUnreadable(const QString& groupKey) const { return unreadable_.contains(groupKey); }
    // Where the unreadable line was: "file:line: what".
    QString UnreadableWhere(const QString& groupKey) const { return unreadable_.value(groupKey); }

    // The keys set, "group/key".
    QStringList Keys() const;
    // Adds every value of other, replacing values of the same key; a key
    // other could not read keeps its value from here but is marked unreadable.
    void Merge(const Settings& other);

    // Writes the values as an INI file in place of path, atomically: a new
    // file beside it, readable by its owner only from the start, is written,
    // flushed to the disk and renamed over it, so path holds the old or the
    // new settings whatever happens meanwhile.  Line breaks in values become
    // spaces.  false and a message when it cannot be written (path then is
    // as it was).
    [[nodiscard]] bool Save(const QString& path, QString* error = nullptr) const;

    // Changes the keys given in the file at path and nothing else: a value
    // replaces the key's line (or is added to its group), nullopt removes
    // the key's line.  Comments, other keys and lines that cannot be read
    // stay as they are.  Written as Save writes.
    [[nodiscard]] static bool SaveChanges(const QString& path, const QHash<QString, std::optional<QString>>& changes,
                                          QString* error = nullptr);

    QString MapHost() const;           // [map] host
    QString MapKey() const;            // [map] key
    QString ConverterProgram() const;  // [converter] program

private:
    QHash<QString, QString> values_;
    QHash<QString, QString> folders_;     // key -> folder of the file that set it
    QHash<QString, QString> unreadable_;  // key -> "file:line: what"
};

// A guard word of the device as the settings, the settings dialog and the
// command frames take it: "0x" and hex digits, or decimal digits (leading
// zeros stay decimal: "010" is 10), from 0 to 4294967295.  nullopt and a
// message saying what is wrong otherwise ("" included).
[[nodiscard]] std::optional<std::uint32_t> ParseGuardWord(const QString& text, QString* error = nullptr);

// The settings in force for this run (defaults until SetCurrentSettings).
const Settings& CurrentSettings();
void SetCurrentSettings(const Settings& settings);

// The lines of the settings files that could not be read when the program
// started ("file:line: what"), for the window to show once.
QStringList SettingsProblems();

// The user's settings file: $XDG_CONFIG_HOME/quenth/settings.ini, or
// ~/.config/quenth/settings.ini.
QString UserSettingsPath();

// The settings files of this program in the order they are read (later
// ones win): share/quenth/settings.ini beside an installed program's bin/,
// res/settings.ini beside the program, the user's file.
QStringList ProgramSettingsPaths();

// Reads the files in order, each over the ones before; a missing file adds
// nothing; the lines that cannot be read are left out and added to errors.
Settings LoadLayeredSettings(const QStringList& paths, QStringList* errors = nullptr);

// Loads ProgramSettingsPaths() into CurrentSettings, reporting every line
// that cannot be read on standard error and keeping them for
// SettingsProblems().
void LoadProgramSettings();

// "~" and "~/..." as the home folder; a relative path against base.
QString ExpandUserPath(const QString& path, const QString& base);

}  // namespace quenth
