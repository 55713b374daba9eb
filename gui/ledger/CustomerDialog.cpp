/*
 * Lists the archive's customers in a filterable table and lets the user add, rename, edit and
 * merge them. The Ask methods collect input and hand it to Add, Rename, SetDetails or Merge, which
 * queue work on jobs_ so that the archive is touched on its own thread. Results return to the
 * dialog's thread, where Answer handles an edit's outcome and Reload reads the list again.
 * customers_ holds the last list read; the table is rebuilt from it by Show, and a row leads back
 * to its customer by id.
 */
#include "gui/ledger/CustomerDialog.h"

#include "core/Prompts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <set>

namespace quenth {
namespace {

using Field = CustomerChange::Field;

// Lets the form, the comparison in SetDetails and the conflict text in Answer treat the fields
// alike, by Field value.
QString ValueOf(const Customer& c, Field field) {
    switch (field) {
    case Field::Name: return c.name;
    case Field::Phone: return c.phone;
    case Field::Place: return c.place;
    case Field::Note: return c.note;
    }
    return {};
}

QString FieldTitle(Field field) {
    switch (field) {
    case Field::Name: return QCoreApplication::translate("quenth::CustomerDialog", "姓名");
    case Field::Phone: return QCoreApplication::translate("quenth::CustomerDialog", "电话");
    case Field::Place: return QCoreApplication::translate("quenth::CustomerDialog", "村/地址");
    case Field::Note: return QCoreApplication::translate("quenth::CustomerDialog", "备注");
    }
    return {};
}

// This order is also that of the labels and of the array AskFields returns: 0 name, 1 phone, 2
// place, 3 note. Callers index by these numbers, so a change here must be made there too.
constexpr std::array<Field, 4> kFields{Field::Name, Field::Phone, Field::Place, Field::Note};

// Makes an empty value visible in the conflict question, where a bare label would look like a
// missing answer.
QString Shown(const QString& value) {
    return value.isEmpty() ? QCoreApplication::translate("quenth::CustomerDialog", "（空）") : value;
}

// A customer's fields in a small form (the name only when withName); nothing when cancelled.
std::optional<std::array<QString, 4>> AskFields(QWidget* parent, const QString& title, const Customer& initial,
                                                bool withName) {
    QDialog form(parent);
    form.setWindowTitle(title);
    std::array<QLineEdit*, 4> edits{};
    auto* layout = new QFormLayout;
    const QString labels[] = {QCoreApplication::translate("quenth::CustomerDialog", "姓名(&N)"),
                              QCoreApplication::translate("quenth::CustomerDialog", "电话(&P)"),
                              QCoreApplication::translate("quenth::CustomerDialog", "村/地址(&V)"),
                              QCoreApplication::translate("quenth::CustomerDialog", "备注(&R)")};
    for (size_t i = 0; i < kFields.size(); ++i) {
        // The name's edit is made even when it is not offered, so the indexes stay the same and
        // slot 0 returns the initial name.
        edits[i] = new QLineEdit(ValueOf(initial, kFields[i]), &form);
        edits[i]->setMinimumWidth(260);
        // An edit left out of the layout is still a child of the form and would appear in its
        // corner unless hidden.
        if (i > 0 || withName)
            layout->addRow(labels[i], edits[i]);
        else
            edits[i]->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("quenth::CustomerDialog", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("quenth::CustomerDialog", "取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    auto* box = new QVBoxLayout(&form);
    box->addLayout(layout);
    box->addWidget(buttons);
    // Cancelling gives no array at all, which callers can tell from a form confirmed with empty
    // fields.
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    std::array<QString, 4> values;
    for (size_t i = 0; i < kFields.size(); ++i) values[i] = edits[i]->text().trimmed();
    return values;
}

}  // namespace

// jobs is held by reference and must outlive the dialog.
CustomerDialog::CustomerDialog(ArchiveJobs& jobs, QWidget* parent) : QDialog(parent), jobs_(jobs) {
    setWindowTitle(tr("客户"));
    setObjectName(QStringLiteral("customerDialog"));
    resize(820, 520);
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(tr("按姓名、电话或村/地址筛选"));
    filter_->setClearButtonEnabled(true);
    auto* filterLabel = new QLabel(tr("筛选(&F)"), this);
    filterLabel->setBuddy(filter_);
    table_ = new QTableWidget(0, 5, this);
    table_->setHorizontalHeaderLabels({tr("姓名"), tr("电话"), tr("村/地址"), tr("备注"), tr("记录数")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Must follow the call above, which sets the mode of every column and would undo this one.
    table_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);

    auto* add = new QPushButton(tr("新增(&A)…"), this);
    rename_ = new QPushButton(tr("改名(&E)…"), this);
    details_ = new QPushButton(tr("电话与地址(&P)…"), this);
    merge_ = new QPushButton(tr("合并(&M)…"), this);
    merge_->setToolTip(tr("选择同一位客户的两种写法，合并为一位"));
    auto* close = new QPushButton(tr("关闭"), this);
    connect(add, &QPushButton::clicked, this, &CustomerDialog::AskAdd);
    connect(rename_, &QPushButton::clicked, this, &CustomerDialog::AskRename);
    connect(details_, &QPushButton::clicked, this, &CustomerDialog::AskDetails);
    connect(merge_, &QPushButton::clicked, this, &CustomerDialog::AskMerge);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(table_, &QTableWidget::doubleClicked, this, &CustomerDialog::AskDetails);
    connect(filter_, &QLineEdit::textChanged, this, &CustomerDialog::Show);
    // Renaming and details need exactly one customer, merging exactly two; the direct call below
    // sets the state for the empty selection at the start.
    const auto update = [this] {
        const size_t selected = Selected().size();
        rename_->setEnabled(selected == 1);
        details_->setEnabled(selected == 1);
        merge_->setEnabled(selected == 2);
    };
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, update);
    update();

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, rename_, details_, merge_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    // Only queues the read: the table is still empty when the constructor returns and fills once
    // the result arrives.
    Reload();
}

void CustomerDialog::Reload() {
    // pending_ counts work asked for and not yet answered, so each increment before a Run needs
    // its decrement in the matching result handler.
    ++pending_;
    jobs_.Run(
        this,
        [](ParcelArchive& archive) {
            // Runs on the archive's thread and therefore captures nothing of the dialog; the list
            // and the error travel back together as values.
            QString error;
            std::optional<std::vector<Customer>> customers = archive.Customers(&error);
            return std::pair(customers.value_or(std::vector<Customer>()), customers ? QString() : error);
        },
        [this](const std::pair<std::vector<Customer>, QString>& read) {
            --pending_;
            if (!read.second.isEmpty()) ShowMessage(read.second);
            // After a failed read the list is empty, so the table is cleared too, rather than
            // showing customers that could not be confirmed.
            customers_ = read.first;
            Show();
        });
}

// Compares the whole name, case included, within the last list read. The result is a copy and
// stays valid when Reload replaces customers_.
std::optional<Customer> CustomerDialog::Named(const QString& name) const {
    for (const Customer& c : customers_)
        if (c.name == name) return c;
    return std::nullopt;
}

void CustomerDialog::Show() {
    const QString filter = filter_->text().trimmed();
    // Taken before the rows are removed, because the selection goes with them. Ids are kept, not
    // row numbers, since the filter or a new list can move a customer to another row.
    std::set<std::int64_t> selected;
    for (const Customer& c : Selected()) selected.insert(c.id);
    table_->setRowCount(0);
    // With sorting on, setting a cell could move the row, and the remaining cells would land in
    // another one.
    table_->setSortingEnabled(false);
    for (const Customer& c : customers_) {
        // One match among name, phone and place is enough to keep a row: the filter "55" keeps a
        // customer whose phone is 1553. The note is not searched.
        if (!filter.isEmpty() && !c.name.contains(filter, Qt::CaseInsensitive) && !c.phone.contains(filter) &&
            !c.place.contains(filter, Qt::CaseInsensitive))
            continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QStringList cells{c.name, c.phone, c.place, c.note, QString::number(c.records)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Selected reads the id from column 0 of each selected row, so at least that cell must
            // carry it.
            item->setData(Qt::UserRole, QVariant::fromValue(c.id));
            if (column == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, column, item);
        }
        // Select without Clear adds to the selection, so two customers chosen for a merge both
        // survive a rebuild. One that the filter hides is no longer selected when the filter is
        // cleared.
        if (selected.count(c.id))
            table_->selectionModel()->select(table_->model()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

std::vector<Customer> CustomerDialog::Selected() const {
    std::vector<Customer> chosen;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        // An id that the current customers_ no longer holds yields nothing, so a customer removed
        // by a merge drops out of the selection on the next Show.
        const std::int64_t id = index.data(Qt::UserRole).toLongLong();
        for (const Customer& c : customers_)
            if (c.id == id) chosen.push_back(c);
    }
    return chosen;
}

void CustomerDialog::Add(const QString& name, const QString& phone, const QString& place, const QString& note) {
    // Id 0 stands for a customer not in the archive yet, and the before values are empty. A phone
    // of " 123 " and an empty place give two changes, the name and the phone "123".
    CustomerEdit edit{0, {{Field::Name, {}, name.trimmed()}}};
    for (auto [field, value] :
         {std::pair(Field::Phone, phone), std::pair(Field::Place, place), std::pair(Field::Note, note)})
        if (!value.trimmed().isEmpty()) edit.changes.push_back({field, {}, value.trimmed()});
    Run(edit);
}

void CustomerDialog::Rename(const Customer& customer, const QString& name) {
    // A name that differs only by surrounding spaces is no change and queues nothing.
    if (name.trimmed() == customer.name) return;
    Run({customer.id, {{Field::Name, customer.name, name.trimmed()}}});
}

void CustomerDialog::SetDetails(const Customer& customer, const QString& phone, const QString& place,
                                const QString& note) {
    CustomerEdit edit{customer.id, {}};
    for (auto [field, value] :
         {std::pair(Field::Phone, phone), std::pair(Field::Place, place), std::pair(Field::Note, note)})
        if (value.trimmed() != ValueOf(customer, field))
            edit.changes.push_back({field, ValueOf(customer, field), value.trimmed()});
    if (!edit.changes.empty()) Run(edit);
}

void CustomerDialog::Merge(const Customer& from, const Customer& into) {
    const QString question = tr("把“%1”合并到“%2”：“%1”的 %3 条记录和全部收款将归入“%2”，“%1”将被删除；"
                                "“%2”的电话、村/地址和备注未填的，取“%1”的。确定合并吗？")
                                 .arg(from.name, into.name)
                                 .arg(from.records);
    // Asked before anything is queued, so a refusal leaves the archive and pending_ untouched.
    if (!Prompts().Confirm(question, tr("合并客户"))) return;
    ++pending_;
    // Only the two ids are captured, by value: the customers are references that may be gone
    // before the work runs.
    jobs_.Run(
        this, [from = from.id, into = into.id](ParcelArchive& archive) { return archive.MergeCustomers(from, into); },
        [this, from = from.id, into = into.id](const CustomerEditResult& result) {
            --pending_;
            if (result.outcome == CustomerEditResult::Outcome::Saved)
                emit CustomersMerged(result, from, into);
            else
                ShowMessage(result.message);
            // Reads again after a failure as well, since the list on show may be what no longer
            // fits the archive.
            Reload();
        });
}

void CustomerDialog::Run(const CustomerEdit& edit) {
    ++pending_;
    // The edit is copied twice, for the archive's thread and for Answer, which needs the requested
    // changes to build a follow-up.
    jobs_.Run(
        this, [edit](ParcelArchive& archive) { return archive.EditCustomer(edit); },
        [this, edit](const CustomerEditResult& result) {
            --pending_;
            Answer(result, edit);
        });
}

void CustomerDialog::Answer(const CustomerEditResult& result, const CustomerEdit& edit) {
    using Outcome = CustomerEditResult::Outcome;
    switch (result.outcome) {
    case Outcome::Saved: emit CustomerEdited(result, edit); break;
    case Outcome::ChangedMeanwhile: {
        // What the other user wrote, then the same change asked again against it.
        QStringList now;
        // The repeated edit takes the current values as its before values and keeps the wanted
        // ones. If 111 was to become 222 and the archive now has 333, it asks for 333 to 222.
        // Should the value change once more meanwhile, the question comes again.
        CustomerEdit again{result.current.id, {}};
        for (const CustomerChange& change : edit.changes) {
            now << tr("%1：%2").arg(FieldTitle(change.field), Shown(ValueOf(result.current, change.field)));
            again.changes.push_back({change.field, ValueOf(result.current, change.field), change.after});
        }
        const QString question = tr("客户“%1”已被他人修改，现在是：\n%2\n\n仍按您的修改保存吗？")
                                     .arg(result.current.name, now.join(QLatin1Char('\n')));
        if (Prompts().Confirm(question, tr("客户"))) {
            Run(again);
            // The repeated edit comes back through Answer, so the list is not read here.
            return;
        }
        break;
    }
    case Outcome::Refused: {
        // A new name another customer already has: perhaps the same farmer.
        const CustomerChange* name = nullptr;
        for (const CustomerChange& change : edit.changes)
            if (change.field == Field::Name) name = &change;
        // Looks only in the list last read; a name taken by a customer not in it gets the plain
        // message below.
        const std::optional<Customer> other = name ? Named(name->after) : std::nullopt;
        std::optional<Customer> self;
        // A customer being added has id 0 and no record to merge from, so a name already taken
        // ends with the message alone.
        for (const Customer& c : customers_)
            if (c.id == edit.id && edit.id != 0) self = c;
        if (other && self && other->id != self->id) {
            ShowMessage(result.message);
            // The edited customer goes into the one that already has the name, and Merge still
            // asks before doing so.
            Merge(*self, *other);
            return;
        }
        ShowMessage(result.message);
        break;
    }
    case Outcome::Gone:
    case Outcome::Failed: ShowMessage(result.message); break;
    }
    // Reached after a save, a declined repeat, a plain refusal or a failure, so the table then
    // shows what the archive holds, without a customer that is gone.
    Reload();
}

void CustomerDialog::AskAdd() {
    const std::optional<std::array<QString, 4>> values = AskFields(this, tr("新增客户"), {}, true);
    if (!values) return;
    // AskFields has trimmed the values, so a name of spaces alone counts as empty.
    if ((*values)[0].isEmpty()) {
        ShowMessage(tr("请填写客户的姓名。"));
        return;
    }
    Add((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

void CustomerDialog::AskRename() {
    // Copies, because results are still delivered while the modal prompt is open and Reload may
    // replace customers_ meanwhile.
    const std::vector<Customer> chosen = Selected();
    if (chosen.size() != 1) return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, tr("客户改名"), tr("“%1”的新名字（其 %2 条记录随之改名）：").arg(chosen[0].name).arg(chosen[0].records),
        QLineEdit::Normal, chosen[0].name, &ok);
    if (ok && !name.trimmed().isEmpty()) Rename(chosen[0], name);
}

void CustomerDialog::AskDetails() {
    const std::vector<Customer> chosen = Selected();
    // A double click also leads here, whatever the buttons' state, so the count is checked again.
    if (chosen.size() != 1) return;
    const std::optional<std::array<QString, 4>> values =
        AskFields(this, tr("客户“%1”").arg(chosen[0].name), chosen[0], false);
    // Slot 0 is the hidden name field and is left out; names change through Rename.
    if (values) SetDetails(chosen[0], (*values)[1], (*values)[2], (*values)[3]);
}

void CustomerDialog::AskMerge() {
    const std::vector<Customer> chosen = Selected();
    if (chosen.size() != 2) return;
    bool ok = false;
    const QString kept = QInputDialog::getItem(this, tr("合并客户"), tr("合并后保留的名字："),
                                               {chosen[0].name, chosen[1].name}, 0, false, &ok);
    if (!ok) return;
    // The list is not editable, so kept is one of the two names. With A and B chosen and B kept,
    // firstStays is false and A is merged into B.
    const bool firstStays = kept == chosen[0].name;
    Merge(firstStays ? chosen[1] : chosen[0], firstStays ? chosen[0] : chosen[1]);
}

}  // namespace quenth
