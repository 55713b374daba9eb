#pragma once
// What a record is billed for: the customer, the field, the work done on it,
// the price per mu and what was paid, kept in the archive beside the
// instrument's values (columns of the same rows, so every export carries
// them).  Money is whole fen (分), never binary floating point: 0.1 + 0.2
// yuan is 30 fen.
#include "core/Money.h"
#include "records/RecordPaths.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quenth {

// The billing fields a user edits.
enum class BillingField { Customer, Phone, FieldName, Place, WorkType, PricePerMu, Paid, Note };
inline constexpr BillingField kBillingFields[] = {
    BillingField::Customer, BillingField::Phone,      BillingField::FieldName, BillingField::Place,
    BillingField::WorkType, BillingField::PricePerMu, BillingField::Paid,      BillingField::Note};

// The archive column of a field: customer, phone, field_name, place,
// work_type, price_per_mu_fen, paid_fen, note.  Beside them the archive
// keeps due_fen (the amount due) and row_version (raised by every edit).
const char* BillingColumnName(BillingField field);
// 客户, 电话, 地块名称, 地点, 作业类型, 单价(元/亩), 已收, 备注.
QString BillingFieldTitle(BillingField field);
// The money fields (price per mu, paid) hold Fen; the others text.
constexpr bool IsMoneyField(BillingField field) {
    return field == BillingField::PricePerMu || field == BillingField::Paid;
}

// The longest text a billing field takes, in characters (code points), the
// same on a GeoPackage and on PostgreSQL; 0 for the money fields.
constexpr int BillingTextLimit(BillingField field) {
    return field == BillingField::Note ? 10'000 : IsMoneyField(field) ? 0 : 200;
}

// The mark of a record whose values a ledger cannot sum (not a number,
// below zero or beyond what a field can be): it is archived with its values,
// the mark goes into its note and its due counts in no total.  The note
// keeps it as it is; messages and papers translate it.
inline constexpr const char* kValuesAnomalous = QT_TRANSLATE_NOOP("quenth::Billing", "数值异常");

struct Billing {
    QString customer, phone, fieldName, place, workType, note;
    std::optional<Fen> pricePerMu;  // empty: the instrument's unit price applies
    Fen paid = 0;
    Fen due = 0;  // 应收
    // 数值异常: due_fen is empty, so that no sum counts it; due is 0 and no
    // price per mu makes it an amount.
    bool dueUncounted = false;
    std::int64_t version = 0;

    Fen Outstanding() const { return due - paid; }  // below zero: 预收 (paid in advance)
    // A field's value: QString for text fields, qlonglong fen for money
    // fields, a null QVariant for an unset price.
    QVariant Value(BillingField field) const;
    void SetValue(BillingField field, const QVariant& value);
};

// The billed quantity.  A line's 亩 is the instrument's 亩 as its record
// file gives it (area_mu, written from the instrument's own unrounded area;
// the file's m² are cut to whole metres), m² / 667 for a feature that has
// none, rounded to 0.01: the number every table and paper shows, and the
// number its amount is computed from.  Every total sums the lines so.
// In hundredths of a mu (half away from zero); 0 for no finite area.
Fen BilledMuCents(std::optional<double> instrumentMu, double squareMetres);
// Hundredths of a mu as the tables write them: "512.02".
inline QString MuText(Fen muCents) { return YuanText(muCents); }
// The same as BilledMuCents, as SQL of a layer's row, so that sums in the database add what
// the lines show (area_mu holds two decimals, so ROUND meets no tie).
inline constexpr const char* kBilledMuCentsSql = "CAST(ROUND(COALESCE(area_mu, area_m2 / 667.0, 0) * 100) AS BIGINT)";
// 金额 of a line: hundredths of a mu × fen per mu, / 100 with halves away
// from zero, in integers; bounded to what a field takes.
Fen LineAmountFen(Fen muCents, Fen pricePerMuFen);
// 应收 in fen: LineAmountFen of the billed mu and the price per mu; the
// instrument's total price in yuan when no price is set.
Fen DueFen(Fen billedMuCents, double instrumentTotalYuan, std::optional<Fen> pricePerMu);

// One edit of one record: each field it changes, with the value the user
// saw before the edit (Billing::Value's form) and the new one.  Only these
// fields are written; a field whose stored value is no longer `before`
// changed meanwhile and is not written.
struct BillingChange {
    BillingField field;
    QVariant before, after;
};
struct BillingEdit {
    RecordKind kind = kAreaRecord;
    QString key;
    std::vector<BillingChange> changes;
};

struct [[nodiscard]] BillingEditResult {
    enum class Outcome {
        Saved,             // every change written
        ChangedMeanwhile,  // none written: conflicts changed since the user saw them
        RecordGone,        // the record was removed from the archive meanwhile
        Refused,           // a value is not allowed, or the record cannot be written now (message says why)
        Failed,            // the archive could not be read or written (message says why)
    };
    Outcome outcome = Outcome::Saved;
    Billing current;                      // the record's billing as stored now
    std::vector<BillingField> conflicts;  // ChangedMeanwhile: the fields
    QString message;                      // in the user's words, for every outcome but Saved
};

}  // namespace quenth
