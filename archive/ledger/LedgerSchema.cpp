#include "archive/ledger/LedgerSchema.h"

#include "archive/Billing.h"
#include "archive/Payments.h"
#include "archive/RecordValues.h"
#include "archive/ledger/GeoPackageBackup.h"
#include "archive/ledger/SqlStatement.h"
#include "archive/ledger/TestKillPoint.h"
#include "core/Money.h"
#include "geo/OgrSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace quenth {
namespace {

// The billing columns as each database declares them, in the layers' order.
constexpr BillingColumn kBillingColumns[] = {
    {"customer", "TEXT", "VARCHAR"},           {"phone", "TEXT", "VARCHAR"},
    {"field_name", "TEXT", "VARCHAR"},         {"place", "TEXT", "VARCHAR"},
    {"work_type", "TEXT", "VARCHAR"},          {"note", "TEXT", "VARCHAR"},
    {"price_per_mu_fen", "INTEGER", "BIGINT"}, {"paid_fen", "INTEGER DEFAULT 0", "BIGINT DEFAULT 0"},
    {"due_fen", "INTEGER", "BIGINT"},          {"row_version", "INTEGER DEFAULT 0", "BIGINT DEFAULT 0"},
};

// The columns the ledger orders by, each with the record's identity.
constexpr const char* kOrderedColumns[] = {"measure_time", "customer", "work_type", "place"};

constexpr int kRunningTotalTriggers = 3 * 3;  // insert, update, delete on each layer

// Rows of changes on PostgreSQL beyond which an opening folds them into one a kind.
constexpr int kRunningTotalRowsToFold = 1000;

const QStringList kOverlapTables = {QStringLiteral("archive_overlaps"), QStringLiteral("archive_overlaps_state")};

// The lower-case texts of the query's first column; nullopt when it fails.
std::optional<QStringList> Names(QSqlDatabase& db, const Sql& sql, QString* what) {
    QSqlQuery q(db);
    if (!Run(q, sql, what)) return std::nullopt;
    QStringList names;
    while (q.next()) names << q.value(0).toString().toLower();
    return names;
}

std::optional<qlonglong> Number(QSqlDatabase& db, const QString& text, QString* what) {
    QSqlQuery q(db);
    Sql sql;
    sql.text = text;
    if (!Run(q, sql, what) || !q.next()) return std::nullopt;
    return q.value(0).toLongLong();
}

bool RunAll(QSqlDatabase& db, const QStringList& statements, QString* what) {
    for (const QString& statement : statements)
        if (!Exec(db, statement, what)) return false;
    return true;
}

// The statements that make the indexes of one layer missing from present.
std::vector<LedgerIndex> MissingIndexes(const SqlDialect& dialect, const QString& table, const QStringList& present) {
    std::vector<LedgerIndex> indexes;
    // Each column with the record's identity, as the ledger orders ties;
    // empty cells first, as its ascending order has them.
    for (const char* column : kOrderedColumns) {
        const QString name = QStringLiteral("%1_ledger_%2").arg(table, Latin(column));
        indexes.push_back({name,
                           {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3%4, record_key)")
                                .arg(name, table, Latin(column), dialect.NullsInOrder(false))}});
    }
    // What the totals and the sums by customer read, so that they need not
    // read the wide rows (outlines, record files).
    const QString sums = QStringLiteral("%1_ledger_sums").arg(table);
    indexes.push_back(
        {sums,
         {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (customer, area_m2, total_price, due_fen, paid_fen)")
              .arg(sums, table),
          QStringLiteral("DROP INDEX IF EXISTS %1_ledger_totals").arg(table)}});
    for (LedgerIndex& own : dialect.OwnIndexes(table)) indexes.push_back(std::move(own));
    std::erase_if(indexes, [&](const LedgerIndex& index) { return present.contains(index.name); });
    return indexes;
}

