#pragma once
// The work ledger ("作业台账"): the archived records in a table that sorts by
// any column, filtered by measure date and kind, with the totals of the rows
// shown.  A row opens the record in the main window; selected rows can be
// removed from the archive; the rows shown export to CSV or XLSX.  The
// window's archive is used on a thread of its own (ArchiveJobs): the window
// never waits on it.
#include "archive/ParcelArchive.h"
#include "export/GisFile.h"
#include "gui/ArchiveJobs.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressDialog;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quenth {

// The archived rows as table cells, column by column as archive/LedgerColumns.h
// describes them: display texts, and raw values under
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
    // Opens the archive at location (with settings' connect timeout and
    // password) and shows its rows once they are read ("正在读取档案…" until
    // then); archiveUnavailable when it cannot be opened.  plane places
    // plane-coordinate points in the GIS exports.
    explicit LedgerWindow(const QString& location, const Settings& settings = Settings(),
                          const PlaneSettings& plane = {}, QWidget* parent = nullptr);
    // Lets the archive work already asked for end.
    ~LedgerWindow() override;

    // Reads the rows that pass the filters again and updates the totals,
    // after the archive work already asked for; an older reload's rows that
    // come back later are dropped.
    void Reload();
    // Archive work asked for has not come back yet (the rows shown may be
    // about to change); idle() when it has.
    bool busy() const { return jobs_.pending() > 0; }

    // The rows as shown (filtered, in the table's sort order).
    std::vector<ArchiveRow> ShownRows() const;
    QString TotalsText() const;
    QTableView* table() const { return table_; }
    LedgerModel* model() const { return model_; }

    // Filters, as the widgets hold them.
    void SetDateRange(std::optional<QDate> from, std::optional<QDate> to);
    void SetKindFilter(std::optional<RecordKind> kind);

    // The buttons' work on the selected rows / the shown rows.  Removal
    // and the exports keep the window from input until they end, with a
    // busy box after a second.
    void OpenSelected();
    void RemoveSelected();
    void ExportShown(ParcelArchive::ExportFormat format);
    // The rows shown as a GIS file, from the record files the archive keeps.
    void ExportShownGis(GisFormat format);
    // The report of the selected rows (or of every row shown when none is
    // selected), to a PDF file or to the printer.
    void ReportSelected(bool print);

signals:
    // A row to open: the record as it was read (named by its time), and its
    // time.
    void openRecord(const Record& record, const QString& time);
    // The archive could not be opened: the message saying why.
    void archiveUnavailable(const QString& message);
    // The results of all archive work asked for have come back.
    void idle();

private:
    ArchiveFilter Filter() const;
    std::vector<ArchiveRow> SelectedRows() const;
    void UpdateButtons();
    // Runs a button's archive work with the window kept from input.
    template <typename Work, typename Done>
    void RunBusy(const QString& text, Work work, Done done) {
        BeginBusy(text);
        jobs_.Run(this, std::move(work), [this, done = std::move(done)](auto result) {
            EndBusy();
            done(std::move(result));
        });
    }
    void BeginBusy(const QString& text);
    void EndBusy();

    const PlaneSettings plane_;
    // The number of the latest reload; the archive's thread reads it to skip
    // a reload that a newer one follows.
    const std::shared_ptr<std::atomic<quint64>> latestReload_ = std::make_shared<std::atomic<quint64>>(0);
    int busyJobs_ = 0;
    QString busyText_;
    QTimer busyBoxLater_;
    QPointer<QProgressDialog> busyBox_;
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
    // Last, so that it is gone (its jobs ended) before the rest.
    ArchiveJobs jobs_;
};

}  // namespace quenth
