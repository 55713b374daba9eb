#include "core/Settings.h"

#include "core/OutputFiles.h"
#include "core/SettingsTable.h"
#include "core/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenth {
namespace {

// CurrentSettings returns a reference to this object, so a caller that keeps the reference sees
// new values after SetCurrentSettings or LoadProgramSettings assigns to it.
Settings g_current;
QStringList g_problems;

}  // namespace

namespace {

// The settings the table checks as they are read: a value that is not
// valid makes its line unreadable, as a line without "=" is.
std::optional<QString> ValueProblem(const QString& groupKey, const QString& value) {
    const SettingEntry* entry = FindSetting(groupKey);
    if (!entry || !entry->checkedOnRead) return std::nullopt;
    return entry->Problem(value);
}

// The key a line names, as far as it can be told: the text before "=", or
// its first word.
QString KeyOfLine(const QString& line) {
    // A line without "=" still yields a key: "guard1 0x10" gives "guard1", so Parse can mark the
    // key that was probably meant.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) return line.left(eq).trimmed();
    return line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed();
}

}  // namespace

Settings Settings::Parse(const QByteArray& text, const QString& origin, QStringList* problems) {
    Settings s;
    const QString folder = origin.isEmpty() ? QString() : QFileInfo(origin).absolutePath();
    const auto problem = [&](int lineNo, const QString& what, const QString& groupKey) {
        const QString where = QStringLiteral("%1:%2: %3").arg(origin).arg(lineNo).arg(what);
        if (problems) *problems << where;
        if (!groupKey.isEmpty()) {
            s.values_.remove(groupKey);
            s.folders_.remove(groupKey);
            s.unreadable_.insert(groupKey, where);
        }
    };
    QString group;
    // A group line that could not be read: its name as far as it can be
    // told, so that its keys are known to be unreadable.
    QString brokenGroup;
    bool inBrokenGroup = false;
    int lineNo = 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (qsizetype at = 0; at <= text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0) end = text.size();
        const QByteArray raw = text.mid(at, end - at);
        at = end + 1;
        ++lineNo;
        if (end == text.size() && raw.isEmpty()) break;
        QString line = utf8.decode(raw);
        const bool notText = utf8.hasError() || raw.contains('\0');
        utf8.resetState();
        line = line.trimmed();
        if (!notText && (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))))
            continue;
        const QString currentGroup = inBrokenGroup ? brokenGroup : group;
        if (notText) {
            const QString key = KeyOfLine(line);
            problem(lineNo, QCoreApplication::translate("quenth::Settings", "不是 UTF-8 文本"),
                    currentGroup.isEmpty() || key.isEmpty() ? QString() : currentGroup + QLatin1Char('/') + key);
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // A "/" would make "group/key" readable two ways.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3 ||
                line.mid(1, line.size() - 2).trimmed().isEmpty() || line.contains(QLatin1Char('/'))) {
                inBrokenGroup = true;
                brokenGroup = line.mid(1).remove(QLatin1Char(']')).trimmed();
                problem(lineNo, QCoreApplication::translate("quenth::Settings", "组名行不完整（应为 [组名]）"),
                        QString());
                continue;
            }
            inBrokenGroup = false;
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const QString key = KeyOfLine(line);
        const QString groupKey =
            currentGroup.isEmpty() || key.isEmpty() ? QString() : currentGroup + QLatin1Char('/') + key;
        if (inBrokenGroup) {
            problem(lineNo, QCoreApplication::translate("quenth::Settings", "所在的组名行无法读取"), groupKey);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            problem(lineNo, QCoreApplication::translate("quenth::Settings", "应为“键=值”"), groupKey);
            continue;
        }
        if (group.isEmpty()) {
            problem(lineNo, QCoreApplication::translate("quenth::Settings", "不在任何 [组] 之内"), QString());
            continue;
        }
        const QString value = line.mid(eq + 1).trimmed();
        if (const std::optional<QString> what = ValueProblem(groupKey, value)) {
            problem(lineNo, *what, groupKey);
            continue;
        }
        s.values_.insert(groupKey, value);
        s.folders_.insert(groupKey, folder);
        s.unreadable_.remove(groupKey);
    }
    return s;
}