// What an archive without a version has, as the version it matches: each
// migration's work found in place, in order.
int RecognisedVersion(QSqlDatabase& db, const SqlDialect& dialect) {
    QString what;
    bool anyLayer = false;
    for (const KindLayer& spec : kKindLayers) {
        const std::optional<QStringList> columns = Names(db, dialect.ColumnsOf(Latin(spec.name)), &what);
        if (!columns) return 0;
        if (columns->isEmpty()) continue;
        anyLayer = true;
        for (const BillingColumn& c : kBillingColumns)
            if (!columns->contains(Latin(c.name))) return 0;
    }
    if (!anyLayer) return 0;
    Sql indexNames;
    indexNames.text = dialect.IndexNames();
    const std::optional<QStringList> indexes = Names(db, indexNames, &what);
    if (!indexes) return 1;
    for (const KindLayer& spec : kKindLayers)
        if (!MissingIndexes(dialect, Latin(spec.name), *indexes).empty()) return 1;
    if (Number(db, dialect.TriggerCount(), &what) != kRunningTotalTriggers ||
        Number(db, dialect.TableCount({QStringLiteral("ledger_running_totals")}), &what) != 1)
        return 2;
    if (Number(db, dialect.TableCount(kOverlapTables), &what) != kOverlapTables.size()) return 3;
    if (Number(db, dialect.TableCount({QStringLiteral("ledger_area_changes")}), &what) != 1) return 4;
    return 5;
}

// 1: the billing columns added to the layers that lack them, due_fen filled
// from the instrument's total; for a GeoPackage, a copy of the file is first
// put at backupPath.  Layers that are missing are left to GDAL.
bool AddBillingColumns(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade& upgrade, QString* what) {
    std::vector<std::pair<QString, QStringList>> layers;
    bool lacking = false;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        std::optional<QStringList> present = Names(db, dialect.ColumnsOf(table), what);
        if (!present) return false;
        if (present->isEmpty()) continue;  // GDAL makes the layer with every column
        for (const BillingColumn& c : kBillingColumns) lacking |= !present->contains(Latin(c.name));
        layers.emplace_back(table, std::move(*present));
    }
    // The file as it was, kept beside it, before anything is changed.
    if (lacking && dialect.KeepsBackup()) {
        if (std::optional<QString> why = KeepGeoPackageCopy(upgrade.geoPackage, upgrade.backupPath)) {
            *what = *why;
            return false;
        }
    }
    for (const auto& [table, present] : layers) {
        for (const BillingColumn& c : kBillingColumns)
            if (!present.contains(Latin(c.name)) && !Exec(db, dialect.AddColumn(table, c), what)) return false;
        // What is due until a price is set: the instrument's total.
        if (!Exec(db, dialect.FillDue(table), what)) return false;
    }
    return true;
}

// 2: the indexes the ledger's filters and orders use.
bool AddIndexes(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade&, QString* what) {
    // Looked up first: making one, even "if not exists", waits for every
    // open transaction on the table in PostgreSQL.
    Sql list;
    list.text = dialect.IndexNames();
    const std::optional<QStringList> present = Names(db, list, what);
    if (!present) return false;
    for (const KindLayer& spec : kKindLayers) {
        for (const LedgerIndex& index : MissingIndexes(dialect, Latin(spec.name), *present)) {
            if (!index.optional) {
                if (!RunAll(db, index.statements, what)) return false;
                continue;
            }
            QString ignored;
            if (!Exec(db, QStringLiteral("SAVEPOINT ledger_index"), what)) return false;
            if (RunAll(db, index.statements, &ignored)) {
                if (!Exec(db, QStringLiteral("RELEASE SAVEPOINT ledger_index"), what)) return false;
            } else if (!Exec(db, QStringLiteral("ROLLBACK TO SAVEPOINT ledger_index"), what) ||
                       !Exec(db, QStringLiteral("RELEASE SAVEPOINT ledger_index"), what)) {
                return false;
            }
        }
    }
    return true;
}

// 3: the running totals of each kind (count, area, due, paid), kept by
// triggers in the database for every writer, so that the whole ledger's
// totals need not read every row; made afresh and filled from the rows.
bool AddRunningTotals(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade&, QString* what) {
    std::optional<QStringList> statements = dialect.RunningTotalsStart(db, what);
    if (!statements) return false;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        const int kind = int(spec.kind);
        *statements << dialect.DropRunningTotalTriggers(table);
        *statements << QStringLiteral(
                           "INSERT INTO ledger_running_totals SELECT %1, count(*), COALESCE(sum(%2), 0), "
                           "COALESCE(sum(%3), 0), COALESCE(sum(due_fen), 0), COALESCE(sum(paid_fen), 0) FROM %4")
                           .arg(kind)
                           .arg(kind == int(kAreaRecord) ? QStringLiteral("area_m2") : QStringLiteral("0"),
                                kind == int(kAreaRecord) ? QStringLiteral("total_price") : QStringLiteral("0"), table);
        *statements << dialect.RunningTotalTriggers(table, spec.kind);
    }
    if (!RunAll(db, *statements, what)) return false;
    if (Number(db, dialect.TriggerCount(), what) != kRunningTotalTriggers) {
        *what = QCoreApplication::translate("quenth::Ledger", "档案中的累计触发器不全");
        return false;
    }
    return true;
}

