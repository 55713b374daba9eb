/*
 * Fetches ledger rows from the archive page by page, shows them as table cells and writes billing
 * edits back. Restart sets filter and order, raises the query number in latest_ and asks for the
 * first page; the view then draws further pages through canFetchMore and fetchMore. A cell edit
 * goes from the delegate's editor through setData to Edit, which runs it on the archive, and Apply
 * brings the answer into rows_. Rows change when answers come back or in Restart, not when an edit
 * is sent. The delegate stops a malformed amount while its editor is open, by the same parser
 * setData uses.
 */
#include "gui/ledger/LedgerModel.h"

#include "core/Prompts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace quenth {

namespace {

// Set on a money cell's editor: its BillingField.
constexpr char kMoneyField[] = "quenthMoneyField";

// Why text typed into a money field cannot be stored, "单价(元/亩)：金额格式不对（1,23）";
// empty when it can (nothing typed clears the field).
QString MoneyRefusal(BillingField field, const QString& text) {
    QString error;
    // Blank text is settled before ParseYuan is called, so clearing a money field is not reported
    // as a malformed amount.
    if (text.trimmed().isEmpty() || ParseYuan(text, &error)) return {};
    return QCoreApplication::translate("quenth::LedgerModel", "%1：%2").arg(BillingFieldTitle(field), error);
}

}  // namespace

// jobs is kept by reference and must outlive the model. more_ starts false, so a view attached
// early gets no rows until Restart has run.
LedgerModel::LedgerModel(ArchiveJobs& jobs, QObject* parent) : QAbstractTableModel(parent), jobs_(jobs) {}

void LedgerModel::Restart(const LedgerFilter& filter, const LedgerOrder& order) {
    beginResetModel();
    filter_ = filter;
    order_ = order;
    rows_.clear();
    more_ = true;
    // An older page may still be under way. Clearing the flag lets the new first page be asked for
    // without waiting for it.
    fetching_ = false;
    // Makes queries under way stale. If the number goes from 4 to 5, a job that asked as 4 is
    // skipped on the archive's thread, or its answer is dropped when it arrives.
    ++*latest_;
    endResetModel();
    // The first page at once, whether a view asks for it or not.
    if (canFetchMore({})) fetchMore({});
}

bool LedgerModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && more_ && !fetching_; }

void LedgerModel::fetchMore(const QModelIndex& parent) {
    // Views may ask repeatedly while scrolling. With fetching_ set, a second call would request
    // the same offset and add the same rows twice, so it returns here.
    if (!canFetchMore(parent)) return;
    fetching_ = true;
    // The job gets copies of the filter, order, offset and query number, and shares latest_ by
    // pointer, so the archive's thread does not touch the model's own members. The offset is the
    // number of rows held: with 200 rows fetched, the next page starts at 200.
    const quint64 asked = *latest_;
    jobs_.Run(
        this,
        [filter = filter_, order = order_, offset = int(rows_.size()), asked,
         latest = latest_](ParcelArchive& archive) -> std::optional<std::pair<LedgerPage, QString>> {
            // A newer query is queued behind this one: leave the work to it.
            if (*latest != asked) return std::nullopt;
            QString error;
            std::optional<LedgerPage> page = archive.LedgerRows(filter, order, offset, kPageRows, &error);
            return std::pair(page.value_or(LedgerPage()), page ? QString() : error);
        },
        [this, asked](std::optional<std::pair<LedgerPage, QString>> answer) {
            // This comes before fetching_ is cleared: a stale answer must not reset the flag,
            // which by now belongs to the newer query.
            if (!answer || asked != *latest_) return;
            fetching_ = false;
            auto& [page, error] = *answer;
            more_ = page.more;
            if (!error.isEmpty()) {
                // Stops the view from asking for the failing page again and again as it scrolls.
                // Restart sets more_ once more.
                more_ = false;
                emit queryFailed(error);
            }
            // An empty page, also the one that stands in for a failed query, has no valid range to
            // insert: with 200 rows held it would run from 200 to 199.
            if (page.rows.empty()) return;
            const int first = int(rows_.size());
            // Both ends are inclusive: 3 new rows after 200 are announced as 200 to 202. The
            // announcement has to come before rows_ grows.
            beginInsertRows({}, first, first + int(page.rows.size()) - 1);
            for (ArchiveRow& row : page.rows) rows_.push_back(std::move(row));
            endInsertRows();
        });
}

