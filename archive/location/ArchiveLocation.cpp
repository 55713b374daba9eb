#include "archive/location/ArchiveLocation.h"

#include "core/SettingsTable.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace quenth {
namespace {

bool IsUri(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The connection text after "PG:", or the URI itself.
QString ConnectionText(const QString& location) {
    const QString t = location.trimmed();
    if (t.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) return t.mid(3).trimmed();
    return t;
}

// A value of libpq's keyword form: quoted, with \ and ' escaped.
QString Quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

bool HasKeyword(const QString& text, const QString& keyword) {
    const QRegularExpression re(QStringLiteral("(^|[\\s?&])%1\\s*=").arg(keyword),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

QString WithParameter(const QString& connection, const QString& keyword, const QString& value) {
    if (IsUri(connection)) {
        const QString separator = connection.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
        return connection + separator + keyword + QLatin1Char('=') +
               QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return connection + QLatin1Char(' ') + keyword + QLatin1Char('=') + Quoted(value);
}

}  // namespace

QString DefaultArchiveLocation() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/quenth/archive.gpkg");
}

bool IsDatabaseLocation(const QString& location) {
    const QString t = location.trimmed();
    return t.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive) || IsUri(t);
}

QString ArchiveConnectionString(const QString& location, const Settings& settings) {
    if (!IsDatabaseLocation(location)) return location;
    QString connection = ConnectionText(location);
    if (!HasKeyword(connection, QStringLiteral("connect_timeout"))) {
        connection = WithParameter(connection, QStringLiteral("connect_timeout"),
                                   QString::number(setting::kArchiveConnectTimeout.Integer(settings)));
    }
    const QString password = setting::kArchivePassword.Value(settings);
    if (!password.isEmpty() && !LocationHasPassword(connection))
        connection = WithParameter(connection, QStringLiteral("password"), password);
    return QStringLiteral("PG:") + connection;
}

QString ConfiguredArchiveLocation(const Settings& settings, QString* whyOff) {
    const QString key = setting::kArchiveUrl.Key();
    if (settings.IsUnreadable(key)) {
        if (whyOff) *whyOff = setting::kArchiveUrl.Message().arg(settings.UnreadableWhere(key));
        return {};
    }
    const QString configured = settings.Value(key).trimmed();
    if (configured.isEmpty()) return DefaultArchiveLocation();
    if (IsDatabaseLocation(configured)) return configured;
    return settings.PathValue(key).trimmed();
}

QString ArchiveLocationArgument(const QString& argument) {
    if (IsDatabaseLocation(argument)) return argument;
    return ExpandUserPath(argument, QDir::currentPath());
}

bool LocationHasPassword(const QString& location) { return MaskPasswords(location) != location; }

QString MaskPasswords(const QString& text, const QString& secret) {
    static const QRegularExpression uriPassword(QStringLiteral("([a-z][a-z0-9+.-]*://[^:/@\\s]*):[^@\\s]*@"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(
        QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|\"(?:[^\"\\\\]|\\\\.)*\"?|\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString shown = text;
    shown.replace(uriPassword, QStringLiteral("\\1:***@"));
    shown.replace(keyword, QStringLiteral("\\1***"));
    if (secret.size() >= 1) shown.replace(secret, QStringLiteral("***"));
    return shown;
}

}  // namespace quenth
