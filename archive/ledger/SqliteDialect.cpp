// The ledger's SQL on the GeoPackage's SQLite.
#include "archive/ledger/SqlDialect.h"

#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace quenth {
namespace {

// The GeoPackage's triggers name the spatial functions GDAL gives its own
// connection; they only run when a geometry is written, which this
// connection never does, but SQLite needs them to exist to prepare an
// UPDATE of those tables.  Called anyway, they fail rather than write a
// wrong index.
void NoGeometryHere(sqlite3_context* context, int, sqlite3_value**) {
    // The length of -1 makes SQLite read the message up to its closing zero; the statement that
    // called the function then fails with it.
    sqlite3_result_error(context, "geometry functions are not available on the ledger's connection", -1);
}

// Registers NoGeometryHere under the names the triggers call. The driver has a handle to give only
// while the connection is open, so this must run after the open; false means there was no usable
// SQLite handle and nothing was registered.
bool AddGeometryFunctionStubs(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The cast below is valid only when the variant really holds a sqlite3*, which the type name
    // proves.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite) return false;
    for (const char* name : {"ST_IsEmpty", "ST_MinX", "ST_MaxX", "ST_MinY", "ST_MaxY", "ST_GeometryType", "ST_SRID",
                             "GPKG_IsAssignable"}) {
        // SQLite tells functions apart by name and argument count, so each name is registered for
        // one argument and for two, whichever a trigger uses.
        for (int args : {1, 2})
            sqlite3_create_function(sqlite, name, args, SQLITE_UTF8, nullptr, NoGeometryHere, nullptr, nullptr);
    }
    return true;
}

const QString kFile = QStringLiteral("sqlite_running_totals.sql");
const QString kAccountsFile = QStringLiteral("sqlite_accounts.sql");

// Holds no state: most methods return SQL text, or a list of statements for the caller to run in
// the order given. Only Configure, Prepare and AreaChanges touch the connection they are passed.
// Configure sets the file and options, so it comes before the open; Prepare needs the live handle,
// so it comes after. Longer trigger and table texts come from the two resources through
// RunningTotalsSql, the short ones are built here.
class SqliteDialect final : public SqlDialect {
public:
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }
    QString MissingDriver() const override {
        return QCoreApplication::translate("quenth::Ledger", "缺少 Qt 的 %1 数据库驱动（Debian 软件包 %2）")
            .arg(QStringLiteral("SQLite"), QStringLiteral("libqt6sql6-sqlite"));
    }
    std::optional<QString> Configure(QSqlDatabase& db, const QString& connection, QString*) const override {
        // SQLite would by default create an empty database at a missing path, so a wrong path is
        // refused before the open.
        if (!QFileInfo::exists(connection)) return QCoreApplication::translate("quenth::Ledger", "档案文件不存在");
        db.setDatabaseName(connection);
        // Another program archiving at the same time holds the file for a moment.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        return std::nullopt;
    }
    std::optional<QString> Prepare(QSqlDatabase& db, const QString&) const override {
        if (!AddGeometryFunctionStubs(db)) return QCoreApplication::translate("quenth::Ledger", "无法使用 SQLite 连接");
        return std::nullopt;
    }

    // A plain BEGIN takes the write lock only at the first write, which can fail if another
    // connection wrote after this one's read; IMMEDIATE takes it before anything is read.
    QString BeginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // SQLite has no FOR UPDATE clause, and BEGIN IMMEDIATE already keeps other writers out of the
    // whole file.
    QString ForUpdate() const override { return {}; }
    QString LocalLockTimeout() const override { return {}; }
    std::optional<QString> WriteRefusal(const QSqlError&) const override { return std::nullopt; }

    // An ordered index cannot look up a match in the middle of a text, so nothing is narrowed
    // here; the text indexes from OwnIndexes make the full scan cheaper instead.
    void AddSearchNarrowing(Sql&, const QString&) const override {}
    // The text stops inside the second lower(, so the caller has to add the needle and two closing
    // parentheses. instr() counts from 1 and gives 0 when nothing is found.
    QString PositionIn(const QString& column) const override {
        return QStringLiteral("instr(lower(%1), lower(").arg(column);
    }
    bool ConditionsInEachBranch() const override { return true; }
    // SQLite sorts NULL below every value, so empty cells already come first going up and last
    // going down.
    QString NullsInOrder(bool) const override { return {}; }
    QString KeyColumns(LedgerSortKey key, const QString& sortColumn) const override {
        // Kind and Time both fetch measure_time, and Outstanding has no column of its own and is
        // computed: a due of 5000 and 2000 paid give 3000. Other keys select sortColumn, which
        // must then not be empty.
        return key == LedgerSortKey::Kind || key == LedgerSortKey::Time ? QStringLiteral("record_key, measure_time")
               : key == LedgerSortKey::Outstanding ? QStringLiteral("record_key, due_fen - paid_fen AS outstanding_fen")
                                                   : QStringLiteral("record_key, ") + sortColumn;
    }
    // The conditions are in each branch, and SQLite computes every column a
    // branch selects: only the sums' columns (and the group's), so that the
    // totals index covers them and the wide rows are not read.
    QString TotalsColumns(const QString& groupColumn) const override {
        const QString sums = QStringLiteral("area_m2, area_mu, total_price, due_fen, paid_fen");
        return groupColumn.isEmpty() ? sums : sums + QStringLiteral(", ") + groupColumn;
    }

