/*
 * Sets up the ledger's table view around a LedgerModel and its delegate, and keeps the header's
 * sort arrow in step with the order the model really has. A header click reaches the model's sort
 * through the view; if the column has no sort key the model stays as it is, and a handler here
 * moves the arrow back. A second handler builds the header's menu for showing and hiding columns.
 */
#include "gui/ledger/LedgerTable.h"

#include "gui/ledger/LedgerColumnLayout.h"
#include "gui/ledger/LedgerModel.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace quenth {
namespace {

// The time column: the table's first sort.
constexpr int kTimeColumn = 0;

}  // namespace

QTableView* NewLedgerTable(LedgerModel* model, QWidget* window) {
    auto* table = new QTableView(window);
    table->setModel(model);
    // The table has to be the delegate's parent: the delegate finds the view through parent() when
    // it reopens an editor after a refused amount.
    table->setItemDelegate(new LedgerDelegate(table));
    // Set before sorting is enabled, because setSortingEnabled(true) sorts at once by the column
    // and direction the arrow shows.
    table->horizontalHeader()->setSortIndicator(kTimeColumn, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click opens the row; typing or F2 edits a billing cell.
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::SelectedClicked);
    table->setAlternatingRowColors(true);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->verticalHeader()->setDefaultSectionSize(window->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    // The header sends customContextMenuRequested under this policy only; the menu below depends
    // on it.
    table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    // A column the archive does not sort by keeps the order shown.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, window, [table, model](int column) {
        // A column with a sort key is one the model can sort by, so the arrow is right where the
        // click put it.
        if (column >= 0 && column < int(LedgerColumns().size()) && LedgerColumns()[size_t(column)].sortKey) return;
        int shown = kTimeColumn;
        // Looks for the column whose key the model is sorted by. Columns without a key cannot
        // match, and the time column stands in if no column does.
        for (size_t i = 0; i < LedgerColumns().size(); ++i)
            if (LedgerColumns()[i].sortKey == model->order().key) {
                shown = int(i);
                break;
            }
        // Moving the arrow back would otherwise send sortIndicatorChanged again and start another
        // sort.
        const QSignalBlocker block(table->horizontalHeader());
        table->horizontalHeader()->setSortIndicator(
            shown, model->order().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    QObject::connect(
        table->horizontalHeader(), &QHeaderView::customContextMenuRequested, window, [table, window](const QPoint& at) {
            QMenu menu(window);
            QHeaderView* header = table->horizontalHeader();
            const QStringList titles = LedgerColumnHeadings();
            for (int i = 0; i < titles.size(); ++i) {
                QAction* action = menu.addAction(titles[i]);
                action->setCheckable(true);
                action->setChecked(!header->isSectionHidden(i));
                // Connected after setChecked, so giving the entry its first tick does not count as
                // a user's choice. i is the column's logical number, which stays the same when
                // columns are moved.
                QObject::connect(action, &QAction::toggled, window, [table, i](bool on) {
                    table->horizontalHeader()->setSectionHidden(i, !on);
                    // A column may come back too narrow to see or grab. One of 12 pixels gets its
                    // default width, while one of 80 keeps the width it had.
                    if (on && table->horizontalHeader()->sectionSize(i) < 20)
                        table->horizontalHeader()->resizeSection(i, DefaultColumnWidth(LedgerColumnTitles()[i]));
                });
            }
            menu.exec(header->mapToGlobal(at));
        });
    return table;
}

}  // namespace quenth
