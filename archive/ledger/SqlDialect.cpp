/*
 * Serves SQL kept in resource files as named templates and picks the dialect object for the
 * database in use. RunningTotalsSql parses a resource through ReadStatements at its first use,
 * keeps the result for the life of the process, and fills the placeholders in a copy. An unknown
 * file or name gives an empty string, not an error, so callers must pass names that exist.
 */
#include "archive/ledger/SqlDialect.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>

#include <pwd.h>
#include <unistd.h>

#include <mutex>

namespace quenth {
namespace {

// A resource's statements by name: a statement starts at its "-- name:"
// line, other comment lines are skipped, and its lines are joined with
// single spaces.
QHash<QString, QString> ReadStatements(const QString& file) {
    QHash<QString, QString> statements;
    QFile in(QStringLiteral(":/archive/sql/") + file);
    if (!in.open(QIODevice::ReadOnly)) return statements;
    const QString marker = QStringLiteral("-- name:");
    QString name;
    for (const QString& raw : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(marker)) {
            name = line.mid(marker.size()).trimmed();
            continue;
        }
        // Only whole comment lines go: a -- behind SQL would, once the lines are joined, hide the
        // rest of the statement.
        if (line.isEmpty() || line.startsWith(QLatin1String("--")) || name.isEmpty()) continue;
        QString& text = statements[name];
        if (!text.isEmpty()) text += QLatin1Char(' ');
        text += line;
    }
    return statements;
}

}  // namespace

QString RunningTotalsSql(const QString& file, const QString& name,
                         const std::vector<std::pair<QString, QString>>& values) {
    static std::mutex mutex;
    static QHash<QString, QHash<QString, QString>> files;
    QString text;
    {
        const std::lock_guard lock(mutex);
        auto found = files.find(file);
        // A resource that fails to open is kept as an empty set too and is not read again.
        if (found == files.end()) found = files.insert(file, ReadStatements(file));
        text = found->value(name);
    }
    // Values go in one after another, so a placeholder inside a value is replaced only by a later
    // pair.
    for (const auto& [key, value] : values) text.replace(QStringLiteral("${") + key + QLatin1Char('}'), value);
    return text;
}

}  // namespace quenth

namespace quenth {

std::unique_ptr<SqlDialect> MakeSqliteDialect();
std::unique_ptr<SqlDialect> MakePostgresDialect();

std::unique_ptr<SqlDialect> MakeSqlDialect(bool postgres) {
    return postgres ? MakePostgresDialect() : MakeSqliteDialect();
}

QString EnteringName(QSqlDatabase& db, const SqlDialect& dialect) {
    // A failed or empty role query falls through to the login name.
    if (const QString role = dialect.RoleQuery(); !role.isEmpty()) {
        QSqlQuery q(db);
        if (q.exec(role) && q.next()) return q.value(0).toString();
    }
    QString login = qEnvironmentVariable("USER");
    if (login.isEmpty())
        if (const passwd* entry = getpwuid(getuid())) login = QString::fromLocal8Bit(entry->pw_name);
    return login;
}

}  // namespace quenth