void LedgerModel::sort(int column, Qt::SortOrder order) {
    // A header with no sort column reports -1, which would otherwise index outside the columns.
    if (column < 0 || column >= columnCount()) return;
    const std::optional<LedgerSortKey> key = LedgerColumns()[size_t(column)].sortKey;
    if (!key) return;
    const LedgerOrder asked{*key, order == Qt::DescendingOrder};
    // Asking for the order already in force would throw away the pages fetched so far and load
    // them anew.
    if (asked.key == order_.key && asked.descending == order_.descending) return;
    Restart(filter_, asked);
    // Sent after Restart, so a listener that reads order() gets the new one.
    emit orderChanged();
}

int LedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LedgerModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(LedgerColumns().size());
}

QVariant LedgerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columnCount()) return {};
    const ArchiveRow& r = rows_[size_t(index.row())];
    const LedgerColumn& column = LedgerColumns()[size_t(index.column())];
    switch (role) {
    case Qt::TextAlignmentRole: return QVariant(column.alignment);
    case Qt::DisplayRole:
    // The editor starts from the same text the cell shows, so a money cell's text is parsed back
    // by setData when it is committed.
    case Qt::EditRole: return LedgerCellText(column, r);
    default: return {};
    }
}

QVariant LedgerModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    // value() gives an empty string for a section beyond the headings, where operator[] would not
    // be allowed.
    return LedgerColumnHeadings().value(section);
}

Qt::ItemFlags LedgerModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A column is editable exactly when it names a billing field in edits; setData tests the same
    // member, so the two agree.
    if (index.isValid() && index.column() < columnCount() && LedgerColumns()[size_t(index.column())].edits)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Returns true once the edit has been handed to Edit, not once it is stored. The cell keeps its
// old text until Apply receives the archive's answer.
bool LedgerModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= int(rows_.size())) return false;
    const std::optional<BillingField> field = LedgerColumns()[size_t(index.column())].edits;
    if (!field) return false;
    const ArchiveRow& row = rows_[size_t(index.row())];
    const QString text = value.toString().trimmed();
    // Stays a null value when a money field other than Paid is cleared. Null means no amount of
    // its own, which is different from an amount of 0.
    QVariant after;
    if (IsMoneyField(*field)) {
        // An empty price: the instrument's price applies again; an empty paid: nothing paid.
        if (!text.isEmpty()) {
            const std::optional<Fen> fen = ParseYuan(text);
            if (!fen) {
                ShowMessage(MoneyRefusal(*field, text));
                return false;
            }
            after = qlonglong(*fen);
        } else if (*field == BillingField::Paid) {
            after = qlonglong(0);
        }
    } else {
        after = text;
    }
    const QVariant before = row.billing.Value(*field);
    // Nothing is sent when the value is unchanged, as when Paid holds 0 and its text is cleared,
    // which gives 0 again. Nullness is compared as well, so that clearing a price of 0 still
    // counts as a change.
    if (before == after && before.isNull() == after.isNull()) return false;
    Edit({BillingEdit{row.kind, row.key, {{*field, before, after}}}}, tr("修改%1").arg(BillingFieldTitle(*field)));
    return true;
}

