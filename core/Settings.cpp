#include "core/Settings.h"

#include "core/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quenth {
namespace {

Settings g_current;

}  // namespace

Settings Settings::Load(const QString& path, QString* error) {
    Settings s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return s;
    constexpr qint64 kLargestSettingsFile = 1 << 20;
    if (file.size() > kLargestSettingsFile) {
        if (error) *error = QStringLiteral("%1: larger than a settings file can be").arg(path);
        return Settings();
    }
    QString group;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                if (error) *error = QStringLiteral("%1:%2: bad group line").arg(path).arg(lineNo);
                return Settings();
            }
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || group.isEmpty()) {
            if (error) *error = QStringLiteral("%1:%2: expected key=value inside a [group]").arg(path).arg(lineNo);
            return Settings();
        }
        s.values_.insert(group + QLatin1Char('/') + line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return s;
}

QString Settings::Value(const QString& groupKey, const QString& fallback) const {
    return values_.value(groupKey, fallback);
}

void Settings::SetValue(const QString& groupKey, const QString& value) { values_.insert(groupKey, value); }

QString Settings::MapHost() const { return Value(QStringLiteral("map/host"), QStringLiteral("api.tianditu.gov.cn")); }
QString Settings::MapKey() const { return Value(QStringLiteral("map/key")); }
QString Settings::ConverterProgram() const {
    return Value(QStringLiteral("converter/program"), QStringLiteral("gpsbabel"));
}

const Settings& CurrentSettings() { return g_current; }
void SetCurrentSettings(const Settings& settings) { g_current = settings; }

QStringList Settings::Keys() const { return values_.keys(); }

void Settings::Merge(const Settings& other) {
    for (auto it = other.values_.cbegin(); it != other.values_.cend(); ++it) values_.insert(it.key(), it.value());
}

bool Settings::Save(const QString& path, QString* error) const {
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("无法保存设置到 %1：%2").arg(path, what);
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

    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) return fail(QStringLiteral("无法建立文件夹"));
    QByteArray partial =
        QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    const auto abandon = [&](const QString& what) {
        ::close(fd);
        ::unlink(partial.constData());
        return fail(what);
    };
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon(QString::fromLocal8Bit(std::strerror(errno)));
        done += n;
    }
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0) return abandon(QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    if (::rename(partial.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString what = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(partial.constData());
        return fail(what);
    }
    // The rename itself reaches the disk with its folder.
    if (const int dir = ::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

QString UserSettingsPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quenth/settings.ini");
}

QStringList ProgramSettingsPaths() {
    const QString program = ProgramFolder();
    return {QDir::cleanPath(program + QStringLiteral("/../share/quenth/settings.ini")),
            program + QStringLiteral("/res/settings.ini"), UserSettingsPath()};
}

Settings LoadLayeredSettings(const QStringList& paths, QStringList* errors) {
    Settings settings;
    for (const QString& path : paths) {
        QString error;
        const Settings layer = Settings::Load(path, &error);
        if (!error.isEmpty()) {
            if (errors) *errors << error;
            continue;
        }
        settings.Merge(layer);
    }
    return settings;
}

void LoadProgramSettings() {
    QStringList errors;
    g_current = LoadLayeredSettings(ProgramSettingsPaths(), &errors);
    for (const QString& e : errors) std::fprintf(stderr, "%s; file ignored\n", e.toLocal8Bit().constData());
}

}  // namespace quenth
