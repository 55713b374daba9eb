#include "core/Settings.h"

#include "core/WorkingFolder.h"

#include <QFile>

#include <cstdio>

namespace quenth {
namespace {

Settings g_current;

}  // namespace

Settings Settings::Load(const QString& path, QString* error) {
    Settings s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return s;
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

void LoadProgramSettings() {
    QString error;
    const QString path = ProgramFolder() + QStringLiteral("/res/settings.ini");
    g_current = Settings::Load(path, &error);
    if (!error.isEmpty()) std::fprintf(stderr, "%s; using defaults\n", error.toLocal8Bit().constData());
}

}  // namespace quenth
