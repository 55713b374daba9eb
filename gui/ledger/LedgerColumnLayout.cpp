#include "gui/ledger/LedgerColumnLayout.h"

#include "archive/LedgerColumns.h"
#include "gui/shell/WindowState.h"

#include <QHash>
#include <QHeaderView>
#include <QSettings>
#include <QStringList>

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

}  // namespace

int DefaultColumnWidth(const QString& title) { return DefaultLook(title).width; }

QString LedgerColumnLayout::ColumnsSetting() const {
    QStringList shown;
    const QStringList titles = LedgerColumnTitles();
    for (int i = 0; i < titles.size(); ++i)
        if (!header_->isSectionHidden(i)) shown << titles[i];
    return shown.join(QLatin1Char(','));
}

QString LedgerColumnLayout::WidthsSetting() const {
    // The last column shown stretches with the window: its width is not the user's.
    QStringList widths;
    const QStringList titles = LedgerColumnTitles();
    int last = -1;
    for (int i = 0; i < titles.size(); ++i)
        if (!header_->isSectionHidden(i)) last = i;
    for (int i = 0; i < last; ++i)
        if (!header_->isSectionHidden(i)) widths << QStringLiteral("%1:%2").arg(titles[i]).arg(header_->sectionSize(i));
    return widths.join(QLatin1Char(','));
}

void LedgerColumnLayout::Restore() {
    // Kept with the window's state, apart from the user's settings file.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    savedColumns_ = state->value(QStringLiteral("ledger/columns")).toString();
    savedWidths_ = state->value(QStringLiteral("ledger/widths")).toString();
    const QStringList shown = savedColumns_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QHash<QString, int> widths;
    for (const QString& entry : savedWidths_.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const int width = entry.mid(colon + 1).toInt(&ok);
        if (colon > 0 && ok && width >= 20 && width <= 2000) widths.insert(entry.left(colon), width);
    }
    const QStringList titles = LedgerColumnTitles();
    for (int i = 0; i < titles.size(); ++i) {
        const ColumnLook look = DefaultLook(titles[i]);
        header_->resizeSection(i, widths.value(titles[i], look.width));
        header_->setSectionHidden(i, shown.isEmpty() ? !look.shown : !shown.contains(titles[i]));
    }
    // What was read is what stands, so that an unchanged layout writes nothing.
    if (!savedColumns_.isEmpty()) savedColumns_ = ColumnsSetting();
    if (!savedWidths_.isEmpty()) savedWidths_ = WidthsSetting();
    if (savedColumns_.isEmpty()) savedColumns_ = ColumnsSetting();
    if (savedWidths_.isEmpty()) savedWidths_ = WidthsSetting();
}

void LedgerColumnLayout::Save() {
    const QString columns = ColumnsSetting(), widths = WidthsSetting();
    if (columns == savedColumns_ && widths == savedWidths_) return;
    // The layout is a convenience: a file that cannot be written is not worth a message.
    const std::unique_ptr<QSettings> state = WindowStateSettings();
    state->setValue(QStringLiteral("ledger/columns"), columns);
    state->setValue(QStringLiteral("ledger/widths"), widths);
    state->sync();
    savedColumns_ = columns;
    savedWidths_ = widths;
}

}  // namespace quenth
