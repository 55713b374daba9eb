/*
 * Takes one customer's payment for a set of ledger rows and turns it into a PaymentEntry for the
 * archive. CustomerOfRows and OutstandingOfRows check and add up the rows. The dialog's form is
 * read by Entry, and Submit hands the result to ArchiveJobs, so the answer comes back later in a
 * callback. A saved answer goes through ShowResult, which sets saved_ and turns to the result
 * page; from then on the same button closes the dialog and a receipt can be made. A refused answer
 * leaves the form as it was typed.
 */
#include "gui/ledger/PaymentDialog.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "report/Receipt.h"
#include "report/Sender.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quenth {

// Gathers the distinct names and notes rows without one, then reports a single reason: no rows
// first, several customers next, a missing name last. Rows of A, B and one unnamed therefore give
// the message about several customers, while A, A and one unnamed give the one about the missing
// name. error may be null.
std::optional<QString> CustomerOfRows(const std::vector<ArchiveRow>& rows, QString* error) {
    QStringList customers;
    bool without = false;
    for (const ArchiveRow& row : rows) {
        if (row.billing.customer.isEmpty())
            without = true;
        else if (!customers.contains(row.billing.customer))
            customers << row.billing.customer;
    }
    QString why;
    if (rows.empty())
        why = QCoreApplication::translate("quenth::PaymentDialog", "请先选择要收款的记录。");
    else if (customers.size() > 1)
        why = QCoreApplication::translate(
                  "quenth::PaymentDialog",
                  "所选记录属于多位客户（%1），一次收款只能收一位客户的款，请只选择一位客户的记录。")
                  .arg(customers.join(QCoreApplication::translate("quenth::PaymentDialog", "、")));
    else if (without)
        why = QCoreApplication::translate("quenth::PaymentDialog",
                                          "所选记录中有未填客户的记录，请先为它们设置客户再收款。");
    if (!why.isEmpty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    // No reason was found, so there is at least one row and each row has a name: the list holds
    // exactly one.
    return customers.first();
}

// Overpaid rows are skipped, so one field's surplus does not hide another's debt: 300, -50 and 200
// give 500, not 450. When AddFen yields no sum, the total becomes kMaxFen.
Fen OutstandingOfRows(const std::vector<ArchiveRow>& rows) {
    Fen sum = 0;
    for (const ArchiveRow& row : rows)
        if (row.billing.Outstanding() > 0) sum = AddFen(sum, row.billing.Outstanding()).value_or(kMaxFen);
    return sum;
}

QString PaymentSummaryText(const Payment& payment) {
    QString text = QCoreApplication::translate("quenth::PaymentDialog", "No.%1　%2 元　分配到 %3 块地")
                       .arg(PaymentNumberText(payment.number), YuanText(payment.amount))
                       .arg(payment.allocations.size());
    // The credit part is left out at zero, so a fully allocated payment ends with its number of
    // fields.
    if (payment.credit != 0)
        text += QCoreApplication::translate("quenth::PaymentDialog", "　预收 %1").arg(YuanText(payment.credit));
    return text;
}

// Asks for the path before any archive work is queued; cancelling there ends it with nothing read
// or written. The job holds its own copies of the payment, path and sender, because it runs after
// this function has returned.
void SaveReceipt(ArchiveJobs& jobs, QObject* receiver, const Settings& settings, const Payment& payment) {
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), QStringLiteral("收据_%1.pdf").arg(PaymentNumberText(payment.number)),
                            QCoreApplication::translate("quenth::PaymentDialog", "PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    jobs.Run(
        receiver,
        [payment, path = *path, sender = SenderInForce(settings)](ParcelArchive& archive) {
            QString error, written;
            // The 0 only fills the balance until the archive's figure replaces it. If that cannot
            // be read, the job returns before writing, so no receipt goes out showing a balance of
            // 0.
            ReceiptPaper paper{payment, sender, 0, ReceiptPage::A5Landscape};
            // What is owed after it, as the archive has it now.
            if (const std::optional<CustomerBalance> balance =
                    archive.BalanceOf(payment.customer, std::nullopt, &error))
                paper.customerBalanceAfter = balance->Balance();
            else
                return error;
            // Success and failure both come back as text, so the one callback below shows either.
            return WriteReceiptPdf(paper, path, &error, &written) ? messages::ExportedFiles({written}) : error;
        },
        [](const QString& message) { ShowMessage(message); });
}