Settings Settings::Load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) return Settings();
    const auto unusable = [&](const QString& what) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, what);
        return Settings();
    };
    if (!file.open(QIODevice::ReadOnly)) return unusable(file.errorString());
    constexpr qint64 kLargestSettingsFile = 1 << 20;
    if (file.size() > kLargestSettingsFile)
        return unusable(QCoreApplication::translate("quenth::Settings", "大于设置文件可有的大小"));
    QStringList problems;
    Settings s = Parse(file.read(kLargestSettingsFile + 1), path, &problems);
    if (error) *error = problems.join(QLatin1Char('\n'));
    return s;
}

// The fallback serves absent keys only: a line "host=" stores an empty value, and that empty value
// is returned.
QString Settings::Value(const QString& groupKey, const QString& fallback) const {
    return values_.value(groupKey, fallback);
}

// A value set in code belongs to no file; dropping the folder makes PathValue return a relative
// path unchanged.
void Settings::SetValue(const QString& groupKey, const QString& value) {
    values_.insert(groupKey, value);
    folders_.remove(groupKey);
    unreadable_.remove(groupKey);
}

void Settings::Remove(const QString& groupKey) {
    values_.remove(groupKey);
    folders_.remove(groupKey);
    unreadable_.remove(groupKey);
}

QString Settings::PathValue(const QString& groupKey) const {
    const QString value = Value(groupKey);
    if (value.isEmpty()) return value;
    return ExpandUserPath(value, folders_.value(groupKey));
}

// With base "/etc/q", "../a" becomes "/etc/a". Only a bare "~" or a leading "~/" means home; "~x"
// counts as a relative name. An empty base leaves relative paths alone.
QString ExpandUserPath(const QString& path, const QString& base) {
    if (path == QLatin1String("~")) return QDir::homePath();
    if (path.startsWith(QLatin1String("~/"))) return QDir::homePath() + path.mid(1);
    if (base.isEmpty() || QDir::isAbsolutePath(path)) return path;
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

std::optional<std::uint32_t> ParseGuardWord(const QString& text, QString* error) {
    const auto fail = [&](const QString& what) -> std::optional<std::uint32_t> {
        if (error) *error = QCoreApplication::translate("quenth::Settings", "校验字“%1”%2").arg(text, what);
        return std::nullopt;
    };
    const QString t = text.trimmed();
    if (t.isEmpty()) return fail(QCoreApplication::translate("quenth::Settings", "为空"));
    const bool hex = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QString digits = hex ? t.mid(2) : t;
    if (digits.isEmpty() || digits.size() > 20) return fail(QCoreApplication::translate("quenth::Settings", "不是数"));
    for (QChar c : digits) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter =
            (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!digit && !(hex && hexLetter))
            return fail(hex ? QCoreApplication::translate("quenth::Settings", "不是十六进制数")
                            : QCoreApplication::translate("quenth::Settings", "应为 0x 开头的十六进制数或十进制数"));
    }
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok || v > 0xFFFFFFFFull)
        return fail(QCoreApplication::translate("quenth::Settings", "超出 0 到 4294967295（0xFFFFFFFF）"));
    return static_cast<std::uint32_t>(v);
}

QString Settings::MapHost() const { return setting::kMapHost.Value(*this); }
QString Settings::MapKey() const { return setting::kMapKey.Value(*this); }
QString Settings::ConverterProgram() const { return setting::kConverterProgram.Value(*this); }

const Settings& CurrentSettings() { return g_current; }
void SetCurrentSettings(const Settings& settings) { g_current = settings; }

QStringList Settings::Keys() const { return values_.keys(); }

// Values go first and marks second, so a mark in other outlasts the clearing done in the first
// loop. If the lower file has guard1=5 and the upper one guard1=zz, 5 stays and carries the upper
// file's message.
void Settings::Merge(const Settings& other) {
    for (auto it = other.values_.cbegin(); it != other.values_.cend(); ++it) {
        values_.insert(it.key(), it.value());
        unreadable_.remove(it.key());
        // The folder must follow the value: an old folder left behind would resolve the new
        // relative path against the wrong file.
        if (other.folders_.contains(it.key()))
            folders_.insert(it.key(), other.folders_.value(it.key()));
        else
            folders_.remove(it.key());
    }
    // A value the upper file meant to set but could not: the one from below
    // stays, marked, so that a reader for whom a fallback would do harm (the
    // archive's location) can tell.
    for (auto it = other.unreadable_.cbegin(); it != other.unreadable_.cend(); ++it)
        unreadable_.insert(it.key(), it.value());
}

