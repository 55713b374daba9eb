#include "archive/LedgerSql.h"

#include "archive/ArchiveStorage.h"
#include "geo/OgrSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <utility>

namespace quenth {
namespace {

// The billing columns as each database declares them, in the layers' order.
struct BillingColumn {
    const char* name;
    const char* sqliteType;
    const char* postgresType;
};
constexpr BillingColumn kBillingColumns[] = {
    {"customer", "TEXT", "VARCHAR"},           {"phone", "TEXT", "VARCHAR"},
    {"field_name", "TEXT", "VARCHAR"},         {"place", "TEXT", "VARCHAR"},
    {"work_type", "TEXT", "VARCHAR"},          {"note", "TEXT", "VARCHAR"},
    {"price_per_mu_fen", "INTEGER", "BIGINT"}, {"paid_fen", "INTEGER DEFAULT 0", "BIGINT DEFAULT 0"},
    {"due_fen", "INTEGER", "BIGINT"},          {"row_version", "INTEGER DEFAULT 0", "BIGINT DEFAULT 0"},
};

// The columns a ledger row is read from; outstanding_fen so that a
// compound select can be ordered by it.
const char* const kRowColumns =
    "record_key, measure_time, mode, unit, area_m2, area_mu, perimeter_m, track_length_m, unit_price, "
    "total_price, point_count, geo_area_m2, geo_diff_pct, customer, phone, field_name, place, work_type, note, "
    "price_per_mu_fen, paid_fen, due_fen, row_version, due_fen - paid_fen AS outstanding_fen";
// What counts, totals and groups read, and the filter's conditions name.
const char* const kTotalsColumns =
    "record_key, measure_time, area_m2, total_price, due_fen, paid_fen, customer, work_type, place, field_name, note";
// SQLite has the conditions in each branch and computes every column a
// branch selects: only the sums' columns (and the group's), so that the
// totals index covers them and the wide rows are not read.
const char* const kSqliteTotalsColumns = "area_m2, total_price, due_fen, paid_fen";
const char* const kBillingSelect =
    "customer, phone, field_name, place, work_type, note, price_per_mu_fen, paid_fen, due_fen, row_version";

QString Latin(const char* text) { return QString::fromLatin1(text); }
QString LayerName(RecordKind kind) { return Latin(kKindLayers[kind - 1].name); }

QString ErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("数据库错误") : text;
}

// A statement and its values, bound in order.
struct Sql {
    QString text;
    QVariantList values;

