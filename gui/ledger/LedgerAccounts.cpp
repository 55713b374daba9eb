// The ledger window's customers and payments: the 客户 and 收款记录 dialogs
// and 收款, each on the window's archive thread; the window's rows, totals
// and sums are read again after every change.
#include "core/Prompts.h"
#include "gui/ledger/CustomerDialog.h"
#include "gui/ledger/LedgerFilterBar.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/ledger/PaymentDialog.h"
#include "gui/ledger/PaymentListDialog.h"

#include <QBoxLayout>
#include <QPushButton>

namespace quenth {

// Both buttons are children of the window and connect through lambdas that discard the dialog
// pointer the Open methods return; the caller only supplies the layout they are placed in.
void LedgerWindow::AddAccountButtons(QBoxLayout* buttons) {
    auto* customers = new QPushButton(tr("客户(&H)…"), this);
    customers->setObjectName(QStringLiteral("customersButton"));
    customers->setToolTip(tr("客户的新增、改名、合并与电话、地址"));
    connect(customers, &QPushButton::clicked, this, [this] { OpenCustomers(); });
    auto* payments = new QPushButton(tr("收款记录(&J)…"), this);
    payments->setObjectName(QStringLiteral("paymentsButton"));
    connect(payments, &QPushButton::clicked, this, [this] { OpenPayments(); });
    buttons->addWidget(customers);
    buttons->addWidget(payments);
}

// Returns the open payment dialog, or null after a message when CustomerOfRows finds no one
// customer for the selection; the reason it left in why is what the user reads. The pointer is
// good only until the dialog closes, as closing deletes it.
PaymentDialog* LedgerWindow::PaySelected() {
    const std::vector<ArchiveRow> rows = SelectedRows();
    QString why;
    const std::optional<QString> customer = CustomerOfRows(rows, &why);
    if (!customer) {
        ShowMessage(why);
        return nullptr;
    }
    auto* dialog = new PaymentDialog(jobs_, settings_, *customer, rows, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the payment arrives here later by signal. The rows given to the
    // dialog are a copy of the selection taken when it was opened.
    connect(dialog, &PaymentDialog::PaymentEntered, this, [this](const Payment& payment) {
        Reload();
        // Ctrl+Z enters the correction that takes it back.
        RecordPayment(payment);
        emit PaymentEntered(payment);
    });
    dialog->open();
    return dialog;
}

CustomerDialog* LedgerWindow::OpenCustomers() {
    auto* dialog = new CustomerDialog(jobs_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A name may have appeared or changed, so the values in use are read again as well as the
    // rows. The edit is recorded before the signal goes out, so listeners run after the window has
    // done its own part.
    connect(dialog, &CustomerDialog::CustomerEdited, this,
            [this](const CustomerEditResult& result, const CustomerEdit& edit) {
                Reload();
                RefreshUsedValues();
                RecordCustomerEdit(edit, result);
                emit CustomerEdited(result, edit);
            });
    // Same order as for an edit, but the merge is recorded from the result alone; the two ids are
    // only passed on to the window's listeners.
    connect(dialog, &CustomerDialog::CustomersMerged, this,
            [this](const CustomerEditResult& result, std::int64_t from, std::int64_t into) {
                Reload();
                RefreshUsedValues();
                RecordCustomerMerge(result);
                emit CustomersMerged(result, from, into);
            });
    dialog->open();
    return dialog;
}

PaymentListDialog* LedgerWindow::OpenPayments() {
    // The list starts from the customer chosen in the filter bar, which is unset while that box
    // stands at its first entry.
    auto* dialog = new PaymentListDialog(jobs_, settings_, filters_->Filter().customer, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PaymentListDialog::PaymentEntered, this, [this](const Payment& payment) {
        Reload();
        emit PaymentEntered(payment);
    });
    dialog->open();
    return dialog;
}

}  // namespace quenth
