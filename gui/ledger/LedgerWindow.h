#pragma once
// The work ledger ("作业台账"): whose field each archived record is, what
// work was done, at what price and whether it was paid.  The archive
// filters, sorts, pages and sums (LedgerModel, archive/LedgerQuery.h), so the
// window stays quick on a cooperative's million records.  Billing cells edit
// in place, several rows at once through a form, and 收款 pays them; a
// second tab sums by customer, month or work type; 结算单 prints or saves
// a customer's statement.  A row opens the record in the main window;
// selected rows can be removed; the rows that pass the filters export to
// CSV, XLSX, GeoPackage and GIS files.  The window's archive is used on a
// thread of its own (ArchiveJobs): the window never waits on it.  Its parts:
// the filter bar (LedgerFilterBar), the table (LedgerTable) and its column
// layout (LedgerColumnLayout), the sums tab (LedgerSummaryTab), the
// batch form (LedgerBatchDialog) and undo and redo (LedgerUndo).
#include "archive/ParcelArchive.h"
#include "export/GisFile.h"
#include "gui/ledger/ArchiveJobs.h"
#include "gui/ledger/LedgerBatchDialog.h"
#include "gui/ledger/LedgerModel.h"
#include "gui/ledger/LedgerUndo.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QProgressDialog;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;

