/*
 * Shows the archive's payments in a read-only table, narrowed by a customer combo box, and enters
 * corrections as new payments of negated amount. Archive work goes to jobs_ as two functions: the
 * first is given the archive, and what it returns reaches the second, which updates the widgets.
 * Reload fills payments_ and the table together, and Selected finds the payment behind the
 * selected row by the number kept in its cells. AskCorrection collects amount and reason, Correct
 * hands the entry over, and its handler reloads the list. pending_ goes up before each hand-over
 * and down in its handler, which is what busy() reads.
 */
#include "gui/ledger/PaymentListDialog.h"

#include "core/Prompts.h"
#include "gui/ledger/PaymentDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quenth {

PaymentListDialog::PaymentListDialog(ArchiveJobs& jobs, const Settings& settings,
                                     const std::optional<QString>& customer, QWidget* parent)
    : QDialog(parent), jobs_(jobs), settings_(settings) {
    setWindowTitle(tr("收款记录"));
    setObjectName(QStringLiteral("paymentList"));
    resize(1100, 560);
    customer_ = new QComboBox(this);
    customer_->addItem(tr("全部客户"));
    // The name is stored as item data as well as text, because Reload and the duplicate check
    // below read the data. The entry for all customers at index 0 carries none.
    if (customer) customer_->addItem(*customer, *customer);
    customer_->setCurrentIndex(customer ? 1 : 0);
    auto* customerLabel = new QLabel(tr("客户(&C)"), this);
    customerLabel->setBuddy(customer_);
    table_ = new QTableWidget(0, 10, this);
    table_->setHorizontalHeaderLabels({tr("编号"), tr("日期"), tr("客户"), tr("付款人"), tr("方式"), tr("金额"),
                                       tr("地块"), tr("备注/更正原因"), tr("录入人"), tr("录入时间")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    auto* receipt = new QPushButton(tr("打印收据(&R)…"), this);
    auto* correct = new QPushButton(tr("更正(&K)…"), this);
    correct->setToolTip(tr("收款记录不能修改：更正是一笔新的负数收款，须写明原因"));
    auto* close = new QPushButton(tr("关闭"), this);
    connect(receipt, &QPushButton::clicked, this, [this] {
        // The selection is read at the click, so the receipt is for the row selected then.
        if (const std::optional<Payment> p = Selected()) SaveReceipt(jobs_, this, settings_, *p);
    });
    connect(correct, &QPushButton::clicked, this, &PaymentListDialog::AskCorrection);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the index was set above, so that choice starts no read; the call at the end
    // of the constructor does the first one.
    connect(customer_, &QComboBox::currentIndexChanged, this, &PaymentListDialog::Reload);
    // The button pointers are captured by value because this runs long after the constructor's
    // locals are gone.
    const auto update = [this, receipt, correct] {
        const bool one = Selected().has_value();
        receipt->setEnabled(one);
        correct->setEnabled(one);
    };
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
    // No selection change has been signalled yet, so the first call is made by hand and leaves
    // both buttons disabled.
    update();

    auto* top = new QHBoxLayout;
    top->addWidget(customerLabel);
    top->addWidget(customer_);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(receipt);
    buttons->addWidget(correct);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // The customers to choose from.
    ++pending_;
    jobs_.Run(
        this,
        [](ParcelArchive& archive) {
            QStringList names;
            if (const std::optional<std::vector<Customer>> all = archive.Customers(nullptr))
                for (const Customer& c : *all) names << c.name;
            return names;
        },
        [this](const QStringList& names) {
            --pending_;
            // Keeps index changes during the filling from starting another Reload.
            const QSignalBlocker block(customer_);
            // A name already in the list is skipped, such as the customer the constructor put at
            // index 1.
            for (const QString& name : names)
                if (customer_->findData(name) < 0) customer_->addItem(name, name);
        });
    Reload();
}

void PaymentListDialog::Reload() {
    PaymentFilter filter;
    // Index 0 leaves the filter's customer unset, which asks for everyone's payments.
    if (customer_->currentIndex() > 0) filter.customer = customer_->currentData().toString();
    ++pending_;
    jobs_.Run(
        this,
        [filter](ParcelArchive& archive) {
            QString error;
            std::optional<std::vector<Payment>> payments = archive.Payments(filter, &error);
            // A failed read becomes an empty list with the error text beside it; an empty text
            // stands for success.
            return std::pair(payments.value_or(std::vector<Payment>()), payments ? QString() : error);
        },
        [this](const std::pair<std::vector<Payment>, QString>& read) {
            --pending_;
            if (!read.second.isEmpty()) ShowMessage(read.second);
            payments_ = read.first;
            table_->setRowCount(0);
            for (const Payment& p : payments_) {
                const int row = table_->rowCount();
                table_->insertRow(row);
                QStringList fields;
                // An allocation without a field name is listed by its time instead.
                for (const PaymentAllocation& a : p.allocations)
                    fields << (a.fieldName.isEmpty() ? a.time : a.fieldName);
                const QString note = p.reason.isEmpty() ? p.note : tr("更正：%1").arg(p.reason);
                const QStringList cells{PaymentNumberText(p.number),
                                        p.date.toString(QStringLiteral("yyyy-MM-dd")),
                                        p.customer,
                                        p.payer.isEmpty() ? p.customer : p.payer,
                                        PaymentMethodTitle(p.method),
                                        YuanText(p.amount),
                                        fields.join(tr("、")),
                                        note,
                                        p.enteredBy,
                                        p.enteredAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
                for (int column = 0; column < cells.size(); ++column) {
                    auto* item = new QTableWidgetItem(cells[column]);
                    // Every cell of the row carries the payment number, so the lookup in Selected
                    // depends neither on the row's position nor on the text shown.
                    item->setData(Qt::UserRole, QVariant::fromValue(p.number));
                    if (column == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    table_->setItem(row, column, item);
                }
            }
        });
}

std::optional<Payment> PaymentListDialog::Selected() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    // No selected row gives nothing, and that is what disables the buttons.
    if (rows.size() != 1) return std::nullopt;
    const std::int64_t number = rows.first().data(Qt::UserRole).toLongLong();
    for (const Payment& p : payments_)
        if (p.number == number) return p;
    return std::nullopt;
}

// Builds a new entry that points back to the payment through corrects and copies its customer,
// method and payer, but is dated today. The work goes on after this returns; the outcome is
// reported by the handler.
void PaymentListDialog::Correct(const Payment& payment, Fen amount, const QString& reason) {
    PaymentEntry entry;
    entry.customer = payment.customer;
    // An amount of 5000 taken back is entered as -5000.
    entry.amount = -amount;
    entry.date = QDate::currentDate();
    entry.method = payment.method;
    entry.payer = payment.payer;
    entry.corrects = payment.number;
    entry.reason = reason.trimmed();
    // Taken back from the fields the payment paid.
    for (const PaymentAllocation& a : payment.allocations) entry.fields.emplace_back(a.kind, a.key);
    ++pending_;
    // The entry is captured by copy, since this function's locals may be gone when the job runs.
    jobs_.Run(
        this, [entry](ParcelArchive& archive) { return archive.Pay(entry); },
        [this](const PaymentResult& result) {
            --pending_;
            if (result.outcome == PaymentResult::Outcome::Saved) {
                ShowMessage(tr("已录入更正：%1").arg(PaymentSummaryText(result.payment)));
                // Emitted before the reload, so payments() does not hold the new entry yet when
                // listeners run.
                emit PaymentEntered(result.payment);
            } else {
                ShowMessage(result.message);
            }
            // Runs after a refused entry too, so the table shows the archive's state either way.
            Reload();
        });
}

void PaymentListDialog::AskCorrection() {
    // A copy, so the form keeps working on this payment even if a reload replaces payments_ while
    // it is open.
    const std::optional<Payment> payment = Selected();
    if (!payment) return;
    QDialog form(this);
    form.setWindowTitle(tr("更正收款 No.%1").arg(PaymentNumberText(payment->number)));
    // Offers the whole amount to take back. For a payment of -5000, itself a correction, the field
    // starts at zero, which the check below refuses until another amount is typed.
    auto* amount = new QLineEdit(YuanText(payment->amount > 0 ? payment->amount : 0), &form);
    auto* reason = new QLineEdit(&form);
    reason->setMinimumWidth(320);
    auto* layout = new QFormLayout;
    layout->addRow(new QLabel(tr("更正是一笔新的负数收款，原记录保持不变。"), &form));
    layout->addRow(tr("冲回金额(元)(&A)"), amount);
    layout->addRow(tr("原因(&R)"), reason);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("更正"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    auto* box = new QVBoxLayout(&form);
    box->addLayout(layout);
    box->addWidget(buttons);
    // The form lives outside the loop, so after a refused input it opens again with what was typed
    // still there. Only cancelling or a complete input leaves the loop.
    for (;;) {
        if (form.exec() != QDialog::Accepted) return;
        QString error;
        const std::optional<Fen> fen = ParseYuan(amount->text(), &error);
        // Unreadable text shows the parser's error; a zero that parsed well gets its own message.
        if (!fen || *fen == 0) {
            ShowMessage(tr("冲回金额：%1").arg(fen ? tr("金额不能为 0。") : error));
            amount->setFocus();
            continue;
        }
        // Blanks alone do not count as a reason.
        if (reason->text().trimmed().isEmpty()) {
            ShowMessage(tr("请写明更正的原因。"));
            reason->setFocus();
            continue;
        }
        Correct(*payment, *fen, reason->text());
        return;
    }
}

}  // namespace quenth