    Sql& operator<<(const QString& part) {
        text += part;
        return *this;
    }
    Sql& Bind(const QVariant& value) {
        text += QLatin1Char('?');
        values << value;
        return *this;
    }
};

bool Run(QSqlQuery& query, const Sql& sql, QString* what) {
    query.setForwardOnly(true);
    // Without values, as it is: PostgreSQL prepares no BEGIN or ALTER.
    if (sql.values.isEmpty()) {
        if (query.exec(sql.text)) return true;
        *what = ErrorText(query.lastError());
        return false;
    }
    if (!query.prepare(sql.text)) {
        *what = ErrorText(query.lastError());
        return false;
    }
    for (const QVariant& v : sql.values) query.addBindValue(v);
    if (!query.exec()) {
        *what = ErrorText(query.lastError());
        return false;
    }
    return true;
}

bool Exec(QSqlDatabase& db, const QString& text, QString* what) {
    QSqlQuery query(db);
    Sql sql;
    sql.text = text;
    return Run(query, sql, what);
}

// PostgreSQL: the searched columns as one text, as its trigram index holds
// them (an index takes only immutable functions: no concat_ws).
const char* const kSearchedText =
    "lower(coalesce(customer, '') || ' ' || coalesce(field_name, '') || ' ' || coalesce(place, '') || ' ' || "
    "coalesce(note, ''))";

// Latin letters in lower case only, as SQLite's lower() does them.
QString AsciiLower(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return lowered;
}

// The filter's conditions on the ledger's columns, each " AND ...".
Sql Conditions(const LedgerFilter& filter, bool postgres) {
    Sql sql;
    // Times are "yyyy-MM-dd hh:mm...": a day's rows sort from "yyyy-MM-dd" to the next day's.
    if (filter.from) (sql << QStringLiteral(" AND measure_time >= ")).Bind(filter.from->toString(Qt::ISODate));
    if (filter.to) (sql << QStringLiteral(" AND measure_time < ")).Bind(filter.to->addDays(1).toString(Qt::ISODate));
    for (const auto& [column, value] : {std::pair{"customer", &filter.customer},
                                        std::pair{"work_type", &filter.workType}, std::pair{"place", &filter.place}}) {
        if (!*value) continue;
        if ((*value)->isEmpty())
            sql << QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(Latin(column));
        else
            (sql << QStringLiteral(" AND %1 = ").arg(Latin(column))).Bind(**value);
    }
    if (filter.unpaidOnly) sql << QStringLiteral(" AND paid_fen < due_fen");
    if (filter.overlappingOnly)
        sql << QStringLiteral(
            " AND record_key IN (SELECT key_a FROM archive_overlaps UNION SELECT key_b FROM archive_overlaps)");
    if (!filter.search.isEmpty()) {
        // A literal part, not a pattern: % and _ are themselves.
        const QString needle = AsciiLower(filter.search);
        if (postgres) {
            // First the rows whose searched text holds the part as the
            // trigram index on it finds them (kSearchedText), then the
            // exact test of each column below.
            QString pattern = needle;
            pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            (sql << QStringLiteral(" AND ") + Latin(kSearchedText) + QStringLiteral(" LIKE lower("))
                    .Bind(QLatin1Char('%') + pattern + QLatin1Char('%'))
                << QStringLiteral(") ESCAPE '\\'");
        }
        sql << QStringLiteral(" AND (");
        bool first = true;
        for (const char* column : {"customer", "field_name", "place", "note"}) {
            if (!first) sql << QStringLiteral(" OR ");
            first = false;
            (sql << (postgres ? QStringLiteral("strpos(lower(%1), lower(") : QStringLiteral("instr(lower(%1), lower("))
                        .arg(Latin(column)))
                    .Bind(needle)
                << QStringLiteral(")) > 0");
        }
        sql << QStringLiteral(")");
    }
    return sql;
}

// The rows of every layer the filter takes, as one select; empty when it
// takes none.  columns must hold those the conditions name.  SQLite gets
// the conditions in each branch of a compound select, which it orders by
// merging the branches' index order; PostgreSQL gets them once outside,
// where they reach each table: a branch with conditions of its own would
// keep it from merging the tables' index order (it merges them only for a
// union in a subquery whose branches have no conditions).
// outer: what PostgreSQL's outer select takes of the union's columns.
Sql Union(const LedgerFilter& filter, bool postgres, const QString& columns,
          const QString& outer = QStringLiteral("*")) {
    const Sql where = Conditions(filter, postgres);
    Sql all;
    for (const KindLayer& spec : kKindLayers) {
        if (filter.kind && *filter.kind != spec.kind) continue;
        if (!all.text.isEmpty()) all << QStringLiteral(" UNION ALL ");
        all << QStringLiteral("SELECT %1 AS kind, %2 FROM %3").arg(int(spec.kind)).arg(columns, Latin(spec.name));
        if (!postgres && !where.text.isEmpty()) {
            all << QStringLiteral(" WHERE 1 = 1") << where.text;
            all.values << where.values;
        }
    }
    // A compound select of its own is not merged in index order: always a subquery.
    if (!postgres || all.text.isEmpty()) return all;
    Sql select;
    select << QStringLiteral("SELECT %1 FROM (").arg(outer) << all.text << QStringLiteral(") AS b WHERE 1 = 1")
           << where.text;
    select.values = where.values;
    return select;
}

const char* SortColumn(LedgerSortKey key) {
    switch (key) {
    case LedgerSortKey::Time: return "measure_time";
    case LedgerSortKey::Kind: return "kind";
    case LedgerSortKey::AreaSquareMetres: return "area_m2";
    case LedgerSortKey::Customer: return "customer";
    case LedgerSortKey::FieldName: return "field_name";
    case LedgerSortKey::Place: return "place";
    case LedgerSortKey::WorkType: return "work_type";
    case LedgerSortKey::PricePerMu: return "price_per_mu_fen";
    case LedgerSortKey::Due: return "due_fen";
    case LedgerSortKey::Paid: return "paid_fen";
    case LedgerSortKey::Outstanding: return "outstanding_fen";
    }
    return "measure_time";
}

QString TextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The billing columns from column `first` on, in kBillingSelect's order.
Billing BillingAt(const QSqlQuery& q, int first) {
    Billing b;
    b.customer = TextOf(q.value(first));
    b.phone = TextOf(q.value(first + 1));
    b.fieldName = TextOf(q.value(first + 2));
    b.place = TextOf(q.value(first + 3));
    b.workType = TextOf(q.value(first + 4));
    b.note = TextOf(q.value(first + 5));
    if (!q.value(first + 6).isNull()) b.pricePerMu = q.value(first + 6).toLongLong();
    b.paid = q.value(first + 7).toLongLong();
    b.due = q.value(first + 8).toLongLong();
    b.version = q.value(first + 9).toLongLong();
    return b;
}

// Equal as the user sees them: an unset text is empty, unset paid is 0.
bool SameValue(BillingField field, const QVariant& a, const QVariant& b) {
    if (!IsMoneyField(field)) return TextOf(a) == TextOf(b);
    if (field == BillingField::Paid) return a.toLongLong() == b.toLongLong();
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// Why a new value cannot be stored; nullopt when it can.
std::optional<QString> Refusal(BillingField field, const QVariant& after) {
    if (!IsMoneyField(field)) return std::nullopt;
    if (after.isNull() || (after.typeId() == QMetaType::QString && after.toString().isEmpty())) {
        if (field == BillingField::PricePerMu) return std::nullopt;
        return QStringLiteral("%1不能为空").arg(BillingFieldTitle(field));
    }
    bool ok = false;
    const qlonglong fen = after.toLongLong(&ok);
    if (!ok) return QStringLiteral("%1不是金额：%2").arg(BillingFieldTitle(field), after.toString());
    if (fen < 0) return QStringLiteral("%1不能为负数：%2").arg(BillingFieldTitle(field), YuanText(fen));
    if (fen > kMaxFen) return QStringLiteral("%1过大：%2").arg(BillingFieldTitle(field), YuanText(fen));
    return std::nullopt;
}

// A value as stored: empty text and an unset price as NULL.
QVariant Stored(BillingField field, const QVariant& after) {
    if (!IsMoneyField(field)) {
        const QString text = TextOf(after);
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
    }
    if (after.isNull() || (after.typeId() == QMetaType::QString && after.toString().isEmpty()))
        return QVariant(QMetaType(QMetaType::LongLong));
    return QVariant(after.toLongLong());
}

// The GeoPackage's triggers name the spatial functions GDAL gives its own
// connection; they only run when a geometry is written, which this
// connection never does, but SQLite needs them to exist to prepare an
// UPDATE of those tables.  Called anyway, they fail rather than write a
// wrong index.
void NoGeometryHere(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_error(context, "geometry functions are not available on the ledger's connection", -1);
}

bool AddGeometryFunctionStubs(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite) return false;
    for (const char* name : {"ST_IsEmpty", "ST_MinX", "ST_MaxX", "ST_MinY", "ST_MaxY", "ST_GeometryType", "ST_SRID",
                             "GPKG_IsAssignable"}) {
        for (int args : {1, 2})
            sqlite3_create_function(sqlite, name, args, SQLITE_UTF8, nullptr, NoGeometryHere, nullptr, nullptr);
    }
    return true;
}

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

std::atomic<int> g_connections{0};

}  // namespace

LedgerSql::LedgerSql(const QString& connection, bool postgres)
    : connection_(connection),
      postgres_(postgres),
      name_(QStringLiteral("quenth-archive-%1").arg(g_connections.fetch_add(1) + 1)) {}

LedgerSql::~LedgerSql() { Close(); }

void LedgerSql::Close() {
    if (!thread_) return;
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    thread_ = nullptr;
}

