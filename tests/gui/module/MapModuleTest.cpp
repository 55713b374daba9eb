// The window as the program starts it: its first screen before the map and
// GIS module has come, and the same window once it has.  Menus, toolbar
// and map area end up as in a window made with the module in place, and a
// record clicked meanwhile is drawn once the map page has loaded.
#include "support/BrowsingFixture.h"
#include "support/DialogAreaFixture.h"
#include "support/MapStandIn.h"

#include "gui/maps/MapView.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/MainWindow.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace quenth {
namespace {

class MapModuleTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        folderGuard_.emplace(folder_.path());
    }
    // A session made while the module is not in place, as the program's is.
    static std::unique_ptr<MainSession> SessionBeforeModule() {
        GuiModule* module = InstalledGuiModule();
        InstallGuiModule(nullptr);
        auto session = std::make_unique<MainSession>(CurrentSettings());
        InstallGuiModule(module);
        return session;
    }
    // Every item of a menu, submenus within, as "name" or "name(off)"; "-" a line.
    static QStringList Items(const QList<QAction*>& actions) {
        QStringList items;
        for (QAction* a : actions) {
            if (a->isSeparator()) {
                items << "-";
                continue;
            }
            QString name = a->objectName().isEmpty() ? a->text() : a->objectName();
            if (auto* widget = qobject_cast<QWidgetAction*>(a))
                if (auto* button = qobject_cast<QToolButton*>(widget->defaultWidget())) {
                    name = button->objectName();
                    if (button->menu()) name += "[" + Items(button->menu()->actions()).join(' ') + "]";
                }
            if (a->menu()) name += "[" + Items(a->menu()->actions()).join(' ') + "]";
            items << name + (a->isEnabled() ? "" : "(off)");
        }
        return items;
    }
    static std::string FrameItems(MainWindow& frame) {
        return (Items(frame.menuBar()->actions()) << "|" << Items(frame.toolBar()->actions())).join(' ').toStdString();
    }
    // The window's controls that take focus, in tab order, with the map
    // area's place and size.
    static std::string FocusChain(DialogArea& window) {
        QStringList chain;
        for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
            if (w->parentWidget() == &window && w->focusPolicy() != Qt::NoFocus) chain << w->objectName();
        const QRect map = window.mapArea()->geometry();
        chain << QStringLiteral("map %1,%2 %3x%4").arg(map.x()).arg(map.y()).arg(map.width()).arg(map.height());
        return chain.join(' ').toStdString();
    }
};

TEST_F(MapModuleTest, WindowBeforeAndAfterTheModuleIsTheWindowMadeWithIt) {
    session_ = SessionBeforeModule();
    MainWindow& frame = session_->frame();
    EXPECT_EQ(session_->extension(), nullptr);
    EXPECT_EQ(window().mapView(), nullptr) << "the placeholder stands";
    ASSERT_NE(window().mapArea(), nullptr);
    EXPECT_EQ(window().mapArea(), window().Control(ControlId::Map));
    EXPECT_EQ(frame.Item("exportKML"), nullptr);
    EXPECT_EQ(frame.ArchiveText(), "档案：正在打开…");
    const std::string chainBefore = FocusChain(window());

    ASSERT_TRUE(session_->Extend());
    ASSERT_NE(window().mapView(), nullptr);
    EXPECT_EQ(window().mapView(), window().Control(ControlId::Map));
    EXPECT_FALSE(window().mapView()->acceptDrops());
    EXPECT_EQ(FocusChain(window()), chainBefore);
    EXPECT_NE(frame.Item("exportKML"), nullptr);

    std::unique_ptr<MainSession> withModule = std::make_unique<MainSession>(CurrentSettings());
    EXPECT_EQ(FrameItems(frame), FrameItems(withModule->frame()));
    EXPECT_EQ(FocusChain(window()), FocusChain(withModule->window()));
    EXPECT_EQ(window().menuActions().size(), withModule->window().menuActions().size());
    withModule.reset();
}

TEST_F(MapModuleTest, RecordClickedBeforeTheMapIsDrawnOnceItsPageHasLoaded) {
    test::MapStandInServer server;
    test::ScopedMapSettings settings(server.Host(), QString::fromLatin1(test::kTestMapKey));
    const test::DecodedCounts counts = test::DecodeInto(test::BrowseStore(), folder_.path());
    session_ = SessionBeforeModule();
    window().show();
    browsing().SetCounts({counts.areas, counts.lines, counts.points});
    browsing().FillRecordList(kLineRecord);
    browsing().ShowSelectedRecord(0);
    // The panel and the graph do not wait for the map.
    EXPECT_FALSE(window().ControlText(ControlId::TrackLengthField).trimmed().isEmpty());
    EXPECT_EQ(browsing().walk().cursor, 2);

    ASSERT_TRUE(session_->Extend());
    ASSERT_TRUE(test::WaitForLoad(window().mapView()));
    QVariantList overlays;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QVariantList maps = test::StandInSummary(window().mapView()->page()).value("maps").toList();
            overlays = maps.isEmpty() ? QVariantList{} : maps[0].toMap().value("overlays").toList();
            return !overlays.isEmpty();
        },
        10000));
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays[0].toMap().value("strokeColor").toString(), "red");
    EXPECT_EQ(overlays[0].toMap().value("points").toList().size(), 3);
    EXPECT_FALSE(browsing().mapCallFailed());
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// A module of another build where the module should be: nothing of it
// runs, the first screen stays as it is, and the window says why once,
// however many commands ask for the module.
TEST_F(MapModuleTest, AModuleOfAnotherBuildLeavesTheFirstScreenAndIsToldOnce) {
    QTemporaryDir modules;
    const QString path = modules.path() + "/" + kGuiModuleFile;
    ASSERT_TRUE(QFile::link(QStringLiteral(QUENTH_STAND_IN_MODULE_DIR "/foreign.so"), path));
    qputenv("QUENTH_GUI_MODULE_DIR", modules.path().toLocal8Bit());
    GuiModule* module = InstalledGuiModule();
    InstallGuiModule(nullptr);
    session_ = std::make_unique<MainSession>(CurrentSettings());
    MainWindow& frame = session_->frame();
    const std::string itemsBefore = FrameItems(frame);
    EXPECT_EQ(session_->RequireExtension(), nullptr);
    EXPECT_EQ(session_->RequireExtension(), nullptr);
    InstallGuiModule(module);
    qunsetenv("QUENTH_GUI_MODULE_DIR");

    EXPECT_EQ(window().mapView(), nullptr) << "the placeholder stands";
    EXPECT_EQ(FrameItems(frame), itemsBefore);
    ASSERT_EQ(prompts_.MessageTexts().size(), 1);
    const QString told = prompts_.MessageTexts()[0];
    EXPECT_TRUE(told.startsWith("无法加载程序的模块 " + path + "（属于另一次构建：模块的构建号 another-build，程序的 "))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith("；请重新安装本程序）。"));
}

}  // namespace
}  // namespace quenth