// jobs is kept by reference and must outlive the dialog. The rows are moved into rows_, so the
// body reads rows_ and not the emptied parameter.
PaymentDialog::PaymentDialog(ArchiveJobs& jobs, const Settings& settings, const QString& customer,
                             std::vector<ArchiveRow> rows, QWidget* parent)
    : QDialog(parent), jobs_(jobs), settings_(settings), customer_(customer), rows_(std::move(rows)) {
    setWindowTitle(tr("收款"));
    setObjectName(QStringLiteral("paymentDialog"));
    const Fen outstanding = OutstandingOfRows(rows_);

    auto* form = new QFormLayout;
    form->addRow(tr("客户"), new QLabel(customer_.toHtmlEscaped(), this));
    form->addRow(tr("所选地块"),
                 new QLabel(tr("%1 块，未收合计 %2 元").arg(rows_.size()).arg(YuanText(outstanding)), this));
    amount_ = new QLineEdit(YuanText(outstanding), this);
    payInFull_ = new QCheckBox(tr("全部结清(&F)"), this);
    payInFull_->setToolTip(tr("按保存时档案中的应收金额收清，不论其间是否有人改过单价"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(payInFull_);
    form->addRow(tr("金额(元)(&A)"), amountRow);
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(tr("日期(&T)"), date_);
    method_ = new QComboBox(this);
    // Each item carries its enum value as data; Entry reads that back, so titles and their order
    // can change freely.
    for (PaymentMethod method : kPaymentMethods) method_->addItem(PaymentMethodTitle(method), int(method));
    form->addRow(tr("方式(&M)"), method_);
    payer_ = new QLineEdit(customer_, this);
    form->addRow(tr("付款人(&P)"), payer_);
    note_ = new QLineEdit(this);
    form->addRow(tr("备注(&N)"), note_);
    oldestFirst_ = new QCheckBox(tr("分配到该客户所有未收地块，最早测量的先收(&O)"), this);
    form->addRow(QString(), oldestFirst_);
    // Paying in full greys the amount out but keeps its text, which counts again once the box is
    // cleared.
    connect(payInFull_, &QCheckBox::toggled, amount_, &QLineEdit::setDisabled);

    auto* formPage = new QWidget(this);
    formPage->setLayout(form);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("paymentResult"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* receipt = new QPushButton(tr("打印收据(&R)…"), this);
    receipt->setObjectName(QStringLiteral("receiptButton"));
    connect(receipt, &QPushButton::clicked, this, &PaymentDialog::PrintReceipt);
    auto* resultPage = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultLayout->addWidget(result_, 1, Qt::AlignTop);
    resultLayout->addWidget(receipt, 0, Qt::AlignLeft);
    // The order matters: the form is page 0 and the result page 1, the index ShowResult switches
    // to.
    pages_ = new QStackedWidget(this);
    pages_->addWidget(formPage);
    pages_->addWidget(resultPage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("收款"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("取消"));
    // Connected to Submit rather than accept, since the dialog must stay open until the archive
    // has answered.
    connect(ok_, &QPushButton::clicked, this, &PaymentDialog::Submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Once the payment is saved, this button can no longer call it off, only close the dialog.
    connect(this, &PaymentDialog::PaymentEntered, cancel, [cancel] { cancel->setText(tr("关闭")); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    amount_->selectAll();
    amount_->setFocus();
}

QString PaymentDialog::resultText() const { return saved_ ? result_->text() : QString(); }

// Reads the form without changing it. With 全部结清 checked the amount text is not parsed at all and
// entry.amount keeps its default, so unreadable text there does not block the payment.
std::optional<PaymentEntry> PaymentDialog::Entry(QString* error) const {
    PaymentEntry entry;
    entry.customer = customer_;
    if (!payInFull_->isChecked()) {
        QString why;
        const std::optional<Fen> amount = ParseYuan(amount_->text(), &why);
        // Zero parses as an amount but gets its own message; for unreadable text, ParseYuan's
        // reason is shown.
        if (!amount || *amount == 0) {
            if (error) *error = tr("金额：%1").arg(amount ? tr("收款金额不能为 0。") : why);
            return std::nullopt;
        }
        entry.amount = *amount;
    }
    entry.date = date_->date();
    entry.method = static_cast<PaymentMethod>(method_->currentData().toInt());
    entry.payer = payer_->text().trimmed();
    // An empty payer means the customer paid; ShowResult fills the customer's name back in.
    if (entry.payer == customer_) entry.payer.clear();
    entry.note = note_->text().trimmed();
    // With oldest-first checked, no fields are named, leaving the allocation to the archive.
    if (!oldestFirst_->isChecked())
        for (const ArchiveRow& row : rows_) entry.fields.emplace_back(row.kind, row.key);
    return entry;
}

// The button has two uses, told apart by saved_: it enters the payment, and afterwards only closes
// the dialog, so a second press cannot enter it again.
void PaymentDialog::Submit() {
    if (saved_) {
        accept();
        return;
    }
    QString error;
    const std::optional<PaymentEntry> entry = Entry(&error);
    if (!entry) {
        ShowMessage(error);
        amount_->setFocus();
        return;
    }
    // Disabled while the archive works; another click before the answer would queue the same
    // payment twice.
    ok_->setEnabled(false);
    jobs_.Run(
        this, [entry = *entry](ParcelArchive& archive) { return archive.Pay(entry); },
        [this](const PaymentResult& result) {
            // Enabled on either outcome: to try again after a refusal, or to finish after a save.
            ok_->setEnabled(true);
            if (result.outcome != PaymentResult::Outcome::Saved) {
                ShowMessage(result.message);
                return;
            }
            // The result is shown before the signal, so slots already find saved() and
            // resultText() filled.
            ShowResult(result.payment);
            emit PaymentEntered(result.payment);
        });
}

void PaymentDialog::ShowResult(const Payment& payment) {
    saved_ = payment;
    QStringList lines{
        tr("已收款：%1").arg(PaymentSummaryText(payment)),
        tr("客户：%1　付款人：%2　%3　%4")
            .arg(payment.customer, payment.payer.isEmpty() ? payment.customer : payment.payer,
                 PaymentMethodTitle(payment.method), payment.date.toString(QStringLiteral("yyyy-MM-dd")))};
    for (const PaymentAllocation& a : payment.allocations)
        lines << tr("　%1　%2　%3 元")
                     .arg(a.time, a.fieldName.isEmpty() ? tr("（未命名地块）") : a.fieldName, YuanText(a.amount));
    if (payment.credit > 0)
        lines << tr("其中 %1 元超出所选地块的应收，记为预收，用于以后的收款。").arg(YuanText(payment.credit));
    result_->setText(lines.join(QLatin1Char('\n')));
    // Plain text keeps customer, payer and field names from being read as markup.
    result_->setTextFormat(Qt::PlainText);
    ok_->setText(tr("完成"));
    pages_->setCurrentIndex(1);
}

void PaymentDialog::PrintReceipt() {
    if (saved_) SaveReceipt(jobs_, this, settings_, *saved_);
}

}  // namespace quenth