QSqlDatabase LedgerSql::Db(QString* what) {
    if (thread_ && (thread_ != QThread::currentThread() || !db_.isOpen())) Close();
    if (thread_) return db_;
    const auto fail = [&](const QString& why) {
        *what = why;
        Close();
        return QSqlDatabase();
    };
    db_ = QSqlDatabase::addDatabase(postgres_ ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name_);
    thread_ = QThread::currentThread();
    QSqlDatabase& db = db_;
    if (!db.isValid())
        return fail(QStringLiteral("缺少 Qt 的 %1 数据库驱动（Debian 软件包 %2）")
                        .arg(postgres_ ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"),
                             postgres_ ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite")));
    QString schema;
    if (postgres_) {
        QString text = connection_.trimmed();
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
                schema = value.section(QLatin1Char(','), 0, 0).trimmed();
            else if (key != QLatin1String("tables") && key != QLatin1String("list_all_tables") &&
                     !value.contains(QLatin1Char(';')))
                options << key + QLatin1Char('=') + PgQuoted(value);
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        if (!QFileInfo::exists(connection_)) return fail(QStringLiteral("档案文件不存在"));
        db.setDatabaseName(connection_);
        // Another program archiving at the same time holds the file for a moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) return fail(ErrorText(db.lastError()));
    QString why;
    if (!postgres_ && !AddGeometryFunctionStubs(db)) return fail(QStringLiteral("无法使用 SQLite 连接"));
    if (postgres_) {
        // The ledger's queries are short: compiling one (JIT, PostgreSQL 11
        // on) takes longer than it saves.  An older server lacks the setting.
        QString ignored;
        Exec(db, QStringLiteral("SET jit = off"), &ignored);
    }
    if (postgres_ && !schema.isEmpty()) {
        QSqlQuery query(db);
        Sql sql;
        (sql << QStringLiteral("SELECT set_config('search_path', quote_ident(")).Bind(schema)
            << QStringLiteral(") || ', public', false)");
        if (!Run(query, sql, &why)) return fail(why);
    }
    return db;
}

bool LedgerSql::AddBillingColumns(const QString& backupPath, bool* migrated, QString* what) {
    *migrated = false;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return false;
    const auto rollback = [&](const QString& why) {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        *what = why;
        return false;
    };
    // Taking the write lock first: no other program changes the file
    // while it is copied and its columns added.
    if (!Exec(db, postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), what)) return false;
    bool copied = postgres_;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        QSqlQuery query(db);
        Sql columns;
        if (postgres_)
            (columns << QStringLiteral("SELECT column_name FROM information_schema.columns "
                                       "WHERE table_schema = current_schema() AND table_name = "))
                .Bind(table);
        else
            (columns << QStringLiteral("SELECT name FROM pragma_table_info(")).Bind(table) << QStringLiteral(")");
        if (!Run(query, columns, what)) return rollback(*what);
        QStringList present;
        while (query.next()) present << query.value(0).toString().toLower();
        query.finish();
        if (present.isEmpty()) continue;  // GDAL makes the layer with every column
        for (const BillingColumn& c : kBillingColumns) {
            if (present.contains(Latin(c.name))) continue;
            if (!copied) {
                // The file as it was, kept beside it, before anything is changed.
                const QString partial = backupPath + QStringLiteral(".part");
                QFile::remove(partial);
                if (!QFile::copy(connection_, partial))
                    return rollback(QStringLiteral("无法在 %1 保留档案的副本").arg(backupPath));
                QFile::remove(backupPath);
                if (!QFile::rename(partial, backupPath))
                    return rollback(QStringLiteral("无法在 %1 保留档案的副本").arg(backupPath));
                copied = true;
            }
            const QString add = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3 %4")
                                    .arg(table, postgres_ ? QStringLiteral("IF NOT EXISTS ") : QString(), Latin(c.name),
                                         Latin(postgres_ ? c.postgresType : c.sqliteType));
            if (!Exec(db, add, what)) return rollback(*what);
            *migrated = true;
        }
        // What is due until a price is set: the instrument's total.
        const QString fill = postgres_
                                 ? QStringLiteral(
                                       "UPDATE %1 SET due_fen = ROUND(COALESCE(total_price, 0)::numeric * 100)::bigint "
                                       "WHERE due_fen IS NULL")
                                 : QStringLiteral(
                                       "UPDATE %1 SET due_fen = CAST(ROUND(COALESCE(total_price, 0) * 100) AS INTEGER) "
                                       "WHERE due_fen IS NULL");
        if (!Exec(db, fill.arg(table), what)) return rollback(*what);
    }
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return rollback(*what);
    return true;
}

void LedgerSql::AddIndexes() {
    QString what;
    QSqlDatabase db = Db(&what);
    if (!db.isValid()) return;
    // Looked up first: making one, even "if not exists", waits for every
    // open transaction on the table in PostgreSQL.
    QSqlQuery existing(db);
    Sql list;
    list.text = postgres_ ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                          : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    if (!Run(existing, list, &what)) return;
    QStringList present;
    while (existing.next()) present << existing.value(0).toString().toLower();
    existing.finish();
    // Each column with the record's identity, as the ledger orders ties;
    // empty cells first, as its ascending order has them.
    const QString nullsFirst = postgres_ ? QStringLiteral(" NULLS FIRST") : QString();
    QStringList statements;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        for (const char* column : {"measure_time", "customer", "work_type", "place"}) {
            const QString name = QStringLiteral("%1_ledger_%2").arg(table, Latin(column));
            if (!present.contains(name))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3%4, record_key)")
                                  .arg(name, table, Latin(column), nullsFirst);
        }
        // What the totals and the sums by customer read, so that they need
        // not read the wide rows (outlines, record files).
        const QString sums = QStringLiteral("%1_ledger_sums").arg(table);
        if (!present.contains(sums))
            statements << QStringLiteral(
                              "CREATE INDEX IF NOT EXISTS %1 ON %2 (customer, area_m2, total_price, due_fen, paid_fen)")
                              .arg(sums, table)
                       << QStringLiteral("DROP INDEX IF EXISTS %1_ledger_totals").arg(table);
        if (!postgres_) {
            // A search reads only the searched columns: every column it and
            // the sums name, in time order, so that SQLite scans the index
            // and never the wide rows.  (A PostgreSQL index row cannot hold
            // a long note.)  The same for the rows not yet paid in full.
            const QString columns = QStringLiteral(
                "measure_time, record_key, customer, field_name, place, note, area_m2, total_price, due_fen, "
                "paid_fen");
            const QString text = QStringLiteral("%1_ledger_text").arg(table);
            if (!present.contains(text))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(text, table, columns);
            const QString unpaidText = QStringLiteral("%1_ledger_unpaid_text").arg(table);
            if (!present.contains(unpaidText))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE paid_fen < due_fen")
                                  .arg(unpaidText, table, columns)
                           << QStringLiteral("DROP INDEX IF EXISTS %1_ledger_unpaid").arg(table);
            continue;
        }
        // The search's trigram index, where the server has pg_trgm.
        const QString search = QStringLiteral("%1_ledger_search").arg(table);
        if (!present.contains(search))
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops)")
                              .arg(search, table, Latin(kSearchedText));
        // Not yet paid in full, by time.
        const QString unpaid = QStringLiteral("%1_ledger_unpaid").arg(table);
        if (!present.contains(unpaid))
            statements << QStringLiteral(
                              "CREATE INDEX IF NOT EXISTS %1 ON %2 (measure_time%3, record_key) "
                              "WHERE paid_fen < due_fen")
                              .arg(unpaid, table, nullsFirst);
    }
    if (statements.isEmpty()) return;
    // A trusted extension of PostgreSQL's own: made by the archive's owner,
    // or already there; without it the search reads every row.
    if (postgres_) Exec(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"), &what);
    if (postgres_) Exec(db, QStringLiteral("SET lock_timeout = 2000"), &what);
    // SQLite: all in one transaction, so that a new archive is not written
    // to disk once per index.
    const bool together = !postgres_ && Exec(db, QStringLiteral("BEGIN IMMEDIATE"), &what);
    for (const QString& statement : statements) Exec(db, statement, &what);
    if (together && !Exec(db, QStringLiteral("COMMIT"), &what)) {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
    }
    if (postgres_) Exec(db, QStringLiteral("RESET lock_timeout"), &what);
}

