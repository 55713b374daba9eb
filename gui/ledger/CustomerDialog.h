#pragma once
// 客户: the archive's customers in one place — a table with a filter, and
// add, rename, merge two spellings of one farmer, and the phone, village and
// note.  Each change is one call of the archive on the ledger's archive
// thread, checked against the values the table showed; a change made
// meanwhile by someone else is shown and asked again, and a name already in
// use offers the merge.
#include "archive/ParcelArchive.h"
#include "gui/ledger/ArchiveJobs.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quenth {

class CustomerDialog : public QDialog {
    Q_OBJECT
public:
    CustomerDialog(ArchiveJobs& jobs, QWidget* parent = nullptr);

    // Reads the customers again.
    void Reload();
    // The customers as last read, by name; the table shows those that pass the filter.
    const std::vector<Customer>& customers() const { return customers_; }
    std::optional<Customer> Named(const QString& name) const;
    QTableWidget* table() const { return table_; }
    QLineEdit* filterEdit() const { return filter_; }
    // Archive work asked for has not come back yet.
    bool busy() const { return pending_ > 0; }

    // The changes, each one call of the archive, checked against the
    // customer as the table shows it.
    void Add(const QString& name, const QString& phone = {}, const QString& place = {}, const QString& note = {});
    void Rename(const Customer& customer, const QString& name);
    void SetDetails(const Customer& customer, const QString& phone, const QString& place, const QString& note);
    // from's records and payments go to into, after the user confirmed what moves.
    void Merge(const Customer& from, const Customer& into);

signals:
    // A change was saved (undo hooks in here); the ledger reloads.
    void CustomerEdited(const CustomerEditResult& result, const CustomerEdit& edit);
    void CustomersMerged(const CustomerEditResult& result, std::int64_t from, std::int64_t into);

private:
    void Show();
    std::vector<Customer> Selected() const;
    void Run(const CustomerEdit& edit);
    void Answer(const CustomerEditResult& result, const CustomerEdit& edit);
    // The buttons: each asks what the change is, then makes it.
    void AskAdd();
    void AskRename();
    void AskDetails();
    void AskMerge();

    ArchiveJobs& jobs_;
    std::vector<Customer> customers_;
    int pending_ = 0;
    QLineEdit* filter_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* details_ = nullptr;
    QPushButton* merge_ = nullptr;
};

}  // namespace quenth
