// The ledger's rows and totals: pages in any column's order, counts, sums
// and groups, and the whole ledger's totals from the running totals.
#include "archive/ledger/LedgerConditions.h"
#include "archive/ledger/LedgerSql.h"
#include "archive/ledger/SqlStatement.h"
#include "geo/OgrSupport.h"
#include "records/AreaUnits.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <utility>

namespace quenth {
namespace {

// The columns a ledger row is read from; outstanding_fen so that a
// compound select can be ordered by it.
const char* const kRowColumns =
    "record_key, measure_time, mode, unit, area_m2, area_mu, perimeter_m, track_length_m, unit_price, "
    "total_price, point_count, geo_area_m2, geo_diff_pct, customer, phone, field_name, place, work_type, note, "
    "price_per_mu_fen, paid_fen, due_fen, row_version, due_fen - paid_fen AS outstanding_fen";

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

// Runs a statement of sums of fen.  Those sums are checked by the database:
// SQLite's sum() fails on an integer overflow, PostgreSQL sums exactly
// (numeric) and the cast back to bigint fails out of its range; either is
// told as one message, never as a wrapped-round amount.
bool RunSums(QSqlQuery& q, const Sql& sql, QString* what) {
    if (Run(q, sql, what)) return true;
    if (what->contains(QLatin1String("integer overflow")) || q.lastError().nativeErrorCode() == QLatin1String("22003"))
        *what = QCoreApplication::translate("quenth::Ledger", "金额合计超出可记的范围，请检查档案中的金额");
    return false;
}

}  // namespace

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
    // An area without the instrument's mu shows (and is billed for) m² / 667.
    r.areaMu =
        q.value(6).isNull() && r.kind == kAreaRecord ? SquareMetresToMu(r.areaSquareMetres) : q.value(6).toDouble();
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
    if (keysFirst) columns = dialect_->KeyColumns(order.key, sortColumn);
    Sql sql =
        LedgerUnion(filter, *dialect_, columns, keysFirst ? QStringLiteral("kind, record_key") : QStringLiteral("*"));
    if (sql.text.isEmpty() || limit <= 0) return page;
    // Ties by the record's identity, in the same direction, so that an
    // index on (column, record_key) gives the order as it is.  Empty cells
    // first going up, as SQLite has them.
    const QString direction = order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    const QString nulls = dialect_->NullsInOrder(order.descending);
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
    if (!RunSums(q, sql, what) || !q.next()) return std::nullopt;
    LedgerTotals t;
    t.records = q.value(0).toInt();
    t.areaSquareMetres = q.value(1).toDouble();
    t.due = q.value(2).toLongLong();
    t.paid = q.value(3).toLongLong();
    t.instrumentTotalPrice = q.value(4).toDouble();
    q.finish();
    // The running totals keep m², not the rows' billed mu: that sum is read
    // from the areas, over the columns it needs.
    if (!filter.kind || *filter.kind == kAreaRecord) {
        Sql mu;
        mu << QStringLiteral("SELECT CAST(COALESCE(SUM(%1), 0) AS BIGINT) FROM %2 WHERE due_fen IS NOT NULL")
                  .arg(Latin(kBilledMuCentsSql), Latin(kKindLayers[kAreaRecord - 1].name));
        if (!RunSums(q, mu, what) || !q.next()) return std::nullopt;
        t.muCents = q.value(0).toLongLong();
    }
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
    const Sql rows = LedgerUnion(filter, *dialect_, dialect_->TotalsColumns({}));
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
               "COALESCE(SUM(CASE WHEN kind = 1 THEN total_price ELSE 0 END), 0), "
               "CAST(COALESCE(SUM(CASE WHEN kind = 1 AND due_fen IS NOT NULL THEN %2 ELSE 0 END), 0) AS BIGINT) "
               "FROM (")
               .arg(group.isEmpty() ? QString() : group + QStringLiteral(" AS name, "), Latin(kBilledMuCentsSql))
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
    t.muCents = q.value(first + 5).toLongLong();
    return t;
}

}  // namespace

std::optional<LedgerTotals> LedgerSql::Sum(const LedgerFilter& filter, QString* what) {
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    if (runningTotals_ && IsWholeLedger(filter)) return RunningTotals(filter, what);
    const Sql rows = LedgerUnion(filter, *dialect_, dialect_->TotalsColumns({}));
    if (rows.text.isEmpty()) return LedgerTotals{};
    QSqlQuery q(db);
    if (!RunSums(q, Totals(rows, {}), what) || !q.next()) return std::nullopt;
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
    const Sql rows = LedgerUnion(filter, *dialect_, dialect_->TotalsColumns(column));
    if (rows.text.isEmpty()) return groups;
    const QString group = grouping == LedgerGrouping::Month ? QStringLiteral("substr(measure_time, 1, 7)")
                                                            : QStringLiteral("COALESCE(%1, '')").arg(column);
    QSqlQuery q(db);
    if (!RunSums(q, Totals(rows, group), what)) return std::nullopt;
    while (q.next()) groups.push_back({TextOf(q.value(0)), TotalsAt(q, 1)});
    return groups;
}

}  // namespace quenth
