// Under the English locale (this program runs with LANGUAGE=en): the
// program's translation is loaded, and no window of the first screen
// shows Chinese.  Each folder of the window adds the walk of its own windows
// as English*Test.cpp beside its other tests (one program: gui_english_test).
#include "core/Translation.h"
#include "gui/browsing/RecordDetailsDialog.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgramAbout.h"
#include "gui/waypoints/NewWaypointDialog.h"
#include "map/MapPage.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/CjkText.h"
#include "support/DialogAreaFixture.h"
#include "support/WidgetTexts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quenth {
namespace {

std::string Lines(const QStringList& found) { return found.join(QLatin1Char('\n')).toStdString(); }

// The map module's items in the first screen's menus (the exports, the
// report, the ledger) are its own windows' texts, walked with them.
bool ModuleItem(const QObject* object) {
    // The submenu of exports of the whole list, as a menu and as its item.
    if (const auto* menu = qobject_cast<const QMenu*>(object))
        return !menu->actions().isEmpty() && ModuleItem(menu->actions().constFirst());
    const auto* action = qobject_cast<const QAction*>(object);
    if (!action) return false;
    if (action->menu()) return ModuleItem(action->menu());
    const QString name = action->objectName();
    return name.startsWith(QStringLiteral("export")) || name == QStringLiteral("ledgerAction") ||
           name == QStringLiteral("saveReport") || name == QStringLiteral("printReport");
}

TEST(EnglishTextsTest, TheEnglishLocaleLoadsTheTranslation) {
    ASSERT_TRUE(EnglishLocale());
    EXPECT_TRUE(QDir(QStringLiteral(":/translations")).exists(QStringLiteral("quenth_en_shell.qm")));
}

TEST(EnglishTextsTest, ChineseIsToldFromEnglish) {
    EXPECT_TRUE(test::HasCjk(u"面记录"));
    EXPECT_TRUE(test::HasCjk(u"Area（mu）"));
    EXPECT_TRUE(test::HasCjk(QString::fromUcs4(U"\U00020000")));
    EXPECT_FALSE(test::HasCjk(u"Area record (mu), 12.5 ¥ — “ok”"));
}

// The first screen's window, its menus and status bar, the dialog area,
// its context menu and the dialogs it opens; the browsing map's page.
class EnglishFirstScreenTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(state_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, state_.path());
        dataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(state_.path()));
        SimulatorOptions options;
        options.pacePerReport = {};
        instrument_.emplace(std::make_shared<SimulatedInstrument>(DemoStore(), options));
        DialogAreaFixture::SetUp();
        frame().show();
    }
    void TearDown() override {
        DialogAreaFixture::TearDown();
        instrument_.reset();
        qputenv("XDG_DATA_HOME", dataHome_);
    }
    MainWindow& frame() { return session_->frame(); }

    QTemporaryDir state_;
    QByteArray dataHome_;
    std::optional<ScopedSimulatedInstrument> instrument_;
};

TEST_F(EnglishFirstScreenTest, MainWindowMenusAndDialogAreaAreEnglish) {
    EXPECT_EQ(Lines(test::ChineseTexts(&frame(), ModuleItem)), "");
    EXPECT_EQ(Lines(test::ChineseTexts(&window(), ModuleItem)), "");
    // After a read-out: the status line and the list's own texts (the
    // record list's cells and the value fields are record data).
    readOut().ReadInstrument();
    ASSERT_GT(List().ItemCount(), 0);
    EXPECT_EQ(Lines(test::ChineseTexts(&frame(), ModuleItem)), "");
    EXPECT_EQ(Lines(test::ChineseTexts(&window(), ModuleItem)), "");
}

TEST_F(EnglishFirstScreenTest, ContextMenuIsEnglish) {
    QStringList found;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            found = test::ChineseTexts(menu, ModuleItem);
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), window().mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&window(), &event);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Lines(found), "");
}

TEST_F(EnglishFirstScreenTest, DialogsOfTheFirstScreenAreEnglish) {
    AboutDialog about(&window());
    RecordDetailsDialog details(&window());
    NewWaypointDialog waypoint(&window());
    ProgramAbout programAbout(frame().windowTitle(), GuiModuleSession::Facts{}, &frame());
    HelpWindow help(&frame());
    for (QWidget* dialog : std::initializer_list<QWidget*>{&about, &details, &waypoint, &programAbout, &help}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        // The guide itself and its chapters are the Chinese user guide.
        EXPECT_EQ(Lines(test::ChineseTexts(dialog, [&](const QObject* o) { return o->parent() == &help; })), "");
        EXPECT_FALSE(test::HasCjk(dialog->windowTitle()));
    }
    EXPECT_FALSE(test::HasCjk(programAbout.Text())) << programAbout.Text().toStdString();
}

TEST_F(EnglishFirstScreenTest, MessagesOfTheFirstScreenAreEnglish) {
    // 检查面积 with no record selected; a folder without record files.
    frame().Item(QStringLiteral("menuCheckArea"))->trigger();
    QTemporaryDir empty;
    frame().OpenRecordFolder(empty.path());
    ASSERT_FALSE(prompts_.messages.isEmpty());
    for (const auto& message : prompts_.messages)
        EXPECT_FALSE(test::HasCjk(message.text)) << message.text.toStdString();
}

TEST(EnglishTextsTest, BrowsingMapPageIsEnglish) {
    const QString page = MapPageText(QStringLiteral("example.org"), QStringLiteral("k"));
    EXPECT_FALSE(test::HasCjk(page));
    EXPECT_TRUE(page.contains(QStringLiteral("alert(\"The current track points are not valid\")")));
}

TEST(EnglishTextsTest, ProgramHelpIsEnglish) {
    QProcess quenth;
    quenth.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quenth"), {QStringLiteral("--help")});
    ASSERT_TRUE(quenth.waitForFinished(30000));
    const QString out = QString::fromUtf8(quenth.readAllStandardOutput());
    EXPECT_EQ(quenth.exitCode(), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: quenth [options]"))) << out.toStdString();
    EXPECT_FALSE(test::HasCjk(out)) << out.toStdString();
}

}  // namespace
}  // namespace quenth
