// The overlapping areas as last checked (archive/Overlaps.h), kept for the
// ledger's 重叠 column and its 有重叠 filter, with the state of the areas
// they were found in.
#include "archive/ledger/LedgerSql.h"
#include "archive/ledger/SqlStatement.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <map>

namespace quenth {

namespace {

// Keys a statement, so that no statement binds too many values.
constexpr size_t kKeysAtOnce = 400;

// "(?, ?, ...)" with keys[from, to) bound.
void AddKeyList(Sql& sql, const std::vector<QString>& keys, size_t from, size_t to) {
    // With three keys in the range the text is "(?, ?, ?)". An empty range would give "()", which
    // SQL does not take as a list, so callers pass at least one key.
    sql << QStringLiteral("(");
    for (size_t i = from; i < to; ++i) {
        if (i > from) sql << QStringLiteral(", ");
        sql.Bind(keys[i]);
    }
    sql << QStringLiteral(")");
}

// The kept pairs that name any of keys[from, to), on either side.
void AddPairsNaming(Sql& sql, const std::vector<QString>& keys, size_t from, size_t to) {
    // The range is bound twice, once for each side of the pair, so a full batch of 400 keys binds
    // 800 values.
    sql << QStringLiteral("key_a IN ");
    AddKeyList(sql, keys, from, to);
    sql << QStringLiteral(" OR key_b IN ");
    AddKeyList(sql, keys, from, to);
}

}  // namespace

// Takes the count and the area sum of the area records from the running totals where the archive
// has them, and otherwise by summing the rows. Any failure gives nullopt.
std::optional<LedgerSql::AreasState> LedgerSql::CurrentAreasState(QString* what) {
    LedgerFilter areas;
    areas.kind = kAreaRecord;
    const std::optional<LedgerTotals> totals = runningTotals_ ? RunningTotals(areas, what) : Sum(areas, what);
    if (!totals) return std::nullopt;
    AreasState state{totals->records, totals->areaSquareMetres, std::nullopt};
    // Without the change counter, changes stays nullopt, which StoreOverlaps and OverlapsCurrent
    // tell apart from a counter of 0.
    if (areaChanges_) {
        QSqlDatabase db = Db(what);
        if (!db.isValid()) return std::nullopt;
        QSqlQuery q(db);
        Sql sql;
        // The counter may be spread over several rows, so it is their sum. COALESCE turns the NULL
        // that sum() gives for an empty table into 0.
        sql.text = QStringLiteral("SELECT COALESCE(sum(changes), 0) FROM ledger_area_changes");
        if (!Run(q, sql, what) || !q.next()) return std::nullopt;
        state.changes = q.value(0).toLongLong();
    }
    return state;
}

// Replaces the whole kept list and its state in one transaction, so a reader never sees new pairs
// with an old state. The state is the caller's and is not read again here: if the areas change
// after it was taken, the stored counter stays behind, and OverlapsCurrent answers false.
bool LedgerSql::StoreOverlaps(const std::vector<AreaOverlap>& overlaps, const OverlapThreshold& threshold,
                              const AreasState& state, QString* what) {
    if (!overlapTable_) {
        *what = QCoreApplication::translate("quenth::Ledger", "档案中没有重叠地块表");
        return false;
    }
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return false;
    // Returns false so that a failing step can end with "return rollback()". Its own failure is
    // ignored, which leaves the first error in what.
    const auto rollback = [&] {
        ExecIgnoringFailure(db, QStringLiteral("ROLLBACK"));
        return false;
    };
    if (!Exec(db, dialect_->BeginWrite(), what)) return false;
    {
        // A role that may only read is told so.
        QSqlQuery clear(db);
        Sql sql;
        sql.text = QStringLiteral("DELETE FROM archive_overlaps");
        // This statement keeps its own query object because WriteRefusal needs the driver's error
        // from it. An error it does not know leaves the text already in what.
        if (!Run(clear, sql, what)) {
            if (std::optional<QString> why = dialect_->WriteRefusal(clear.lastError())) *what = *why;
            return rollback();
        }
    }
    // The state is emptied too, so that the one row inserted below is the only one;
    // OverlapsCurrent reads just the first row.
    if (!Exec(db, QStringLiteral("DELETE FROM archive_overlaps_state"), what)) return rollback();
    // Prepared once and run again for each pair with new values; an empty list of overlaps leaves
    // the table empty but still stores a state.
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO archive_overlaps (key_a, key_b, overlap_m2, percent_a, percent_b) "
                                       "VALUES (?, ?, ?, ?, ?)"))) {
        *what = SqlErrorText(insert.lastError());
        return rollback();
    }
    for (const AreaOverlap& o : overlaps) {
        insert.bindValue(0, o.keyA);
        insert.bindValue(1, o.keyB);
        insert.bindValue(2, o.overlapSquareMetres);
        insert.bindValue(3, o.percentOfA);
        insert.bindValue(4, o.percentOfB);
        if (!insert.exec()) {
            *what = SqlErrorText(insert.lastError());
            return rollback();
        }
    }
    QSqlQuery q(db);
    Sql sql;
    // The count and the sum for an earlier build that opens the archive; the counter for this one.
    (sql << QStringLiteral("INSERT INTO archive_overlaps_state (areas, area_m2, min_percent, min_m2%1) VALUES (")
                .arg(areaChanges_ ? QStringLiteral(", changes") : QString()))
            .Bind(qlonglong(state.areas))
        << QStringLiteral(", ");
    sql.Bind(state.squareMetres) << QStringLiteral(", ");
    sql.Bind(threshold.minPercent) << QStringLiteral(", ");
    sql.Bind(threshold.minSquareMetres);
    // The same condition as in the column list above, so columns and values stay equal in number:
    // five with the counter, four without. An unknown counter is stored as a NULL of integer type,
    // which OverlapsCurrent takes as not current.
    if (areaChanges_) {
        sql << QStringLiteral(", ");
        sql.Bind(state.changes ? QVariant(qlonglong(*state.changes)) : QVariant(QMetaType(QMetaType::LongLong)));
    }
    sql << QStringLiteral(")");
    if (!Run(q, sql, what)) return rollback();
    if (!Exec(db, QStringLiteral("COMMIT"), what)) return rollback();
    return true;
}

