#pragma once
// Every text a window shows the user, for the English walk: titles, labels,
// buttons, group boxes, actions and menus, tips, placeholders, headers,
// combo box items, tabs.  Cells of tables and lists are record data and
// are not read; headers are.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace quenth::test {

struct ShownText {
    QString where;  // class and object name of what shows it, and which text
    QString text;
};

// root and every widget, action and menu below it; a widget or action skip
// says true for (with all below it) is left out: one that shows record
// data, or one another test walks.
std::vector<ShownText> WidgetTexts(const QWidget* root, const std::function<bool(const QObject*)>& skip = {});

// The texts of root that hold Chinese, one line each ("where: text"), for a
// test to expect empty.
QStringList ChineseTexts(const QWidget* root, const std::function<bool(const QObject*)>& skip = {});

}  // namespace quenth::test