namespace {

constexpr int kRunningTotalTriggers = 3 * 3;  // insert, update, delete on each layer

// The triggers of one layer on SQLite: the row of its kind changed in place.
QStringList SqliteRunningTotalTriggers(const QString& table, int kind) {
    const auto delta = [&](const QString& row, const QString& sign, const QString& records) {
        // Sizes and the instrument's prices count for areas only, as the ledger sums them.
        const auto ofAreas = [&](const char* column) {
            return kind == int(kAreaRecord) ? QStringLiteral("COALESCE(%1.%2, 0)").arg(row, Latin(column))
                                            : QStringLiteral("0");
        };
        return QStringLiteral(
                   "UPDATE ledger_running_totals SET records = records %2 %3, area_m2 = area_m2 %2 %4, "
                   "total_price = total_price %2 %5, due_fen = due_fen %2 COALESCE(%1.due_fen, 0), "
                   "paid_fen = paid_fen %2 COALESCE(%1.paid_fen, 0) WHERE kind = %6;")
            .arg(row, sign, records, ofAreas("area_m2"), ofAreas("total_price"))
            .arg(kind);
    };
    return {
        QStringLiteral("CREATE TRIGGER %1_running_totals_insert AFTER INSERT ON %1 BEGIN %2 END")
            .arg(table, delta(QStringLiteral("NEW"), QStringLiteral("+"), QStringLiteral("1"))),
        QStringLiteral("CREATE TRIGGER %1_running_totals_delete AFTER DELETE ON %1 BEGIN %2 END")
            .arg(table, delta(QStringLiteral("OLD"), QStringLiteral("-"), QStringLiteral("1"))),
        QStringLiteral(
            "CREATE TRIGGER %1_running_totals_update AFTER UPDATE OF area_m2, total_price, due_fen, paid_fen "
            "ON %1 "
            "BEGIN %2 %3 END")
            .arg(table, delta(QStringLiteral("OLD"), QStringLiteral("-"), QStringLiteral("0")),
                 delta(QStringLiteral("NEW"), QStringLiteral("+"), QStringLiteral("0"))),
    };
}

// PostgreSQL: one statement's rows, from its transition tables, as a row of
// changes; the kind is the trigger's argument.
const char* const kPgRunningTotalsFunction =
    "CREATE OR REPLACE FUNCTION %1.ledger_running_totals_change() RETURNS trigger LANGUAGE plpgsql AS $body$ "
    "DECLARE k integer := TG_ARGV[0]::integer; "
    "BEGIN "
    "IF TG_OP = 'INSERT' THEN "
    "INSERT INTO %1.ledger_running_totals SELECT k, count(*), COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0), "
    "COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0), COALESCE(sum(due_fen), 0), COALESCE(sum(paid_fen), 0) "
    "FROM new_rows HAVING count(*) > 0; "
    "ELSIF TG_OP = 'DELETE' THEN "
    "INSERT INTO %1.ledger_running_totals SELECT k, -count(*), -COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0), "
    "-COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0), -COALESCE(sum(due_fen), 0), "
    "-COALESCE(sum(paid_fen), 0) FROM old_rows HAVING count(*) > 0; "
    "ELSE "
    "INSERT INTO %1.ledger_running_totals SELECT k, 0, n.a - o.a, n.t - o.t, n.d - o.d, n.p - o.p FROM "
    "(SELECT COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0) AS a, "
    "COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0) AS t, COALESCE(sum(due_fen), 0) AS d, "
    "COALESCE(sum(paid_fen), 0) AS p FROM new_rows) AS n, "
    "(SELECT COALESCE(sum(CASE WHEN k = 1 THEN area_m2 END), 0) AS a, "
    "COALESCE(sum(CASE WHEN k = 1 THEN total_price END), 0) AS t, COALESCE(sum(due_fen), 0) AS d, "
    "COALESCE(sum(paid_fen), 0) AS p FROM old_rows) AS o "
    "WHERE n.a <> o.a OR n.t <> o.t OR n.d <> o.d OR n.p <> o.p; "
    "END IF; "
    "RETURN NULL; "
    "END $body$";

QStringList PgRunningTotalTriggers(const QString& table, int kind) {
    return {
        QStringLiteral("CREATE TRIGGER %1_running_totals_insert AFTER INSERT ON %1 REFERENCING NEW TABLE AS new_rows "
                       "FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('%2')")
            .arg(table)
            .arg(kind),
        QStringLiteral("CREATE TRIGGER %1_running_totals_delete AFTER DELETE ON %1 REFERENCING OLD TABLE AS old_rows "
                       "FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('%2')")
            .arg(table)
            .arg(kind),
        QStringLiteral("CREATE TRIGGER %1_running_totals_update AFTER UPDATE ON %1 REFERENCING OLD TABLE AS old_rows "
                       "NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION ledger_running_totals_change('%2')")
            .arg(table)
            .arg(kind),
    };
}

// Rows of changes on PostgreSQL beyond which an opening folds them into one a kind.
constexpr int kRunningTotalRowsToFold = 1000;

}  // namespace

