/*
 * Builds the tab that shows ledger sums by group and fills its table on request. The constructor
 * makes the widgets once; Show then replaces the table's contents with groups summed elsewhere and
 * does no query itself. CustomerCredits collects the customers' credits from the archive
 * beforehand, and Show passes each group's credit to OutstandingCell, which joins it with the
 * unpaid amount in one cell. The combo box stores each grouping as item data, which grouping and
 * SetGrouping use to translate between the choice and the enum.
 */
#include "gui/ledger/LedgerSummaryTab.h"

#include "records/AreaUnits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quenth {

// Asks the archive once per named group and takes the group's name as a customer's name, so it
// suits groups summed by customer, not by month or work type.
CustomerCreditMap CustomerCredits(const ParcelArchive& archive, const std::vector<LedgerGroup>& groups) {
    CustomerCreditMap credits;
    for (const LedgerGroup& group : groups) {
        // The group of records without a name has no customer to look up.
        if (group.name.isEmpty()) continue;
        // A failed lookup counts as 0 and is left out like a customer without credit. The null
        // argument means that no error text is collected.
        const Fen credit = archive.CreditOf(group.name, nullptr).value_or(0);
        if (credit > 0) credits[group.name] = credit;
    }
    return credits;
}

QString OutstandingCell(Fen outstanding, Fen credit) {
    // Paid beyond the dues on the fields themselves counts as credit too.
    if (outstanding < 0) {
        // An outstanding of -300 with a credit of 200 becomes 0 outstanding and a credit of 500.
        // If AddFen gives no sum, the largest amount stands in for it.
        credit = AddFen(credit, -outstanding).value_or(kMaxFen);
        outstanding = 0;
    }
    if (credit <= 0) return YuanText(outstanding);
    const QString prepaid = QCoreApplication::translate("quenth::LedgerSummaryTab", "预收 %1").arg(YuanText(credit));
    // With credit left, 0 outstanding shows the credit alone, such as 预收 5.00; 700 outstanding
    // gives 7.00（预收 5.00）.
    return outstanding == 0 ? prepaid
                            : QCoreApplication::translate("quenth::LedgerSummaryTab", "%1（%2）")
                                  .arg(YuanText(outstanding), prepaid);
}

LedgerSummaryTab::LedgerSummaryTab(QWidget* window) {
    // The six columns have to match the header labels and the cells listed in Show, in number and
    // order.
    table_ = new QTableWidget(0, 6, window);
    table_->setObjectName(QStringLiteral("ledgerSummary"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(window->fontMetrics().height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grouping_ = new QComboBox(window);
    // The enum's number is stored with the text, so the entries can be reordered or translated
    // without changing what grouping() returns.
    grouping_->addItem(QCoreApplication::translate("quenth::LedgerSummaryTab", "按客户"),
                       int(LedgerGrouping::Customer));
    grouping_->addItem(QCoreApplication::translate("quenth::LedgerSummaryTab", "按月份"), int(LedgerGrouping::Month));
    grouping_->addItem(QCoreApplication::translate("quenth::LedgerSummaryTab", "按作业类型"),
                       int(LedgerGrouping::WorkType));
    page_ = new QWidget(window);
    auto* summaryLayout = new QVBoxLayout(page_);
    auto* groupingRow = new QHBoxLayout;
    auto* groupingLabel = new QLabel(QCoreApplication::translate("quenth::LedgerSummaryTab", "汇总方式(&M)"), page_);
    groupingLabel->setBuddy(grouping_);
    groupingRow->addWidget(groupingLabel);
    groupingRow->addWidget(grouping_);
    groupingRow->addWidget(
        new QLabel(QCoreApplication::translate("quenth::LedgerSummaryTab", "（按上方的筛选条件）"), page_));
    groupingRow->addStretch();
    // Once inside page_'s layout, the combo box and the table, made as children of window, become
    // children of page_ and move and die with it.
    summaryLayout->addLayout(groupingRow);
    summaryLayout->addWidget(table_, 1);
}

LedgerGrouping LedgerSummaryTab::grouping() const {
    return static_cast<LedgerGrouping>(grouping_->currentData().toInt());
}

void LedgerSummaryTab::SetGrouping(LedgerGrouping grouping) {
    // Without the blocker the change would send currentIndexChanged, which asks for the sums
    // again.
    const QSignalBlocker block(grouping_);
    grouping_->setCurrentIndex(grouping_->findData(int(grouping)));
}

// Takes the grouping as an argument instead of reading the combo box, so the first heading belongs
// to the groups handed in even if the choice has moved on.
void LedgerSummaryTab::Show(LedgerGrouping grouping, const std::optional<std::vector<LedgerGroup>>& groups,
                            const CustomerCreditMap& credits) {
    const QString head =
        grouping == LedgerGrouping::Customer ? QCoreApplication::translate("quenth::LedgerSummaryTab", "客户")
        : grouping == LedgerGrouping::Month  ? QCoreApplication::translate("quenth::LedgerSummaryTab", "月份")
                                             : QCoreApplication::translate("quenth::LedgerSummaryTab", "作业类型");
    table_->setHorizontalHeaderLabels({head, QCoreApplication::translate("quenth::LedgerSummaryTab", "记录数"),
                                       QCoreApplication::translate("quenth::LedgerSummaryTab", "面积(亩)"),
                                       QCoreApplication::translate("quenth::LedgerSummaryTab", "应收"),
                                       QCoreApplication::translate("quenth::LedgerSummaryTab", "已收"),
                                       QCoreApplication::translate("quenth::LedgerSummaryTab", "未收")});
    // Drops the old rows before the test below, so sums that could not be had leave an empty table
    // under the right headings, not the previous figures.
    table_->setRowCount(0);
    if (!groups) return;
    table_->setRowCount(int(groups->size()));
    int row = 0;
    for (const LedgerGroup& group : *groups) {
        const LedgerTotals& t = group.totals;
        const QStringList cells{
            group.name.isEmpty() ? QCoreApplication::translate("quenth::LedgerSummaryTab", "（未填）") : group.name,
            QString::number(t.records),
            MuText(t.muCents),
            YuanText(t.due),
            YuanText(t.paid),
            OutstandingCell(t.Outstanding(), credits.count(group.name) ? credits.at(group.name) : 0)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Numbers are set to the right so that their digits line up; the name in column 0
            // keeps the default alignment.
            if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, and setRowCount(0) deletes it at the next
            // Show.
            table_->setItem(row, column, item);
        }
        ++row;
    }
}

}  // namespace quenth
