/*
 * Turns a ledger filter into SQL text and the values bound to it. LedgerConditions builds the
 * conditions; LedgerUnion joins one select for each layer the filter's kind admits, and the
 * dialect decides whether the conditions go inside each branch or once around the union. Text and
 * values travel together in a Sql, and the values must stand in the order their places have in the
 * text.
 */
#include "archive/ledger/LedgerConditions.h"

#include "geo/OgrSupport.h"

#include <utility>

namespace quenth {
namespace {

// Latin letters in lower case only, as SQLite's lower() does them.
QString AsciiLower(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return lowered;
}

}  // namespace

Sql LedgerConditions(const LedgerFilter& filter, const SqlDialect& dialect) {
    Sql sql;
    // Times are "yyyy-MM-dd hh:mm...": a day's rows sort from "yyyy-MM-dd" to the next day's.
    if (filter.from) (sql << QStringLiteral(" AND measure_time >= ")).Bind(filter.from->toString(Qt::ISODate));
    // The last day counts in full: a to on the 31st binds the 1st of the next month, so a row at
    // 23:59 on the 31st still passes.
    if (filter.to) (sql << QStringLiteral(" AND measure_time < ")).Bind(filter.to->addDays(1).toString(Qt::ISODate));
    for (const auto& [column, value] : {std::pair{"customer", &filter.customer},
                                        std::pair{"work_type", &filter.workType}, std::pair{"place", &filter.place}}) {
        // Unset puts no condition on the column; set but empty asks for the rows without a value,
        // whether NULL or ''.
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
        dialect.AddSearchNarrowing(sql, needle);
        // The brackets hold the ORs together: without them a match in the note would get past the
        // conditions before it.
        sql << QStringLiteral(" AND (");
        bool first = true;
        for (const char* column : {"customer", "field_name", "place", "note"}) {
            if (!first) sql << QStringLiteral(" OR ");
            first = false;
            (sql << dialect.PositionIn(Latin(column))).Bind(needle) << QStringLiteral(")) > 0");
        }
        sql << QStringLiteral(")");
    }
    return sql;
}

Sql LedgerUnion(const LedgerFilter& filter, const SqlDialect& dialect, const QString& columns, const QString& outer) {
    const Sql where = LedgerConditions(filter, dialect);
    const bool inEachBranch = dialect.ConditionsInEachBranch();
    Sql all;
    for (const KindLayer& spec : kKindLayers) {
        if (filter.kind && *filter.kind != spec.kind) continue;
        if (!all.text.isEmpty()) all << QStringLiteral(" UNION ALL ");
        all << QStringLiteral("SELECT %1 AS kind, %2 FROM %3").arg(int(spec.kind)).arg(columns, Latin(spec.name));
        if (inEachBranch && !where.text.isEmpty()) {
            // Each condition begins with AND, so 1 = 1 gives the first one something to follow.
            all << QStringLiteral(" WHERE 1 = 1") << where.text;
            // The text is repeated in each branch, so its values are too: a from and a to over two
            // layers bind four.
            all.values << where.values;
        }
    }
    // A compound select of its own is not merged in index order: always a subquery.
    if (inEachBranch || all.text.isEmpty()) return all;
    Sql select;
    select << QStringLiteral("SELECT %1 FROM (").arg(outer) << all.text << QStringLiteral(") AS b WHERE 1 = 1")
           << where.text;
    select.values = where.values;
    return select;
}

}  // namespace quenth