// 4: the tables of the overlapping areas as last checked, empty.
bool AddOverlapTables(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade&, QString* what) {
    const QString real = dialect.OverlapTypes("real"), count = dialect.OverlapTypes("count"),
                  text = dialect.OverlapTypes("text");
    return RunAll(
        db,
        {
            QStringLiteral("CREATE TABLE IF NOT EXISTS archive_overlaps (key_a %1 NOT NULL, key_b %1 NOT NULL, "
                           "overlap_m2 %2 NOT NULL, percent_a %2 NOT NULL, percent_b %2 NOT NULL)")
                .arg(text, real),
            QStringLiteral("CREATE INDEX IF NOT EXISTS archive_overlaps_a ON archive_overlaps (key_a)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS archive_overlaps_b ON archive_overlaps (key_b)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS archive_overlaps_state (areas %1 NOT NULL, area_m2 %2 NOT NULL, "
                           "min_percent %2 NOT NULL, min_m2 %2 NOT NULL)")
                .arg(count, real),
        },
        what);
}

// 5: the areas' change counter and its triggers; the overlaps kept so far
// were checked without it, so none of them is current.
bool AddAreaChanges(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade&, QString* what) {
    const std::optional<QStringList> statements = dialect.AreaChanges(db, what);
    const std::optional<QStringList> columns =
        statements ? Names(db, dialect.ColumnsOf(QStringLiteral("archive_overlaps_state")), what) : std::nullopt;
    if (!columns) return false;
    constexpr BillingColumn kChanges = {"changes", "INTEGER", "BIGINT"};
    return RunAll(db, *statements, what) &&
           (columns->contains(Latin(kChanges.name)) ||
            Exec(db, dialect.AddColumn(QStringLiteral("archive_overlaps_state"), kChanges), what)) &&
           Exec(db, QStringLiteral("DELETE FROM archive_overlaps_state"), what);
}

// 6: dues that no field can have, written before the archive checked the
// values it is given (a 总价 of 1e20, inf or nan was stored as the smallest
// 64-bit number): counted in no total from now on and marked as the import
// marks such a record now.  The running totals are made afresh from the rows,
// with their triggers off while the rows change.
bool RepairImpossibleDues(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade& upgrade,
                          QString* what) {
    QStringList statements;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        statements << dialect.DropRunningTotalTriggers(table);
        statements << QStringLiteral(
                          "UPDATE %1 SET due_fen = NULL, row_version = row_version + 1, note = CASE WHEN note IS NULL "
                          "OR note = '' THEN '%2' "
                          "ELSE note || '，%2' END WHERE due_fen < 0 OR due_fen > %3")
                          .arg(table, AnomalyNote({QStringLiteral("应收")}))
                          .arg(kMaxFen);
    }
    return RunAll(db, statements, what) && AddRunningTotals(db, dialect, upgrade, what);
}

// 7: what is due at a price per mu, computed as the table shows the line
// (DueFen of the billed mu) where an earlier build took m² / 667; the
// instrument's totals and the 数值异常 rows (no due) are as they were.
bool BillBilledMu(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade&, QString* what) {
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        const std::optional<QStringList> present = Names(db, dialect.ColumnsOf(table), what);
        if (!present) return false;
        if (present->isEmpty()) continue;
        std::vector<std::pair<QString, Fen>> changed;
        {
            QSqlQuery q(db);
            Sql read;
            read.text = QStringLiteral(
                            "SELECT record_key, area_mu, area_m2, total_price, price_per_mu_fen, due_fen "
                            "FROM %1 WHERE price_per_mu_fen IS NOT NULL AND due_fen IS NOT NULL")
                            .arg(table);
            if (!Run(q, read, what)) return false;
            while (q.next()) {
                const Fen due = DueFen(
                    BilledMuCents(q.value(1).isNull() ? std::nullopt : std::optional<double>(q.value(1).toDouble()),
                                  q.value(2).toDouble()),
                    q.value(3).toDouble(), q.value(4).toLongLong());
                if (due != q.value(5).toLongLong()) changed.emplace_back(q.value(0).toString(), due);
            }
        }
        for (const auto& [key, due] : changed) {
            QSqlQuery q(db);
            Sql write;
            (write << QStringLiteral("UPDATE %1 SET due_fen = ").arg(table)).Bind(qlonglong(due));
            (write << QStringLiteral(" WHERE record_key = ")).Bind(key);
            if (!Run(q, write, what)) return false;
        }
    }
    return true;
}

