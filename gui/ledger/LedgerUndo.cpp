/*
 * Keeps the undo history for billing edits, customer edits and payments, where each undo or redo
 * is a new write to the archive. Steps enter through Push after their change has been written, and
 * the stack's position moves only when the archive has accepted the reverse write. LedgerUndo::Run
 * starts one step at a time; running_ marks the wait, during which new steps go to waiting_ and a
 * clearing is put off. That keeps the running step alive until its answer is back. UpdateActions
 * derives the actions' state and texts from the stack, running_ and the model's running edits.
 */
#include "gui/ledger/LedgerUndo.h"

#include "core/Prompts.h"
#include "gui/ledger/LedgerModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace quenth {
namespace {

// "批量设置（3 条记录）" for a step of several rows.
QString StepText(const QString& text, size_t rows) {
    return rows > 1 ? QCoreApplication::translate("quenth::LedgerUndo", "%1（%2 条记录）").arg(text).arg(rows) : text;
}

// An action's or a button's text shows & as itself.
QString Shown(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// Reads the member that a change's field stands for, so that CustomerStep can take the stored
// value of each field it changed.
QString CustomerValue(const Customer& customer, CustomerChange::Field field) {
    switch (field) {
    case CustomerChange::Field::Name: return customer.name;
    case CustomerChange::Field::Phone: return customer.phone;
    case CustomerChange::Field::Place: return customer.place;
    case CustomerChange::Field::Note: return customer.note;
    }
    return {};
}

// The base class is initialised before the members, so written.size() is read before written is
// moved away.
BillingStep::BillingStep(LedgerModel& model, const QString& text, std::vector<BillingEdit> written)
    : LedgerStep(StepText(text, written.size())), model_(model), written_(std::move(written)) {}

void BillingStep::Run(bool undo, Done done) {
    // Undone: each field back from what the edit wrote to what it held;
    // done again: from what it held to what the edit wrote.
    std::vector<BillingEdit> edits;
    for (const BillingEdit& written : written_) {
        BillingEdit edit{written.kind, written.key, {}};
        // A change from 1000 to 1200 is undone as a change from 1200 to 1000. The first value is
        // what the record should still hold, so an edit made by someone else meanwhile shows up as
        // a conflict.
        for (const BillingChange& change : written.changes)
            edit.changes.push_back(undo ? BillingChange{change.field, change.after, change.before} : change);
        edits.push_back(std::move(edit));
    }
    // The empty step name keeps the model from announcing this write as a new step, which would
    // put the undo itself on the stack. Because a callback is given, the model leaves the problems
    // to it.
    model_.Edit(std::move(edits), {}, [done = std::move(done)](const std::vector<BillingEditResult>& results) {
        using Outcome = BillingEditResult::Outcome;
        // A record removed meanwhile has nothing left to undo: told, but it holds no step back.
        bool written = true;
        QStringList messages;
        for (const BillingEditResult& result : results) {
            if (result.outcome == Outcome::Saved) continue;
            // One row gone and the others saved still counts as written, with a message. A row
            // that was refused, failed or changed meanwhile makes the whole step count as not
            // written.
            written &= result.outcome == Outcome::RecordGone;
            messages << result.message;
        }
        messages.removeDuplicates();
        done(written, messages.join(QLatin1Char('\n')));
    });
}

CustomerStep::CustomerStep(ArchiveJobs& jobs, QObject* receiver, const CustomerEdit& edit, const Customer& stored)
    : LedgerStep(QCoreApplication::translate("quenth::LedgerUndo", "修改客户（%1）").arg(stored.name)),
      jobs_(jobs),
      receiver_(receiver),
      id_(stored.id) {
    // The after value comes from the customer as stored, not from what was asked for, because the
    // undo sends it back as the value it expects to find.
    for (const CustomerChange& change : edit.changes)
        written_.push_back({change.field, change.before, CustomerValue(stored, change.field)});
}

void CustomerStep::Run(bool undo, Done done) {
    CustomerEdit edit{id_, {}};
    for (const CustomerChange& change : written_)
        edit.changes.push_back(undo ? CustomerChange{change.field, change.after, change.before} : change);
    jobs_.Run(
        receiver_, [edit](ParcelArchive& archive) { return archive.EditCustomer(edit); },
        [done = std::move(done)](const CustomerEditResult& result) {
            using Outcome = CustomerEditResult::Outcome;
            // A customer merged into another meanwhile: nothing of it is left to change.
            done(result.outcome == Outcome::Saved || result.outcome == Outcome::Gone, result.message);
        });
}

PaymentStep::PaymentStep(ArchiveJobs& jobs, QObject* receiver, const Payment& payment)
    : LedgerStep(QCoreApplication::translate("quenth::LedgerUndo", "收款 %1（%2）")
                     .arg(YuanText(payment.amount), payment.customer)),
      jobs_(jobs),
      receiver_(receiver),
      payment_(payment) {}

// Both directions add an entry to the archive. Payment 7 of 5000 is undone by an entry of -5000
// that corrects 7; doing it again enters 5000 under a new number, say 9, and the next undo
// corrects 9.
void PaymentStep::Run(bool undo, Done done) {
    PaymentEntry entry;
    entry.customer = payment_.customer;
    entry.method = payment_.method;
    entry.payer = payment_.payer;
    if (undo) {
        // Entries are never removed: a correction takes the payment back.
        entry.amount = -payment_.amount;
        entry.date = QDate::currentDate();
        entry.corrects = payment_.number;
        entry.reason = QString::fromUtf8(kUndonePaymentReason);
    } else {
        // The same payment once more, to the fields it paid.
        entry.amount = payment_.amount;
        entry.date = payment_.date;
        entry.note = payment_.note;
        for (const PaymentAllocation& allocation : payment_.allocations)
            if (allocation.amount > 0) entry.fields.emplace_back(allocation.kind, allocation.key);
    }
    jobs_.Run(
        receiver_, [entry](ParcelArchive& archive) { return archive.Pay(entry); },
        [this, undo, done = std::move(done)](const PaymentResult& result) {
            const bool saved = result.outcome == PaymentResult::Outcome::Saved;
            // The entry the next undo corrects is the one entered now.
            if (saved && !undo) payment_ = result.payment;
            done(saved, result.message);
        });
}

LedgerUndo::LedgerUndo(LedgerModel& model, ArchiveJobs& jobs, QWidget* window) : model_(model), jobs_(jobs) {
    undo_ = new QAction(this);
    undo_->setObjectName(QStringLiteral("undoAction"));
    undo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo_ = new QAction(this);
    redo_->setObjectName(QStringLiteral("redoAction"));
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The window has to hold the actions for their shortcuts to work in it, even though no menu
    // shows them.
    window->addAction(undo_);
    window->addAction(redo_);
    connect(undo_, &QAction::triggered, this, &LedgerUndo::Undo);
    connect(redo_, &QAction::triggered, this, &LedgerUndo::Redo);
    connect(&stack_, &QUndoStack::indexChanged, this, &LedgerUndo::UpdateActions);
    connect(&model_, &LedgerModel::editsRunningChanged, this, &LedgerUndo::UpdateActions);
    // The model reports billing edits itself, so they need no Record call, unlike customer edits
    // and payments.
    connect(&model_, &LedgerModel::edited, this, [this](const QString& text, const std::vector<BillingEdit>& written) {
        Push(std::make_unique<BillingStep>(model_, text, written));
    });
    UpdateActions();
}

LedgerUndo::~LedgerUndo() = default;

QPushButton* LedgerUndo::NewButton(QAction* action, QWidget* parent) const {
    auto* button = new QPushButton(parent);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    // The undo text changes with each step, so the button copies text, tip and enabled state
    // whenever the action changes. With the button as context, the connection ends when the button
    // is deleted.
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, button, follow);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

void LedgerUndo::Undo() { Run(true); }
void LedgerUndo::Redo() { Run(false); }

void LedgerUndo::Clear(const QString& note) {
    // The running step belongs to the stack, and clearing now would delete it before its answer
    // arrives. The note is kept, and Run's callback does the clearing.
    if (running_) {
        // The steps that came meanwhile were made before the clearing.
        waiting_.clear();
        clearWaiting_ = note;
        return;
    }
    stack_.clear();
    note_ = note;
    UpdateActions();
}

void LedgerUndo::RecordCustomerEdit(const CustomerEdit& edit, const CustomerEditResult& result) {
    // An edit that was not saved, has id 0 or changes nothing leaves no step behind.
    if (result.outcome != CustomerEditResult::Outcome::Saved || edit.id == 0 || edit.changes.empty()) return;
    Push(std::make_unique<CustomerStep>(jobs_, this, edit, result.current));
}

void LedgerUndo::RecordCustomerMerge(const CustomerEditResult& result) {
    if (result.outcome != CustomerEditResult::Outcome::Saved) return;
    // Drops the steps for billing and payments too, not just those of the merged customers. The
    // note becomes the undo action's text until the next step is pushed.
    Clear(tr("撤销（已合并客户，之前的修改不能撤销）"));
}

void LedgerUndo::RecordPayment(const Payment& payment) {
    // Undoing a payment names it by its number, so one without a number cannot become a step.
    if (payment.number == 0) return;
    Push(std::make_unique<PaymentStep>(jobs_, this, payment));
}

void LedgerUndo::Push(std::unique_ptr<LedgerStep> step) {
    if (running_) {
        waiting_.push_back(std::move(step));
        return;
    }
    note_.clear();
    // The stack calls redo() at once: a step is pushed once it is written.
    stack_.push(step.release());
    UpdateActions();
}

void LedgerUndo::Run(bool undo) {
    // An edit still under way will become the newest step. Undoing before its answer is back would
    // take back an older step out of turn.
    if (running_ || model_.editsRunning() > 0) return;
    // index() is the position of the next step to redo. With three steps and one undone it is 2,
    // so undo takes step 1 and redo step 2.
    const int at = undo ? stack_.index() - 1 : stack_.index();
    if (at < 0 || at >= stack_.count()) return;
    // The stack owns its steps; nothing takes one off it while it runs.
    auto* step = const_cast<LedgerStep*>(static_cast<const LedgerStep*>(stack_.command(at)));
    running_ = true;
    UpdateActions();
    // A billing step updates its rows itself; the others change what every row and sum is made of.
    const bool accounts = dynamic_cast<BillingStep*>(step) == nullptr;
    // The text and the accounts flag are copied into the callback, so they stay usable even if the
    // step has left the stack by the time they are needed.
    step->Run(undo, [this, undo, accounts, text = step->text()](bool written, const QString& message) {
        // Reset first: Clear and Push below would otherwise just queue their work again.
        running_ = false;
        const QString verb = undo ? tr("撤销") : tr("重做");
        // The stack moves only after the archive has taken the change. On failure it stays where
        // it is, and the same step can be tried again.
        if (written) {
            if (undo)
                stack_.undo();
            else
                stack_.redo();
            if (!message.isEmpty()) ShowMessage(tr("已%1“%2”；%3").arg(verb, text, message));
        } else {
            ShowMessage(tr("无法%1“%2”：%3").arg(verb, text, message));
        }
        // Before the waiting steps: Clear emptied waiting_ when it was put off, so those there now
        // came after it and must survive it.
        if (clearWaiting_) {
            const QString note = *clearWaiting_;
            clearWaiting_.reset();
            Clear(note);
        }
        // The list is taken out and left empty before the loop, so Push does not work on the
        // vector being walked.
        for (std::unique_ptr<LedgerStep>& waiting : std::exchange(waiting_, {})) Push(std::move(waiting));
        UpdateActions();
        if (written && accounts) emit accountsChanged();
    });
}

void LedgerUndo::UpdateActions() {
    const bool free = !running_ && model_.editsRunning() == 0;
    undo_->setEnabled(free && stack_.canUndo());
    redo_->setEnabled(free && stack_.canRedo());
    // The note shows only when there is nothing to undo, as an explanation in place of the plain
    // word.
    undo_->setText(stack_.canUndo() ? Shown(tr("撤销 ") + stack_.undoText()) : !note_.isEmpty() ? note_ : tr("撤销"));
    redo_->setText(stack_.canRedo() ? Shown(tr("重做 ") + stack_.redoText()) : tr("重做"));
    undo_->setToolTip(tr("撤销上一步修改 (Ctrl+Z)"));
    redo_->setToolTip(tr("重做撤销的修改 (Ctrl+Y, Ctrl+Shift+Z)"));
}

}  // namespace quenth
