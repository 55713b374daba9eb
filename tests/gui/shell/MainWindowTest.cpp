// The frame around the dialog area: every command in its menus with its
// shortcut, enabled as the window's state allows, doing what the control or
// the context menu item does; the status bar; earlier record folders.
#include "archive/ParcelArchive.h"
#include "core/BackgroundJob.h"
#include "gui/browsing/OutlineView.h"
#include "gui/ledger/ArchiveController.h"
#include "gui/readout/ReadOutWaitDialog.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/JobProgress.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/ProgramAbout.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/DialogAreaFixture.h"
#include "support/ExportFixtures.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include <gdal.h>
#include <gtest/gtest.h>
#include <proj.h>

#include <functional>

namespace quenth {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Text typed into a widget as an input method gives it (QTest types ASCII only).
void Type(QWidget* widget, const QString& text) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &key);
}

// The browser engine's hidden windows can take the activation from ours on the
// offscreen platform; a user's keys go to the window in front.
bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

class MainFrameTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(state_.isValid());
        // The remembered window state and the archive are the test's own.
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
    QAction* Item(const char* name) {
        QAction* item = frame().Item(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item;
    }
    bool Enabled(const char* name) {
        QAction* item = Item(name);
        return item && item->isEnabled();
    }
    // The demo read-out, then a click on the first area record.
    void ReadAndSelect() {
        readOut().ReadInstrument();
        ASSERT_GT(List().ItemCount(), 0);
        List().selectRow(0);
        browsing().ShowSelectedRecord(0);
        QApplication::processEvents();
    }

    QTemporaryDir state_;
    QByteArray dataHome_;
    std::optional<ScopedSimulatedInstrument> instrument_;
};

// Every command is in its menu with its text and shortcut, and says what it does.
TEST_F(MainFrameTest, MenusHoldEveryCommand) {
    const struct {
        const char *menu, *name, *text;
        QKeySequence shortcut;
    } items[] = {
        {"文件(&F)", "menuRead", "读取采集仪数据(&R)", QKeySequence(Qt::Key_F5)},
        {"文件(&F)", "menuOpenFolder", "打开记录文件夹(&O)…", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"文件(&F)", "menuExportText", "导出到TXT…", {}},
        {"文件(&F)", "menuExportBitmap", "导出到BMP…", {}},
        {"文件(&F)", "menuExportGpx", "导出到GPX…", {}},
        {"文件(&F)", "menuExportDxf", "导出到DXF…", {}},
        {"文件(&F)", "exportKML", "导出到KML…", {}},
        {"文件(&F)", "exportGeoJSON", "导出到GeoJSON…", {}},
        {"文件(&F)", "exportShapefile", "导出到Shapefile…", {}},
        {"文件(&F)", "exportGeoPackage", "导出到GeoPackage…", {}},
        {"文件(&F)", "saveReport", "生成报告(PDF)…", {}},
        {"文件(&F)", "printReport", "打印报告…", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"文件(&F)", "menuQuit", "退出(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"记录(&R)", "menuAreas", "面记录(&A)", {}},
        {"记录(&R)", "menuLines", "线记录(&L)", {}},
        {"记录(&R)", "menuPoints", "点记录(&P)", {}},
        {"记录(&R)", "menuNewWaypoint", "新建航点(&N)…", {}},
        {"记录(&R)", "menuDeleteWaypoint", "删除航点(&D)", {}},
        {"记录(&R)", "menuDetails", "记录详情(&I)…", {}},
        {"台账(&B)", "ledgerAction", "作业台账(&L)...", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"工具(&T)", "openSettings", "设置…", {}},
        {"工具(&T)", "menuCheckArea", "检查面积(&C)", {}},
        {"工具(&T)", "menuShowToolBar", "显示工具栏(&B)", {}},
        {"帮助(&H)", "menuHelp", "使用说明(&U)", QKeySequence(Qt::Key_F1)},
        {"帮助(&H)", "menuAbout", "关于(&A)…", {}},
    };
    QHash<QString, QMenu*> menus;
    for (QAction* top : frame().menuBar()->actions()) menus.insert(top->text(), top->menu());
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        QMenu* menu = menus.value(QString::fromUtf8(i.menu));
        ASSERT_NE(menu, nullptr);
        QAction* item = Item(i.name);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(menu->actions().contains(item));
        EXPECT_EQ(item->text(), QString::fromUtf8(i.text));
        EXPECT_EQ(item->shortcut(), i.shortcut);
        EXPECT_FALSE(item->statusTip().isEmpty());
    }
    // The whole list's submenu is the context menu's own.
    QMenu* file = menus.value(QStringLiteral("文件(&F)"));
    const QList<QAction*> fileItems = file->actions();
    const auto sub = std::find_if(fileItems.begin(), fileItems.end(),
                                  [](QAction* a) { return a->menu() && a->text() == "导出列表中的全部记录"; });
    ASSERT_NE(sub, fileItems.end());
    EXPECT_TRUE(window().menuActions().contains(*sub));
}

