/*
 * Separates the numbers of a record that the archive can hold from those it cannot. One table of
 * ranges drives both sides: ArchivedNumber gives nothing for a value outside its range, and the
 * note and the message list the same values as text, so what a field leaves out is what the note
 * names. The note keeps the source titles, while the message is translated.
 */
#include "archive/RecordValues.h"

#include "archive/Billing.h"
#include "records/AreaUnits.h"
#include "records/RecordNaming.h"

#include <QCoreApplication>

#include <cmath>

namespace quenth {
namespace {

// Both ends are allowed: a value equal to least or most passes. The title is the source text,
// translated later if at all.
struct ValueRange {
    RecordField value;
    const char* title;
    double least, most;
};
// As the ledger's columns name them; a height may be below the sea.
constexpr ValueRange kRanges[] = {
    {RecordField::AreaSquareMetres, QT_TRANSLATE_NOOP("quenth::Archive", "面积(平方米)"), 0, kMostFieldSquareMetres},
    {RecordField::AreaMu, QT_TRANSLATE_NOOP("quenth::Archive", "面积(亩)"), 0,
     SquareMetresToMu(kMostFieldSquareMetres)},
    {RecordField::Perimeter, QT_TRANSLATE_NOOP("quenth::Archive", "周长(米)"), 0, kMostFieldPerimeterMetres},
    {RecordField::UnitPrice, QT_TRANSLATE_NOOP("quenth::Archive", "单价"), 0, kMostRecordYuan},
    {RecordField::TotalPrice, QT_TRANSLATE_NOOP("quenth::Archive", "总价"), 0, kMostRecordYuan},
    {RecordField::TrackLength, QT_TRANSLATE_NOOP("quenth::Archive", "轨迹长度(米)"), 0, HUGE_VAL},
    {RecordField::StraightDistance, QT_TRANSLATE_NOOP("quenth::Archive", "直线距离(米)"), 0, HUGE_VAL},
    {RecordField::LongSide, QT_TRANSLATE_NOOP("quenth::Archive", "长边(米)"), 0, HUGE_VAL},
    {RecordField::ShortSide, QT_TRANSLATE_NOOP("quenth::Archive", "宽边(米)"), 0, HUGE_VAL},
    {RecordField::Altitude, QT_TRANSLATE_NOOP("quenth::Archive", "海拔(米)"), -HUGE_VAL, HUGE_VAL},
};

double Parsed(const Record& r, RecordField value) { return r.Value(value).trimmed().toDouble(); }

// A value given that is not a number, or out of its range.
bool Anomalous(const Record& r, const ValueRange& range) {
    if (r.Value(range.value).isEmpty()) return false;
    const double v = Parsed(r, range.value);
    // isfinite is needed beside the bounds: NaN compares false with both, and infinity is not
    // greater than a HUGE_VAL limit. A total price of 1e20 is finite and fails on kMostRecordYuan,
    // 1e8.
    return !std::isfinite(v) || v < range.least || v > range.most;
}

// The note keeps the titles as they are; a message says them in the user's language.
QStringList ValuesOutOfRange(const Record& r, bool translated) {
    QStringList values;
    for (const ValueRange& range : kRanges)
        if (Anomalous(r, range))
            values << QStringLiteral("%1 %2").arg(translated
                                                      ? QCoreApplication::translate("quenth::Archive", range.title)
                                                      : QString::fromUtf8(range.title),
                                                  r.Value(range.value).trimmed());
    return values;
}

}  // namespace

// A field without a row in kRanges is parsed with no range check.
std::optional<double> ArchivedNumber(const Record& r, RecordField value) {
    if (r.Value(value).isEmpty()) return std::nullopt;
    for (const ValueRange& range : kRanges)
        if (range.value == value && Anomalous(r, range)) return std::nullopt;
    return Parsed(r, value);
}

QStringList AnomalousValues(const Record& r) { return ValuesOutOfRange(r, false); }

QString AnomalyNote(const QStringList& values) {
    return QStringLiteral("%1：%2").arg(QString::fromUtf8(kValuesAnomalous), values.join(QStringLiteral("，")));
}

// Number and time are added when the record has them, so a record without either is named by its
// kind alone.
QString AnomalyMessage(const Record& r) {
    QString record = KindRecordName(r.kind);
    if (!r.Number().isEmpty()) record += QLatin1Char(' ') + r.Number();
    // The record file writes its time with a comma between date and clock.
    if (!r.MeasureTime().trimmed().isEmpty())
        record += QCoreApplication::translate("quenth::Archive", "（%1）")
                      .arg(QString(r.MeasureTime()).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed());
    return QCoreApplication::translate("quenth::Archive", "%1%2：%3。该记录已存档，不计入金额合计。")
        .arg(record, QCoreApplication::translate("quenth::Billing", kValuesAnomalous),
             ValuesOutOfRange(r, true).join(QCoreApplication::translate("quenth::Archive", "，")));
}

}  // namespace quenth
