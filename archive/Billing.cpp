/*
 * Maps each billing field to its archive column, its Chinese title and its member of Billing, and
 * computes amounts of money in whole fen. An amount takes two steps: BilledMuCents fixes the
 * quantity in hundredths of a mu, then DueFen prices it through LineAmountFen, or takes the
 * instrument's total when no price is set. Doubles pass through Bounded before they are rounded,
 * so that the results stay within kMaxFen.
 */
#include "archive/Billing.h"

#include "records/AreaUnits.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace quenth {

const char* BillingColumnName(BillingField field) {
    switch (field) {
    case BillingField::Customer: return "customer";
    case BillingField::Phone: return "phone";
    case BillingField::FieldName: return "field_name";
    case BillingField::Place: return "place";
    case BillingField::WorkType: return "work_type";
    case BillingField::PricePerMu: return "price_per_mu_fen";
    case BillingField::Paid: return "paid_fen";
    case BillingField::Note: return "note";
    }
    return "";
}

QString BillingFieldTitle(BillingField field) {
    switch (field) {
    case BillingField::Customer: return QCoreApplication::translate("quenth::Billing", "客户");
    case BillingField::Phone: return QCoreApplication::translate("quenth::Billing", "电话");
    case BillingField::FieldName: return QCoreApplication::translate("quenth::Billing", "地块名称");
    case BillingField::Place: return QCoreApplication::translate("quenth::Billing", "地点");
    case BillingField::WorkType: return QCoreApplication::translate("quenth::Billing", "作业类型");
    case BillingField::PricePerMu: return QCoreApplication::translate("quenth::Billing", "单价(元/亩)");
    case BillingField::Paid: return QCoreApplication::translate("quenth::Billing", "已收");
    case BillingField::Note: return QCoreApplication::translate("quenth::Billing", "备注");
    }
    return {};
}

QVariant Billing::Value(BillingField field) const {
    switch (field) {
    case BillingField::Customer: return customer;
    case BillingField::Phone: return phone;
    case BillingField::FieldName: return fieldName;
    case BillingField::Place: return place;
    case BillingField::WorkType: return workType;
    case BillingField::Note: return note;
    // An unset price is a null QVariant and not 0, so that it stays apart from a price of 0 fen;
    // SetValue turns null back into no price.
    case BillingField::PricePerMu: return pricePerMu ? QVariant(qlonglong(*pricePerMu)) : QVariant();
    case BillingField::Paid: return QVariant(qlonglong(paid));
    }
    return {};
}

void Billing::SetValue(BillingField field, const QVariant& value) {
    switch (field) {
    case BillingField::Customer: customer = value.toString(); break;
    case BillingField::Phone: phone = value.toString(); break;
    case BillingField::FieldName: fieldName = value.toString(); break;
    case BillingField::Place: place = value.toString(); break;
    case BillingField::WorkType: workType = value.toString(); break;
    case BillingField::Note: note = value.toString(); break;
    case BillingField::PricePerMu:
        pricePerMu = value.isNull() ? std::nullopt : std::optional<Fen>(value.toLongLong());
        break;
    // Paid has no unset state: null is stored as 0.
    case BillingField::Paid: paid = value.isNull() ? 0 : value.toLongLong(); break;
    }
}

namespace {

// Rounded only within what a field takes: llround of inf, nan or 1e20 has
// no value (INT64_MIN in practice).
double Bounded(double v) { return std::isfinite(v) ? std::clamp(v, -double(kMaxFen), double(kMaxFen)) : 0.0; }

}  // namespace

Fen BilledMuCents(std::optional<double> instrumentMu, double squareMetres) {
    // A missing, infinite or NaN instrument value falls back to the area in m². An instrument
    // value of 512.02 gives 51202.
    const double mu = instrumentMu && std::isfinite(*instrumentMu) ? *instrumentMu : SquareMetresToMu(squareMetres);
    return std::llround(Bounded(mu * 100.0));
}

// A product beyond 64 bits becomes the bound with the sign of the true result. Integer division
// cuts toward zero, so 50 is added or taken away first: 3 × 50 = 150 gives 200 / 100 = 2, and -150
// gives -2.
Fen LineAmountFen(Fen muCents, Fen pricePerMuFen) {
    Fen product = 0;
    if (__builtin_mul_overflow(muCents, pricePerMuFen, &product))
        return (muCents < 0) != (pricePerMuFen < 0) ? -kMaxFen : kMaxFen;
    // Halves away from zero.
    const Fen amount = product >= 0 ? (product + 50) / 100 : (product - 50) / 100;
    return std::max(-kMaxFen, std::min(kMaxFen, amount));
}

Fen DueFen(Fen billedMuCents, double instrumentTotalYuan, std::optional<Fen> pricePerMu) {
    // Without a price the billed quantity plays no part. A price of 0 is a price: it goes on to
    // LineAmountFen and gives 0.
    if (!pricePerMu) return std::llround(Bounded(instrumentTotalYuan * 100.0));
    return LineAmountFen(billedMuCents, *pricePerMu);
}

}  // namespace quenth
