// The ledger's SQL on PostgreSQL/PostGIS.
#include "archive/ledger/SqlDialect.h"

#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <utility>
#include <vector>

namespace quenth {
namespace {

// A libpq keyword value as Qt's connect options take it.
QString PgQuoted(const QString& value) {
    // Backslashes are doubled first; done second, the ones put before quotes would be doubled too.
    // The value it's becomes 'it\'s'.
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

// The keywords and values of a libpq connection string ("host=x dbname='a b'") or URI.
std::vector<std::pair<QString, QString>> PgParameters(const QString& connection) {
    // Keeps the order of the text and any repeated keyword, so in Configure the last host or port
    // given is the one that counts.
    std::vector<std::pair<QString, QString>> parameters;
    if (connection.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        connection.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(connection);
        if (!url.host().isEmpty()) parameters.emplace_back(QStringLiteral("host"), url.host(QUrl::FullyDecoded));
        // QUrl gives -1 for a port that is not in the URI, and then no port is passed on.
        if (url.port() > 0) parameters.emplace_back(QStringLiteral("port"), QString::number(url.port()));
        if (!url.userName().isEmpty())
            parameters.emplace_back(QStringLiteral("user"), url.userName(QUrl::FullyDecoded));
        if (!url.password().isEmpty())
            parameters.emplace_back(QStringLiteral("password"), url.password(QUrl::FullyDecoded));
        const QString path = url.path(QUrl::FullyDecoded);
        // The path carries its leading slash: "/ledger" gives the database ledger, while a lone
        // "/" names none.
        if (path.size() > 1) parameters.emplace_back(QStringLiteral("dbname"), path.mid(1));
        // The query's items come after the parts above, so "?host=..." overrides the host in the
        // authority.
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            parameters.emplace_back(key, value);
        return parameters;
    }
    // From here on i is the one read position, shared with skipSpaces. For "host=x dbname='a b'"
    // the loop below yields host with x, then dbname with a b.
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
        // A word with no "=" after it ends the reading; the pairs found before it are kept and no
        // error is reported.
        if (i >= n || connection.at(i) != QLatin1Char('=')) break;
        ++i;
        skipSpaces();
        QString value;
        if (i < n && connection.at(i) == QLatin1Char('\'')) {
            // Within quotes spaces belong to the value, and a backslash takes the next character
            // as it is, so 'a\'b' reads as a'b.
            for (++i; i < n && connection.at(i) != QLatin1Char('\''); ++i) {
                if (connection.at(i) == QLatin1Char('\\') && i + 1 < n) ++i;
                value += connection.at(i);
            }
            // Steps over the closing quote. If the quote was never closed, i ends at n + 1, which
            // is why the tests compare with >= n and < n and not for equality.
            ++i;
        } else {
            // An unquoted value ends at the first space that no backslash precedes; "key=" at the
            // end of the text gives an empty value.
            for (; i < n && !connection.at(i).isSpace(); ++i) {
                if (connection.at(i) == QLatin1Char('\\') && i + 1 < n) ++i;
                value += connection.at(i);
            }
        }
        // Lower case, because Configure compares the keywords exactly: "HOST=x" must still set the
        // host.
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
const QString kAccountsFile = QStringLiteral("postgres_accounts.sql");

// How long the ledger waits for a row or table another session holds, and
// for any one query, before it says so: a team member's open transaction
// never stalls the ledger's one archive thread.
constexpr const char* kLockTimeout = "5s";
// Holds for the whole session once Prepare has set it; LocalLockTimeout lifts it for a single
// transaction.
constexpr const char* kStatementTimeout = "30s";

// The archive's tables: the layers and the side tables members write, and
// those only the owner's program writes (the schema, the triggers' tables).
const QStringList kWrittenTables = {QStringLiteral("areas"),
                                    QStringLiteral("lines"),
                                    QStringLiteral("points"),
                                    QStringLiteral("archive_overlaps"),
                                    QStringLiteral("archive_overlaps_state"),
                                    QStringLiteral("customers")};
// The entries members add to and never change (a merge of customers moves payments, which is all they may update).
const QStringList kEntryTables = {QStringLiteral("payments"), QStringLiteral("payment_allocations")};
// GrantRole gives members and readers alike no more than SELECT on these.
const QStringList kOwnersTables = {QStringLiteral("ledger_schema"), QStringLiteral("ledger_running_totals"),
                                   QStringLiteral("ledger_area_changes")};

// The archive's schema, quoted as an identifier.
std::optional<QString> QuotedSchema(QSqlDatabase& db, QString* what) {
    // current_schema() is the first schema on the search path that exists, so Prepare must have
    // set the path before this is asked. The result is already quoted where it needs to be and
    // goes into statements without further quoting.
    QSqlQuery q(db);
    Sql current;
    current.text = QStringLiteral("SELECT quote_ident(current_schema())");
    if (!Run(q, current, what) || !q.next()) return std::nullopt;
    return q.value(0).toString();
}

// The first column of every row, as text.
std::optional<QStringList> Texts(QSqlDatabase& db, const Sql& sql, QString* what) {
    // No rows give an empty list; nullopt is kept for a query that failed, and callers rely on the
    // difference.
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    QStringList texts;
    while (q.next()) texts << q.value(0).toString();
    return texts;
}

// Keeps no state: the methods give SQL text, or ask the given connection for names and build
// statements from them. Methods that return a list of statements do not run them; the list is in
// the order in which they must run, since later ones use the tables and functions of earlier ones.
class PostgresDialect final : public SqlDialect {
public:
    QString DriverName() const override { return QStringLiteral("QPSQL"); }
    QString MissingDriver() const override {
        return QCoreApplication::translate("quenth::Ledger", "缺少 Qt 的 %1 数据库驱动（Debian 软件包 %2）")
            .arg(QStringLiteral("PostgreSQL"), QStringLiteral("libqt6sql6-psql"));
    }
    // Only fills in the connection's fields and does not open it. The schema is handed back apart,
    // because it is set by a statement in Prepare once the connection is open. This dialect
    // reports no error here, so the answer is nullopt in each case.
    std::optional<QString> Configure(QSqlDatabase& db, const QString& connection, QString* schema) const override {
        QString text = connection.trimmed();
        // The prefix is GDAL's way of naming a PostgreSQL source: "PG:host=x" is read as "host=x".
        if (text.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) text = text.mid(3).trimmed();
        QStringList options;
        // Five keywords have setters in Qt. active_schema and schemas are GDAL's and not libpq's,
        // and of a list such as "a,b" the first is taken; tables and list_all_tables are dropped,
        // as libpq would refuse a keyword it does not know. The rest pass through as options, save
        // a value with a semicolon, which is the separator between Qt's options.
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
    // Run on an open connection before other statements, as the schema set here decides which
    // tables they find. Returns the error text, or nullopt when all went well.
    std::optional<QString> Prepare(QSqlDatabase& db, const QString& schema) const override {
        // No notices ("… does not exist, skipping") on the user's terminal,
        // and no wait without end.
        QString set;
        // The false in each set_config makes the setting last for the session and not just for the
        // current transaction.
        if (!Exec(
                db,
                QStringLiteral("SELECT set_config('client_min_messages', 'warning', false), "
                               "set_config('lock_timeout', '%1', false), set_config('statement_timeout', '%2', false)")
                    .arg(Latin(kLockTimeout), Latin(kStatementTimeout)),
                &set))
            return set;
        // The ledger's queries are short: compiling one (JIT, PostgreSQL 11
        // on) takes longer than it saves.  An older server lacks the setting.
        ExecIgnoringFailure(db, QStringLiteral("SET jit = off"));
        // With no schema named, the search path stays as the server gives it to this role.
        if (schema.isEmpty()) return std::nullopt;
        // The name is bound as a value and quoted by the server, so capitals or spaces in it do no
        // harm. public stays on the path behind it, so that functions and types installed there,
        // as PostGIS's often are, are still found.
        QSqlQuery query(db);
        Sql sql;
        (sql << QStringLiteral("SELECT set_config('search_path', quote_ident(")).Bind(schema)
            << QStringLiteral(") || ', public', false)");
        QString why;
        if (!Run(query, sql, &why)) return why;
        return std::nullopt;
    }

    // A plain BEGIN takes no lock by itself; rows are locked by the statements that follow, such
    // as a SELECT with ForUpdate.
    QString BeginWrite() const override { return QStringLiteral("BEGIN"); }
    QString ForUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    // A migration's statement may take long on a large archive; its wait for a lock may not.
    QString LocalLockTimeout() const override {
        // The true makes both settings end with the transaction, so this has to run inside one to
        // have any effect. A statement_timeout of 0 means no limit; after the commit or rollback
        // the session's own limits hold again.
        return QStringLiteral(
                   "SELECT set_config('lock_timeout', '%1', true), set_config('statement_timeout', '0', true)")
            .arg(Latin(kLockTimeout));
    }
    // Goes by the SQLSTATE, which does not change with the server's language. For any other error
    // it gives nullopt, and the caller keeps the server's text.
    std::optional<QString> WriteRefusal(const QSqlError& error) const override {
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("55P03"))
            return QCoreApplication::translate("quenth::Ledger",
                                               "该记录正由他人编辑，请稍后再试");  // lock_not_available
        if (state == QLatin1String("42501"))
            return QCoreApplication::translate("quenth::Ledger", "没有修改档案的权限");  // insufficient_privilege
        return std::nullopt;
    }

    // Begins with AND, so it can only follow a condition already in the query. It may let through
    // too much: a needle with a space in it can match across the end of one column and the start
    // of the next, which the exact test then drops. The expression must stay the same as the one
    // in the index, or the planner will not use that index.
    void AddSearchNarrowing(Sql& sql, const QString& needle) const override {
        // First the rows whose searched text holds the part as the trigram
        // index on it finds them (kSearchedText), then the exact test of
        // each column.
        QString pattern = needle;
        // Makes LIKE take the needle literally: a_b becomes a\_b and is bound as %a\_b%. The
        // backslash goes first, or those added for % and _ would be doubled.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        (sql << QStringLiteral(" AND ") + Latin(kSearchedText) + QStringLiteral(" LIKE lower("))
                .Bind(QLatin1Char('%') + pattern + QLatin1Char('%'))
            << QStringLiteral(") ESCAPE '\\'");
    }
    QString PositionIn(const QString& column) const override {
        // Leaves two parentheses open: the caller adds the needle and closes both. strpos counts
        // from 1 and gives 0 when the text is not found, and to it % and _ are ordinary
        // characters.
        return QStringLiteral("strpos(lower(%1), lower(").arg(column);
    }
    // A branch with conditions of its own would keep PostgreSQL from
    // merging the tables' index order (it merges them only for a union in
    // a subquery whose branches have no conditions).
    bool ConditionsInEachBranch() const override { return false; }
    QString NullsInOrder(bool descending) const override {
        // The reverse of PostgreSQL's default, which puts NULLs last going up and first going
        // down. Here a NULL counts as the smallest value both ways, so one index can be read
        // forwards or backwards for either order.
        return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }
    // The conditions' columns too: PostgreSQL applies them outside.
    QString KeyColumns(LedgerSortKey, const QString&) const override {
        // The sort key and the table make no difference here; each branch of the union gives the
        // same columns. What is outstanding is worked out in the branch: 50000 due and 20000 paid
        // give 30000.
        return TotalsColumns({}) + QStringLiteral(", price_per_mu_fen, due_fen - paid_fen AS outstanding_fen");
    }
    QString TotalsColumns(const QString&) const override {
        return QStringLiteral(
            "record_key, measure_time, area_m2, area_mu, total_price, due_fen, paid_fen, customer, work_type, place, "
            "field_name, note");
    }

    Sql ColumnsOf(const QString& table) const override {
        // The table's name is a bound value in this query and not an identifier, so it needs no
        // quoting.
        Sql columns;
        (columns << QStringLiteral("SELECT column_name FROM information_schema.columns "
                                   "WHERE table_schema = current_schema() AND table_name = "))
            .Bind(table);
        return columns;
    }
    QString AddColumn(const QString& table, const BillingColumn& column) const override {
        // IF NOT EXISTS lets the statement be repeated without an error. Names and types cannot be
        // bound in such a statement, so they are put into the text.
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3")
            .arg(table, Latin(column.name), Latin(column.postgresType));
    }
    QString FillDue(const QString& table) const override {
        // Works in numeric and not in floating point, so that a half is rounded away from zero:
        // 12.345 becomes 1234.5 and then 1235. A missing price gives 0. Rows that already have an
        // amount are left alone, so a second run changes nothing.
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
        // Index names are shared by a whole schema, so each begins with its table's name, as in
        // areas_ledger_search.
        const QString search = QStringLiteral("%1_ledger_search").arg(table);
        // A partial index: a row leaves it once paid_fen reaches due_fen, and a row whose due_fen
        // is NULL is not in it. A query can use it only if its own condition implies paid_fen <
        // due_fen.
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
        // Counts by name, across all tables of the schema, the triggers named like
        // areas_running_totals_insert, the form that DropRunningTotalTriggers uses. A new name for
        // them has to be changed in both places.
        return QStringLiteral(
            "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND t.tgname LIKE '%running_totals%'");
    }
    QString TableCount(const QStringList& tables) const override {
        // The template holds the outermost quotes and the join adds those between, so areas and
        // lines become 'areas', 'lines'. The names are not escaped and must be plain table names.
        return QStringLiteral(
                   "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename IN ('%1')")
            .arg(tables.join(QStringLiteral("', '")));
    }
    static QString TableNames(const QStringList& tables) {
        // The same test as TableCount, but it gives the names found, so that GrantRole can leave
        // out tables this archive lacks.
        return QStringLiteral(
                   "SELECT tablename FROM pg_tables WHERE schemaname = current_schema() AND tablename IN ('%1')")
            .arg(tables.join(QStringLiteral("', '")));
    }
    std::optional<QStringList> RunningTotalsStart(QSqlDatabase& db, QString* what) const override {
        // The trigger function is given the schema by name, already quoted, so that it does not
        // depend on the search path of whoever writes to the layers.
        const std::optional<QString> quoted = QuotedSchema(db, what);
        if (!quoted) return std::nullopt;
        // LOCK TABLE works only within a transaction and holds until its end, so the whole list,
        // and the triggers made after it, belong in one. The lock stops writers but lets readers
        // go on.
        const QString& schema = *quoted;
        // Made while no one writes the layers, so that the first totals and
        // the triggers see the same rows; afresh, whatever another program
        // may have made while this one waited.
        return QStringList{QStringLiteral("LOCK TABLE areas, lines, points IN SHARE ROW EXCLUSIVE MODE"),
                           QStringLiteral("DROP TABLE IF EXISTS ledger_running_totals"),
                           RunningTotalsSql(kFile, QStringLiteral("table"), {}),
                           RunningTotalsSql(kFile, QStringLiteral("function"), {{QStringLiteral("schema"), schema}})};
    }
    QStringList DropRunningTotalTriggers(const QString& table) const override {
        // PostgreSQL's triggers belong to a table, so the name appears twice: once in the
        // trigger's own name and once after ON. For areas the first statement drops
        // areas_running_totals_insert.
        QStringList statements;
        for (const char* event : {"insert", "delete", "update"})
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_running_totals_%2 ON %1").arg(table, Latin(event));
        return statements;
    }
    QStringList RunningTotalTriggers(const QString& table, RecordKind kind) const override {
        // The record kind is written into the trigger as a number, so the one function can tell
        // which layer's rows it is counting.
        const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("table"), table},
                                                                 {QStringLiteral("kind"), QString::number(kind)}};
        return {RunningTotalsSql(kFile, QStringLiteral("insert"), values),
                RunningTotalsSql(kFile, QStringLiteral("delete"), values),
                RunningTotalsSql(kFile, QStringLiteral("update"), values)};
    }
    QString FoldRunningTotals() const override { return RunningTotalsSql(kFile, QStringLiteral("fold"), {}); }
    // Builds what keeps the counter that CurrentAreasState sums. The name of the geometry column
    // is looked up and not assumed, because the trigger for outlines has to name it.
    std::optional<QStringList> AreaChanges(QSqlDatabase& db, QString* what) const override {
        const std::optional<QString> schema = QuotedSchema(db, what);
        if (!schema) return std::nullopt;
        Sql column;
        column.text = QStringLiteral(
            "SELECT quote_ident(f_geometry_column) FROM geometry_columns "
            "WHERE f_table_schema = current_schema() AND f_table_name = 'areas'");
        const std::optional<QStringList> geometry = Texts(db, column, what);
        if (!geometry) return std::nullopt;
        // Found no geometry column: this is reported in words of its own, since the query itself
        // succeeded and left no error text.
        if (geometry->isEmpty()) {
            *what = QCoreApplication::translate("quenth::Ledger", "档案的图层 areas 没有几何列");
            return std::nullopt;
        }
        const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("schema"), *schema},
                                                                 {QStringLiteral("geometry"), geometry->front()}};
        // The tables and functions come before the triggers that call them, as CREATE TRIGGER
        // fails without its function. The old triggers are dropped first, so that the list can be
        // run again on an archive that has them.
        return QStringList{RunningTotalsSql(kFile, QStringLiteral("function"), values),
                           RunningTotalsSql(kFile, QStringLiteral("changes_table"), values),
                           RunningTotalsSql(kFile, QStringLiteral("changes_function"), values),
                           QStringLiteral("DROP TRIGGER IF EXISTS areas_area_changes_write ON areas"),
                           QStringLiteral("DROP TRIGGER IF EXISTS areas_area_changes_outline ON areas"),
                           RunningTotalsSql(kFile, QStringLiteral("changes_write"), values),
                           RunningTotalsSql(kFile, QStringLiteral("changes_outline"), values)};
    }
    // Gives the statements that let a role read the archive and, for a member, write to it.
    // Nothing is granted until the caller runs them; running them in one transaction keeps the
    // role from being left with its old rights revoked and the new ones not yet given.
    std::optional<QStringList> GrantRole(QSqlDatabase& db, const QString& role, bool member,
                                         QString* what) const override {
        // The role's name as an identifier, quoted by the server; never the owner's own.
        QSqlQuery q(db);
        // The role is compared as plain text, in the exact case given, and comes back quoted for
        // use in the GRANTs, where it cannot be bound.
        Sql names;
        (names << QStringLiteral(
             "SELECT quote_ident(rolname), rolname = (SELECT tableowner FROM pg_tables "
             "WHERE schemaname = current_schema() AND tablename = 'areas') FROM pg_roles WHERE rolname = "))
            .Bind(role);
        if (!Run(q, names, what)) return std::nullopt;
        if (!q.next()) {
            *what = QCoreApplication::translate("quenth::Ledger", "数据库中没有角色“%1”").arg(role);
            return std::nullopt;
        }
        const QString name = q.value(0).toString();
        // Revoking from the owner would take away the owner's own rights. Where there is no table
        // areas the comparison is NULL, which reads as false, and the check for the archive below
        // gives the answer.
        if (q.value(1).toBool()) {
            *what = QCoreApplication::translate("quenth::Ledger", "角色“%1”是档案的所有者，已有全部权限").arg(role);
            return std::nullopt;
        }
        // The name has been copied out by now, so the result can be released before the next
        // queries on this connection.
        q.finish();
        const std::optional<QString> schema = QuotedSchema(db, what);
        if (!schema) return std::nullopt;
        // The tables there are (an archive of an earlier version may lack a side table).
        Sql present;
        // A GRANT that names a missing table fails as a whole, so only tables that exist go into
        // the lists.
        present.text = TableNames(kWrittenTables + kEntryTables + kOwnersTables);
        const std::optional<QStringList> tables = Texts(db, present, what);
        if (!tables) return std::nullopt;
        if (!tables->contains(QStringLiteral("areas"))) {
            *what = QCoreApplication::translate("quenth::Ledger", "数据库中还没有档案");
            return std::nullopt;
        }
        // Never empty, since areas was found above, so the GRANT built from it always names a
        // table.
        QStringList written;
        for (const QString& t : kWrittenTables)
            if (tables->contains(t)) written << t;
        // The sequences that number the layers' features, as the server quotes them.
        Sql serial;
        // pg_get_serial_sequence gives NULL for a column without a sequence, hence the outer
        // condition. Its result already carries the schema and any quotes, so it goes into the
        // statements as it is.
        serial.text = QStringLiteral(
            "SELECT s FROM (SELECT pg_get_serial_sequence(quote_ident(table_name), column_name) AS s "
            "FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND table_name IN ('areas', 'lines', 'points', 'customers', 'payments', 'payment_allocations')) AS c "
            "WHERE s IS NOT NULL");
        const std::optional<QStringList> sequences = Texts(db, serial, what);
        if (!sequences) return std::nullopt;
        // Revoking on a table also takes back rights on single columns, such as UPDATE
        // (customer_id) on payments. A member who is made a reader is thus left with SELECT alone.
        const QString all = tables->join(QStringLiteral(", "));
        // What it had before goes first, so that it has what it is given and no more.
        QStringList statements = {
            QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(*schema, name),
            QStringLiteral("REVOKE ALL ON TABLE %1 FROM %2").arg(all, name),
            QStringLiteral("GRANT SELECT ON TABLE %1 TO %2").arg(all, name),
        };
        // With no sequences the statement would have an empty list after ON SEQUENCE, which is a
        // syntax error.
        if (!sequences->isEmpty())
            statements
                << QStringLiteral("REVOKE ALL ON SEQUENCE %1 FROM %2").arg(sequences->join(QStringLiteral(", ")), name);
        // A reader's statements end before this point, with SELECT on the tables and no right on
        // the sequences.
        if (member) {
            statements << QStringLiteral("GRANT INSERT, UPDATE, DELETE ON TABLE %1 TO %2")
                              .arg(written.join(QStringLiteral(", ")), name);
            // Entries are added, never changed or removed (their triggers refuse it of anyone).
            if (tables->contains(QStringLiteral("payments")))
                statements << QStringLiteral("GRANT INSERT, UPDATE (customer_id) ON TABLE payments TO %1").arg(name);
            if (tables->contains(QStringLiteral("payment_allocations")))
                statements << QStringLiteral("GRANT INSERT ON TABLE payment_allocations TO %1").arg(name);
            // INSERT on a table does not include its serial sequence; without USAGE a member's
            // insert would fail when it draws the next number.
            if (!sequences->isEmpty())
                statements << QStringLiteral("GRANT USAGE, SELECT ON SEQUENCE %1 TO %2")
                                  .arg(sequences->join(QStringLiteral(", ")), name);
        }
        return statements;
    }
    // Builds the customers' and payments' tables with their functions and triggers, in three
    // steps: tables and functions, then the triggers on the entries, then one trigger on each
    // layer.
    std::optional<QStringList> AccountsTables(QSqlDatabase& db, QString* what) const override {
        const std::optional<QString> schema = QuotedSchema(db, what);
        if (!schema) return std::nullopt;
        const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("schema"), *schema}};
        QStringList statements;
        // The order matters: each of these may refer to the ones before it, and the triggers below
        // need both the tables and the functions.
        for (const char* name : {"customers", "payments", "allocations", "kept_function", "released_function"})
            statements << RunningTotalsSql(kAccountsFile, Latin(name), values);
        for (const auto& [trigger, table] :
             std::vector<std::pair<const char*, const char*>>{{"payments_kept", "payments"},
                                                              {"payments_kept_truncate", "payments"},
                                                              {"allocations_kept", "payment_allocations"},
                                                              {"allocations_kept_truncate", "payment_allocations"}}) {
            // The SQL file's short name is widened to the trigger's name in the database:
            // allocations_kept becomes payment_allocations_kept, while payments_kept has nothing
            // to replace. The DROP must use the full name, or the CREATE after it would meet the
            // old trigger.
            const QString name =
                Latin(trigger).replace(QStringLiteral("allocations"), QStringLiteral("payment_allocations"));
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, Latin(table))
                       << RunningTotalsSql(kAccountsFile, Latin(trigger), values);
        }
        // Goes over the program's own list of layers, so a layer added there gets its trigger here
        // as well. For areas it is areas_allocations_released.
        for (const KindLayer& spec : kKindLayers) {
            const QString table = Latin(spec.name);
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_allocations_released ON %1").arg(table)
                       << RunningTotalsSql(kAccountsFile, QStringLiteral("released"),
                                           {{QStringLiteral("table"), table},
                                            {QStringLiteral("kind"), QString::number(int(spec.kind))}});
        }
        return statements;
    }
    // The role whose rights are in force on this connection, which after SET ROLE is not the one
    // that logged in.
    QString RoleQuery() const override { return QStringLiteral("SELECT current_user"); }
    QString OverlapTypes(const char* which) const override {
        // Any word other than real and count gives varchar, so a misspelt one yields a text column
        // and no error.
        const QString w = Latin(which);
        return w == QLatin1String("real")    ? QStringLiteral("double precision")
               : w == QLatin1String("count") ? QStringLiteral("bigint")
                                             : QStringLiteral("varchar");
    }

    QString GeometrySelect(const QString& column) const override {
        // ST_AsBinary gives plain WKB without the SRID, and GeometryIsWkb below tells the reader
        // to expect it. The two have to change together.
        return QStringLiteral("ST_AsBinary(%1)").arg(column);
    }
    bool GeometryIsWkb() const override { return true; }
};

}  // namespace

std::unique_ptr<SqlDialect> MakePostgresDialect() { return std::make_unique<PostgresDialect>(); }

}  // namespace quenth
