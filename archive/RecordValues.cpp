#include "archive/RecordValues.h"

#include "archive/Billing.h"
#include "records/AreaUnits.h"
#include "records/RecordNaming.h"

#include <cmath>

namespace quenth {
namespace {

struct ValueRange {
    RecordField value;
    const char* title;
    double least, most;
};
// As the ledger's columns name them; a height may be below the sea.
constexpr ValueRange kRanges[] = {
    {RecordField::AreaSquareMetres, "面积(平方米)", 0, kMostFieldSquareMetres},
    {RecordField::AreaMu, "面积(亩)", 0, SquareMetresToMu(kMostFieldSquareMetres)},
    {RecordField::Perimeter, "周长(米)", 0, kMostFieldPerimeterMetres},
    {RecordField::UnitPrice, "单价", 0, kMostRecordYuan},
    {RecordField::TotalPrice, "总价", 0, kMostRecordYuan},
    {RecordField::TrackLength, "轨迹长度(米)", 0, HUGE_VAL},
    {RecordField::StraightDistance, "直线距离(米)", 0, HUGE_VAL},
    {RecordField::LongSide, "长边(米)", 0, HUGE_VAL},
    {RecordField::ShortSide, "宽边(米)", 0, HUGE_VAL},
    {RecordField::Altitude, "海拔(米)", -HUGE_VAL, HUGE_VAL},
};

double Parsed(const Record& r, RecordField value) { return r.Value(value).trimmed().toDouble(); }

// A value given that is not a number, or out of its range.
bool Anomalous(const Record& r, const ValueRange& range) {
    if (r.Value(range.value).isEmpty()) return false;
    const double v = Parsed(r, range.value);
    return !std::isfinite(v) || v < range.least || v > range.most;
}

}  // namespace

std::optional<double> ArchivedNumber(const Record& r, RecordField value) {
    if (r.Value(value).isEmpty()) return std::nullopt;
    for (const ValueRange& range : kRanges)
        if (range.value == value && Anomalous(r, range)) return std::nullopt;
    return Parsed(r, value);
}

QStringList AnomalousValues(const Record& r) {
    QStringList values;
    for (const ValueRange& range : kRanges)
        if (Anomalous(r, range))
            values << QStringLiteral("%1 %2").arg(QString::fromUtf8(range.title), r.Value(range.value).trimmed());
    return values;
}

QString AnomalyNote(const QStringList& values) {
    return QStringLiteral("%1：%2").arg(QString::fromUtf8(kValuesAnomalous), values.join(QStringLiteral("，")));
}

QString AnomalyMessage(const Record& r, const QStringList& values) {
    QString record = KindWord(r.kind) + QStringLiteral("记录");
    if (!r.Number().isEmpty()) record += QLatin1Char(' ') + r.Number();
    // The record file writes its time with a comma between date and clock.
    if (!r.MeasureTime().trimmed().isEmpty())
        record += QStringLiteral("（%1）").arg(
            QString(r.MeasureTime()).replace(QLatin1Char(','), QLatin1Char(' ')).trimmed());
    return QStringLiteral("%1%2：%3。该记录已存档，不计入金额合计。")
        .arg(record, QString::fromUtf8(kValuesAnomalous), values.join(QStringLiteral("，")));
}

}  // namespace quenth