namespace quenth {

struct CustomerStatement;
class CustomerDialog;
class LedgerColumnLayout;
class LedgerFilterBar;
class LedgerSummaryTab;
class OverviewMapWindow;
class PaymentDialog;
class PaymentListDialog;

// "共 3 条　面积 1234.5 平方米 = 1.85 亩　应收 370.00　已收 100.00　未收 270.00"
// (预收 when more was paid than is due); a customer's credit not yet
// allocated to a field follows as "　预收 5.00".
QString LedgerTotalsText(const LedgerTotals& totals, Fen credit = 0);

class LedgerWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the archive at location (with settings' connect timeout and
    // password) and shows its rows once they are read ("正在读取档案…" until
    // then); archiveUnavailable when it cannot be opened.  plane places
    // plane-coordinate points in the GIS exports.  The columns shown and
    // their widths come from [ledger] of the user's settings file.
    explicit LedgerWindow(const QString& location, const Settings& settings = Settings(),
                          const PlaneSettings& plane = {}, QWidget* parent = nullptr);
    // Lets the archive work already asked for end; keeps the column layout.
    ~LedgerWindow() override;

    // Sized and placed to fit the screen's available area (the window's own
    // screen when it opens).
    void FitToScreen(const QRect& available);

    // Asks the archive again, from the first page, for the rows, totals and
    // sums that pass the filters, after the archive work already asked for;
    // an older reload's answers that come back later are dropped.
    void Reload();
    // Archive work asked for has not come back yet, or a typed search is
    // about to restart the query; idle() when the work has come back.
    bool busy() const;

    // The rows fetched so far, in the table's order.
    std::vector<ArchiveRow> ShownRows() const { return model_->rows(); }
    QString TotalsText() const;
    QTableView* table() const { return table_; }
    LedgerModel* model() const { return model_; }
    LedgerUndo* undo() const { return undo_.get(); }
    // The sums tab: one row per group (名称, 记录数, 亩, 应收, 已收, 未收).
    QTableWidget* summary() const;

    // Filters, as the widgets hold them.
    void SetDateRange(std::optional<QDate> from, std::optional<QDate> to);
    void SetKindFilter(std::optional<RecordKind> kind);
    void SetCustomerFilter(const std::optional<QString>& customer);
    void SetUnpaidOnly(bool unpaid);
    // 有重叠: only the areas that overlap another, as the archive's last check found them.
    void SetOverlappingOnly(bool overlapping);
    // Types into the search box: the query restarts shortly after.
    void SetSearchText(const QString& text);
    // Shows the sums tab, grouped so.
    void ShowSummary(LedgerGrouping grouping);

    // The buttons' work on the selected rows / the rows that pass the
    // filters.  Removal, the exports and the statements keep the window from
    // input until they end, with a busy box after a second.
    void OpenSelected();
    void RemoveSelected();
    void ExportShown(ParcelArchive::ExportFormat format);
    // The rows that pass the filters as a GIS file, from the record files the archive keeps.
    void ExportShownGis(GisFormat format);
    // The same as a KMZ for drone planners: each outline thinned to the
    // vertices they accept, with how far it moved in the message.
    void ExportShownKmz();
    // The report of the selected rows (or of every row fetched when none is
    // selected), to a PDF file or to the printer.
    void ReportSelected(bool print);
    // The form's fields on every selected row, each edit with the row's own before-values.
    void SetSelectedBilling(const LedgerBatch& batch);
    // 收款: the payment dialog for the selected rows' customer (shown, not
    // waited for); nothing, and why, when the rows have several customers or none.
    PaymentDialog* PaySelected();
    // 客户: the customers' dialog (shown, not waited for).
    CustomerDialog* OpenCustomers();
    // 收款记录: the payments of the customer filter's customer, else of all.
    PaymentListDialog* OpenPayments();
    // The statements of the customers of the selected rows (or of the
    // customer filter) over the date filter's range: to a PDF file, or to a
    // print preview.
    void StatementsOfSelected(bool print);
    // 结算单 from the main menu: the same, but with no customer among the
    // selected rows or in the filter, the customer is asked for from the
    // archive's customers (and then set as the filter).
    void StatementsAskingCustomer(bool print);
    // 总览地图: the fields of the rows that pass the filters on a map of
    // their own; a click on a field selects its row here.
    OverviewMapWindow* OpenOverviewMap();
    // Selects the record's row when it is among the rows fetched; false when it is not.
    bool SelectRecord(RecordKind kind, const QString& key);

public slots:
    // Customer edits, merges and payments made in this window, as the
    // archive saved them: steps to undo (a merge clears the steps).
    void RecordCustomerEdit(const CustomerEdit& edit, const CustomerEditResult& result) {
        undo_->RecordCustomerEdit(edit, result);
    }
    void RecordCustomerMerge(const CustomerEditResult& result) { undo_->RecordCustomerMerge(result); }
    void RecordPayment(const Payment& payment) { undo_->RecordPayment(payment); }

signals:
    // A row to open: the record as it was read (named by its time), and its
    // time.
    void openRecord(const Record& record, const QString& time);
    // The archive could not be opened: the message saying why.
    void archiveUnavailable(const QString& message);
    // The results of all archive work asked for have come back.
    void idle();
    // Saved through this window's dialogs (undo hooks in here).
    void CustomerEdited(const CustomerEditResult& result, const CustomerEdit& edit);
    void CustomersMerged(const CustomerEditResult& result, std::int64_t from, std::int64_t into);
    void PaymentEntered(const Payment& payment);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void ExportShownGisFile(GisFormat format, bool kmz);
    LedgerFilter Filter() const;
    std::vector<ArchiveRow> SelectedRows() const;
    void UpdateButtons();
    void RefreshTotals();
    void RefreshSummary();
    void RefreshUsedValues();
    // Checks the archive's overlaps again, on a connection of its own, when
    // the pairs kept no longer fit its areas or the threshold; the rows
    // follow once it is done.
    void CheckOverlapsWhenStale();
    void AskBatch();
    // 客户 and 收款记录 beside the other buttons (gui/ledger/LedgerAccounts.cpp).
    void AddAccountButtons(QBoxLayout* buttons);
    // Runs job(archive, rows) on the archive's thread with every row that
    // passes the filters (those fetched when they are all).
    template <typename Job, typename Done>
    void RunOnAllRows(const QString& text, Job job, Done done);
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
    void ShowStatements(const std::vector<CustomerStatement>& statements, bool print);
    // Keeps the column layout when the user changed it.
    void SaveColumns();

    const PlaneSettings plane_;
    const QString location_;  // the archive, for the overview map's own connection
    const Settings settings_;
    // The numbers of the latest asks for the totals and the sums: a late answer to an older one is dropped.
    quint64 latestTotals_ = 0, latestSummary_ = 0;
    int busyJobs_ = 0;
    QString busyText_;
    QTimer busyBoxLater_;
    QPointer<QProgressDialog> busyBox_;
    std::unique_ptr<LedgerFilterBar> filters_;
    LedgerModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    std::unique_ptr<LedgerColumnLayout> columns_;
    QTabWidget* tabs_ = nullptr;
    std::unique_ptr<LedgerSummaryTab> summary_;
    bool checkingOverlaps_ = false;
    QLabel* totals_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* batchButton_ = nullptr;
    QPushButton* payButton_ = nullptr;
    std::unique_ptr<LedgerUndo> undo_;
    // Last, so that it is gone (its jobs ended) before the rest.
    ArchiveJobs jobs_;
};

}  // namespace quenth
