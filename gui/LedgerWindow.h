#pragma once
// The work ledger ("作业台账"): the archived records in a table that sorts by
// any column, filtered by measure date and kind, with the totals of the rows
// shown.  A row opens the record in the main window; selected rows can be
// removed from the archive; the rows shown export to CSV or XLSX.
#include "archive/ParcelArchive.h"
#include "export/GisFile.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quenth {

// The archived rows as table cells: display texts, and raw values under
// Qt::UserRole for sorting.
class LedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(std::vector<ArchiveRow> rows);
    const std::vector<ArchiveRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ArchiveRow> rows_;
};

// "共 3 条  面积 1234.5 平方米 = 1.85 亩 = 0.12 公顷  总价 370.00"
QString LedgerTotalsText(const ArchiveTotals& totals);

class LedgerWindow : public QDialog {
    Q_OBJECT
public:
    // Works on the open archive; does not own it.
    // plane places plane-coordinate points in the GIS exports.
    explicit LedgerWindow(ParcelArchive& archive, const PlaneSettings& plane = {}, QWidget* parent = nullptr);
    ~LedgerWindow() override;

    // Reads the rows that pass the filters again and updates the totals.
    void Reload();

    // The rows as shown (filtered, in the table's sort order).
    std::vector<ArchiveRow> ShownRows() const;
    QString TotalsText() const;
    QTableView* table() const { return table_; }
    LedgerModel* model() const { return model_; }

    // Filters, as the widgets hold them.
    void SetDateRange(std::optional<QDate> from, std::optional<QDate> to);
    void SetKindFilter(std::optional<RecordKind> kind);

    // The buttons' work on the selected rows / the shown rows.
    void OpenSelected();
    void RemoveSelected();
    void ExportShown(ParcelArchive::ExportFormat format);
    // The rows shown as a GIS file, from the record files the archive keeps.
    void ExportShownGis(GisFormat format);
    // The report of the selected rows (or of every row shown when none is
    // selected), to a PDF file or to the printer.
    void ReportSelected(bool print);

signals:
    // A row to open: the record file as it was read, and its kind and time.
    void openRecord(RecordKind kind, const QByteArray& fileBytes, const QString& time);

private:
    ArchiveFilter Filter() const;
    std::vector<ArchiveRow> SelectedRows() const;
    void UpdateButtons();

    ParcelArchive& archive_;
    const PlaneSettings plane_;
    LedgerModel* model_ = nullptr;
    QSortFilterProxyModel* sorted_ = nullptr;
    QTableView* table_ = nullptr;
    QCheckBox* fromCheck_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* fromEdit_ = nullptr;
    QDateEdit* toEdit_ = nullptr;
    QComboBox* kindCombo_ = nullptr;
    QLabel* totals_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
};

// Runs work on another thread; when it takes longer than a second a busy
// progress box with text shows until it ends.  Returns work's result.
bool RunWithProgress(QWidget* parent, const QString& text, const std::function<bool()>& work);

}  // namespace quenth