void LedgerSql::AddRunningTotals() {
    runningTotals_ = false;
    QString what;
    QSqlDatabase db = Db(&what);
    if (!db.isValid()) return;
    const auto triggersInPlace = [&] {
        QSqlQuery q(db);
        Sql sql;
        sql.text = postgres_ ? QStringLiteral(
                                   "SELECT count(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                   "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = current_schema() AND t.tgname LIKE '%running_totals%'")
                             : QStringLiteral(
                                   "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' "
                                   "AND name LIKE '%running_totals%'");
        if (!Run(q, sql, &what) || !q.next() || q.value(0).toInt() != kRunningTotalTriggers) return false;
        q.finish();
        Sql table;
        table.text = postgres_ ? QStringLiteral("SELECT to_regclass('ledger_running_totals') IS NOT NULL")
                               : QStringLiteral(
                                     "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                     "AND name = 'ledger_running_totals'");
        return Run(q, table, &what) && q.next() && q.value(0).toBool();
    };
    const auto rollback = [&] {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
    };
    if (triggersInPlace()) {
        runningTotals_ = true;
        if (!postgres_) return;
        QSqlQuery q(db);
        Sql rows;
        rows.text = QStringLiteral("SELECT count(*) FROM ledger_running_totals");
        if (!Run(q, rows, &what) || !q.next() || q.value(0).toInt() <= kRunningTotalRowsToFold) return;
        q.finish();
        // Writers add rows meanwhile; readers go on reading.
        if (!Exec(db, QStringLiteral("BEGIN"), &what)) return;
        if (!Exec(db, QStringLiteral("SET LOCAL lock_timeout = 2000"), &what) ||
            !Exec(db, QStringLiteral("LOCK TABLE ledger_running_totals IN SHARE ROW EXCLUSIVE MODE"), &what) ||
            !Exec(db,
                  QStringLiteral(
                      "WITH gone AS (DELETE FROM ledger_running_totals RETURNING *) "
                      "INSERT INTO ledger_running_totals SELECT kind, sum(records), sum(area_m2), sum(total_price), "
                      "sum(due_fen), sum(paid_fen) FROM gone GROUP BY kind"),
                  &what) ||
            !Exec(db, QStringLiteral("COMMIT"), &what))
            rollback();
        return;
    }
    // Made while no one writes the layers, so that the first totals and
    // the triggers see the same rows.
    if (!Exec(db, postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), &what)) return;
    QStringList statements;
    QString schema;
    if (postgres_) {
        QSqlQuery q(db);
        Sql current;
        current.text = QStringLiteral("SELECT quote_ident(current_schema())");
        if (!Exec(db, QStringLiteral("SET LOCAL lock_timeout = 2000"), &what) || !Run(q, current, &what) || !q.next()) {
            rollback();
            return;
        }
        schema = q.value(0).toString();
        statements << QStringLiteral("LOCK TABLE areas, lines, points IN SHARE ROW EXCLUSIVE MODE");
    }
    // Made afresh, whatever another program may have made while this one waited.
    statements << QStringLiteral("DROP TABLE IF EXISTS ledger_running_totals");
    statements << (postgres_
                       ? QStringLiteral("CREATE TABLE ledger_running_totals (kind integer NOT NULL, "
                                        "records bigint NOT NULL, area_m2 double precision NOT NULL, "
                                        "total_price double precision NOT NULL, "
                                        "due_fen bigint NOT NULL, paid_fen bigint NOT NULL)")
                       : QStringLiteral("CREATE TABLE ledger_running_totals (kind INTEGER PRIMARY KEY, "
                                        "records INTEGER NOT NULL, area_m2 REAL NOT NULL, total_price REAL NOT NULL, "
                                        "due_fen INTEGER NOT NULL, "
                                        "paid_fen INTEGER NOT NULL)"));
    if (postgres_) statements << QString::fromLatin1(kPgRunningTotalsFunction).arg(schema);
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        const int kind = int(spec.kind);
        for (const char* event : {"insert", "delete", "update"})
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_running_totals_%2%3")
                              .arg(table, Latin(event), postgres_ ? QStringLiteral(" ON ") + table : QString());
        statements << QStringLiteral(
                          "INSERT INTO ledger_running_totals SELECT %1, count(*), COALESCE(sum(%2), 0), "
                          "COALESCE(sum(%3), 0), COALESCE(sum(due_fen), 0), COALESCE(sum(paid_fen), 0) FROM %4")
                          .arg(kind)
                          .arg(kind == int(kAreaRecord) ? QStringLiteral("area_m2") : QStringLiteral("0"),
                               kind == int(kAreaRecord) ? QStringLiteral("total_price") : QStringLiteral("0"), table);
        statements << (postgres_ ? PgRunningTotalTriggers(table, kind) : SqliteRunningTotalTriggers(table, kind));
    }
    for (const QString& statement : statements) {
        if (!Exec(db, statement, &what)) {
            rollback();
            return;
        }
    }
    if (!triggersInPlace() || !Exec(db, QStringLiteral("COMMIT"), &what)) {
        rollback();
        return;
    }
    runningTotals_ = true;
}

namespace {

// A ledger row from kind and kRowColumns.
ArchiveRow RowAt(const QSqlQuery& q) {
    ArchiveRow r;
    r.kind = static_cast<RecordKind>(q.value(0).toInt());
    r.key = q.value(1).toString();
    r.time = q.value(2).toString();
    r.mode = TextOf(q.value(3));
    r.unit = TextOf(q.value(4));
    r.areaSquareMetres = q.value(5).toDouble();
    r.areaMu = q.value(6).toDouble();
    r.perimeter = q.value(7).toDouble();
    r.trackLength = q.value(8).toDouble();
    r.unitPrice = q.value(9).toDouble();
    r.totalPrice = q.value(10).toDouble();
    r.pointCount = q.value(11).toInt();
    if (!q.value(12).isNull()) r.geodesicArea = q.value(12).toDouble();
    if (!q.value(13).isNull()) r.geodesicDifference = q.value(13).toDouble();
    r.billing = BillingAt(q, 14);
    return r;
}

}  // namespace

std::optional<LedgerPage> LedgerSql::Rows(const LedgerFilter& filter, const LedgerOrder& order, int offset, int limit,
                                          QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    LedgerPage page;
    offset = std::max(offset, 0);
    // Past the first page, the page's keys first and then its rows: the
    // rows an offset skips are then read from the order's index alone, not
    // from the wide rows (outlines, record files) of the tables.
    const bool keysFirst = offset > 0;
    const QString sortColumn = Latin(SortColumn(order.key));
    QString columns = Latin(kRowColumns);
    if (keysFirst && postgres_)
        // The conditions' columns too: PostgreSQL applies them outside.
        columns = Latin(kTotalsColumns) + QStringLiteral(", price_per_mu_fen, due_fen - paid_fen AS outstanding_fen");
    else if (keysFirst)
        columns = order.key == LedgerSortKey::Kind || order.key == LedgerSortKey::Time
                      ? QStringLiteral("record_key, measure_time")
                  : order.key == LedgerSortKey::Outstanding
                      ? QStringLiteral("record_key, due_fen - paid_fen AS outstanding_fen")
                      : QStringLiteral("record_key, ") + sortColumn;
    Sql sql = Union(filter, postgres_, columns, keysFirst ? QStringLiteral("kind, record_key") : QStringLiteral("*"));
    if (sql.text.isEmpty() || limit <= 0) return page;
    // Ties by the record's identity, in the same direction, so that an
    // index on (column, record_key) gives the order as it is.  Empty cells
    // first going up, as SQLite has them.
    const QString direction = order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString nulls = !postgres_         ? QString()
                          : order.descending ? QStringLiteral(" NULLS LAST")
                                             : QStringLiteral(" NULLS FIRST");
    sql << QStringLiteral(" ORDER BY %1%2%3, record_key%2").arg(sortColumn, direction, nulls);
    (sql << QStringLiteral(" LIMIT ")).Bind(qlonglong(limit) + 1);
    (sql << QStringLiteral(" OFFSET ")).Bind(qlonglong(offset));
    std::vector<std::pair<int, QString>> keys;
    {
        QSqlQuery q(db);
        if (!Run(q, sql, what)) return std::nullopt;
        while (q.next()) {
            if (int(keys.size() + page.rows.size()) == limit) {
                page.more = true;
                break;
            }
            if (keysFirst)
                keys.emplace_back(q.value(0).toInt(), q.value(1).toString());
            else
                page.rows.push_back(RowAt(q));
        }
    }
    if (keys.empty()) return AddOverlapNotes(std::move(page), what);
    // Those rows, some hundred keys a statement (a page may be the rest of
    // the ledger); one removed meanwhile is left out.
    std::map<std::pair<int, QString>, ArchiveRow> read;
    constexpr size_t kKeysAtOnce = 500;
    for (size_t from = 0; from < keys.size(); from += kKeysAtOnce) {
        const size_t to = std::min(keys.size(), from + kKeysAtOnce);
        Sql rows;
        for (const KindLayer& spec : kKindLayers) {
            bool first = true;
            for (size_t i = from; i < to; ++i) {
                if (keys[i].first != int(spec.kind)) continue;
                if (first) {
                    if (!rows.text.isEmpty()) rows << QStringLiteral(" UNION ALL ");
                    rows << QStringLiteral("SELECT %1 AS kind, %2 FROM %3 WHERE record_key IN (")
                                .arg(int(spec.kind))
                                .arg(Latin(kRowColumns), Latin(spec.name));
                } else {
                    rows << QStringLiteral(", ");
                }
                rows.Bind(keys[i].second);
                first = false;
            }
            if (!first) rows << QStringLiteral(")");
        }
        QSqlQuery q(db);
        if (!Run(q, rows, what)) return std::nullopt;
        while (q.next()) {
            ArchiveRow r = RowAt(q);
            read.emplace(std::pair(int(r.kind), r.key), std::move(r));
        }
    }
    for (const auto& key : keys) {
        const auto found = read.find(key);
        if (found != read.end()) page.rows.push_back(std::move(found->second));
    }
    return AddOverlapNotes(std::move(page), what);
}