    Sql ColumnsOf(const QString& table) const override {
        Sql columns;
        (columns << QStringLiteral("SELECT name FROM pragma_table_info(")).Bind(table) << QStringLiteral(")");
        return columns;
    }
    QString AddColumn(const QString& table, const BillingColumn& column) const override {
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
            .arg(table, Latin(column.name), Latin(column.sqliteType));
    }
    QString FillDue(const QString& table) const override {
        // The price times 100 is rounded before the cast because a cast cuts off the fraction:
        // 19.99 * 100 falls just below 1999 in floating point and would become 1998. A NULL price
        // gives 0. Rows that already have a due are left alone, so running it again changes
        // nothing.
        return QStringLiteral(
                   "UPDATE %1 SET due_fen = CAST(ROUND(COALESCE(total_price, 0) * 100) AS INTEGER) "
                   "WHERE due_fen IS NULL")
            .arg(table);
    }
    bool KeepsBackup() const override { return true; }
    QString IndexNames() const override {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    }
    std::vector<LedgerIndex> OwnIndexes(const QString& table) const override {
        // A search reads only the searched columns: every column it and
        // the sums name, in time order, so that SQLite scans the index
        // and never the wide rows.  (A PostgreSQL index row cannot hold
        // a long note.)  The same for the rows not yet paid in full.
        const QString columns = QStringLiteral(
            "measure_time, record_key, customer, field_name, place, note, area_m2, total_price, due_fen, "
            "paid_fen");
        // For the table areas the names are areas_ledger_text and areas_ledger_unpaid_text, so
        // each layer has its own pair.
        const QString text = QStringLiteral("%1_ledger_text").arg(table);
        const QString unpaidText = QStringLiteral("%1_ledger_unpaid_text").arg(table);
        // The second index holds only rows with paid_fen below due_fen; a NULL due_fen makes the
        // comparison NULL and leaves the row out. SQLite uses such an index only for a query whose
        // own conditions imply that one, so the two must stay in step. The index it replaces is
        // dropped after the new one is made.
        return {
            {text, {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(text, table, columns)}},
            {unpaidText,
             {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE paid_fen < due_fen")
                  .arg(unpaidText, table, columns),
              QStringLiteral("DROP INDEX IF EXISTS %1_ledger_unpaid").arg(table)}},
        };
    }
    QString TriggerCount() const override {
        // Triggers are found by name alone, so a new name must keep running_totals in it to be
        // counted, as areas_running_totals_insert does.
        return QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%running_totals%'");
    }
    QString TableCount(const QStringList& tables) const override {
        // The separator carries the inner quotes and the pattern the outer ones: customers and
        // payments become IN ('customers', 'payments'). The names are not escaped and so must hold
        // no quote.
        return QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('%1')")
            .arg(tables.join(QStringLiteral("', '")));
    }
    std::optional<QStringList> RunningTotalsStart(QSqlDatabase&, QString*) const override {
        // Made afresh, whatever another program may have made while this one waited.
        return QStringList{QStringLiteral("DROP TABLE IF EXISTS ledger_running_totals"),
                           RunningTotalsSql(kFile, QStringLiteral("table"), {})};
    }
    // Dropping a table takes along only the triggers on that table, so those on a layer outlive
    // the totals table and have to be dropped by name.
    QStringList DropRunningTotalTriggers(const QString& table) const override {
        QStringList statements;
        for (const char* event : {"insert", "delete", "update"})
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_running_totals_%2").arg(table, Latin(event));
        return statements;
    }
    QStringList RunningTotalTriggers(const QString& table, RecordKind kind) const override {
        // Builds the SQL for one side of a change, with row naming NEW or OLD. Everything is
        // written into the text because a SQLite trigger cannot hold bound values.
        const auto change = [&](const QString& row, const QString& sign, const QString& records) {
            // Sizes and the instrument's prices count for areas only, as the ledger sums them.
            const auto ofAreas = [&](const char* column) {
                // Without COALESCE a single NULL cell would turn the sum it is added to into NULL.
                return kind == int(kAreaRecord) ? QStringLiteral("COALESCE(%1.%2, 0)").arg(row, Latin(column))
                                                : QStringLiteral("0");
            };
            return RunningTotalsSql(kFile, QStringLiteral("change"),
                                    {{QStringLiteral("row"), row},
                                     {QStringLiteral("sign"), sign},
                                     {QStringLiteral("records"), records},
                                     {QStringLiteral("area"), ofAreas("area_m2")},
                                     {QStringLiteral("total"), ofAreas("total_price")},
                                     {QStringLiteral("kind"), QString::number(kind)}});
        };
        // The finished change texts are values of the outer statement. The table name is replaced
        // before they go in, so a table placeholder inside a change text would stay unfilled.
        const std::vector<std::pair<QString, QString>> values = {
            {QStringLiteral("table"), table},
            {QStringLiteral("new"), change(QStringLiteral("NEW"), QStringLiteral("+"), QStringLiteral("1"))},
            {QStringLiteral("old"), change(QStringLiteral("OLD"), QStringLiteral("-"), QStringLiteral("1"))},
        };
        // An update takes the old row off and puts the new one on, both with a record count of 0,
        // since the number of records stays the same.
        const std::vector<std::pair<QString, QString>> update = {
            {QStringLiteral("table"), table},
            {QStringLiteral("new"), change(QStringLiteral("NEW"), QStringLiteral("+"), QStringLiteral("0"))},
            {QStringLiteral("old"), change(QStringLiteral("OLD"), QStringLiteral("-"), QStringLiteral("0"))},
        };
        return {RunningTotalsSql(kFile, QStringLiteral("insert"), values),
                RunningTotalsSql(kFile, QStringLiteral("delete"), values),
                RunningTotalsSql(kFile, QStringLiteral("update"), update)};
    }
    QString FoldRunningTotals() const override { return {}; }
    // The geometry column's name is not fixed, so it is read from the GeoPackage's own list before
    // the trigger texts can be filled. The connection must therefore be open, and nullopt comes
    // with *what set.
    std::optional<QStringList> AreaChanges(QSqlDatabase& db, QString* what) const override {
        QSqlQuery q(db);
        Sql column;
        column.text = QStringLiteral("SELECT column_name FROM gpkg_geometry_columns WHERE lower(table_name) = 'areas'");
        if (!Run(q, column, what)) return std::nullopt;
        if (!q.next()) {
            *what = QCoreApplication::translate("quenth::Ledger", "档案的图层 areas 没有几何列");
            return std::nullopt;
        }
        QString geometry = q.value(0).toString();
        // Quoted as an SQL identifier with inner quotes doubled, so a name with spaces or a quote
        // still reads as one column: a"b becomes "a""b".
        geometry = QLatin1Char('"') + geometry.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("geometry"), geometry}};
        QStringList statements = {RunningTotalsSql(kFile, QStringLiteral("changes_table"), {}),
                                  RunningTotalsSql(kFile, QStringLiteral("changes_start"), {})};
        // Each trigger is dropped just before it is made, so one already in the file is replaced.
        for (const char* event : {"insert", "delete", "outline"}) {
            statements << QStringLiteral("DROP TRIGGER IF EXISTS areas_area_changes_%1").arg(Latin(event));
            statements << RunningTotalsSql(kFile, QStringLiteral("changes_") + Latin(event), values);
        }
        return statements;
    }
    std::optional<QStringList> GrantRole(QSqlDatabase&, const QString&, bool, QString* what) const override {
        *what = QCoreApplication::translate("quenth::Ledger",
                                            "GeoPackage 档案没有角色；角色只在团队数据库（PostgreSQL）中授予");
        return std::nullopt;
    }
    std::optional<QStringList> AccountsTables(QSqlDatabase&, QString*) const override {
        QStringList statements;
        // The tables come before the triggers, because SQLite makes a trigger only on a table that
        // exists.
        for (const char* name : {"customers", "payments", "allocations", "payments_kept_update", "payments_kept_delete",
                                 "allocations_kept_update", "allocations_kept_delete"})
            statements << RunningTotalsSql(kAccountsFile, Latin(name), {});
        // One trigger for each layer, with the kind's number written into its text; the drop first
        // lets the list replace an earlier trigger.
        for (const KindLayer& spec : kKindLayers) {
            const QString table = Latin(spec.name);
            statements << QStringLiteral("DROP TRIGGER IF EXISTS %1_allocations_released").arg(table)
                       << RunningTotalsSql(kAccountsFile, QStringLiteral("released"),
                                           {{QStringLiteral("table"), table},
                                            {QStringLiteral("kind"), QString::number(int(spec.kind))}});
        }
        return statements;
    }
    QString RoleQuery() const override { return {}; }
    // Anything other than "real" or "count", a misspelt word included, becomes TEXT.
    QString OverlapTypes(const char* which) const override {
        const QString w = Latin(which);
        return w == QLatin1String("real")    ? QStringLiteral("REAL")
               : w == QLatin1String("count") ? QStringLiteral("INTEGER")
                                             : QStringLiteral("TEXT");
    }

    // The column is selected as stored. A GeoPackage blob has its own header before the well-known
    // binary, so GeometryIsWkb must stay false as long as this selects the bare column.
    QString GeometrySelect(const QString& column) const override { return column; }
    bool GeometryIsWkb() const override { return false; }
};

}  // namespace

// Declared in SqlDialect.cpp and not in the header, so a change to the name or parameters must be
// made there too or the program no longer links.
std::unique_ptr<SqlDialect> MakeSqliteDialect() { return std::make_unique<SqliteDialect>(); }

}  // namespace quenth