// 8: customers and payments as entries.  The customers are the layers'
// distinct customer names, each with the phone most of their rows give
// (ties: the latest record's); the layers point at them (customer_id).
// What was paid so far becomes one opening entry per customer, allocated to
// the fields exactly as they were paid, so that no 已收 and no total moves.
// The layers' own customer, phone and paid columns are left as they are.
bool AddAccounts(QSqlDatabase& db, const SqlDialect& dialect, const LedgerSchemaUpgrade& upgrade, QString* what) {
    std::vector<std::pair<QString, RecordKind>> layers;
    std::vector<QString> lackingId;
    qlonglong rows = 0;
    for (const KindLayer& spec : kKindLayers) {
        const QString table = Latin(spec.name);
        const std::optional<QStringList> present = Names(db, dialect.ColumnsOf(table), what);
        if (!present) return false;
        if (present->isEmpty()) continue;
        layers.emplace_back(table, spec.kind);
        if (!present->contains(QStringLiteral("customer_id"))) lackingId.push_back(table);
        const std::optional<qlonglong> count = Number(db, QStringLiteral("SELECT count(*) FROM %1").arg(table), what);
        if (!count) return false;
        rows += *count;
    }
    // The file as it was, kept beside it, before anything is changed.
    if (rows > 0 && dialect.KeepsBackup() && !upgrade.geoPackage.isEmpty()) {
        if (std::optional<QString> why =
                KeepGeoPackageCopy(upgrade.geoPackage, upgrade.geoPackage + QStringLiteral(".before-accounts"))) {
            *what = *why;
            return false;
        }
    }
    constexpr BillingColumn kCustomerId = {"customer_id", "INTEGER", "BIGINT"};
    for (const QString& table : lackingId)
        if (!Exec(db, dialect.AddColumn(table, kCustomerId), what)) return false;
    const std::optional<QStringList> tables = dialect.AccountsTables(db, what);
    if (!tables || !RunAll(db, *tables, what)) return false;
    QStringList indexes = {
        QStringLiteral("CREATE INDEX IF NOT EXISTS payments_customer ON payments (customer_id)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS payment_allocations_payment ON payment_allocations (payment_number)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS payment_allocations_field ON payment_allocations (kind, record_key)")};
    QStringList names;
    for (const auto& [table, kind] : layers) {
        indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_customer_id ON %1 (customer_id)").arg(table);
        names << QStringLiteral("SELECT customer FROM %1").arg(table);
    }
    if (!RunAll(db, indexes, what)) return false;
    if (layers.empty()) return true;
    if (!Exec(db,
              QStringLiteral("INSERT INTO customers (name) SELECT DISTINCT customer FROM (%1) AS u "
                             "WHERE customer IS NOT NULL AND customer <> '' "
                             "AND customer NOT IN (SELECT name FROM customers) ORDER BY customer")
                  .arg(names.join(QStringLiteral(" UNION ALL "))),
              what))
        return false;
    // Each customer's phone: the one most of their rows give, ties to the latest record's.
    struct Seen {
        int rows = 0;
        QString latest;
    };
    std::map<QString, std::map<QString, Seen>> phones;
    for (const auto& [table, kind] : layers) {
        QSqlQuery q(db);
        Sql read;
        read.text = QStringLiteral(
                        "SELECT customer, phone, measure_time, record_key FROM %1 WHERE customer IS NOT NULL "
                        "AND customer <> '' AND phone IS NOT NULL AND phone <> ''")
                        .arg(table);
        if (!Run(q, read, what)) return false;
        while (q.next()) {
            Seen& seen = phones[q.value(0).toString()][q.value(1).toString()];
            ++seen.rows;
            const QString when = TextOf(q.value(2)) + QLatin1Char('|') + TextOf(q.value(3));
            if (when > seen.latest) seen.latest = when;
        }
    }
    for (const auto& [customer, seen] : phones) {
        const auto best = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) {
            return std::tie(a.second.rows, a.second.latest) < std::tie(b.second.rows, b.second.latest);
        });
        QSqlQuery q(db);
        Sql write;
        (write << QStringLiteral("UPDATE customers SET phone = ")).Bind(best->first);
        (write << QStringLiteral(" WHERE name = ")).Bind(customer);
        if (!Run(q, write, what)) return false;
    }
    for (const auto& [table, kind] : layers)
        if (!Exec(
                db,
                QStringLiteral("UPDATE %1 SET customer_id = (SELECT c.id FROM customers c WHERE c.name = %1.customer) "
                               "WHERE customer IS NOT NULL AND customer <> '' AND customer_id IS NULL")
                    .arg(table),
                what))
            return false;
    // The opening entries: what each customer (or no customer) had paid, dated their latest record's day.
    QStringList paidParts;
    for (const auto& [table, kind] : layers)
        paidParts << QStringLiteral(
                         "SELECT customer_id, measure_time, CASE WHEN record_key IS NOT NULL AND record_key <> '' "
                         "THEN COALESCE(paid_fen, 0) ELSE 0 END AS paid FROM %1")
                         .arg(table);
    struct Opening {
        QVariant customer;
        Fen paid = 0;
        QDate day;
    };
    std::vector<Opening> openings;
    // Entries already there (an archive whose version was written back by
    // hand) were made from what was paid: they are not made twice.
    const std::optional<qlonglong> entered = Number(db, QStringLiteral("SELECT count(*) FROM payments"), what);
    if (!entered) return false;
    if (*entered == 0) {
        QSqlQuery q(db);
        Sql read;
        read.text = QStringLiteral(
                        "SELECT customer_id, sum(paid), max(measure_time) FROM (%1) AS u GROUP BY customer_id "
                        "HAVING sum(CASE WHEN paid <> 0 THEN 1 ELSE 0 END) > 0")
                        .arg(paidParts.join(QStringLiteral(" UNION ALL ")));
        if (!Run(q, read, what)) return false;
        while (q.next()) {
            QDate day = QDate::fromString(TextOf(q.value(2)).left(10), Qt::ISODate);
            if (!day.isValid()) day = QDate::currentDate();
            openings.push_back(
                {q.value(0).isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(q.value(0).toLongLong()),
                 q.value(1).toLongLong(), day});
        }
    }
    const QString by = EnteringName(db, dialect);
    const QString at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    for (const Opening& opening : openings) {
        qlonglong number = 0;
        {
            QSqlQuery q(db);
            Sql insert;
            insert << QStringLiteral(
                "INSERT INTO payments (customer_id, paid_on, amount_fen, method, note, entered_by, entered_at) VALUES "
                "(");
            insert.Bind(opening.customer) << QStringLiteral(", ");
            insert.Bind(opening.day.toString(Qt::ISODate)) << QStringLiteral(", ");
            insert.Bind(qlonglong(opening.paid)) << QStringLiteral(", ");
            insert.Bind(Latin(PaymentMethodName(PaymentMethod::Other))) << QStringLiteral(", ");
            insert.Bind(QStringLiteral("启用收款记录前的已收")) << QStringLiteral(", ");
            insert.Bind(by) << QStringLiteral(", ");
            insert.Bind(at) << QStringLiteral(") RETURNING number");
            if (!Run(q, insert, what) || !q.next()) return false;
            number = q.value(0).toLongLong();
        }
        for (const auto& [table, kind] : layers) {
            QSqlQuery q(db);
            Sql allocate;
            (allocate << QStringLiteral(
                 "INSERT INTO payment_allocations (payment_number, kind, record_key, amount_fen, "
                 "allocated_at) SELECT "))
                .Bind(number);
            (allocate << QStringLiteral(", %1, record_key, paid_fen, ").arg(int(kind))).Bind(at);
            allocate << QStringLiteral(
                            " FROM %1 WHERE paid_fen <> 0 AND record_key IS NOT NULL AND record_key <> '' AND ")
                            .arg(table);
            if (opening.customer.isNull())
                allocate << QStringLiteral("customer_id IS NULL");
            else
                (allocate << QStringLiteral("customer_id = ")).Bind(opening.customer);
            if (!Run(q, allocate, what)) return false;
        }
    }
    return true;
}

