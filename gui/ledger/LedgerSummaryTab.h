#pragma once
// The ledger's sums tab (汇总): the rows that pass the filters summed by
// customer, month or work type, one row per group (名称, 记录数, 亩, 应收,
// 已收, 未收).
#include "gui/ledger/LedgerModel.h"

#include <optional>
#include <vector>

class QComboBox;
class QTableWidget;
class QWidget;

namespace quenth {

class LedgerSummaryTab {
public:
    // Makes the tab's widgets as children of window; page() goes into the tabs.
    explicit LedgerSummaryTab(QWidget* window);

    QWidget* page() const { return page_; }
    QTableWidget* table() const { return table_; }
    // The choice of grouping: its currentIndexChanged asks for the sums again.
    QComboBox* groupingBox() const { return grouping_; }
    LedgerGrouping grouping() const;
    // Chooses the grouping without a signal.
    void SetGrouping(LedgerGrouping grouping);

    // The groups as the archive summed them by grouping; none when it could not.
    void Show(LedgerGrouping grouping, const std::optional<std::vector<LedgerGroup>>& groups);

private:
    QTableWidget* table_ = nullptr;
    QComboBox* grouping_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace quenth
