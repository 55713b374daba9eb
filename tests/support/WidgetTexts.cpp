/*
 * Walks a widget tree depth first and collects each non-empty string it reads, paired with a label
 * naming the object and the property. Widget and Action call each other: a widget hands over its
 * actions, and an action with a menu leads back to Widget for that menu. Both store what they find
 * through Add, which appends to one shared list. Each WidgetTexts call runs a fresh Walk and takes
 * its list; ChineseTexts filters that list with HasCjk.
 */
#include "support/WidgetTexts.h"

#include "support/CjkText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>

namespace quenth::test {
namespace {

// The class name comes from the meta object, so a subclass without Q_OBJECT shows its nearest base
// that has it. A QLabel named "hint" gives "QLabel#hint", an unnamed one just "QLabel".
QString NameOf(const QObject* object) {
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) name += QLatin1Char('#') + object->objectName();
    return name;
}

class Walk {
public:
    explicit Walk(const std::function<bool(const QObject*)>& skip) : skip_(skip) {}

    void Widget(const QWidget* widget) {
        // Asked before anything is read, so a true answer also drops the widget's actions and
        // children. The first test is needed because calling an empty std::function throws.
        if (skip_ && skip_(widget)) return;
        const QString name = NameOf(widget);
        if (widget->isWindow()) Add(name, QStringLiteral("windowTitle"), widget->windowTitle());
        Add(name, QStringLiteral("toolTip"), widget->toolTip());
        Add(name, QStringLiteral("statusTip"), widget->statusTip());
        Add(name, QStringLiteral("whatsThis"), widget->whatsThis());
        // These casts are separate tests, not an else chain, because one widget can match several:
        // a QSpinBox gives its specialValueText as a QAbstractSpinBox, then its prefix and suffix
        // as itself.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            Add(name, QStringLiteral("text"), button->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) Add(name, QStringLiteral("text"), label->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            Add(name, QStringLiteral("title"), group->title());
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            Add(name, QStringLiteral("placeholderText"), line->placeholderText());
        if (const auto* text = qobject_cast<const QTextEdit*>(widget))
            Add(name, QStringLiteral("placeholderText"), text->placeholderText());
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
            Add(name, QStringLiteral("placeholderText"), text->placeholderText());
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            Add(name, QStringLiteral("specialValueText"), spin->specialValueText());
        if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) {
            Add(name, QStringLiteral("prefix"), spin->prefix());
            Add(name, QStringLiteral("suffix"), spin->suffix());
        }
        if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(widget)) {
            Add(name, QStringLiteral("prefix"), spin->prefix());
            Add(name, QStringLiteral("suffix"), spin->suffix());
        }
        if (const auto* progress = qobject_cast<const QProgressBar*>(widget))
            Add(name, QStringLiteral("format"), progress->format());
        if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i) Add(name, QStringLiteral("item %1").arg(i), combo->itemText(i));
        if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                Add(name, QStringLiteral("tab %1").arg(i), tabs->tabText(i));
                Add(name, QStringLiteral("tab %1 toolTip").arg(i), tabs->tabToolTip(i));
            }
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) Header(name, header);
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) Add(name, QStringLiteral("title"), menu->title());
        for (const QAction* action : widget->actions()) Action(action);
        // children() holds direct children only, so the recursion reaches the deeper ones.
        // Visibility is not checked: hidden widgets and unopened pages are read too.
        for (const QObject* child : widget->children())
            if (const auto* childWidget = qobject_cast<const QWidget*>(child)) Widget(childWidget);
    }

    std::vector<ShownText> texts;

private:
    void Add(const QString& where, const QString& which, const QString& text) {
        if (!text.isEmpty()) texts.push_back({where + QLatin1Char(' ') + which, text});
    }

    void Header(const QString& name, const QHeaderView* header) {
        const QAbstractItemModel* model = header->model();
        if (!model) return;
        // A horizontal header has one section per column, a vertical one per row: with 3 rows and
        // 5 columns that is 5 or 3.
        const int sections = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int i = 0; i < sections; ++i)
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                Add(name, QStringLiteral("section %1").arg(i),
                    model->headerData(i, header->orientation(), role).toString());
    }

    void Action(const QAction* action) {
        // An action can sit in both a menu and a toolbar; the set lets its texts in once. It is
        // marked before its menu is walked, so a path leading back to it ends here.
        if (seenActions_.contains(action) || (skip_ && skip_(action))) return;
        seenActions_.insert(action);
        const QString name = NameOf(action);
        Add(name, QStringLiteral("text"), action->text());
        // Qt derives iconText and toolTip from the text when they are unset, so one caption can
        // appear under several labels.
        Add(name, QStringLiteral("iconText"), action->iconText());
        Add(name, QStringLiteral("toolTip"), action->toolTip());
        Add(name, QStringLiteral("statusTip"), action->statusTip());
        Add(name, QStringLiteral("whatsThis"), action->whatsThis());
        if (const QMenu* menu = action->menu()) Widget(menu);
    }

    // A reference, not a copy: the Walk must not outlive the caller's function. WidgetTexts keeps
    // to this, as its Walk is local and a default argument lives until the call's full expression
    // ends.
    const std::function<bool(const QObject*)>& skip_;
    QSet<const QAction*> seenActions_;
};

}  // namespace

// root must not be null. If skip is true for root itself, the result is empty.
std::vector<ShownText> WidgetTexts(const QWidget* root, const std::function<bool(const QObject*)>& skip) {
    Walk walk(skip);
    walk.Widget(root);
    // texts is a member of a local, which a plain return would copy, hence the explicit move.
    return std::move(walk.texts);
}

QStringList ChineseTexts(const QWidget* root, const std::function<bool(const QObject*)>& skip) {
    QStringList found;
    for (const ShownText& shown : WidgetTexts(root, skip))
        if (HasCjk(shown.text)) found << shown.where + QStringLiteral(": ") + shown.text;
    return found;
}

}  // namespace quenth::test