namespace {

// Nothing but the kind asked: what the running totals answer.
bool IsWholeLedger(const LedgerFilter& filter) {
    return !filter.from && !filter.to && !filter.customer && !filter.workType && !filter.place && !filter.unpaidOnly &&
           !filter.overlappingOnly && filter.search.isEmpty();
}

}  // namespace

std::optional<LedgerTotals> LedgerSql::RunningTotals(const LedgerFilter& filter, QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QSqlQuery q(db);
    Sql sql;
    sql << QStringLiteral(
        "SELECT COALESCE(sum(records), 0), COALESCE(sum(area_m2), 0), CAST(COALESCE(sum(due_fen), 0) AS BIGINT), "
        "CAST(COALESCE(sum(paid_fen), 0) AS BIGINT), COALESCE(sum(total_price), 0) FROM ledger_running_totals");
    if (filter.kind) (sql << QStringLiteral(" WHERE kind = ")).Bind(int(*filter.kind));
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    LedgerTotals t;
    t.records = q.value(0).toInt();
    t.areaSquareMetres = q.value(1).toDouble();
    t.due = q.value(2).toLongLong();
    t.paid = q.value(3).toLongLong();
    t.instrumentTotalPrice = q.value(4).toDouble();
    return t;
}

std::optional<int> LedgerSql::Count(const LedgerFilter& filter, QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    if (runningTotals_ && IsWholeLedger(filter)) {
        std::optional<LedgerTotals> totals = RunningTotals(filter, what);
        if (!totals) return std::nullopt;
        return totals->records;
    }
    const Sql rows = Union(filter, postgres_, Latin(postgres_ ? kTotalsColumns : kSqliteTotalsColumns));
    if (rows.text.isEmpty()) return 0;
    Sql sql;
    sql << QStringLiteral("SELECT count(*) FROM (") << rows.text << QStringLiteral(") AS u");
    sql.values = rows.values;
    QSqlQuery q(db);
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    return q.value(0).toInt();
}

namespace {

// count, area of the areas, due and paid of the rows of `from`, grouped by `group` when given.
Sql Totals(const Sql& rows, const QString& group) {
    Sql sql;
    sql << QStringLiteral(
               "SELECT %1count(*), COALESCE(SUM(CASE WHEN kind = 1 THEN area_m2 ELSE 0 END), 0), "
               "CAST(COALESCE(SUM(due_fen), 0) AS BIGINT), CAST(COALESCE(SUM(paid_fen), 0) AS BIGINT), "
               "COALESCE(SUM(CASE WHEN kind = 1 THEN total_price ELSE 0 END), 0) FROM (")
               .arg(group.isEmpty() ? QString() : group + QStringLiteral(" AS name, "))
        << rows.text << QStringLiteral(") AS u");
    if (!group.isEmpty()) sql << QStringLiteral(" GROUP BY 1 ORDER BY 1");
    sql.values = rows.values;
    return sql;
}

LedgerTotals TotalsAt(const QSqlQuery& q, int first) {
    LedgerTotals t;
    t.records = q.value(first).toInt();
    t.areaSquareMetres = q.value(first + 1).toDouble();
    t.due = q.value(first + 2).toLongLong();
    t.paid = q.value(first + 3).toLongLong();
    t.instrumentTotalPrice = q.value(first + 4).toDouble();
    return t;
}

}  // namespace

std::optional<LedgerTotals> LedgerSql::Sum(const LedgerFilter& filter, QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    if (runningTotals_ && IsWholeLedger(filter)) return RunningTotals(filter, what);
    const Sql rows = Union(filter, postgres_, Latin(postgres_ ? kTotalsColumns : kSqliteTotalsColumns));
    if (rows.text.isEmpty()) return LedgerTotals{};
    QSqlQuery q(db);
    if (!Run(q, Totals(rows, {}), what) || !q.next()) return std::nullopt;
    return TotalsAt(q, 0);
}

std::optional<std::vector<LedgerGroup>> LedgerSql::Groups(const LedgerFilter& filter, LedgerGrouping grouping,
                                                          QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    std::vector<LedgerGroup> groups;
    const QString column = grouping == LedgerGrouping::Customer   ? QStringLiteral("customer")
                           : grouping == LedgerGrouping::WorkType ? QStringLiteral("work_type")
                                                                  : QStringLiteral("measure_time");
    const Sql rows =
        Union(filter, postgres_,
              postgres_ ? Latin(kTotalsColumns) : Latin(kSqliteTotalsColumns) + QStringLiteral(", ") + column);
    if (rows.text.isEmpty()) return groups;
    const QString group = grouping == LedgerGrouping::Month ? QStringLiteral("substr(measure_time, 1, 7)")
                                                            : QStringLiteral("COALESCE(%1, '')").arg(column);
    QSqlQuery q(db);
    if (!Run(q, Totals(rows, group), what)) return std::nullopt;
    while (q.next()) groups.push_back({TextOf(q.value(0)), TotalsAt(q, 1)});
    return groups;
}

std::optional<Billing> LedgerSql::BillingOf(RecordKind kind, const QString& key, QString* what) {
    what->clear();
    if (!IsHexKey(key)) return std::nullopt;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    Sql sql;
    (sql << QStringLiteral("SELECT %1 FROM %2 WHERE record_key = ").arg(Latin(kBillingSelect), LayerName(kind)))
        .Bind(key);
    QSqlQuery q(db);
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    return BillingAt(q, 0);
}

std::optional<QStringList> LedgerSql::UsedValues(BillingField field, QString* what) {
    QStringList values;
    if (IsMoneyField(field)) return values;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QStringList parts;
    for (const KindLayer& spec : kKindLayers)
        parts << QStringLiteral("SELECT %1 AS v FROM %2").arg(Latin(BillingColumnName(field)), Latin(spec.name));
    Sql sql;
    sql << QStringLiteral("SELECT DISTINCT v FROM (%1) AS u WHERE v IS NOT NULL AND v <> '' ORDER BY v")
               .arg(parts.join(QStringLiteral(" UNION ")));
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    while (q.next()) values << q.value(0).toString();
    return values;
}

