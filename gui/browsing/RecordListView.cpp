/*
 * A table widget set up as a read-only report list. Columns must be inserted first, since cells
 * are refused outside the existing columns and take their alignment from the column's entry in
 * alignments_. Mouse and keyboard both end in itemClick, so a listener needs no second path for
 * keys.
 */
#include "gui/browsing/RecordListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quenth {

RecordListView::RecordListView(QWidget* parent) : QTableWidget(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the list for the next control, as in any dialog.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    // Header clicks neither sort nor select a column.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSortingEnabled(false);
}

// Both side borders come off: a width of 400 with a frame of 1 gives 398. A vertical scroll bar is
// not subtracted.
int RecordListView::ClientWidth() const { return width() - 2 * frameWidth(); }

void RecordListView::InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width) {
    insertColumn(column);
    auto* header = new QTableWidgetItem(heading);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    // Kept by position for cells made later, so columns must be inserted without gaps, starting at
    // 0.
    alignments_.insert(column, alignment);
}

int RecordListView::InsertItem(int index, const QString& text) {
    index = std::clamp(index, 0, rowCount());
    insertRow(index);
    SetItemText(index, 0, text);
    return index;
}

void RecordListView::SetItemText(int index, int subItem, const QString& text) {
    // An index outside the table is dropped silently; without this check a cell would be made for
    // a place that does not exist.
    if (index < 0 || index >= rowCount() || subItem < 0 || subItem >= columnCount()) return;
    auto* cell = item(index, subItem);
    // A fresh row has no cell objects, so the first text for a cell creates one; later texts reuse
    // it and keep its alignment.
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(alignments_.value(subItem, Qt::AlignLeft) | Qt::AlignVCenter);
        setItem(index, subItem, cell);
    }
    cell->setText(text);
}

QString RecordListView::ItemText(int index, int subItem) const {
    const auto* cell = item(index, subItem);
    return cell ? cell->text() : QString();
}

// Removes the rows only; columns, headings and alignments_ stay valid for the next filling.
void RecordListView::DeleteAllItems() { setRowCount(0); }

int RecordListView::SelectedIndex() const {
    const auto rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event) {
    QTableWidget::mouseReleaseEvent(event);
    // The base class goes first, so its own handling of the release is done when listeners run. A
    // point below the last row gives an invalid index, whose row is -1.
    if (event->button() == Qt::LeftButton) emit itemClick(indexAt(event->position().toPoint()).row());
}

void RecordListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit itemDoubleClick(indexAt(event->position().toPoint()).row());
}

void RecordListView::keyPressEvent(QKeyEvent* event) {
    // The keyboard shows a row through the click's own signal, so that every
    // view of the selection follows it as it follows a click.
    const QModelIndex current = currentIndex();
    // Enter on the numeric pad carries KeypadModifier, which must not count as a modifier here.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && current.isValid() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // The current row need not be the selected one, so it is selected before the signal; a
        // listener that asks SelectedIndex then gets this row.
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        event->accept();
        emit itemClick(current.row());
        return;
    }
    // Without a row, Enter goes on to the dialog's default button.
    QTableWidget::keyPressEvent(event);
    const int row = currentIndex().row();
    // Left and right stay in the row and emit nothing, nor does a key that moves the current cell
    // without selecting its row.
    if (row >= 0 && row != current.row() && selectionModel()->isRowSelected(row)) emit itemClick(row);
}

}  // namespace quenth
