/*
 * Turns one archived row into the cells of the ledger through a single constant table, kColumns. A
 * column reads the row through a plain function, either a text or a number one, and an empty
 * optional from it means an empty cell. LedgerCellText formats that value for display, while
 * LedgerCellNumber rounds it for files that keep numbers; both drop values that are not finite.
 * Titles, headings and the span handed out come from the same table, so an index means the same
 * column in each. Nothing here keeps state between calls, and a new column needs only a new entry.
 */
#include "archive/LedgerColumns.h"

#include "records/AreaUnits.h"
#include "records/RecordNaming.h"

#include <QCoreApplication>

#include <cmath>

namespace quenth {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// An area's value; lines and points have none.
std::optional<double> OfArea(const ArchiveRow& r, double value) {
    // An area of 0 is still a value and prints as zero; only a row of another kind gives the empty
    // cell.
    return r.kind == kAreaRecord ? std::optional(value) : std::nullopt;
}

// An amount of fen in yuan, as the table shows it with two decimals.
std::optional<double> Yuan(std::optional<Fen> fen) {
    // Divides as double, since integer division would lose the fen: 12345 fen gives 123.45. An
    // absent amount stays absent, so an unset price is not shown as 0.00.
    return fen ? std::optional(static_cast<double>(*fen) / 100.0) : std::nullopt;
}

// An amount of a row whose due counts; none (an empty cell) for one marked 数值异常.
std::optional<Fen> Counted(const ArchiveRow& r, Fen fen) {
    // Used for the due and for the outstanding amount, which are left empty together. The paid
    // amount does not pass through here and stays visible on such a row.
    return r.billing.dueUncounted ? std::nullopt : std::optional(fen);
}

// The areas a row overlaps, by field name or else time, with the share of this row's area.
QString OverlapText(const ArchiveRow& r) {
    QStringList parts;
    // At most this many overlaps are named. The first ones are taken as they stand, without
    // sorting, so the largest shares are named only if the list arrives in that order.
    constexpr size_t kNamed = 2;
    for (size_t i = 0; i < std::min(r.overlaps.size(), kNamed); ++i) {
        const OverlapNote& n = r.overlaps[i];
        // Falls back from field name to time to the first eight characters of the key, so that an
        // overlap with neither name nor time can still be told apart.
        const QString name = !n.otherFieldName.isEmpty() ? n.otherFieldName
                             : !n.otherTime.isEmpty()    ? n.otherTime
                                                         : n.otherKey.left(8);
        // Both values go into one arg call, which replaces the markers in a single pass: a field
        // name that itself contains %1 or %2 is left as it is. The last percent sign is literal,
        // so a share of 12.34 reads 12.3%.
        parts << QStringLiteral("%1 %2%").arg(name, QString::number(n.percentOfThis, 'f', 1));
    }
    QString text = parts.join(QCoreApplication::translate("quenth::LedgerColumns", "；"));
    // The number is the total, not the remainder: with five overlaps two are named and the text
    // ends in 等 5 块.
    if (r.overlaps.size() > kNamed)
        text += QCoreApplication::translate("quenth::LedgerColumns", " 等 %1 块").arg(r.overlaps.size());
    return text;
}

// Every cell of the ledger.  The order is the table's and the files' column order.
const LedgerColumn kColumns[] = {
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "时间"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.time); },
     .sortKey = LedgerSortKey::Time},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "类型"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(LedgerKindText(r.kind)); },
     .sortKey = LedgerSortKey::Kind},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "面积(平方米)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.areaSquareMetres); },
     .decimals = kLedgerAreaDecimals.squareMetres,
     .sortKey = LedgerSortKey::AreaSquareMetres},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "面积(亩)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.areaMu); },
     .decimals = kLedgerAreaDecimals.mu,
     .sortKey = LedgerSortKey::AreaSquareMetres},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "周长/长度(米)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) -> std::optional<double> {
         // One column serves two kinds: a line shows its track length, an area its perimeter, and
         // a point leaves the cell empty.
         return r.kind == kLineRecord ? std::optional(r.trackLength) : OfArea(r, r.perimeter);
     },
     .decimals = 1},
    {
        .title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "单位"),
        .alignment = kLeft,
        .text = [](const ArchiveRow& r) { return r.kind == kAreaRecord ? std::optional(r.unit) : std::nullopt; },
    },
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "单价"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.unitPrice); },
     .decimals = LedgerColumn::kAsStored},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "总价"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.totalPrice); },
     .decimals = 2},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "椭球面积(平方米)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return r.geodesicArea; },
     .decimals = kLedgerAreaDecimals.squareMetres},
    // A difference can be below zero: an empty cell sorts below any.
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "面积差(%)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return r.geodesicDifference; },
     .decimals = 3},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "客户"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.customer); },
     .sortKey = LedgerSortKey::Customer,
     .edits = BillingField::Customer},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "电话"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.phone); },
     .edits = BillingField::Phone},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "地块名称"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.fieldName); },
     .sortKey = LedgerSortKey::FieldName,
     .edits = BillingField::FieldName},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "地点"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.place); },
     .sortKey = LedgerSortKey::Place,
     .edits = BillingField::Place},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "作业类型"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.workType); },
     .sortKey = LedgerSortKey::WorkType,
     .edits = BillingField::WorkType},
    // Empty: the instrument's unit price applies.
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "单价(元/亩)"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return Yuan(r.billing.pricePerMu); },
     .decimals = 2,
     .sortKey = LedgerSortKey::PricePerMu,
     .edits = BillingField::PricePerMu},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "应收"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return Yuan(Counted(r, r.billing.due)); },
     .decimals = 2,
     .sortKey = LedgerSortKey::Due},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "已收"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return Yuan(r.billing.paid); },
     .decimals = 2,
     .sortKey = LedgerSortKey::Paid,
     .edits = BillingField::Paid},
    // Below zero: paid in advance.
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "未收"),
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return Yuan(Counted(r, r.billing.Outstanding())); },
     .decimals = 2,
     .sortKey = LedgerSortKey::Outstanding},
    {.title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "备注"),
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.billing.note); },
     .edits = BillingField::Note},
    // The other areas this one overlaps, as last checked: the largest share first.
    {
        .title = QT_TRANSLATE_NOOP("quenth::LedgerColumns", "重叠"),
        .alignment = kLeft,
        .text = [](const ArchiveRow& r) { return std::optional(OverlapText(r)); },
    },
};

}  // namespace