void LedgerModel::Edit(std::vector<BillingEdit> edits, const QString& step, EditDone done) {
    // With no edits nothing runs, no signal is sent and done is not called, so a caller must not
    // wait for it.
    if (edits.empty()) return;
    // Counted until the answer is back. LedgerUndo refuses to undo or redo while the count is
    // above 0.
    ++editsRunning_;
    emit editsRunningChanged();
    jobs_.Run(
        this,
        [edits](ParcelArchive& archive) {
            std::vector<BillingEditResult> results;
            results.reserve(edits.size());
            // One result is added for each edit, in the same order. The code that handles the
            // answer pairs results with edits by index and relies on this.
            for (const BillingEdit& edit : edits) results.push_back(archive.EditBilling(edit));
            return results;
        },
        [this, edits, step, done = std::move(done)](const std::vector<BillingEditResult>& results) {
            --editsRunning_;
            // The rows are brought up to date before the signals and done below, so their
            // receivers see the new values in rows().
            const QStringList problems = Apply(results, edits);
            if (!step.isEmpty()) {
                std::vector<BillingEdit> written;
                for (size_t i = 0; i < results.size() && i < edits.size(); ++i) {
                    // Edits that were not saved stay out of the step, because undoing them would
                    // try to take back something that was not written.
                    if (results[i].outcome != BillingEditResult::Outcome::Saved) continue;
                    BillingEdit edit{edits[i].kind, edits[i].key, {}};
                    // The step records the value the archive now holds, not the one asked for. An
                    // undo sends it as its before value, which has to match what is stored.
                    for (const BillingChange& change : edits[i].changes)
                        edit.changes.push_back({change.field, change.before, results[i].current.Value(change.field)});
                    written.push_back(std::move(edit));
                }
                if (!written.empty()) emit edited(step, written);
            }
            // Comes after the step has been announced, so a listener that enables undo again
            // already has the step on its stack.
            emit editsRunningChanged();
            if (done)
                done(results);
            else if (!problems.isEmpty())
                ShowMessage(problems.join(QLatin1Char('\n')));
        });
}

// Finds a record by kind and key together. Row numbers taken when an edit was sent cannot be used
// for its answer, since rows may have been removed or the model restarted in between.
int LedgerModel::RowOf(RecordKind kind, const QString& key) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == kind && rows_[i].key == key) return int(i);
    return -1;
}

// Takes the archive's answers into the rows and collects what has to be told. A record that is no
// longer among the fetched rows (row is -1) changes nothing here, but its problem is still
// reported.
QStringList LedgerModel::Apply(const std::vector<BillingEditResult>& results, const std::vector<BillingEdit>& edits) {
    using Outcome = BillingEditResult::Outcome;
    QStringList problems;
    bool offered = false;  // a field whose used values the editors offer changed
    for (size_t i = 0; i < results.size() && i < edits.size(); ++i) {
        const BillingEditResult& result = results[i];
        const BillingEdit& edit = edits[i];
        const int row = RowOf(edit.kind, edit.key);
        // Worked out before the row is updated or erased below. The field's name is preferred,
        // then the record's time, then a general wording when the row is not there.
        const QString name = row >= 0 && !rows_[size_t(row)].billing.fieldName.isEmpty()
                                 ? QStringLiteral("“%1”").arg(rows_[size_t(row)].billing.fieldName)
                             : row >= 0 ? tr("%1 的记录").arg(rows_[size_t(row)].time)
                                        : tr("这条记录");
        if (result.outcome == Outcome::Saved)
            for (const BillingChange& change : edit.changes)
                offered |= change.field == BillingField::Customer || change.field == BillingField::WorkType ||
                           change.field == BillingField::Place;
        switch (result.outcome) {
        case Outcome::Saved:
        case Outcome::ChangedMeanwhile:
            if (row >= 0) {
                // After a conflict the row also takes the stored billing, so the cell shows the
                // other person's value and a second try starts from it.
                rows_[size_t(row)].billing = result.current;
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            }
            if (result.outcome == Outcome::ChangedMeanwhile) {
                for (BillingField field : result.conflicts)
                    problems << tr("%1的“%2”已被他人修改为 %3，您的修改未保存。")
                                    .arg(name, BillingFieldTitle(field),
                                         BillingValueText(field, result.current.Value(field)));
            }
            break;
        case Outcome::RecordGone:
            problems << tr("%1已被他人从档案中删除。").arg(name);
            if (row >= 0) {
                beginRemoveRows({}, row, row);
                // Later rows move up by one, which is why each result looks up its row afresh at
                // the top of the loop.
                rows_.erase(rows_.begin() + row);
                endRemoveRows();
            }
            break;
        case Outcome::Refused:
        case Outcome::Failed: problems << result.message; break;
        }
    }
    // Sent once for the whole batch, after the last row has settled, so totals need to be worked
    // out again only once.
    emit billingChanged(offered);
    // Many rows can fail for one reason; the same sentence is then told once.
    problems.removeDuplicates();
    return problems;
}

