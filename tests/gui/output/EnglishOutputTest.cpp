// Under the English locale: the module's items in the first screen's menus
// (the exports, the report, the ledger), the exports' save dialogs' file
// types and what they tell the user hold no Chinese.  Suggested file names are names,
// not texts, and stay as they are.
#include "gui/output/ExportController.h"
#include "gui/shell/MainWindow.h"
#include "support/CjkText.h"
#include "support/DialogAreaFixture.h"
#include "support/ExportFixtures.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace quenth {
namespace {

bool ModuleItem(const QAction* action) {
    const QString name = action->objectName();
    return name.startsWith(QStringLiteral("export")) || name == QStringLiteral("ledgerAction") ||
           name == QStringLiteral("saveReport") || name == QStringLiteral("printReport");
}

class EnglishOutputTest : public test::DialogAreaFixture {};

TEST_F(EnglishOutputTest, TheModulesMenuItemsAreEnglish) {
    QStringList chinese;
    int items = 0;
    for (const QWidget* root : std::initializer_list<const QWidget*>{&session_->frame(), &window()})
        for (const QAction* action : root->findChildren<QAction*>()) {
            if (!ModuleItem(action)) continue;
            ++items;
            // The submenu of the whole list's exports too.
            const QMenu* menu = action->menu();
            for (const QString& text :
                 {action->text(), action->toolTip(), action->statusTip(), menu ? menu->title() : QString()})
                if (test::HasCjk(text)) chinese << action->objectName() + QStringLiteral(": ") + text;
        }
    for (const QMenu* menu : window().findChildren<QMenu*>())
        if (!menu->actions().isEmpty() && ModuleItem(menu->actions().constFirst()) && test::HasCjk(menu->title()))
            chinese << QStringLiteral("menu: ") + menu->title();
    // Each GIS format twice (the selection, the whole list), the report's two, the ledger.
    EXPECT_GE(items, 7);
    EXPECT_EQ(chinese.join('\n').toStdString(), "");
}

TEST_F(EnglishOutputTest, SaveDialogsAndMessagesAreEnglish) {
    // 打印报告 without a record says so.
    QAction* print = window().findChild<QAction*>(QStringLiteral("printReport"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_EQ(prompts_.messages[0].text, QStringLiteral("Select a record in the record list first."));

    browsing().SetSelection(kAreaRecord, test::WriteAreaRecord(Folder(), 3, test::SamplePoints(4)),
                            QStringLiteral("面_20240501_101530"));
    // Every save dialog cancelled: only their requests are left.
    for (auto handler : {&ExportController::ExportText, &ExportController::ExportBitmap, &ExportController::ExportGpx,
                         &ExportController::ExportAllPoints, &ExportController::ExportDxf})
        (exports().*handler)();
    ASSERT_EQ(prompts_.saveRequests.size(), 5);
    for (const SaveRequest& request : prompts_.saveRequests) {
        EXPECT_FALSE(test::HasCjk(request.filter)) << request.filter.toStdString();
        EXPECT_TRUE(request.filter.endsWith(QStringLiteral("||"))) << request.filter.toStdString();
    }
    EXPECT_EQ(prompts_.saveRequests[0].filter, QStringLiteral("Data file (*.txt)|*.txt||"));
    // The suggested name of all the points is a file name: unchanged.
    EXPECT_EQ(prompts_.saveRequests[3].initialName, QStringLiteral("所有采集点.gpx"));
}

}  // namespace
}  // namespace quenth
