#pragma once
// The ledger's rows as table cells, fetched a page at a time as the view
// scrolls, in the order and under the filter the archive is asked for (so a
// season of a large cooperative is never loaded whole), and the billing
// cells edited in place.  Every query and edit runs on the window's archive
// thread (ArchiveJobs); a page of an older query that comes back late is
// dropped.
#include "archive/ParcelArchive.h"
#include "gui/ledger/ArchiveJobs.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quenth {

class LedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 200;

    LedgerModel(ArchiveJobs& jobs, QObject* parent = nullptr);

    // Starts again from the first page with this filter and order.
    void Restart(const LedgerFilter& filter, const LedgerOrder& order);
    const LedgerFilter& filter() const { return filter_; }
    const LedgerOrder& order() const { return order_; }
    // The rows fetched so far, in order; complete() when no page follows.
    const std::vector<ArchiveRow>& rows() const { return rows_; }
    // The row of that record among those fetched; -1 when it is not.
    int RowOfRecord(RecordKind kind, const QString& key) const { return RowOf(kind, key); }
    bool complete() const { return !more_ && !fetching_; }

    // What became of edits asked for, one result each, in their order.
    using EditDone = std::function<void(const std::vector<BillingEditResult>& results)>;
    // The edits of several rows at once (one BillingEdit each), each
    // answered as an edit of one cell is; one message for all problems.
    // step names them as one undoable step ("修改客户"; empty: none, as an
    // undo itself).  With done, the rows are updated but the problems are
    // left to done to tell.
    void Edit(std::vector<BillingEdit> edits, const QString& step = {}, EditDone done = {});
    // Edits asked for whose results have not come back yet.
    int editsRunning() const { return editsRunning_; }

    // What the editors offer for a text field.
    QStringList UsedValues(BillingField field) const { return used_.value(int(field)); }
    void SetUsedValues(BillingField field, const QStringList& values) { used_.insert(int(field), values); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A billing cell's new text: a money field is parsed first (a bad value
    // is refused with the message and the cell keeps its value); the edit
    // goes to the archive with the value the row showed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // A header click: the archive's order for the column, from the first
    // page again; a column the archive does not sort by is left as it is.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // A query failed: the message saying why.
    void queryFailed(const QString& message);
    // Stored billing changed (or a row went): totals and summaries are
    // stale, and the values the editors offer when usedValues.
    void billingChanged(bool usedValues);
    // The order changed by a header click.
    void orderChanged();
    // Edits named as a step were written, those the archive saved: each
    // with the value the user saw before and the value stored now.
    void edited(const QString& step, const std::vector<BillingEdit>& written);
    // editsRunning() changed.
    void editsRunningChanged();

private:
    // Updates the rows; the problems in the user's words.
    QStringList Apply(const std::vector<BillingEditResult>& results, const std::vector<BillingEdit>& edits);
    int RowOf(RecordKind kind, const QString& key) const;

    ArchiveJobs& jobs_;
    LedgerFilter filter_;
    LedgerOrder order_;
    std::vector<ArchiveRow> rows_;
    bool more_ = false, fetching_ = false;
    int editsRunning_ = 0;
    // The number of the latest query; the archive's thread reads it to skip
    // the pages of a query that a newer one follows.
    const std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
    QHash<int, QStringList> used_;
};

// The billing cells' editors: the values used before offered as the user
// types (customer, work type, place), and a money field's text as shown.
// A money editor whose text is no amount is not left: Enter or Tab tells
// why and the editor stays; when it closes all the same (focus went
// elsewhere), it is told and opened again with the text as typed.
class LedgerDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The reason editor's text cannot be stored, told once; empty when it can.
    QString Refuse(QWidget* editor) const;
    // While a refusal is told, its box has the focus: the editor stays as it is.
    mutable bool telling_ = false;
};

// "收割, 旋耕 ..." after the work types used before, those not used yet.
QStringList OfferedWorkTypes(const QStringList& used);
// A field's value as a message names it: text, a yuan amount, "（空）".
QString BillingValueText(BillingField field, const QVariant& value);

}  // namespace quenth