using Migration = bool (*)(QSqlDatabase&, const SqlDialect&, const LedgerSchemaUpgrade&, QString*);
// Migration n at [n - 1].
constexpr Migration kMigrations[] = {AddBillingColumns, AddIndexes,           AddRunningTotals, AddOverlapTables,
                                     AddAreaChanges,    RepairImpossibleDues, BillBilledMu,     AddAccounts};
static_assert(std::size(kMigrations) == kLedgerSchemaVersion);

QStringList WriteVersion(int version) {
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_schema (version INTEGER NOT NULL)"),
            QStringLiteral("DELETE FROM ledger_schema"),
            QStringLiteral("INSERT INTO ledger_schema (version) VALUES (%1)").arg(version)};
}

// A transaction that writes: body, and then the version; rolled back when either fails.
bool InTransaction(QSqlDatabase& db, const SqlDialect& dialect, const std::function<bool(QString*)>& body,
                   QString* what) {
    if (!Exec(db, dialect.BeginWrite(), what)) return false;
    const QString timeout = dialect.LocalLockTimeout();
    if ((timeout.isEmpty() || Exec(db, timeout, what)) && body(what) && Exec(db, QStringLiteral("COMMIT"), what))
        return true;
    ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
    return false;
}

// PostgreSQL adds a row of changes for every statement that writes a layer:
// many of them are folded into one a kind.  Readers go on reading meanwhile.
void FoldRunningTotals(QSqlDatabase& db, const SqlDialect& dialect) {
    const QString fold = dialect.FoldRunningTotals();
    if (fold.isEmpty()) return;
    QString what;
    InTransaction(
        db, dialect,
        [&](QString* why) {
            return Exec(db, QStringLiteral("LOCK TABLE ledger_running_totals IN SHARE ROW EXCLUSIVE MODE"), why) &&
                   Exec(db, fold, why);
        },
        &what);
}

}  // namespace