// Has three answers: true and false tell whether the kept pairs still hold for this threshold, and
// nullopt means that the archive could not be asked.
std::optional<bool> LedgerSql::OverlapsCurrent(const OverlapThreshold& threshold, QString* what) {
    // Only the counter tells: a removal and an import of the same size leave the count and the sum as they were.
    if (!overlapTable_ || !areaChanges_) return false;
    const std::optional<AreasState> now = CurrentAreasState(what);
    if (!now) return std::nullopt;
    QSqlDatabase db = Db(what);
    if (!db.isValid()) return std::nullopt;
    QSqlQuery q(db);
    Sql sql;
    sql.text = QStringLiteral("SELECT changes, min_percent, min_m2 FROM archive_overlaps_state");
    if (!Run(q, sql, what)) return std::nullopt;
    // No row means that no check has been stored, and a NULL counter that it was stored without
    // one; neither is a failure.
    if (!q.next() || q.value(0).isNull()) return false;
    // The tolerance is relative but never below 1e-9: thresholds near 0.5 may differ by 1e-9,
    // those near 2000 by 2e-6.
    const auto same = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    // The counter must match exactly: stored at 41 and now at 42, the kept pairs are out of date.
    return now->changes && q.value(0).toLongLong() == *now->changes &&
           same(q.value(1).toDouble(), threshold.minPercent) && same(q.value(2).toDouble(), threshold.minSquareMetres);
}

// UNION drops duplicates, so an area that overlaps several others is listed once, whichever side
// of the pairs it is on.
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
    // Points into page.rows, so that vector must not grow or be reordered while the map is in use.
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
        // A pair is found when either side is on the page, so the other side often has no row here
        // and gets no note.
        const auto found = areas.find(key);
        if (found == areas.end()) return;
        std::vector<OverlapNote>& notes = found->second->overlaps;
        // A pair can be read twice: with 500 areas on the page, one joining key 10 and key 450 is
        // found by both batches. The second reading is skipped here.
        if (std::none_of(notes.begin(), notes.end(), [&](const OverlapNote& n) { return n.otherKey == other; }))
            notes.push_back({other, {}, {}, squareMetres, percent});
        others.emplace(other, std::pair<QString, QString>());
    };
    // With 900 keys the batches are [0, 400), [400, 800) and [800, 900).
    for (size_t from = 0; from < keys.size(); from += kKeysAtOnce) {
        Sql sql;
        sql << QStringLiteral("SELECT key_a, key_b, overlap_m2, percent_a, percent_b FROM archive_overlaps WHERE ");
        AddPairsNaming(sql, keys, from, std::min(keys.size(), from + kKeysAtOnce));
        QSqlQuery q(db);
        if (!Run(q, sql, what)) return std::nullopt;
        while (q.next()) {
            const QString a = q.value(0).toString(), b = q.value(1).toString();
            const double m2 = q.value(2).toDouble();
            // Each side gets the pair with its own percentage: the same overlap may be 80 % of a
            // small area and 5 % of a large one.
            notePair(a, b, m2, q.value(3).toDouble());
            notePair(b, a, m2, q.value(4).toDouble());
        }
    }
    if (others.empty()) return page;
    // How the ledger names the other areas: their time and field name.
    std::vector<QString> otherKeys;
    for (const auto& entry : others) otherKeys.push_back(entry.first);
    // A key with no row in areas keeps the empty time and name it was given in notePair.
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
        // The overlap covering the largest share of this area comes first.
        std::sort(row->overlaps.begin(), row->overlaps.end(),
                  [](const OverlapNote& a, const OverlapNote& b) { return a.percentOfThis > b.percentOfThis; });
    }
    return page;
}

// Removes the pairs that name any of the keys on either side and leaves the stored state as it is.
// It opens no transaction, so unless the caller holds one, a failure in a later batch leaves the
// earlier batches deleted.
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
