#pragma once
// What the ledger's GIS files carry of a row: the billing columns as the
// ledger shows them, and the name of the row's placemark.
#include "archive/ArchiveQueries.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace quenth {

// (column title, value) of 客户, 电话, 地块名称, 地点, 作业类型, 面积(亩),
// 单价(元/亩), 应收, 已收, 未收: a text as a QString, a number as a double
// rounded as the ledger shows it, an empty cell as a null QVariant.
std::vector<std::pair<QString, QVariant>> LedgerBillingValues(const ArchiveRow& row);

// 地块名称, else the customer and the time, else the time.
QString LedgerPlacemarkName(const ArchiveRow& row);

}  // namespace quenth
