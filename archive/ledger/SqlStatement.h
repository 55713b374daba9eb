#pragma once
// What every part of the ledger's SQL shares: a statement with its values
// bound in order, running one, the database's own words for a failure, and
// reading the billing columns of a row.
#include "archive/Billing.h"
#include "records/RecordPaths.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace quenth {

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

QString SqlErrorText(const QSqlError& error);
// Runs sql on query (forward only); false and *what set when it fails.
[[nodiscard]] bool Run(QSqlQuery& query, const Sql& sql, QString* what);
// A statement without values.
[[nodiscard]] bool Exec(QSqlDatabase& db, const QString& text, QString* what);
// The same when a failure needs no words (a rollback after a failure).
void ExecIgnoringFailure(QSqlDatabase& db, const QString& text);

inline QString Latin(const char* text) { return QString::fromLatin1(text); }
QString LayerName(RecordKind kind);
inline QString TextOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The billing columns as a select names them, in Billing's order (BillingAt).
inline constexpr const char* kBillingSelect =
    "customer, phone, field_name, place, work_type, note, price_per_mu_fen, paid_fen, due_fen, row_version";
// The billing columns from column `first` on, in kBillingSelect's order.
Billing BillingAt(const QSqlQuery& q, int first);

}  // namespace quenth