QWidget* LedgerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const auto* model = qobject_cast<const LedgerModel*>(index.model());
    // Another kind of editor, or an index from a model other than LedgerModel, keeps the standard
    // editor without completion or money check.
    if (!line || !model) return editor;
    const std::optional<BillingField> field = LedgerColumns()[size_t(index.column())].edits;
    if (!field) return editor;
    // Marks the editor, because eventFilter and Refuse are handed a widget without its index. They
    // test isValid(), not the number, so a field numbered 0 is recognised too.
    if (IsMoneyField(*field)) line->setProperty(kMoneyField, int(*field));
    QStringList offered;
    switch (*field) {
    case BillingField::Customer:
    case BillingField::Place: offered = model->UsedValues(*field); break;
    case BillingField::WorkType: offered = OfferedWorkTypes(model->UsedValues(*field)); break;
    default: break;
    }
    if (!offered.isEmpty()) {
        auto* completer = new QCompleter(offered, line);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Matches inside the words as well as at their start: typing 耕 offers 旋耕.
        completer->setFilterMode(Qt::MatchContains);
        line->setCompleter(completer);
    }
    return editor;
}

QString LedgerDelegate::Refuse(QWidget* editor) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QVariant field = line ? line->property(kMoneyField) : QVariant();
    if (!field.isValid()) return {};
    const QString refusal = MoneyRefusal(BillingField(field.toInt()), line->text());
    if (refusal.isEmpty()) return {};
    // The message may let other events run while it is shown, and the editor can be deleted
    // meanwhile. The guarded pointer is then null and the focus step is skipped.
    const QPointer<QLineEdit> kept(line);
    telling_ = true;
    ShowMessage(refusal);
    telling_ = false;
    if (kept) kept->setFocus();
    return refusal;
}

bool LedgerDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && editor->property(kMoneyField).isValid()) {
        // The message takes the focus from the editor. Passed on, that event would make the
        // standard delegate commit and close the editor in the middle of the refusal.
        if (telling_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)) return true;
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Enter:
            case Qt::Key_Return:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Tested before the standard delegate sees the key, since it would commit and
                // close the editor. Escape is not among these keys, so a bad amount can still be
                // abandoned.
                if (!Refuse(editor).isEmpty()) return true;
                break;
            default: break;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void LedgerDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (editor->property(kMoneyField).isValid()) {
        // A commit that arrives during the message would tell the same refusal a second time.
        if (telling_) return;
        const QString text = qobject_cast<QLineEdit*>(editor)->text();
        if (!Refuse(editor).isEmpty()) {
            // The editor closes after this: open it again with what was typed.
            auto* view = qobject_cast<QAbstractItemView*>(parent());
            if (view)
                QTimer::singleShot(0, view, [view, at = QPersistentModelIndex(index), text] {
                    // The index follows its row when others are inserted or removed, and turns
                    // invalid when the row goes or the model is reset; there is then no cell to
                    // open.
                    if (!at.isValid()) return;
                    view->setCurrentIndex(at);
                    view->edit(at);
                    if (auto* again = qobject_cast<QLineEdit*>(view->indexWidget(at))) {
                        // edit() has filled the new editor with the stored value, so the typed
                        // text is put back after it.
                        again->setText(text);
                        again->setFocus();
                    }
                });
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// Keeps the used types in front and in their order. With 旋耕 and 打捆 used, the result is 旋耕, 打捆, 收割,
// 植保, 播种, 测量: 旋耕 is not repeated.
QStringList OfferedWorkTypes(const QStringList& used) {
    QStringList offered = used;
    for (const char* common : {"收割", "旋耕", "植保", "播种", "测量"}) {
        const QString type = QString::fromUtf8(common);
        if (!offered.contains(type)) offered << type;
    }
    return offered;
}

// A null amount reads （空）, while an amount of 0 is written as an amount, so a conflict message
// tells a cleared price from a price of zero.
QString BillingValueText(BillingField field, const QVariant& value) {
    if (IsMoneyField(field))
        return value.isNull() ? QCoreApplication::translate("quenth::LedgerModel", "（空）")
                              : YuanText(value.toLongLong());
    const QString text = value.toString();
    return text.isEmpty() ? QCoreApplication::translate("quenth::LedgerModel", "（空）")
                          : QStringLiteral("“%1”").arg(text);
}

}  // namespace quenth
