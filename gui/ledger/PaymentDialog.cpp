#include "gui/ledger/PaymentDialog.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "report/Receipt.h"
#include "report/Sender.h"

#include <QCheckBox>
#include <QComboBox>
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
        why = QStringLiteral("请先选择要收款的记录。");
    else if (customers.size() > 1)
        why = QStringLiteral("所选记录属于多位客户（%1），一次收款只能收一位客户的款，请只选择一位客户的记录。")
                  .arg(customers.join(QStringLiteral("、")));
    else if (without)
        why = QStringLiteral("所选记录中有未填客户的记录，请先为它们设置客户再收款。");
    if (!why.isEmpty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    return customers.first();
}

Fen OutstandingOfRows(const std::vector<ArchiveRow>& rows) {
    Fen sum = 0;
    for (const ArchiveRow& row : rows)
        if (row.billing.Outstanding() > 0) sum = AddFen(sum, row.billing.Outstanding()).value_or(kMaxFen);
    return sum;
}

QString PaymentSummaryText(const Payment& payment) {
    QString text = QStringLiteral("No.%1　%2 元　分配到 %3 块地")
                       .arg(PaymentNumberText(payment.number), YuanText(payment.amount))
                       .arg(payment.allocations.size());
    if (payment.credit != 0) text += QStringLiteral("　预收 %1").arg(YuanText(payment.credit));
    return text;
}

void SaveReceipt(ArchiveJobs& jobs, QObject* receiver, const Settings& settings, const Payment& payment) {
    const std::optional<QString> path =
        Prompts().SaveFile({QStringLiteral("pdf"), QStringLiteral("收据_%1.pdf").arg(PaymentNumberText(payment.number)),
                            QStringLiteral("PDF 文件(*.pdf)|*.pdf||")});
    if (!path) return;
    jobs.Run(
        receiver,
        [payment, path = *path, sender = SenderFromSettings(settings)](ParcelArchive& archive) {
            QString error, written;
            ReceiptPaper paper{payment, sender, 0, ReceiptPage::A5Landscape};
            // What is owed after it, as the archive has it now.
            if (const std::optional<CustomerBalance> balance =
                    archive.BalanceOf(payment.customer, std::nullopt, &error))
                paper.customerBalanceAfter = balance->Balance();
            else
                return error;
            return WriteReceiptPdf(paper, path, &error, &written) ? messages::ExportedFiles({written}) : error;
        },
        [](const QString& message) { ShowMessage(message); });
}

