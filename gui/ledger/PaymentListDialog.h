#pragma once
// 收款记录: the payments entered in the archive, of one customer or of all,
// newest last, with the receipt of one to print and 更正 — a correction is
// a new entry that takes an amount back, with its reason; entries are never
// changed.
#include "archive/ParcelArchive.h"
#include "gui/ledger/ArchiveJobs.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QTableWidget;

namespace quenth {

class PaymentListDialog : public QDialog {
    Q_OBJECT
public:
    // customer: the one shown first; nothing: every customer's.
    PaymentListDialog(ArchiveJobs& jobs, const Settings& settings, const std::optional<QString>& customer,
                      QWidget* parent = nullptr);

    void Reload();
    const std::vector<Payment>& payments() const { return payments_; }
    QTableWidget* table() const { return table_; }
    bool busy() const { return pending_ > 0; }

    // A correction of payment: amount (above zero) taken back, for reason.
    void Correct(const Payment& payment, Fen amount, const QString& reason);

signals:
    void PaymentEntered(const Payment& payment);

private:
    std::optional<Payment> Selected() const;
    void AskCorrection();

    ArchiveJobs& jobs_;
    const Settings settings_;
    std::vector<Payment> payments_;
    int pending_ = 0;
    QComboBox* customer_ = nullptr;
    QTableWidget* table_ = nullptr;
};

}  // namespace quenth