LedgerSchemaResult UpgradeLedgerSchema(QSqlDatabase& db, const SqlDialect& dialect,
                                       const LedgerSchemaUpgrade& upgrade) {
    LedgerSchemaResult result;
    // The version, and how many rows the running totals hold: one query,
    // which also fails when the running totals went missing (the archive is
    // then taken for what it has).
    bool stored = false;
    qlonglong totalsRows = 0;
    {
        QSqlQuery q(db);
        Sql sql;
        sql.text = QStringLiteral("SELECT version, (SELECT count(*) FROM ledger_running_totals) FROM ledger_schema");
        QString ignored;
        if (Run(q, sql, &ignored) && q.next()) {
            result.version = q.value(0).toInt();
            totalsRows = q.value(1).toLongLong();
            stored = true;
        }
    }
    if (!stored) result.version = RecognisedVersion(db, dialect);
    if (result.version > upgrade.atMost) {
        result.version = upgrade.atMost;
        stored = false;
    }
    const bool unrecorded = !stored;
    while (result.version < upgrade.target) {
        const int next = result.version + 1;
        int found = result.version;
        const bool done = InTransaction(
            db, dialect,
            [&](QString* what) {
                if (stored) {
                    // Another program may have migrated it meanwhile: it holds the lock now.
                    QSqlQuery q(db);
                    Sql again;
                    again.text = QStringLiteral("SELECT version FROM ledger_schema") + dialect.ForUpdate();
                    if (!Run(q, again, what) || !q.next()) return false;
                    found = q.value(0).toInt();
                    if (found >= next) return true;
                }
                if (!kMigrations[next - 1](db, dialect, upgrade, what) || !RunAll(db, WriteVersion(next), what))
                    return false;
                TestKillPoint("migration " + QByteArray::number(next));
                return true;
            },
            &result.what);
        if (!done) {
            result.failed = true;
            return result;
        }
        if (found >= next) {
            result.version = found;
            continue;
        }
        result.version = next;
        ++result.migrated;
    }
    if (unrecorded && result.migrated == 0 && result.version > 0) {
        // An archive of an earlier build that has all it needs: its version noted, so that the next opening reads it.
        QString ignored;
        InTransaction(
            db, dialect, [&](QString* what) { return RunAll(db, WriteVersion(result.version), what); }, &ignored);
    }
    if (stored && result.version >= kRunningTotalsVersion && totalsRows > kRunningTotalRowsToFold)
        FoldRunningTotals(db, dialect);
    return result;
}

}  // namespace quenth
