#pragma once
// 收款: what came in for the selected fields of one customer — how much (the
// fields' outstanding sum unless told, or 全部结清, which the archive works out
// from the dues as they are when it writes), when, how and from whom — entered
// as one payment and allocated to those fields or, when asked, to the
// customer's unpaid fields oldest first.  The entry is written on the
// ledger's archive thread; the dialog then shows what it paid, with the
// receipt to print.
#include "archive/ParcelArchive.h"
#include "gui/ledger/ArchiveJobs.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace quenth {

// The one customer of rows; nothing, and why in error, when they have none
// or several.
std::optional<QString> CustomerOfRows(const std::vector<ArchiveRow>& rows, QString* error);
// What the rows still owe, added up: each row's due less its paid, none below zero.
Fen OutstandingOfRows(const std::vector<ArchiveRow>& rows);
// "No.000123　1,250.00 元　分配到 2 块地　预收 50.00": a payment as the dialogs tell it.
QString PaymentSummaryText(const Payment& payment);
// Writes the payment's receipt to a PDF the user chooses, with the sender of
// settings and what the customer owes after it; told when it fails.
void SaveReceipt(ArchiveJobs& jobs, QObject* receiver, const Settings& settings, const Payment& payment);

class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    // The payment of customer for rows (their fields), on the archive of jobs.
    PaymentDialog(ArchiveJobs& jobs, const Settings& settings, const QString& customer, std::vector<ArchiveRow> rows,
                  QWidget* parent = nullptr);

    // The form's parts, for the keyboard and for tests.
    QLineEdit* amountEdit() const { return amount_; }
    QCheckBox* payInFullBox() const { return payInFull_; }
    QCheckBox* oldestFirstBox() const { return oldestFirst_; }
    QDateEdit* dateEdit() const { return date_; }
    QComboBox* methodBox() const { return method_; }
    QLineEdit* payerEdit() const { return payer_; }
    QLineEdit* noteEdit() const { return note_; }
    // What the result page says once the payment is saved; empty before.
    QString resultText() const;
    // The payment saved; nothing before.
    const std::optional<Payment>& saved() const { return saved_; }

    // The entry as the form holds it; nothing, and the message naming the
    // field, when the amount is not one (its text stays as typed).
    std::optional<PaymentEntry> Entry(QString* error) const;
    // 确定: enters the payment; a refusal or failure is told and the form stays.
    void Submit();
    // 打印收据: the saved payment's receipt to a PDF file.
    void PrintReceipt();

signals:
    // A payment was saved (undo hooks in here).
    void PaymentEntered(const Payment& payment);

private:
    void ShowResult(const Payment& payment);

    ArchiveJobs& jobs_;
    const Settings settings_;
    const QString customer_;
    const std::vector<ArchiveRow> rows_;
    std::optional<Payment> saved_;
    QStackedWidget* pages_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QCheckBox* payInFull_ = nullptr;
    QCheckBox* oldestFirst_ = nullptr;
    QDateEdit* date_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* payer_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace quenth
