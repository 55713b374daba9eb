/*
 * Turns an archive row into the titled billing values and the display name that GIS output
 * carries, taking the values from the ledger's column definitions.
 */
#include "archive/LedgerGisValues.h"

#include "archive/LedgerColumns.h"

#include <cstring>

namespace quenth {

std::vector<std::pair<QString, QVariant>> LedgerBillingValues(const ArchiveRow& row) {
    // Read through the ledger's own columns, so that a file holds what its table shows.
    static const char* const kTitles[] = {"客户",     "电话",        "地块名称", "地点", "作业类型",
                                          "面积(亩)", "单价(元/亩)", "应收",     "已收", "未收"};
    std::vector<std::pair<QString, QVariant>> values;
    // The titles lead the outer loop, so their order here is the output's order, whatever order
    // the columns have. A title that matches no column adds no pair.
    for (const char* title : kTitles) {
        for (const LedgerColumn& column : LedgerColumns()) {
            if (std::strcmp(column.title, title) != 0) continue;
            QVariant value;
            if (column.number) {
                if (const std::optional<double> n = LedgerCellNumber(column, row)) value = *n;
            } else if (const QString text = LedgerCellText(column, row); !text.isEmpty()) {
                value = text;
            }
            // Added even when the value is still null, so an empty cell keeps its place.
            values.emplace_back(QString::fromUtf8(title), value);
        }
    }
    return values;
}

QString LedgerPlacemarkName(const ArchiveRow& row) {
    // Trimming only tests for blanks; the name is returned as stored.
    if (!row.billing.fieldName.trimmed().isEmpty()) return row.billing.fieldName;
    if (!row.billing.customer.trimmed().isEmpty()) return row.billing.customer + QLatin1Char(' ') + row.time;
    return row.time;
}

}  // namespace quenth
