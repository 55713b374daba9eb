#pragma once
// Undo and redo in the ledger (撤销 Ctrl+Z, 重做 Ctrl+Y or Ctrl+Shift+Z):
// the cell edits, 批量设置 and 收款, the customer edits and the payments
// made in this window.  Undoing or redoing a step is an edit like any
// other: it runs on the archive's thread (ArchiveJobs) and is checked
// against what is stored now, so a value another user wrote since is never
// overwritten.  The stack moves only once the archive has written the step:
// a step refused (changed meanwhile, a correction the archive will not
// take) is told with the archive's message and stays where it is, so it can
// be tried again.  A customer merge cannot be undone: it clears the stack
// and the undo button says why.  The steps are LedgerStep commands on a
// QUndoStack.
#include "archive/ParcelArchive.h"
#include "gui/ledger/ArchiveJobs.h"

#include <QObject>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QPushButton;
class QWidget;

namespace quenth {

class LedgerModel;

// One step of the ledger's stack.  QUndoStack calls undo() and redo() at
// once, while the archive answers later: the archive work is Run's, and
// undo() and redo() (called once it has been written) only move the index.
class LedgerStep : public QUndoCommand {
public:
    // written: the archive holds the step undone (or done again), and the
    // stack moves; else it was refused and stays.  message: why, or what
    // the archive could not do though written (a record removed meanwhile).
    using Done = std::function<void(bool written, const QString& message)>;
    explicit LedgerStep(const QString& text) { setText(text); }
    // Asks the archive to undo the step (or do it again); done on this thread.
    virtual void Run(bool undo, Done done) = 0;
    void undo() override {}
    void redo() override {}
};

// Billing edits of one or more rows: undone by the reverse edits, each
// checked against the value the edit wrote.
class BillingStep : public LedgerStep {
public:
    // written: the edits as stored (BillingChange::after the value written).
    BillingStep(LedgerModel& model, const QString& text, std::vector<BillingEdit> written);
    void Run(bool undo, Done done) override;

private:
    LedgerModel& model_;
    const std::vector<BillingEdit> written_;
};

// A customer changed (renamed, a new phone ...): undone by the reverse edit.
class CustomerStep : public LedgerStep {
public:
    CustomerStep(ArchiveJobs& jobs, QObject* receiver, const CustomerEdit& edit, const Customer& stored);
    void Run(bool undo, Done done) override;

private:
    ArchiveJobs& jobs_;
    QObject* const receiver_;
    const std::int64_t id_;
    // Each field with the value before the edit (before) and the one it wrote (after).
    std::vector<CustomerChange> written_;
};

// A payment: undone by a correction entry of its negative amount (reason
// 撤销收款), done again by the same payment entered anew (a new number).
class PaymentStep : public LedgerStep {
public:
    PaymentStep(ArchiveJobs& jobs, QObject* receiver, const Payment& payment);
    void Run(bool undo, Done done) override;
    // The entry the next undo corrects.
    const Payment& payment() const { return payment_; }

private:
    ArchiveJobs& jobs_;
    QObject* const receiver_;
    Payment payment_;
};

// The reason of the correction an undone payment is entered as.
inline constexpr const char* kUndonePaymentReason = "撤销收款";
// The value of a customer's field.
QString CustomerValue(const Customer& customer, CustomerChange::Field field);

class LedgerUndo : public QObject {
    Q_OBJECT
public:
    // The actions go on window (shortcuts anywhere in it); the model's
    // edits named as steps come onto the stack by themselves.
    LedgerUndo(LedgerModel& model, ArchiveJobs& jobs, QWidget* window);
    ~LedgerUndo() override;

    const QUndoStack& stack() const { return stack_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    // Buttons that show the actions' texts ("撤销 修改客户") and follow them.
    QPushButton* NewButton(QAction* action, QWidget* parent) const;
    // An undo or redo asked of the archive has not come back yet.
    bool running() const { return running_; }

    void Undo();
    void Redo();
    // Forgets every step (the archive they were made on is not the one
    // shown any more); note, when given, says so on the undo button.
    void Clear(const QString& note = {});

public slots:
    // A customer edit made in this window, once the archive has saved it.
    // A customer added is not a step (it changes no record).
    void RecordCustomerEdit(const CustomerEdit& edit, const CustomerEditResult& result);
    // Two customers merged: the steps before it cannot be undone.
    void RecordCustomerMerge(const CustomerEditResult& result);
    // A payment entered in this window (as the archive stored it).
    void RecordPayment(const Payment& payment);

signals:
    // An undo or redo changed customers or payments: rows and sums are stale.
    void accountsChanged();

private:
    void Push(std::unique_ptr<LedgerStep> step);
    void Run(bool undo);
    void UpdateActions();

    LedgerModel& model_;
    ArchiveJobs& jobs_;
    QUndoStack stack_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QString note_;  // why the stack was cleared, until the next step
    bool running_ = false;
    // Steps and a clearing that came while an undo ran: the stack is not
    // touched under a running step.
    std::vector<std::unique_ptr<LedgerStep>> waiting_;
    std::optional<QString> clearWaiting_;
};

}  // namespace quenth
