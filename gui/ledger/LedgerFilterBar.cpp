/*
 * Builds the ledger's filter widgets and reads them back as one LedgerFilter on request. The
 * widgets themselves hold the state; no separate copy of the filter is kept. User changes end in
 * changed(), at once for boxes and dates and after a pause for typed text, and the listener then
 * calls Filter(). The setters for dates, kind, customer and the two check boxes block signals, so
 * code can set several filters and start one query itself.
 */
#include "gui/ledger/LedgerFilterBar.h"

#include "gui/ledger/WrapLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quenth {

LedgerFilterBar::LedgerFilterBar(QWidget* window) {
    // The filters wrap onto a second row in a narrow window, each label with its box.
    layout_ = new WrapLayout(18, 6);
    // One group becomes one item of the wrapping layout, so a label never ends up on a different
    // row from its box.
    const auto group = [this](std::initializer_list<QWidget*> widgets) {
        auto* row = new QHBoxLayout;
        for (QWidget* w : widgets) row->addWidget(w);
        layout_->addLayout(row);
    };
    fromCheck_ = new QCheckBox(tr("从(&F)"), window);
    fromEdit_ = new QDateEdit(QDate::currentDate().addMonths(-1), window);
    toCheck_ = new QCheckBox(tr("到(&T)"), window);
    toEdit_ = new QDateEdit(QDate::currentDate(), window);
    for (QDateEdit* edit : {fromEdit_, toEdit_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // toggled() fires only on a change, and the check boxes start unticked, so the date boxes
        // have to be disabled by hand here.
        edit->setEnabled(false);
    }
    kindCombo_ = new QComboBox(window);
    // The data 0 marks no restriction on kind; Filter() relies on it, so a real kind must not have
    // the number 0.
    kindCombo_->addItem(tr("全部记录"), 0);
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) kindCombo_->addItem(LedgerKindText(kind), kind);
    auto* kindLabel = new QLabel(tr("类型(&K)"), window);
    kindLabel->setBuddy(kindCombo_);
    group({fromCheck_, fromEdit_, toCheck_, toEdit_});
    group({kindLabel, kindCombo_});
    // Entry 0 of these boxes stands for no restriction and is recognised by its position, not its
    // text. SetUsedValues and Filter() depend on it staying first.
    const auto addCombo = [&](const QString& label) {
        auto* combo = new QComboBox(window);
        combo->addItem(tr("全部"));
        combo->setMinimumContentsLength(6);
        // The width follows the minimum of six characters, not the entries, so a long customer
        // name does not stretch the bar.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        auto* title = new QLabel(label, window);
        title->setBuddy(combo);
        group({title, combo});
        return combo;
    };
    customerCombo_ = addCombo(tr("客户(&U)"));
    workCombo_ = addCombo(tr("作业(&W)"));
    placeCombo_ = addCombo(tr("地点(&P)"));
    unpaid_ = new QCheckBox(tr("未收清(&N)"), window);
    overlapping_ = new QCheckBox(tr("有重叠(&V)"), window);
    overlapping_->setToolTip(tr("只列出与其他面记录重叠的地块（门槛见设置）"));
    search_ = new QLineEdit(window);
    search_->setPlaceholderText(tr("搜索客户、地块、地点、备注"));
    search_->setClearButtonEnabled(true);
    search_->setMinimumWidth(180);
    group({unpaid_, overlapping_});
    layout_->addWidget(search_);

    // The connections come after the widgets are filled, so building the bar emits no changed().
    connect(fromCheck_, &QCheckBox::toggled, fromEdit_, &QWidget::setEnabled);
    connect(toCheck_, &QCheckBox::toggled, toEdit_, &QWidget::setEnabled);
    connect(fromCheck_, &QCheckBox::toggled, this, &LedgerFilterBar::changed);
    connect(toCheck_, &QCheckBox::toggled, this, &LedgerFilterBar::changed);
    connect(fromEdit_, &QDateEdit::dateChanged, this, &LedgerFilterBar::changed);
    connect(toEdit_, &QDateEdit::dateChanged, this, &LedgerFilterBar::changed);
    for (QComboBox* combo : {kindCombo_, customerCombo_, workCombo_, placeCombo_})
        connect(combo, &QComboBox::currentIndexChanged, this, &LedgerFilterBar::changed);
    connect(unpaid_, &QCheckBox::toggled, this, &LedgerFilterBar::changed);
    connect(overlapping_, &QCheckBox::toggled, this, &LedgerFilterBar::changed);
    // The query restarts once typing pauses, not on every letter.
    searchLater_.setSingleShot(true);
    // Each new letter starts the 300 ms again: letters typed at 0, 100 and 200 ms give one
    // changed() at about 500 ms.
    searchLater_.setInterval(300);
    connect(search_, &QLineEdit::textChanged, &searchLater_, qOverload<>(&QTimer::start));
    connect(&searchLater_, &QTimer::timeout, this, &LedgerFilterBar::changed);
}

