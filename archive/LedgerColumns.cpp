#include "archive/LedgerColumns.h"

#include "records/AreaUnits.h"

namespace quenth {
namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// An area's value; lines and points have none.
std::optional<double> OfArea(const ArchiveRow& r, double value) {
    return r.kind == kAreaRecord ? std::optional(value) : std::nullopt;
}

// Every cell of the ledger.  The order is the table's and the files' column order.
const LedgerColumn kColumns[] = {
    {.title = "时间",
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(r.time); },
     .textSortKey = [](const ArchiveRow& r) { return QVariant(r.time); }},
    {.title = "类型",
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return std::optional(LedgerKindText(r.kind)); },
     .textSortKey = [](const ArchiveRow& r) { return QVariant(int(r.kind)); }},
    {.title = "面积(平方米)",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.areaSquareMetres); },
     .decimals = kLedgerAreaDecimals.squareMetres},
    {.title = "面积(亩)",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.areaMu); },
     .decimals = kLedgerAreaDecimals.mu},
    {.title = "周长/长度(米)",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) -> std::optional<double> {
         return r.kind == kLineRecord ? std::optional(r.trackLength) : OfArea(r, r.perimeter);
     },
     .decimals = 1},
    {.title = "单位",
     .alignment = kLeft,
     .text = [](const ArchiveRow& r) { return r.kind == kAreaRecord ? std::optional(r.unit) : std::nullopt; },
     .textSortKey = [](const ArchiveRow& r) { return QVariant(r.unit); }},
    {.title = "单价",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.unitPrice); },
     .decimals = LedgerColumn::kAsStored},
    {.title = "总价",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return OfArea(r, r.totalPrice); },
     .decimals = 2},
    {.title = "椭球面积(平方米)",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return r.geodesicArea; },
     .decimals = kLedgerAreaDecimals.squareMetres},
    // A difference can be below zero: an empty cell sorts below any.
    {.title = "面积差(%)",
     .alignment = kRight,
     .number = [](const ArchiveRow& r) { return r.geodesicDifference; },
     .decimals = 3,
     .sortWhenEmpty = -1e9},
};

}  // namespace

std::span<const LedgerColumn> LedgerColumns() { return kColumns; }

QStringList LedgerColumnTitles() {
    QStringList titles;
    for (const LedgerColumn& column : kColumns) titles << QString::fromUtf8(column.title);
    return titles;
}

QString LedgerKindText(RecordKind kind) {
    return kind == kAreaRecord   ? QStringLiteral("面记录")
           : kind == kLineRecord ? QStringLiteral("线记录")
                                 : QStringLiteral("点记录");
}

QString LedgerCellText(const LedgerColumn& column, const ArchiveRow& row) {
    if (column.text) return column.text(row).value_or(QString());
    const std::optional<double> value = column.number(row);
    if (!value) return {};
    return column.decimals == LedgerColumn::kAsStored ? QString::number(*value)
                                                      : QString::number(*value, 'f', column.decimals);
}

QVariant LedgerSortKey(const LedgerColumn& column, const ArchiveRow& row) {
    if (column.textSortKey) return column.textSortKey(row);
    return column.number(row).value_or(column.sortWhenEmpty);
}

std::optional<double> LedgerCellNumber(const LedgerColumn& column, const ArchiveRow& row) {
    if (!column.number) return std::nullopt;
    const std::optional<double> value = column.number(row);
    if (!value || column.decimals == LedgerColumn::kAsStored) return value;
    return RoundedTo(*value, column.decimals);
}

}  // namespace quenth
