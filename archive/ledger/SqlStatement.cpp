/*
 * Runs the ledger's statements through Qt and turns failures into text for the user. Exec wraps
 * plain text in an Sql and goes through Run, whose message comes from SqlErrorText; BillingAt
 * reads a row by column position. *what is written only on failure, and without a test for null,
 * so callers must pass a real pointer.
 */
#include "archive/ledger/SqlStatement.h"

#include "geo/OgrSupport.h"

#include <QCoreApplication>

namespace quenth {

QString SqlErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.driverText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return text.isEmpty() ? QCoreApplication::translate("quenth::Ledger", "数据库错误") : text;
}

bool Run(QSqlQuery& query, const Sql& sql, QString* what) {
    query.setForwardOnly(true);
    // Without values, as it is: PostgreSQL prepares no BEGIN or ALTER.
    if (sql.values.isEmpty()) {
        if (query.exec(sql.text)) return true;
        *what = SqlErrorText(query.lastError());
        return false;
    }
    if (!query.prepare(sql.text)) {
        *what = SqlErrorText(query.lastError());
        return false;
    }
    // The nth value goes to the nth question mark, the order in which Sql::Bind wrote them.
    for (const QVariant& v : sql.values) query.addBindValue(v);
    if (!query.exec()) {
        *what = SqlErrorText(query.lastError());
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

void ExecIgnoringFailure(QSqlDatabase& db, const QString& text) {
    QString ignored;
    static_cast<void>(Exec(db, text, &ignored));
}

// Kinds count from 1 and the layer table from 0: kind 1 reads entry 0, and a kind of 0 would read
// before the table.
QString LayerName(RecordKind kind) { return Latin(kKindLayers[kind - 1].name); }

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
    // toLongLong() gives 0 for NULL, so this flag tells a due that is NULL from a due of 0.
    b.dueUncounted = q.value(first + 8).isNull();
    b.version = q.value(first + 9).toLongLong();
    return b;
}

}  // namespace quenth
