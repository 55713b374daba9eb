/*
 * Builds a modal form for four billing values and turns what was typed into a LedgerBatch, in
 * which a blank box stays unset. The widgets are made once and the dialog is run in a loop: a bad
 * amount brings the same form back with its text intact, while the batch is built afresh on each
 * pass. Nothing is written to the model or the rows here; the caller applies the result.
 */
#include "gui/ledger/LedgerBatchDialog.h"

#include "core/Prompts.h"
#include "gui/ledger/LedgerModel.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace quenth {

// Blocks until the user is done. Cancel gives nullopt, but OK with nothing filled in gives a batch
// with no field set, so the caller must tell the two apart. The count in rows only appears in the
// text.
std::optional<LedgerBatch> AskLedgerBatch(QWidget* parent, const LedgerModel& model, int rows) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("quenth::LedgerBatchDialog", "批量设置"));
    // A customer from the list, or a new name (the archive makes the
    // customer); the rows take the customer's phone, so none is asked here.
    auto* customer = new QComboBox(&dialog);
    // Must come first: the line edit and completer used below exist only in an editable combo box.
    customer->setEditable(true);
    customer->setInsertPolicy(QComboBox::NoInsert);
    customer->addItems(model.UsedValues(BillingField::Customer));
    // Adding items to an empty combo box selects the first one. Without clearing both index and
    // text, pressing OK would put that customer on all selected rows.
    customer->setCurrentIndex(-1);
    customer->setEditText(QString());
    // The built-in completer ignores case by default; here a new name that differs from a listed
    // one only in case must not be completed to the listed one.
    customer->completer()->setCaseSensitivity(Qt::CaseSensitive);
    customer->lineEdit()->setPlaceholderText(QCoreApplication::translate("quenth::LedgerBatchDialog", "不修改"));
    auto* workType = new QLineEdit(&dialog);
    auto* price = new QLineEdit(&dialog);
    auto* paid = new QLineEdit(&dialog);
    workType->setCompleter(new QCompleter(OfferedWorkTypes(model.UsedValues(BillingField::WorkType)), workType));
    for (QLineEdit* edit : {workType, price, paid})
        edit->setPlaceholderText(QCoreApplication::translate("quenth::LedgerBatchDialog", "不修改"));
    auto* form = new QFormLayout;
    form->addRow(new QLabel(
        QCoreApplication::translate("quenth::LedgerBatchDialog", "所选 %1 条记录中，只修改填写的项目。").arg(rows),
        &dialog));
    form->addRow(QCoreApplication::translate("quenth::LedgerBatchDialog", "客户(&C)"), customer);
    form->addRow(QCoreApplication::translate("quenth::LedgerBatchDialog", "作业类型(&W)"), workType);
    form->addRow(QCoreApplication::translate("quenth::LedgerBatchDialog", "单价(元/亩)(&P)"), price);
    form->addRow(QCoreApplication::translate("quenth::LedgerBatchDialog", "已收(元)(&A)"), paid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("quenth::LedgerBatchDialog", "确定"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("quenth::LedgerBatchDialog", "取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        LedgerBatch batch;
        if (!customer->currentText().trimmed().isEmpty()) batch.customer = customer->currentText().trimmed();
        if (!workType->text().trimmed().isEmpty()) batch.workType = workType->text().trimmed();
        QString error;
        bool ok = true;
        // Each target points into this pass's batch, so both amounts share one parsing path.
        for (auto [edit, field, target] : {std::tuple(price, BillingField::PricePerMu, &batch.pricePerMu),
                                           std::tuple(paid, BillingField::Paid, &batch.paid)}) {
            // After the first bad amount the other is skipped, so one message shows at a time.
            // With a bad price and a bad paid amount, the price is told first and the paid amount
            // only after the price is corrected.
            if (!ok || edit->text().trimmed().isEmpty()) continue;
            const std::optional<Fen> fen = ParseYuan(edit->text(), &error);
            if (!fen) {
                ShowMessage(QCoreApplication::translate("quenth::LedgerBatchDialog", "%1：%2")
                                .arg(BillingFieldTitle(field), error));
                // The box with the bad amount has the focus when the loop runs the dialog again.
                edit->setFocus();
                ok = false;
            }
            *target = fen;
        }
        if (ok) return batch;
    }
}

}  // namespace quenth