BillingEditResult LedgerSql::Edit(const BillingEdit& edit, QString* what) {
    using Outcome = BillingEditResult::Outcome;
    BillingEditResult result;
    for (const BillingChange& change : edit.changes) {
        if (std::optional<QString> why = Refusal(change.field, change.after)) {
            result.outcome = Outcome::Refused;
            result.message = *why;
            return result;
        }
    }
    if (!IsHexKey(edit.key)) {
        result.outcome = Outcome::RecordGone;
        result.message = QStringLiteral("档案中没有这条记录");
        return result;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) {
        result.outcome = Outcome::Failed;
        return result;
    }
    const QString table = LayerName(edit.kind);
    const auto failed = [&] {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        result.outcome = Outcome::Failed;
        return result;
    };
    // The write lock first, so that the row read is the row written.
    if (!Exec(db, postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), what)) {
        result.outcome = Outcome::Failed;
        return result;
    }
    Sql read;
    (read
     << QStringLiteral("SELECT %1, area_m2, total_price FROM %2 WHERE record_key = ").arg(Latin(kBillingSelect), table))
        .Bind(edit.key);
    if (postgres_) read << QStringLiteral(" FOR UPDATE");
    QSqlQuery q(db);
    if (!Run(q, read, what)) return failed();
    if (!q.next()) {
        q.finish();
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        result.outcome = Outcome::RecordGone;
        result.message = QStringLiteral("这条记录已被他人从档案中删除");
        return result;
    }
    result.current = BillingAt(q, 0);
    const double area = q.value(10).toDouble(), total = q.value(11).toDouble();
    q.finish();
    if (edit.changes.empty()) {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        result.outcome = Outcome::Saved;
        return result;
    }
    // A field that holds what this edit writes lost nothing to it.
    for (const BillingChange& change : edit.changes) {
        const QVariant now = result.current.Value(change.field);
        if (!SameValue(change.field, now, change.before) && !SameValue(change.field, now, change.after))
            result.conflicts.push_back(change.field);
    }
    if (!result.conflicts.empty()) {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        QStringList titles;
        for (BillingField f : result.conflicts) titles << BillingFieldTitle(f);
        result.outcome = Outcome::ChangedMeanwhile;
        result.message = QStringLiteral("这条记录的%1已被他人修改，现显示的是最新的值；请确认后再改。")
                             .arg(titles.join(QStringLiteral("、")));
        return result;
    }
    Billing updated = result.current;
    Sql write;
    write << QStringLiteral("UPDATE %1 SET ").arg(table);
    bool priceChanged = false;
    for (auto change = edit.changes.begin(); change != edit.changes.end(); ++change) {
        // A field changed twice in one edit: the later change.
        if (std::any_of(change + 1, edit.changes.end(),
                        [&](const BillingChange& c) { return c.field == change->field; }))
            continue;
        const QVariant stored = Stored(change->field, change->after);
        (write << Latin(BillingColumnName(change->field)) << QStringLiteral(" = ")).Bind(stored)
            << QStringLiteral(", ");
        updated.SetValue(change->field, stored);
        priceChanged |= change->field == BillingField::PricePerMu;
    }
    if (priceChanged) updated.due = DueFen(area, total, updated.pricePerMu);
    (write << QStringLiteral("due_fen = ")).Bind(qlonglong(updated.due));
    (write << QStringLiteral(", row_version = COALESCE(row_version, 0) + 1 WHERE record_key = ")).Bind(edit.key);
    QSqlQuery update(db);
    if (!Run(update, write, what)) return failed();
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return failed();
    updated.version = result.current.version + 1;
    result.current = updated;
    result.outcome = Outcome::Saved;
    return result;
}

void LedgerConditions(const LedgerFilter& filter, bool postgres, QString* text, QVariantList* values) {
    const Sql sql = Conditions(filter, postgres);
    *text = sql.text;
    *values = sql.values;
}

}  // namespace quenth

namespace quenth {

namespace {

// Keys a statement, so that no statement binds too many values.
constexpr size_t kKeysAtOnce = 400;

// "(?, ?, ...)" with keys[from, to) bound.
void AddKeyList(Sql& sql, const std::vector<QString>& keys, size_t from, size_t to) {
    sql << QStringLiteral("(");
    for (size_t i = from; i < to; ++i) {
        if (i > from) sql << QStringLiteral(", ");
        sql.Bind(keys[i]);
    }
    sql << QStringLiteral(")");
}

// The kept pairs that name any of keys[from, to), on either side.
void AddPairsNaming(Sql& sql, const std::vector<QString>& keys, size_t from, size_t to) {
    sql << QStringLiteral("key_a IN ");
    AddKeyList(sql, keys, from, to);
    sql << QStringLiteral(" OR key_b IN ");
    AddKeyList(sql, keys, from, to);
}

}  // namespace

void LedgerSql::AddOverlapTable() {
    overlapTable_ = false;
    QString what;
    QSqlDatabase db = Db(&what);
    if (!db.isValid()) return;
    const QString real = postgres_ ? QStringLiteral("double precision") : QStringLiteral("REAL");
    const QString count = postgres_ ? QStringLiteral("bigint") : QStringLiteral("INTEGER");
    const QString text = postgres_ ? QStringLiteral("varchar") : QStringLiteral("TEXT");
    const QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS archive_overlaps (key_a %1 NOT NULL, key_b %1 NOT NULL, "
                       "overlap_m2 %2 NOT NULL, percent_a %2 NOT NULL, percent_b %2 NOT NULL)")
            .arg(text, real),
        QStringLiteral("CREATE INDEX IF NOT EXISTS archive_overlaps_a ON archive_overlaps (key_a)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS archive_overlaps_b ON archive_overlaps (key_b)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS archive_overlaps_state (areas %1 NOT NULL, area_m2 %2 NOT NULL, "
                       "min_percent %2 NOT NULL, min_m2 %2 NOT NULL)")
            .arg(count, real),
    };
    // Looked up first: a database user who may only read finds them or goes without.
    QSqlQuery q(db);
    Sql present;
    present.text = postgres_ ? QStringLiteral(
                                   "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() "
                                   "AND tablename IN ('archive_overlaps', 'archive_overlaps_state')")
                             : QStringLiteral(
                                   "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                   "AND name IN ('archive_overlaps', 'archive_overlaps_state')");
    if (Run(q, present, &what) && q.next() && q.value(0).toInt() == 2) {
        overlapTable_ = true;
        return;
    }
    q.finish();
    const bool together = !postgres_ && Exec(db, QStringLiteral("BEGIN IMMEDIATE"), &what);
    for (const QString& statement : statements) {
        if (!Exec(db, statement, &what)) {
            QString ignored;
            if (together) Exec(db, QStringLiteral("ROLLBACK"), &ignored);
            return;
        }
    }
    if (together && !Exec(db, QStringLiteral("COMMIT"), &what)) {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        return;
    }
    overlapTable_ = true;
}

std::optional<LedgerSql::AreasState> LedgerSql::CurrentAreasState(QString* what) {
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    const std::optional<LedgerTotals> totals = runningTotals_ ? RunningTotals(areas, what) : Sum(areas, what);
    if (!totals) return std::nullopt;
    return AreasState{totals->records, totals->areaSquareMetres};
}

bool LedgerSql::StoreOverlaps(const std::vector<AreaOverlap>& overlaps, const OverlapThreshold& threshold,
                              const AreasState& state, QString* what) {
    if (!overlapTable_) {
        *what = QStringLiteral("档案中没有重叠地块表");
        return false;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return false;
    const auto rollback = [&] {
        QString ignored;
        Exec(db, QStringLiteral("ROLLBACK"), &ignored);
        return false;
    };
    if (!Exec(db, postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), what)) return false;
    if (!Exec(db, QStringLiteral("DELETE FROM archive_overlaps"), what) ||
        !Exec(db, QStringLiteral("DELETE FROM archive_overlaps_state"), what))
        return rollback();
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO archive_overlaps (key_a, key_b, overlap_m2, percent_a, percent_b) "
                                       "VALUES (?, ?, ?, ?, ?)"))) {
        *what = ErrorText(insert.lastError());
        return rollback();
    }
    for (const AreaOverlap& o : overlaps) {
        insert.bindValue(0, o.keyA);
        insert.bindValue(1, o.keyB);
        insert.bindValue(2, o.overlapSquareMetres);
        insert.bindValue(3, o.percentOfA);
        insert.bindValue(4, o.percentOfB);
        if (!insert.exec()) {
            *what = ErrorText(insert.lastError());
            return rollback();
        }
    }
    QSqlQuery q(db);
    Sql sql;
    (sql << QStringLiteral("INSERT INTO archive_overlaps_state (areas, area_m2, min_percent, min_m2) VALUES ("))
            .Bind(qlonglong(state.areas))
        << QStringLiteral(", ");
    sql.Bind(state.squareMetres) << QStringLiteral(", ");
    sql.Bind(threshold.minPercent) << QStringLiteral(", ");
    sql.Bind(threshold.minSquareMetres) << QStringLiteral(")");
    if (!Run(q, sql, what)) return rollback();
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return rollback();
    return true;
}

