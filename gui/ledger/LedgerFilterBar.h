#pragma once
// The ledger's filter bar: the date range, the kind, the customer, work and
// place (each offering the values used before), 未收清, 有重叠 and the
// search text, as one LedgerFilter.
#include "gui/ledger/LedgerModel.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace quenth {

class LedgerFilterBar : public QObject {
    Q_OBJECT
public:
    // Makes the filter widgets as children of window, in the row layout().
    explicit LedgerFilterBar(QWidget* window);

    QHBoxLayout* layout() const { return layout_; }
    // The filters, as the widgets hold them.
    LedgerFilter Filter() const;

    // The filters set as the user would, without changed().
    void SetDateRange(std::optional<QDate> from, std::optional<QDate> to);
    void SetKind(std::optional<RecordKind> kind);
    void SetCustomer(const std::optional<QString>& customer);
    void SetUnpaidOnly(bool unpaid);
    void SetOverlappingOnly(bool overlapping);
    // Types into the search box: changed() follows once typing pauses.
    void SetSearchText(const QString& text);
    // What the customer, work and place boxes offer (another field: none);
    // the choice stays, even when no row holds it any more.
    void SetUsedValues(BillingField field, const QStringList& values);
    // 有重叠 says while the archive's overlaps are checked.
    void SetCheckingOverlaps(bool checking);
    // Ctrl+F: the search box takes the keyboard, its text selected.
    void FocusSearch();

    // A typed search is about to restart the query; DropPendingSearch: it
    // need not (the query restarts anyway).
    bool searchPending() const { return searchLater_.isActive(); }
    void DropPendingSearch() { searchLater_.stop(); }

signals:
    // A filter changed: the rows are to be asked for again.
    void changed();

private:
    QHBoxLayout* layout_ = nullptr;
    QCheckBox* fromCheck_ = nullptr;
    QCheckBox* toCheck_ = nullptr;
    QDateEdit* fromEdit_ = nullptr;
    QDateEdit* toEdit_ = nullptr;
    QComboBox* kindCombo_ = nullptr;
    QComboBox* customerCombo_ = nullptr;
    QComboBox* workCombo_ = nullptr;
    QComboBox* placeCombo_ = nullptr;
    QCheckBox* unpaid_ = nullptr;
    QCheckBox* overlapping_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTimer searchLater_;
};

}  // namespace quenth
