#pragma once
// res/settings.ini beside the program, read once at start-up.
#include <QHash>
#include <QString>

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

    QString MapHost() const;           // [map] host
    QString MapKey() const;            // [map] key
    QString ConverterProgram() const;  // [converter] program

private:
    QHash<QString, QString> values_;
};

// The settings in force for this run (defaults until SetCurrentSettings).
const Settings& CurrentSettings();
void SetCurrentSettings(const Settings& settings);

// Loads ProgramFolder()/res/settings.ini into CurrentSettings, reporting a
// malformed file on standard error.
void LoadProgramSettings();

}  // namespace quenth
