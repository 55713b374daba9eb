#pragma once
// The ledger's sums tab (汇总): the rows that pass the filters summed by
// customer, month or work type, one row per group (名称, 记录数, 亩, 应收,
// 已收, 未收).
#include "gui/ledger/LedgerModel.h"

#include <map>
#include <optional>
#include <vector>

class QComboBox;
class QTableWidget;
class QWidget;

namespace quenth {

// Customers' credit (预收) not yet allocated to a field, by name; those with none left out.
using CustomerCreditMap = std::map<QString, Fen>;
// The credits of the customers of groups, as the archive has them; none where it cannot tell.
CustomerCreditMap CustomerCredits(const ParcelArchive& archive, const std::vector<LedgerGroup>& groups);
// A 未收 cell: what is still due, or a customer's credit as 预收 (never a
// negative 未收): "12.00", "预收 5.00", "12.00（预收 5.00）".
QString OutstandingCell(Fen outstanding, Fen credit = 0);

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

    // The groups as the archive summed them by grouping; none when it could
    // not.  credits: the customers' credit, shown in their 未收.
    void Show(LedgerGrouping grouping, const std::optional<std::vector<LedgerGroup>>& groups,
              const CustomerCreditMap& credits = {});

private:
    QTableWidget* table_ = nullptr;
    QComboBox* grouping_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace quenth