QLayout* LedgerFilterBar::layout() const { return layout_; }

// Reads the widgets as they stand, so a call made while the search timer still runs already
// includes the text typed so far. A date counts only when its check box is ticked, although the
// date box holds a date at other times too.
LedgerFilter LedgerFilterBar::Filter() const {
    LedgerFilter filter;
    if (fromCheck_->isChecked()) filter.from = fromEdit_->date();
    if (toCheck_->isChecked()) filter.to = toEdit_->date();
    if (const int kind = kindCombo_->currentData().toInt()) filter.kind = static_cast<RecordKind>(kind);
    if (customerCombo_->currentIndex() > 0) filter.customer = customerCombo_->currentText();
    if (workCombo_->currentIndex() > 0) filter.workType = workCombo_->currentText();
    if (placeCombo_->currentIndex() > 0) filter.place = placeCombo_->currentText();
    filter.unpaidOnly = unpaid_->isChecked();
    filter.overlappingOnly = overlapping_->isChecked();
    filter.search = search_->text().trimmed();
    return filter;
}

// With the check boxes' signals blocked, the connection that enables the date boxes does not run,
// so they are enabled here directly. An absent end leaves its date box at the old date, which
// shows again when the user ticks it.
void LedgerFilterBar::SetDateRange(std::optional<QDate> from, std::optional<QDate> to) {
    const QSignalBlocker blockFrom(fromCheck_), blockTo(toCheck_), blockFromEdit(fromEdit_), blockToEdit(toEdit_);
    fromCheck_->setChecked(from.has_value());
    fromEdit_->setEnabled(from.has_value());
    if (from) fromEdit_->setDate(*from);
    toCheck_->setChecked(to.has_value());
    toEdit_->setEnabled(to.has_value());
    if (to) toEdit_->setDate(*to);
}

void LedgerFilterBar::SetKind(std::optional<RecordKind> kind) {
    const QSignalBlocker block(kindCombo_);
    // Uses the kind's number as the position in the box, so the kinds must be listed there in the
    // order of their numbers, counting from 1 after the entry for all.
    kindCombo_->setCurrentIndex(kind ? int(*kind) : 0);
}

void LedgerFilterBar::SetCustomer(const std::optional<QString>& customer) {
    const QSignalBlocker block(customerCombo_);
    if (!customer) {
        customerCombo_->setCurrentIndex(0);
    } else {
        // findText gives -1 for an unknown name and 0 for the entry for all; neither is a
        // customer's entry, so the name is appended. This lets the filter name a customer the list
        // does not offer yet.
        if (customerCombo_->findText(*customer) < 1) customerCombo_->addItem(*customer);
        customerCombo_->setCurrentIndex(customerCombo_->findText(*customer));
    }
}

void LedgerFilterBar::SetUnpaidOnly(bool unpaid) {
    const QSignalBlocker block(unpaid_);
    unpaid_->setChecked(unpaid);
}

void LedgerFilterBar::SetOverlappingOnly(bool overlapping) {
    const QSignalBlocker block(overlapping_);
    overlapping_->setChecked(overlapping);
}

// Signals are not blocked here, so the text goes through the same timer as typing. Setting the
// text already there emits nothing and starts no query.
void LedgerFilterBar::SetSearchText(const QString& text) { search_->setText(text); }

void LedgerFilterBar::SetUsedValues(BillingField field, const QStringList& values) {
    QComboBox* combo = field == BillingField::Customer   ? customerCombo_
                       : field == BillingField::WorkType ? workCombo_
                       : field == BillingField::Place    ? placeCombo_
                                                         : nullptr;
    // A field without a box here is ignored, so the caller may pass any billing field.
    if (!combo) return;
    // The choice stays, even when no row holds it any more.
    const QSignalBlocker block(combo);
    // Taken before the entries are removed, since removal moves the current index. With B chosen
    // and new values A and C, the box ends as the entry for all, A, C, B with B still chosen, and
    // the blocked signals keep the rebuild from restarting the query.
    const QString chosen = combo->currentIndex() > 0 ? combo->currentText() : QString();
    while (combo->count() > 1) combo->removeItem(1);
    combo->addItems(values);
    if (!chosen.isEmpty()) {
        if (combo->findText(chosen) < 1) combo->addItem(chosen);
        combo->setCurrentIndex(combo->findText(chosen));
    }
}

// Only the label changes; the tick and the Alt+V shortcut stay, and no changed() is emitted.
void LedgerFilterBar::SetCheckingOverlaps(bool checking) {
    overlapping_->setText(checking ? tr("有重叠(检查中…)(&V)") : tr("有重叠(&V)"));
}

void LedgerFilterBar::FocusSearch() {
    search_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next letter typed replaces it.
    search_->selectAll();
}

}  // namespace quenth