// The span views a constant static array, so callers may keep it and the pointers to its entries
// for as long as the program runs.
std::span<const LedgerColumn> LedgerColumns() { return kColumns; }

QStringList LedgerColumnTitles() {
    QStringList titles;
    // Takes the source text untranslated; QT_TRANSLATE_NOOP only marks it for the translation
    // tools. A title therefore stays the same whatever the user's language.
    for (const LedgerColumn& column : kColumns) titles << QString::fromUtf8(column.title);
    return titles;
}

// Looks the titles up at each call, so the result follows the translator installed at that moment.
// The context string must equal the one in the table's QT_TRANSLATE_NOOP marks, or the lookup
// finds nothing and returns the Chinese title.
QStringList LedgerColumnHeadings() {
    QStringList headings;
    for (const LedgerColumn& column : kColumns)
        headings << QCoreApplication::translate("quenth::LedgerColumns", column.title);
    return headings;
}

QString LedgerKindText(RecordKind kind) { return KindRecordName(kind); }

QString LedgerCellText(const LedgerColumn& column, const ArchiveRow& row) {
    // A column without a text function is taken to have a number function, which is called below
    // without a check. Each entry of kColumns must therefore set one of the two.
    if (column.text) return column.text(row).value_or(QString());
    const std::optional<double> value = column.number(row);
    if (!value || !std::isfinite(*value)) return {};
    // A fixed count keeps trailing zeros, so 12.5 with two decimals reads 12.50, while a value
    // shown as stored reads 12.5. QString::number ignores the locale and always writes a point as
    // the decimal sign.
    return column.decimals == LedgerColumn::kAsStored ? QString::number(*value)
                                                      : QString::number(*value, 'f', column.decimals);
}

std::optional<double> LedgerCellNumber(const LedgerColumn& column, const ArchiveRow& row) {
    // A text column gives the same nullopt as an empty number cell, so a caller has to look at
    // column.number to tell them apart.
    if (!column.number) return std::nullopt;
    // Another program may have stored inf or nan: no cell or file shows it.
    const std::optional<double> value = column.number(row);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // Must come before the rounding: kAsStored is -1, a marker and not a count of decimals.
    if (column.decimals == LedgerColumn::kAsStored) return value;
    return RoundedTo(*value, column.decimals);
}

}  // namespace quenth