// The keyboard alone: the key a list button's caption shows (Alt+A, Alt+L,
// Alt+P) presses it and is no menu's; Tab goes through the controls in the
// control table's order, and Shift+Tab back.
TEST_F(MainFrameTest, TheKeyboardReachesEveryControl) {
    ReadAndSelect();
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QSet<QChar> menuLetters;
    for (QAction* top : frame().menuBar()->actions()) {
        const QKeySequence key = QKeySequence::mnemonic(top->text());
        ASSERT_FALSE(key.isEmpty()) << top->text().toStdString();
        menuLetters.insert(QChar(key[0].key()));
    }
    const std::pair<ControlId, RecordKind> buttons[] = {{ControlId::LineListButton, kLineRecord},
                                                        {ControlId::PointListButton, kPointRecord},
                                                        {ControlId::AreaListButton, kAreaRecord}};
    for (const auto& [id, kind] : buttons) {
        const QString caption = window().ControlText(id);
        SCOPED_TRACE(caption.toStdString());
        const QChar letter = caption.at(caption.size() - 2);
        EXPECT_FALSE(menuLetters.contains(letter));
        QTest::keyClick(&frame(), Qt::Key(letter.unicode()), Qt::AltModifier);
        EXPECT_TRUE(WaitFor([&, kind = kind] { return browsing().currentKind() == kind; }));
        EXPECT_EQ(QApplication::focusWidget(), window().Control(id));
    }

    // Every control that takes Tab, as the table lists them, up to the map.
    QList<QWidget*> expected;
    for (const ControlSpec& c : MainControls()) {
        QWidget* w = window().Control(c.id);
        if (!w || !w->isVisibleTo(&window()) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        expected << w;
        if (c.id == ControlId::Map) break;
    }
    ASSERT_GT(expected.size(), 10);
    expected.first()->setFocus();
    QList<QWidget*> walked{QApplication::focusWidget()};
    while (walked.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    // The map view hands the focus to the page's own widget.
    if (walked.last() && walked.last() != expected.last() && walked.last()->parentWidget() == expected.last())
        walked.last() = expected.last();
    const auto names = [](const QList<QWidget*>& widgets) {
        QStringList n;
        for (QWidget* w : widgets) n << (w ? w->objectName() : QStringLiteral("-"));
        return n.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(names(walked), names(expected));
    // Back from the last value field to 读取采集仪数据.
    expected.removeLast();
    expected.last()->setFocus();
    QList<QWidget*> back{QApplication::focusWidget()};
    while (back.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(QApplication::focusWidget());
    }
    EXPECT_EQ(names(back), names(expected));
}

// Items are enabled when they can act: before a read-out, after one with a
// record selected, and not at all while the instrument is read.
TEST_F(MainFrameTest, ItemsFollowTheWindowState) {
    const char* recordItems[] = {"menuExportText", "menuExportBitmap", "menuExportGpx", "menuDetails",
                                 "exportKML",      "saveReport",       "menuCheckArea"};
    QApplication::processEvents();
    EXPECT_TRUE(Enabled("menuRead"));
    EXPECT_TRUE(Enabled("menuOpenFolder"));
    EXPECT_FALSE(Enabled("menuAreas"));
    for (const char* name : recordItems) EXPECT_FALSE(Enabled(name)) << name;

    std::optional<bool> barsDuringReadOut;
    QObject::connect(&readOut(), &ReadOutController::waitDialogShowing, &frame(), [&](QDialog*) {
        barsDuringReadOut = frame().menuBar()->isEnabled() || frame().toolBar()->isEnabled();
    });
    ReadAndSelect();
    ASSERT_TRUE(barsDuringReadOut.has_value());
    EXPECT_FALSE(*barsDuringReadOut);
    EXPECT_TRUE(frame().menuBar()->isEnabled());
    EXPECT_TRUE(Enabled("menuAreas"));
    EXPECT_TRUE(Enabled("menuPoints"));
    for (const char* name : recordItems) EXPECT_TRUE(Enabled(name)) << name;
    // An area is no waypoint; a point's buttons come with a point.
    EXPECT_FALSE(Enabled("menuDeleteWaypoint"));
    EXPECT_EQ(frame().findChild<QAction*>("tool_saveReport")->isEnabled(), true);
}

// A menu item does what its button or context menu item does.
TEST_F(MainFrameTest, ItemsDoWhatTheControlsDo) {
    ReadAndSelect();
    const int points = readOut().counts().points;
    ASSERT_GT(points, 0);
    Item("menuPoints")->trigger();
    EXPECT_EQ(browsing().currentKind(), kPointRecord);
    EXPECT_EQ(List().ItemCount(), points);

    List().selectRow(0);
    browsing().ShowSelectedRecord(0);
    QApplication::processEvents();
    prompts_.saveRequests.clear();
    Item("menuExportText")->trigger();  // cancelled: the queue of answers is empty
    ASSERT_EQ(prompts_.saveRequests.size(), 1);
    EXPECT_EQ(prompts_.saveRequests[0].defaultExtension, "txt");

    // An export's job shows in the status bar while it runs.
    std::optional<bool> barWhileRunning;
    QObject::connect(&JobEventsOfProgram(), &JobEvents::started, &frame(),
                     [&](BackgroundJob*) { barWhileRunning = frame().jobBar()->isVisible(); });
    prompts_.saveAnswers = {Folder() + "/point.kml"};
    Item("exportKML")->trigger();
    EXPECT_EQ(barWhileRunning, std::optional<bool>(true));
    EXPECT_FALSE(frame().jobBar()->isVisible());
    EXPECT_TRUE(QFile::exists(Folder() + "/point.kml"));

    Item("menuAreas")->trigger();
    List().selectRow(0);
    browsing().ShowSelectedRecord(0);
    QApplication::processEvents();
    prompts_.messages.clear();
    Item("menuCheckArea")->trigger();
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(
        prompts_.messages[0].text.contains(QRegularExpression("面积：采集仪 [0-9.]+ 平方米，椭球面 [0-9.]+ 平方米")))
        << prompts_.messages[0].text.toStdString();
    EXPECT_TRUE(prompts_.messages[0].text.contains("周长：采集仪"));

    Item("ledgerAction")->trigger();
    ASSERT_NE(session_->archive().ledger(), nullptr);
    EXPECT_TRUE(session_->archive().ledger()->isVisible());
    // The ledger's sums from the menu: its window on the sums.
    Item("menuSumByCustomer")->trigger();
    EXPECT_TRUE(session_->archive().ledger()->summary()->isVisible());
}

// F1 opens the guide in Chinese with its chapters; the search box (Ctrl+F)
// finds a word, Enter and F3 go on to the next place and round again.
TEST_F(MainFrameTest, HelpShowsTheGuideAndFindsWords) {
    ASSERT_TRUE(Activate(&frame()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame(), Qt::Key_F1);
    auto* help = frame().findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(WaitFor([&] { return help->isVisible(); }));
    const QStringList chapters = help->ChapterTitles();
    for (const char* chapter : {"读取采集仪数据", "浏览记录", "导出", "航点", "地块档案", "作业台账与计费",
                                "总览地图与底图", "提示信息及处理方法"})
        EXPECT_TRUE(chapters.contains(QString::fromUtf8(chapter))) << chapter;
    EXPECT_FALSE(help->view()->toPlainText().contains("cmake"));
    // Every picture of the guide is in the program.
    const QString guide = UserGuideMarkdown();
    const QRegularExpression picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    int pictures = 0;
    for (const QRegularExpressionMatch& m : picture.globalMatch(guide)) {
        ++pictures;
        EXPECT_FALSE(QImage(":/docs/" + m.captured(1)).isNull()) << m.captured(1).toStdString();
    }
    EXPECT_GT(pictures, 0);

    // A chapter from the list comes to the top of the view.
    const int ledgerRow = static_cast<int>(chapters.indexOf("作业台账与计费"));
    help->chapters()->setCurrentRow(ledgerRow);
    EXPECT_EQ(help->view()->textCursor().block().text(), "作业台账与计费");

    ASSERT_TRUE(Activate(help));
    help->view()->setFocus();
    QTest::keyClick(help->view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), help->searchBox());
    Type(help->searchBox(), "航点");
    const QRegularExpression place("^第 ([0-9]+) / ([0-9]+) 处$");
    QRegularExpressionMatch at = place.match(help->SearchResult());
    ASSERT_TRUE(at.hasMatch()) << help->SearchResult().toStdString();
    EXPECT_EQ(at.captured(1), "1");
    const int total = at.captured(2).toInt();
    EXPECT_GT(total, 2);
    EXPECT_EQ(help->view()->textCursor().selectedText(), "航点");
    const int first = help->view()->textCursor().selectionStart();
    QTest::keyClick(help->searchBox(), Qt::Key_Return);
    EXPECT_EQ(place.match(help->SearchResult()).captured(1), "2");
    EXPECT_GT(help->view()->textCursor().selectionStart(), first);
    QTest::keyClick(help, Qt::Key_F3);
    EXPECT_EQ(place.match(help->SearchResult()).captured(1), "3");
    QTest::keyClick(help, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(place.match(help->SearchResult()).captured(1), "2");
    for (int i = 2; i <= total; ++i) help->FindNext();
    EXPECT_EQ(place.match(help->SearchResult()).captured(1), "1");  // round again
    EXPECT_EQ(help->view()->textCursor().selectionStart(), first);

    help->searchBox()->clear();
    Type(help->searchBox(), "没有这个词语");
    EXPECT_EQ(help->SearchResult(), "未找到“没有这个词语”");
    // It fits the small laptop screen.
    EXPECT_LE(help->width(), 1366);
    EXPECT_LE(help->height(), 768);
}

// 帮助 → 关于 names the program as its window does, the version, where the
// archive and the settings are and the libraries it runs on.
TEST_F(MainFrameTest, AboutBoxTellsVersionPlacesAndLibraries) {
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<ProgramAbout*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->Text();
        box->accept();
    });
    Item("menuAbout")->trigger();
    EXPECT_EQ(title, "关于 " + frame().windowTitle());
    EXPECT_FALSE(text.contains("Quenth_Proj"));
    for (const QString& part :
         {QStringLiteral("版本 " QUENTH_VERSION), QStringLiteral("Qt ") + QString::fromLatin1(qVersion()),
          QStringLiteral("GDAL ") + QString::fromUtf8(GDALVersionInfo("RELEASE_NAME")),
          QStringLiteral("PROJ ") + QString::fromUtf8(proj_info().version),
          QDir(state_.path()).filePath("quenth/archive.gpkg"), UserSettingsPath(), QStringLiteral("专有软件")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

// The status bar names the simulated instrument, and the archive's records
// once the read-out is in.
TEST_F(MainFrameTest, StatusBarTellsInstrumentArchiveAndReadOut) {
    EXPECT_TRUE(WaitFor([&] { return frame().InstrumentText().contains("模拟仪器"); }))
        << frame().InstrumentText().toStdString();
    EXPECT_EQ(frame().ReadOutText(), "尚未读取");
    const QRegularExpression counted("，([0-9]+) 条记录$");
    const auto archived = [&] { return counted.match(frame().ArchiveText()).captured(1); };
    // A new archive is not made before there is something to keep.
    ASSERT_TRUE(WaitFor([&] { return archived() == "0"; })) << frame().ArchiveText().toStdString();
    ReadAndSelect();
    const RecordCounts c = readOut().counts();
    EXPECT_TRUE(
        frame().ReadOutText().contains(QStringLiteral("面 %1、线 %2、点 %3").arg(c.areas).arg(c.lines).arg(c.points)))
        << frame().ReadOutText().toStdString();
    EXPECT_TRUE(WaitFor([&] { return archived().toInt() == c.areas + c.lines + c.points; }))
        << frame().ArchiveText().toStdString();
}

// Records gone from the archive (another writer removed them): the ledger
// finds it on its next read, and the status bar's count follows.  A new
// read-out takes the record on show off the panel, the graph and the map.
TEST_F(MainFrameTest, TheCountFollowsTheArchiveAndARereadClearsThePanel) {
    const QRegularExpression counted("，([0-9]+) 条记录$");
    const auto archived = [&] { return counted.match(frame().ArchiveText()).captured(1).toInt(); };
    ReadAndSelect();
    const RecordCounts c = readOut().counts();
    const int all = c.areas + c.lines + c.points;
    ASSERT_TRUE(WaitFor([&] { return archived() == all; })) << frame().ArchiveText().toStdString();
    {
        ParcelArchive archive;
        QString error;
        ASSERT_TRUE(archive.Open(session_->archive().location(), &error)) << error.toStdString();
        std::vector<ArchiveRow> rows;
        ASSERT_TRUE(AllLedgerRows(archive, LedgerFilter(), LedgerOrder(), &rows, &error));
        ASSERT_GE(rows.size(), 2u);
        ASSERT_TRUE(archive.Remove({{rows[0].kind, rows[0].key}, {rows[1].kind, rows[1].key}}, &error));
    }
    session_->archive().OpenLedger();
    EXPECT_TRUE(WaitFor([&] { return archived() == all - 2; })) << frame().ArchiveText().toStdString();
    if (session_->archive().ledger()) session_->archive().ledger()->hide();

    ASSERT_FALSE(window().ControlText(ControlId::AreaSquareMetresField).isEmpty());
    ASSERT_TRUE(window().outlineView()->DrawsOutline());
    readOut().ReadInstrument();
    EXPECT_EQ(browsing().selectedRecord(), nullptr);
    for (ControlId id : {ControlId::AreaSquareMetresField, ControlId::TotalPriceField, ControlId::LongSideField})
        EXPECT_TRUE(window().ControlText(id).isEmpty()) << ToInt(id);
    EXPECT_FALSE(window().outlineView()->DrawsOutline());
}

// An earlier read-out's folder is listed like a read-out, in either layout;
// the window's clean-up leaves its files alone.
TEST_F(MainFrameTest, OpenRecordFolderListsItsFiles) {
    QTemporaryDir earlier;
    ASSERT_TRUE(QDir().mkpath(earlier.path() + "/tmp"));
    for (int r : {1, 2}) ASSERT_FALSE(test::WriteAreaRecord(earlier.path(), r, test::SamplePoints(4)).isEmpty());
    for (const QString& folder : {earlier.path(), earlier.path() + "/tmp"}) {
        SCOPED_TRACE(folder.toStdString());
        ASSERT_TRUE(frame().OpenRecordFolder(folder));
        EXPECT_EQ(List().ItemCount(), 2);
        EXPECT_EQ(browsing().counts().areas, 2);
        EXPECT_EQ(browsing().counts().points, 0);
        EXPECT_TRUE(window().Button(ControlId::AreaListButton)->isEnabled());
        List().selectRow(1);
        browsing().ShowSelectedRecord(1);
        ASSERT_NE(browsing().selectedRecord(), nullptr);
        EXPECT_TRUE(frame().ReadOutText().contains("面 2、线 0、点 0"));
    }
    NewSession();
    EXPECT_TRUE(QFile::exists(earlier.path() + "/tmp/A1.tmp"));
    EXPECT_TRUE(QFile::exists(earlier.path() + "/tmp/A2.tmp"));

    prompts_.messages.clear();
    EXPECT_FALSE(session_->frame().OpenRecordFolder(Folder() + "/nothing"));
    EXPECT_EQ(prompts_.messages.size(), 1);
}

// The dialog area's end closes the frame, and the frame's close box ends the
// dialog area; the window's size and the toolbar are remembered.
TEST_F(MainFrameTest, EndsTogetherAndRemembers) {
    window().Button(ControlId::ExitButton)->click();
    EXPECT_FALSE(frame().isVisible());

    NewSession();
    frame().show();
    frame().toolBar()->hide();
    frame().move(140, 120);
    frame().close();
    EXPECT_TRUE(window().IsClosing());
    const QRect where = frame().geometry();

    NewSession();
    EXPECT_TRUE(frame().toolBar()->isHidden());
    EXPECT_EQ(frame().geometry(), where);
}

}  // namespace
}  // namespace quenth
