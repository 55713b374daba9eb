#pragma once
// The parcel report of the selected record: "生成报告(PDF)…" writes it to a
// file chosen through the prompts, "打印报告…" (Ctrl+P) shows it in a print
// preview with the printer's dialog.
#include "archive/Billing.h"

#include <QObject>

#include <vector>

class QAction;
class QWidget;

namespace quenth {

class BrowsingController;
class DialogArea;
struct CustomerStatement;
struct Record;

class ReportController : public QObject {
    Q_OBJECT
public:
    ReportController(DialogArea& window, BrowsingController& browsing, QObject* parent = nullptr);

public slots:
    void SaveReport();
    void PrintReport();

private slots:
    void UpdateMenuItems();

private:
    // The selected record as the report shows it; nothing (and a message) when unreadable.
    std::vector<Record> SelectedRecords() const;

    DialogArea& window_;
    BrowsingController& browsing_;
    QAction* save_ = nullptr;
    QAction* print_ = nullptr;
};

// The report of records as a PDF file chosen through the prompts, or in a
// print preview; parent owns the dialogs.  Shared by the window and the ledger.
// inputs: the record files the records come from, which the report must not replace.
// billings: the ledger's, one for each record (PaintReport); none from the window.
void SaveReportAs(const std::vector<Record>& records, const QString& initialName, const QStringList& inputs = {},
                  const std::vector<Billing>& billings = {});
void PrintReportWithPreview(const std::vector<Record>& records, QWidget* parent,
                            const std::vector<Billing>& billings = {});
// The statements (report/Statement.h) in a print preview, one customer after
// the other; for the ledger's "结算单…".
void PrintStatementsWithPreview(const std::vector<CustomerStatement>& statements, QWidget* parent);

}  // namespace quenth