PaymentDialog::PaymentDialog(ArchiveJobs& jobs, const Settings& settings, const QString& customer,
                             std::vector<ArchiveRow> rows, QWidget* parent)
    : QDialog(parent), jobs_(jobs), settings_(settings), customer_(customer), rows_(std::move(rows)) {
    setWindowTitle(QStringLiteral("收款"));
    setObjectName(QStringLiteral("paymentDialog"));
    const Fen outstanding = OutstandingOfRows(rows_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("客户"), new QLabel(customer_.toHtmlEscaped(), this));
    form->addRow(
        QStringLiteral("所选地块"),
        new QLabel(QStringLiteral("%1 块，未收合计 %2 元").arg(rows_.size()).arg(YuanText(outstanding)), this));
    amount_ = new QLineEdit(YuanText(outstanding), this);
    payInFull_ = new QCheckBox(QStringLiteral("全部结清(&F)"), this);
    payInFull_->setToolTip(QStringLiteral("按保存时档案中的应收金额收清，不论其间是否有人改过单价"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(payInFull_);
    form->addRow(QStringLiteral("金额(元)(&A)"), amountRow);
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("日期(&T)"), date_);
    method_ = new QComboBox(this);
    for (PaymentMethod method : kPaymentMethods) method_->addItem(PaymentMethodTitle(method), int(method));
    form->addRow(QStringLiteral("方式(&M)"), method_);
    payer_ = new QLineEdit(customer_, this);
    form->addRow(QStringLiteral("付款人(&P)"), payer_);
    note_ = new QLineEdit(this);
    form->addRow(QStringLiteral("备注(&N)"), note_);
    oldestFirst_ = new QCheckBox(QStringLiteral("分配到该客户所有未收地块，最早测量的先收(&O)"), this);
    form->addRow(QString(), oldestFirst_);
    connect(payInFull_, &QCheckBox::toggled, amount_, &QLineEdit::setDisabled);

    auto* formPage = new QWidget(this);
    formPage->setLayout(form);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("paymentResult"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* receipt = new QPushButton(QStringLiteral("打印收据(&R)…"), this);
    receipt->setObjectName(QStringLiteral("receiptButton"));
    connect(receipt, &QPushButton::clicked, this, &PaymentDialog::PrintReceipt);
    auto* resultPage = new QWidget(this);
    auto* resultLayout = new QVBoxLayout(resultPage);
    resultLayout->addWidget(result_, 1, Qt::AlignTop);
    resultLayout->addWidget(receipt, 0, Qt::AlignLeft);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(formPage);
    pages_->addWidget(resultPage);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("收款"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(QStringLiteral("取消"));
    connect(ok_, &QPushButton::clicked, this, &PaymentDialog::Submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &PaymentDialog::PaymentEntered, cancel, [cancel] { cancel->setText(QStringLiteral("关闭")); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    amount_->selectAll();
    amount_->setFocus();
}

QString PaymentDialog::resultText() const { return saved_ ? result_->text() : QString(); }

std::optional<PaymentEntry> PaymentDialog::Entry(QString* error) const {
    PaymentEntry entry;
    entry.customer = customer_;
    if (!payInFull_->isChecked()) {
        QString why;
        const std::optional<Fen> amount = ParseYuan(amount_->text(), &why);
        if (!amount || *amount == 0) {
            if (error) *error = QStringLiteral("金额：%1").arg(amount ? QStringLiteral("收款金额不能为 0。") : why);
            return std::nullopt;
        }
        entry.amount = *amount;
    }
    entry.date = date_->date();
    entry.method = static_cast<PaymentMethod>(method_->currentData().toInt());
    entry.payer = payer_->text().trimmed();
    if (entry.payer == customer_) entry.payer.clear();
    entry.note = note_->text().trimmed();
    if (!oldestFirst_->isChecked())
        for (const ArchiveRow& row : rows_) entry.fields.emplace_back(row.kind, row.key);
    return entry;
}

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
    ok_->setEnabled(false);
    jobs_.Run(
        this, [entry = *entry](ParcelArchive& archive) { return archive.Pay(entry); },
        [this](const PaymentResult& result) {
            ok_->setEnabled(true);
            if (result.outcome != PaymentResult::Outcome::Saved) {
                ShowMessage(result.message);
                return;
            }
            ShowResult(result.payment);
            emit PaymentEntered(result.payment);
        });
}

void PaymentDialog::ShowResult(const Payment& payment) {
    saved_ = payment;
    QStringList lines{
        QStringLiteral("已收款：%1").arg(PaymentSummaryText(payment)),
        QStringLiteral("客户：%1　付款人：%2　%3　%4")
            .arg(payment.customer, payment.payer.isEmpty() ? payment.customer : payment.payer,
                 PaymentMethodTitle(payment.method), payment.date.toString(QStringLiteral("yyyy-MM-dd")))};
    for (const PaymentAllocation& a : payment.allocations)
        lines << QStringLiteral("　%1　%2　%3 元")
                     .arg(a.time, a.fieldName.isEmpty() ? QStringLiteral("（未命名地块）") : a.fieldName,
                          YuanText(a.amount));
    if (payment.credit > 0)
        lines
            << QStringLiteral("其中 %1 元超出所选地块的应收，记为预收，用于以后的收款。").arg(YuanText(payment.credit));
    result_->setText(lines.join(QLatin1Char('\n')));
    result_->setTextFormat(Qt::PlainText);
    ok_->setText(QStringLiteral("完成"));
    pages_->setCurrentIndex(1);
}

void PaymentDialog::PrintReceipt() {
    if (saved_) SaveReceipt(jobs_, this, settings_, *saved_);
}

}  // namespace quenth
