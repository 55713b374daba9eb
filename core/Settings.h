#pragma once
// The program's settings, read once at start-up from up to three INI files,
// each overriding the one before: share/quenth/settings.ini of an installed
// program, res/settings.ini beside the program, and the user's own
// ~/.config/quenth/settings.ini (XDG_CONFIG_HOME respected), which the
// settings dialog writes.
#include <QHash>
#include <QString>
#include <QStringList>

namespace quenth {

class Settings {
public:
    // Built-in defaults only.
    Settings() = default;

    // Reads an INI file: "[group]" lines, "key=value" lines, blank lines and
    // comments starting with ';' or '#'.  A missing file gives the defaults.
    // A malformed file gives the defaults and, when error is given, a
    // one-line description ("file:line: what").
    static Settings Load(const QString& path, QString* error = nullptr);

    // "group/key" -> value; fallback when absent.
    QString Value(const QString& groupKey, const QString& fallback = {}) const;
    void SetValue(const QString& groupKey, const QString& value);

    // The keys set, "group/key".
    QStringList Keys() const;
    // Adds every value of other, replacing values of the same key.
    void Merge(const Settings& other);

    // Writes the values as an INI file in place of path, atomically: a new
    // file beside it is written, flushed to the disk and renamed over it, so
    // path holds the old or the new settings whatever happens meanwhile.
    // Line breaks in values become spaces.  false and a message when it
    // cannot be written (path then is as it was).
    bool Save(const QString& path, QString* error = nullptr) const;

    QString MapHost() const;           // [map] host
    QString MapKey() const;            // [map] key
    QString ConverterProgram() const;  // [converter] program

private:
    QHash<QString, QString> values_;
};

// The settings in force for this run (defaults until SetCurrentSettings).
const Settings& CurrentSettings();
void SetCurrentSettings(const Settings& settings);

// The user's settings file: $XDG_CONFIG_HOME/quenth/settings.ini, or
// ~/.config/quenth/settings.ini.
QString UserSettingsPath();

// The settings files of this program in the order they are read (later
// ones win): share/quenth/settings.ini beside an installed program's bin/,
// res/settings.ini beside the program, the user's file.
QStringList ProgramSettingsPaths();

// Reads the files in order, each over the ones before; a missing file adds
// nothing, a malformed one adds nothing and a line to errors.
Settings LoadLayeredSettings(const QStringList& paths, QStringList* errors = nullptr);

// Loads ProgramSettingsPaths() into CurrentSettings, reporting a malformed
// file on standard error.
void LoadProgramSettings();

}  // namespace quenth