bool Settings::Save(const QString& path, QString* error) const {
    const auto fail = [&](const QString& what) {
        if (error) *error = QCoreApplication::translate("quenth::Settings", "无法保存设置到 %1：%2").arg(path, what);
        return false;
    };
    // Groups in order, keys in order within each.
    QMap<QString, QMap<QString, QString>> groups;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash <= 0) continue;
        QString value = it.value();
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        groups[it.key().left(slash)][it.key().mid(slash + 1)] = value.trimmed();
    }
    QByteArray text = "; Written by the settings dialog of Quenth.\n";
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        text += "\n[" + g.key().toUtf8() + "]\n";
        for (auto k = g.value().cbegin(); k != g.value().cend(); ++k)
            text += k.key().toUtf8() + '=' + k.value().toUtf8() + '\n';
    }

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QCoreApplication::translate("quenth::Settings", "无法建立文件夹"));
    return WriteFileAtomically(path, text, error, FileAccess::OwnerOnly);
}

bool Settings::SaveChanges(const QString& path, const QHash<QString, std::optional<QString>>& changes, QString* error) {
    if (changes.isEmpty()) return true;
    QByteArray old;
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QCoreApplication::translate("quenth::Settings", "无法保存设置到 %1：%2")
                             .arg(path, file.errorString());
            return false;
        }
        old = file.readAll();
        file.close();
    }
    QList<QByteArray> lines = old.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // The group of each line, as the reader sees it.
    QStringList groupOf;
    QString group;
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() >= 3)
            group = line.mid(1, line.size() - 2).trimmed();
        groupOf << group;
    }
    const auto keyOf = [&](qsizetype i) -> QString {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('[')))
            return {};
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq > 0 && !groupOf[i].isEmpty() ? groupOf[i] + QLatin1Char('/') + line.left(eq).trimmed() : QString();
    };
    QStringList keys = changes.keys();
    keys.sort();
    for (const QString& groupKey : keys) {
        const qsizetype slash = groupKey.indexOf(QLatin1Char('/'));
        if (slash <= 0) continue;
        const std::optional<QString> value = changes.value(groupKey);
        QString clean = value.value_or(QString());
        clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray newLine = groupKey.mid(slash + 1).toUtf8() + '=' + clean.trimmed().toUtf8();
        qsizetype last = -1;
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            if (keyOf(i) != groupKey) continue;
            if (value && last < 0) {
                last = i;
                lines[i] = newLine;
            } else {
                lines.removeAt(i);
                groupOf.removeAt(i);
                if (last > i) --last;
            }
        }
        if (!value || last >= 0) continue;
        const QString name = groupKey.left(slash);
        qsizetype after = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (groupOf[i] == name) after = i;
        if (after < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) {
                lines << QByteArray();
                groupOf << groupOf.last();
            }
            lines << '[' + name.toUtf8() + ']';
            groupOf << name;
            after = lines.size() - 1;
        }
        lines.insert(after + 1, newLine);
        groupOf.insert(after + 1, name);
    }
    QByteArray text = lines.join('\n');
    if (!text.isEmpty()) text += '\n';
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QCoreApplication::translate("quenth::Settings", "无法保存设置到 %1：无法建立文件夹").arg(path);
        return false;
    }
    return WriteFileAtomically(path, text, error, FileAccess::OwnerOnly);
}

// An empty XDG_CONFIG_HOME is treated like an unset one.
QString UserSettingsPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quenth/settings.ini");
}

// For a program in /usr/bin the first path is /usr/share/quenth/settings.ini.
QStringList ProgramSettingsPaths() {
    const QString program = ProgramFolder();
    return {QDir::cleanPath(program + QStringLiteral("/../share/quenth/settings.ini")),
            program + QStringLiteral("/res/settings.ini"), UserSettingsPath()};
}

Settings LoadLayeredSettings(const QStringList& paths, QStringList* errors) {
    Settings settings;
    for (const QString& path : paths) {
        // Declared inside the loop because Load leaves it alone for a missing file; a message from
        // the previous file would otherwise be added twice.
        QString error;
        const Settings layer = Settings::Load(path, &error);
        if (!error.isEmpty() && errors) *errors << error.split(QLatin1Char('\n'));
        settings.Merge(layer);
    }
    return settings;
}

QStringList SettingsProblems() { return g_problems; }

void LoadProgramSettings() {
    QStringList errors;
    g_current = LoadLayeredSettings(ProgramSettingsPaths(), &errors);
    g_problems = errors;
    for (const QString& e : errors)
        std::fprintf(
            stderr, "%s\n",
            QCoreApplication::translate("quenth::Settings", "%1（此行未使用）").arg(e).toLocal8Bit().constData());
}

}  // namespace quenth
