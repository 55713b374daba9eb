// The ledger's SQL on PostgreSQL/PostGIS.
#include "archive/ledger/SqlDialect.h"

#include <QUrl>
#include <QUrlQuery>

#include <utility>
#include <vector>

namespace quenth {
namespace {

// A libpq keyword value as Qt's connect options take it.
QString PgQuoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The keywords and values of a libpq connection string ("host=x dbname='a b'") or URI.
std::vector<std::pair<QString, QString>> PgParameters(const QString& connection) {
    std::vector<std::pair<QString, QString>> parameters;
    if (connection.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        connection.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(connection);
        if (!url.host().isEmpty()) parameters.emplace_back(QStringLiteral("host"), url.host(QUrl::FullyDecoded));
        if (url.port() > 0) parameters.emplace_back(QStringLiteral("port"), QString::number(url.port()));
        if (!url.userName().isEmpty())
            parameters.emplace_back(QStringLiteral("user"), url.userName(QUrl::FullyDecoded));
        if (!url.password().isEmpty())
            parameters.emplace_back(QStringLiteral("password"), url.password(QUrl::FullyDecoded));
        const QString path = url.path(QUrl::FullyDecoded);
        if (path.size() > 1) parameters.emplace_back(QStringLiteral("dbname"), path.mid(1));
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            parameters.emplace_back(key, value);
        return parameters;
    }
    qsizetype i = 0;
    const qsizetype n = connection.size();
    const auto skipSpaces = [&] {
        while (i < n && connection.at(i).isSpace()) ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= n) break;
        QString key;
        while (i < n && connection.at(i) != QLatin1Char('=') && !connection.at(i).isSpace()) key += connection.at(i++);
        skipSpaces();
        if (i >= n || connection.at(i) != QLatin1Char('=')) break;
        ++i;
        skipSpaces();
        QString value;
        if (i < n && connection.at(i) == QLatin1Char('\'')) {
            for (++i; i < n && connection.at(i) != QLatin1Char('\''); ++i) {
                if (connection.at(i) == QLatin1Char('\\') && i + 1 < n) ++i;
                value += connection.at(i);
            }
            ++i;
        } else {
            for (; i < n && !connection.at(i).isSpace(); ++i) {
                if (connection.at(i) == QLatin1Char('\\') && i + 1 < n) ++i;
                value += connection.at(i);
            }
        }
        parameters.emplace_back(key.toLower(), value);
    }
    return parameters;
}

// The searched columns as one text, as the trigram index holds them (an
// index takes only immutable functions: no concat_ws).
const char* const kSearchedText =
    "lower(coalesce(customer, '') || ' ' || coalesce(field_name, '') || ' ' || coalesce(place, '') || ' ' || "
    "coalesce(note, ''))";

const QString kFile = QStringLiteral("postgres_running_totals.sql");

class PostgresDialect final : public SqlDialect {
public:
    QString DriverName() const override { return QStringLiteral("QPSQL"); }
    QString MissingDriver() const override {
        return QStringLiteral("缺少 Qt 的 %1 数据库驱动（Debian 软件包 %2）")
            .arg(QStringLiteral("PostgreSQL"), QStringLiteral("libqt6sql6-psql"));
    }
    std::optional<QString> Configure(QSqlDatabase& db, const QString& connection, QString* schema) const override {
        QString text = connection.trimmed();
        if (text.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) text = text.mid(3).trimmed();
        QStringList options;
        for (const auto& [key, value] : PgParameters(text)) {
            if (key == QLatin1String("host"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key == QLatin1String("password"))
                db.setPassword(value);
            else if (key == QLatin1String("active_schema") || key == QLatin1String("schemas"))
                *schema = value.section(QLatin1Char(','), 0, 0).trimmed();
            else if (key != QLatin1String("tables") && key != QLatin1String("list_all_tables") &&
                     !value.contains(QLatin1Char(';')))
                options << key + QLatin1Char('=') + PgQuoted(value);
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
        return std::nullopt;
    }
    std::optional<QString> Prepare(QSqlDatabase& db, const QString& schema) const override {
        // The ledger's queries are short: compiling one (JIT, PostgreSQL 11
        // on) takes longer than it saves.  An older server lacks the setting.
        ExecIgnoringFailure(db, QStringLiteral("SET jit = off"));
        if (schema.isEmpty()) return std::nullopt;
        QSqlQuery query(db);
        Sql sql;
        (sql << QStringLiteral("SELECT set_config('search_path', quote_ident(")).Bind(schema)
            << QStringLiteral(") || ', public', false)");
        QString why;
        if (!Run(query, sql, &why)) return why;
        return std::nullopt;
    }

    QString BeginWrite() const override { return QStringLiteral("BEGIN"); }
    QString ForUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString LocalLockTimeout() const override { return QStringLiteral("SET LOCAL lock_timeout = 2000"); }

    void AddSearchNarrowing(Sql& sql, const QString& needle) const override {
        // First the rows whose searched text holds the part as the trigram
        // index on it finds them (kSearchedText), then the exact test of
        // each column.
        QString pattern = needle;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        (sql << QStringLiteral(" AND ") + Latin(kSearchedText) + QStringLiteral(" LIKE lower("))
                .Bind(QLatin1Char('%') + pattern + QLatin1Char('%'))
            << QStringLiteral(") ESCAPE '\\'");
    }
    QString PositionIn(const QString& column) const override {
        return QStringLiteral("strpos(lower(%1), lower(").arg(column);
    }
    // A branch with conditions of its own would keep PostgreSQL from
    // merging the tables' index order (it merges them only for a union in
    // a subquery whose branches have no conditions).
    bool ConditionsInEachBranch() const override { return false; }
    QString NullsInOrder(bool descending) const override {
        return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }
    // The conditions' columns too: PostgreSQL applies them outside.
    QString KeyColumns(LedgerSortKey, const QString&) const override {
        return TotalsColumns({}) + QStringLiteral(", price_per_mu_fen, due_fen - paid_fen AS outstanding_fen");
    }
    QString TotalsColumns(const QString&) const override {
        return QStringLiteral(
            "record_key, measure_time, area_m2, total_price, due_fen, paid_fen, customer, work_type, place, "
            "field_name, note");
    }

    Sql ColumnsOf(const QString& table) const override {
        Sql columns;
        (columns << QStringLiteral("SELECT column_name FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() AND table_name = "))
            .Bind(table);
        return columns;
    }
    QString AddColumn(const QString& table, const BillingColumn& column) const override {
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3")
            .arg(table, Latin(column.name), Latin(column.postgresType));
    }
    QString FillDue(const QString& table) const override {
        return QStringLiteral(
                   "UPDATE %1 SET due_fen = ROUND(COALESCE(total_price, 0)::numeric * 100)::bigint "
                   "WHERE due_fen IS NULL")
            .arg(table);
    }
    bool KeepsBackup() const override { return false; }
    QString IndexNames() const override {
        return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()");
    }
    std::vector<LedgerIndex> OwnIndexes(const QString& table) const override {
        const QString search = QStringLiteral("%1_ledger_search").arg(table);
        const QString unpaid = QStringLiteral("%1_ledger_unpaid").arg(table);
        return {
            // The search's trigram index, where the server has pg_trgm: a
            // trusted extension of PostgreSQL's own, made by the archive's
            // owner or already there; without it the search reads every row.
            {search,
             {QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"),
              QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops)")
                  .arg(search, table, Latin(kSearchedText))},
             true},
            // Not yet paid in full, by time.
            {unpaid,
             {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (measure_time%3, record_key) "
                             "WHERE paid_fen < due_fen")
                  .arg(unpaid, table, NullsInOrder(false))}},
        };
    }
    QString TriggerCount() const override {
        return QStringLiteral(
            "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND t.tgname LIKE '%running_totals%'");
    }
    QString TableCount(const QStringList& tables) const override {
        return QStringLiteral(
                   "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename IN ('%1')")
            .arg(tables.join(QStringLiteral("', '")));
    }
    std::optional<QStringList> RunningTotalsStart(QSqlDatabase& db, QString* what) const override {
        QSqlQuery q(db);
        Sql current;
        current.text = QStringLiteral("SELECT quote_ident(current_schema())");
        if (!Run(q, current, what) || !q.next()) return std::nullopt;
        const QString schema = q.value(0).toString();
        // Made while no one writes the layers, so that the first totals and
        // the triggers see the same rows; afresh, whatever another program
        // may have made while this one waited.
        return QStringList{QStringLiteral("LOCK TABLE areas, lines, points IN SHARE ROW EXCLUSIVE MODE"),
                           QStringLiteral("DROP TABLE IF EXISTS ledger_running_totals"),
                           RunningTotalsSql(kFile, QStringLiteral("table"), {}),
                           RunningTotalsSql(kFile, QStringLiteral("function"), {{QStringLiteral("schema"), schema}})};
    }
    QStringList DropRunningTotalTriggers(const QString& table) const override {
        QStringList statements;
        for (const char* event : {"insert", "delete", "update"})
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_running_totals_%2 ON %1").arg(table, Latin(event));
        return statements;
    }
    QStringList RunningTotalTriggers(const QString& table, RecordKind kind) const override {
        const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("table"), table},
                                                                 {QStringLiteral("kind"), QString::number(kind)}};
        return {RunningTotalsSql(kFile, QStringLiteral("insert"), values),
                RunningTotalsSql(kFile, QStringLiteral("delete"), values),
                RunningTotalsSql(kFile, QStringLiteral("update"), values)};
    }
    QString FoldRunningTotals() const override { return RunningTotalsSql(kFile, QStringLiteral("fold"), {}); }
    QString OverlapTypes(const char* which) const override {
        const QString w = Latin(which);
        return w == QLatin1String("real")    ? QStringLiteral("double precision")
               : w == QLatin1String("count") ? QStringLiteral("bigint")
                                             : QStringLiteral("varchar");
    }

    QString GeometrySelect(const QString& column) const override {
        return QStringLiteral("ST_AsBinary(%1)").arg(column);
    }
    bool GeometryIsWkb() const override { return true; }
};

}  // namespace

std::unique_ptr<SqlDialect> MakePostgresDialect() { return std::make_unique<PostgresDialect>(); }

}  // namespace quenth