std::optional<bool> LedgerSql::OverlapsCurrent(const OverlapThreshold& threshold, QString* what) {
    if (!overlapTable_) return false;
    const std::optional<AreasState> now = CurrentAreasState(what);
    if (!now) return std::nullopt;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QSqlQuery q(db);
    Sql sql;
    sql.text = QStringLiteral("SELECT areas, area_m2, min_percent, min_m2 FROM archive_overlaps_state");
    if (!Run(q, sql, what)) return std::nullopt;
    if (!q.next()) return false;
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    return q.value(0).toLongLong() == now->areas && same(q.value(1).toDouble(), now->squareMetres) &&
           same(q.value(2).toDouble(), threshold.minPercent) && same(q.value(3).toDouble(), threshold.minSquareMetres);
}

std::optional<QStringList> LedgerSql::KeptOverlapKeys(QString* what) {
    QStringList keys;
    if (!overlapTable_) return keys;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    Sql sql;
    sql.text = QStringLiteral("SELECT key_a FROM archive_overlaps UNION SELECT key_b FROM archive_overlaps");
    if (!Run(q, sql, what)) return std::nullopt;
    while (q.next()) keys << q.value(0).toString();
    return keys;
}

std::optional<LedgerPage> LedgerSql::AddOverlapNotes(LedgerPage page, QString* what) {
    if (!overlapTable_) return page;
    std::map<QString, ArchiveRow*> areas;
    for (ArchiveRow& row : page.rows)
        if (row.kind == kAreaRecord) areas.emplace(row.key, &row);
    if (areas.empty()) return page;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    std::vector<QString> keys;
    for (const auto& entry : areas) keys.push_back(entry.first);
    std::map<QString, std::pair<QString, QString>> others;  // key: time and field name
    // The pair noted on the row of `key`, when it is on this page.
    const auto notePair = [&](const QString& key, const QString& other, double squareMetres, double percent) {
        const auto found = areas.find(key);
        if (found == areas.end()) return;
        std::vector<OverlapNote>& notes = found->second->overlaps;
        if (std::none_of(notes.begin(), notes.end(), [&](const OverlapNote& n) { return n.otherKey == other; }))
            notes.push_back({other, {}, {}, squareMetres, percent});
        others.emplace(other, std::pair<QString, QString>());
    };
    for (size_t from = 0; from < keys.size(); from += kKeysAtOnce) {
        Sql sql;
        sql << QStringLiteral("SELECT key_a, key_b, overlap_m2, percent_a, percent_b FROM archive_overlaps WHERE ");
        AddPairsNaming(sql, keys, from, std::min(keys.size(), from + kKeysAtOnce));
        QSqlQuery q(db);
        if (!Run(q, sql, what)) return std::nullopt;
        while (q.next()) {
            const QString a = q.value(0).toString(), b = q.value(1).toString();
            const double m2 = q.value(2).toDouble();
            notePair(a, b, m2, q.value(3).toDouble());
            notePair(b, a, m2, q.value(4).toDouble());
        }
    }
    if (others.empty()) return page;
    // How the ledger names the other areas: their time and field name.
    std::vector<QString> otherKeys;
    for (const auto& entry : others) otherKeys.push_back(entry.first);
    for (size_t from = 0; from < otherKeys.size(); from += kKeysAtOnce) {
        Sql sql;
        sql << QStringLiteral("SELECT record_key, measure_time, field_name FROM areas WHERE record_key IN ");
        AddKeyList(sql, otherKeys, from, std::min(otherKeys.size(), from + kKeysAtOnce));
        QSqlQuery q(db);
        if (!Run(q, sql, what)) return std::nullopt;
        while (q.next()) others[q.value(0).toString()] = {q.value(1).toString(), TextOf(q.value(2))};
    }
    for (auto& [key, row] : areas) {
        for (OverlapNote& note : row->overlaps) {
            const auto& [time, field] = others[note.otherKey];
            note.otherTime = time;
            note.otherFieldName = field;
        }
        std::sort(row->overlaps.begin(), row->overlaps.end(),
                  [](const OverlapNote& a, const OverlapNote& b) { return a.percentOfThis > b.percentOfThis; });
    }
    return page;
}

bool LedgerSql::ForgetOverlaps(const std::vector<QString>& keys, QString* what) {
    if (!overlapTable_) return true;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return false;
    for (size_t from = 0; from < keys.size(); from += kKeysAtOnce) {
        Sql sql;
        sql << QStringLiteral("DELETE FROM archive_overlaps WHERE ");
        AddPairsNaming(sql, keys, from, std::min(keys.size(), from + kKeysAtOnce));
        QSqlQuery q(db);
        if (!Run(q, sql, what)) return false;
    }
    return true;
}

}  // namespace quenth
