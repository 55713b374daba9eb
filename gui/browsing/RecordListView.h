#pragma once
// The record list (ControlId::RecordList): a report-style list view with grid lines, single full-row
// selection and numbered columns.  Item and sub-item access mirrors what the
// handlers need; nothing else keeps a model of the records.
#include <QTableWidget>

namespace quenth {

class RecordListView : public QTableWidget {
    Q_OBJECT
public:
    explicit RecordListView(QWidget* parent = nullptr);

    // Width available to the columns (the client area, borders excluded).
    int ClientWidth() const;
    void InsertColumn(int column, const QString& heading, Qt::Alignment alignment, int width);

    // Inserts a row at index (clamped to the end) with text in column 0;
    // returns the row's index.
    int InsertItem(int index, const QString& text);
    void SetItemText(int index, int subItem, const QString& text);
    QString ItemText(int index, int subItem) const;
    int ItemCount() const { return rowCount(); }
    void DeleteAllItems();
    // Index of the selected row, -1 when none.
    int SelectedIndex() const;

signals:
    // A single mouse click, with the row hit (-1 when no row was hit); also
    // Enter or Space on the current row, and a key that selects another row.
    void itemClick(int index);
    // A double click, with the row hit (-1 when no row was hit).
    void itemDoubleClick(int index);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<Qt::Alignment> alignments_;
};

}  // namespace quenth
