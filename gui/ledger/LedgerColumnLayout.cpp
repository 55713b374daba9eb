#include "gui/ledger/LedgerColumnLayout.h"

#include "archive/LedgerColumns.h"
#include "gui/shell/WindowState.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QTableView>

#include <map>
#include <memory>

namespace quenth {
namespace {

// A column's width before the user sets one, and whether it shows: the
// billing columns and the area in 亩 fit a 1280-pixel screen; the
// instrument's other figures are a header's context menu away.
struct ColumnLook {
    int width;
    bool shown;
};
ColumnLook DefaultLook(const QString& title) {
    static const std::map<QString, ColumnLook> looks{
        {QStringLiteral("时间"), {140, true}},
        {QStringLiteral("类型"), {56, true}},
        {QStringLiteral("面积(平方米)"), {96, false}},
        {QStringLiteral("面积(亩)"), {72, true}},
        {QStringLiteral("周长/长度(米)"), {96, false}},
        {QStringLiteral("单位"), {48, false}},
        {QStringLiteral("单价"), {60, false}},
        {QStringLiteral("总价"), {72, false}},
        {QStringLiteral("椭球面积(平方米)"), {120, false}},
        {QStringLiteral("面积差(%)"), {76, false}},
        {QStringLiteral("客户"), {90, true}},
        {QStringLiteral("电话"), {104, false}},
        {QStringLiteral("地块名称"), {104, true}},
        {QStringLiteral("地点"), {96, true}},
        {QStringLiteral("作业类型"), {72, true}},
        {QStringLiteral("单价(元/亩)"), {86, true}},
        {QStringLiteral("应收"), {84, true}},
        {QStringLiteral("已收"), {84, true}},
        {QStringLiteral("未收"), {84, true}},
        {QStringLiteral("备注"), {120, true}},
    };
    const auto it = looks.find(title);
    return it == looks.end() ? ColumnLook{90, true} : it->second;
}

// The columns a narrow table hides, the first to go first: the overlaps and
// the note, the instrument's figures beside the area in 亩, then place, work
// and price.  Time, kind, customer, field, 亩 and the amounts due, paid and
// outstanding always stay: they are what the ledger is opened for.
const QStringList& DropOrder() {
    static const QStringList order{
        QStringLiteral("重叠"),
        QStringLiteral("备注"),
        QStringLiteral("面积(平方米)"),
        QStringLiteral("周长/长度(米)"),
        QStringLiteral("椭球面积(平方米)"),
        QStringLiteral("面积差(%)"),
        QStringLiteral("电话"),
        QStringLiteral("单位"),
        QStringLiteral("单价"),
        QStringLiteral("总价"),
        QStringLiteral("地点"),
        QStringLiteral("作业类型"),
        QStringLiteral("单价(元/亩)"),
    };
    return order;
}

}  // namespace

int DefaultColumnWidth(const QString& title) { return DefaultLook(title).width; }

// Fits the layout whenever the table's width changes (the header's own
// resizes follow the table's, so the table is watched).
class LedgerColumnLayout::FitOnResize : public QObject {
public:
    FitOnResize(LedgerColumnLayout& layout, QTableView* table) : QObject(table), layout_(layout), table_(table) {
        table->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == table_ && event->type() == QEvent::Resize) layout_.Fit(Room());
        return false;
    }

private:
    // The width the columns have without a horizontal scroll bar, the
    // vertical one counted as shown (the rows arrive a page at a time).
    int Room() const {
        const int numbers = table_->verticalHeader()->isHidden() ? 0 : table_->verticalHeader()->sizeHint().width();
        return table_->contentsRect().width() - numbers - table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    LedgerColumnLayout& layout_;
    QTableView* table_;
};

LedgerColumnLayout::LedgerColumnLayout(QHeaderView* header) : header_(header) {
    if (auto* table = qobject_cast<QTableView*>(header->parentWidget())) follower_ = new FitOnResize(*this, table);
}

LedgerColumnLayout::~LedgerColumnLayout() { delete follower_.data(); }

std::vector<bool> LedgerColumnLayout::Chosen() const {
    const QStringList titles = LedgerColumnTitles();
    std::vector<bool> shown;
    for (const QString& title : titles) shown.push_back(choices_.value(title, DefaultLook(title).shown));
    return shown;
}

QString LedgerColumnLayout::ColumnsSetting() const {
    // The columns as they show with room for them.
    QStringList shown;
    const QStringList titles = LedgerColumnTitles();
    const std::vector<bool> chosen = Chosen();
    for (int i = 0; i < titles.size(); ++i)
        if (chosen[size_t(i)]) shown << titles[i];
    return shown.join(QLatin1Char(','));
}

QString LedgerColumnLayout::WidthsSetting() const {
    // The last column shown stretches with the window: its width is not the user's.
    QStringList widths;
    const QStringList titles = LedgerColumnTitles();
    const std::vector<bool> chosen = Chosen();
    int last = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (chosen[size_t(i)]) last = i;
    for (int i = 0; i < last; ++i)
        if (chosen[size_t(i)])
            widths << QStringLiteral("%1:%2").arg(titles[i]).arg(
                widths_.value(titles[i], DefaultLook(titles[i]).width));
    return widths.join(QLatin1Char(','));
}

QString LedgerColumnLayout::ChoicesSetting() const {
    QStringList chosen;
    for (const QString& title : LedgerColumnTitles())
        if (choices_.contains(title)) chosen << title;
    return chosen.join(QLatin1Char(','));
}

void LedgerColumnLayout::Restore() {
    // Kept with the window's state, apart from the user's settings file.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    const QString columns = state->value(QStringLiteral("ledger/columns")).toString();
    const QStringList shown = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList chosen =
        state->value(QStringLiteral("ledger/chosen")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    QHash<QString, int> widths;
    for (const QString& entry :
         state->value(QStringLiteral("ledger/widths")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int width = entry.mid(colon + 1).toInt(&ok);
        if (colon > 0 && ok && width >= 20 && width <= 2000) widths.insert(entry.left(colon), width);
    }
    const QStringList titles = LedgerColumnTitles();
    widths_.clear();
    choices_.clear();
    hidden_.assign(size_t(titles.size()), false);
    for (int i = 0; i < titles.size(); ++i) {
        const ColumnLook look = DefaultLook(titles[i]);
        widths_.insert(titles[i], widths.value(titles[i], look.width));
        // A column shown or hidden otherwise than at first was the user's
        // choice (a layout kept before the choices were), as is one named so.
        const bool on = shown.isEmpty() ? look.shown : shown.contains(titles[i]);
        if (on != look.shown || chosen.contains(titles[i])) choices_.insert(titles[i], on);
        header_->resizeSection(i, widths_.value(titles[i]));
        header_->setSectionHidden(i, !on);
        hidden_[size_t(i)] = !on;
    }
    // What was read is what stands, so that an unchanged layout writes nothing.
    savedColumns_ = ColumnsSetting();
    savedWidths_ = WidthsSetting();
    savedChoices_ = ChoicesSetting();
}

void LedgerColumnLayout::Notice() {
    const QStringList titles = LedgerColumnTitles();
    if (hidden_.size() != size_t(titles.size())) return;  // not restored yet
    int last = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (!header_->isSectionHidden(i)) last = i;
    for (int i = 0; i < titles.size(); ++i) {
        const bool hidden = header_->isSectionHidden(i);
        if (hidden != hidden_[size_t(i)]) {
            choices_.insert(titles[i], !hidden);
            hidden_[size_t(i)] = hidden;
        }
        if (!hidden && i != last && header_->sectionSize(i) >= 20) widths_.insert(titles[i], header_->sectionSize(i));
    }
}

void LedgerColumnLayout::Fit(int room) {
    const QStringList titles = LedgerColumnTitles();
    if (hidden_.size() != size_t(titles.size())) return;  // not restored yet
    Notice();
    std::vector<bool> shown = Chosen();
    int needed = 0;
    for (int i = 0; i < titles.size(); ++i)
        if (shown[size_t(i)]) needed += widths_.value(titles[i]);
    for (const QString& title : DropOrder()) {
        if (needed <= room) break;
        const qsizetype i = titles.indexOf(title);
        if (i < 0 || !shown[size_t(i)] || choices_.contains(title)) continue;
        shown[size_t(i)] = false;
        needed -= widths_.value(title);
    }
    for (int i = 0; i < titles.size(); ++i) {
        if (header_->isSectionHidden(i) == !shown[size_t(i)]) continue;
        header_->setSectionHidden(i, !shown[size_t(i)]);
        hidden_[size_t(i)] = !shown[size_t(i)];
    }
}

void LedgerColumnLayout::Save() {
    Notice();
    const QString columns = ColumnsSetting(), widths = WidthsSetting(), chosen = ChoicesSetting();
    if (columns == savedColumns_ && widths == savedWidths_ && chosen == savedChoices_) return;
    // The layout is a convenience: a file that cannot be written is not worth a message.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    state->setValue(QStringLiteral("ledger/columns"), columns);
    state->setValue(QStringLiteral("ledger/widths"), widths);
    state->setValue(QStringLiteral("ledger/chosen"), chosen);
    state->sync();
    savedColumns_ = columns;
    savedWidths_ = widths;
    savedChoices_ = chosen;
}

}  // namespace quenth
