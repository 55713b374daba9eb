/*
 * Builds the real main window over a temporary working folder and compares its controls, geometry,
 * members, list, timer, About dialog and clean-up with fixed expectations. The fixture redirects
 * the working folder before it makes the window and destroys the window before it lifts the
 * redirection. Controls are looked up by numeric ID, and positions are given in dialog units,
 * converted with the base units of the window's font. Handlers such as OnTimer and OnSysCommand
 * are called directly, so most tests need no running event loop. Record files are removed when the
 * window is destroyed, not when it closes.
 */
#include "app/AboutDlg.h"
#include "app/ControlTable.h"
#include "app/DialogUnits.h"
#include "app/ListView.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "map/Explorer1.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace quenth {
namespace {

// Gives each test a shown window and a working folder of its own, so files left by one test cannot
// reach the next.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The override has to be in place before the window is constructed; otherwise its start-up
        // could work on the user's own folder.
        SetWorkingFolderOverride(folder_.path());
        dlg_ = std::make_unique<CQuenth_ProjDlg>();
        dlg_->show();
    }
    void TearDown() override {
        // Destroying the window deletes record files, so this must happen while the override still
        // points to the temporary folder.
        dlg_.reset();
        SetWorkingFolderOverride({});
    }
    QString Tmp(const QString& name) const { return folder_.path() + "/tmp/" + name; }
    void MakeWorkingFiles() {
        // Despite its name x.tmp is a directory. Making it also creates tmp itself, which the
        // files below need before they can be opened for writing.
        ASSERT_TRUE(QDir().mkpath(Tmp("x.tmp")));
        ASSERT_TRUE(QDir().mkpath(folder_.path() + "/nmea"));
        for (const QString& p : {Tmp("A1.tmp"), Tmp("P1.poi"), Tmp("all_points.gpx"), Tmp("all_points.txt"),
                                 folder_.path() + "/nmea/t.txt"}) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // The clean-up takes the files A1.tmp and P1.poi, but must spare a directory whose name ends
    // in .tmp, the all_points files in the same folder and everything under nmea.
    void ExpectCleaned() const {
        EXPECT_FALSE(QFile::exists(Tmp("A1.tmp")));
        EXPECT_FALSE(QFile::exists(Tmp("P1.poi")));
        EXPECT_TRUE(QDir(Tmp("x.tmp")).exists());
        EXPECT_TRUE(QFile::exists(Tmp("all_points.gpx")));
        EXPECT_TRUE(QFile::exists(Tmp("all_points.txt")));
        EXPECT_TRUE(QFile::exists(folder_.path() + "/nmea/t.txt"));
    }

    // Declared before the window and so destroyed after it, should TearDown not have reset the
    // window already.
    QTemporaryDir folder_;
    std::unique_ptr<CQuenth_ProjDlg> dlg_;
    // Constructed with the fixture, hence before SetUp makes the window; a test can then check
    // that no message was shown.
    test::RecordingPrompts prompts_;
};

// Names a control by its role as well as its class: a read-only line edit is a "value", a writable
// one an "edit", and the default button is told from the others. qobject_cast of a null pointer
// gives null, so a missing control falls through every test to "missing".
const char* KindName(QWidget* w) {
    if (qobject_cast<CListView*>(w)) return "list";
    if (qobject_cast<QProgressBar*>(w)) return "progress";
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->isDefault() ? "default-button" : "button";
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly() ? "value" : "edit";
    if (qobject_cast<QLabel*>(w)) return "label";
    return w ? w->metaObject()->className() : "missing";
}

TEST_F(MainWindowTest, WindowCaptionFlagsAndSize) {
    EXPECT_EQ(dlg_->windowTitle(), "高精度卫星数据采集仪v8.2(Z7Q特殊版)");
    const Qt::WindowFlags f = dlg_->windowFlags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    const DialogBaseUnits u = BaseUnitsOf(dlg_->font());
    // The expected size goes through the font's base units, so it holds whatever pixel size the
    // font has on the machine.
    EXPECT_EQ(dlg_->size(), QSize(u.X(757), u.Y(378)));
    EXPECT_EQ(dlg_->font().pointSize(), 9);
}

TEST_F(MainWindowTest, ControlsAfterStartUp) {
    struct Row {
        int id;
        const char* kind;
        const char* caption;
        bool visible;
        bool enabled;
        int group;
    };
    // Visible and enabled are separate: button 1003 starts hidden yet enabled, while the export
    // buttons show but are disabled. Only 1001 is the default button.
    const Row rows[] = {
        {1001, "default-button", "读取采集仪数据", true, true, kGroupOperate},
        {1, "button", "退出", true, true, kGroupOperate},
        {1003, "button", "连接设备", false, true, kGroupOperate},
        {1019, "progress", "", true, true, kGroupOperate},
        {1022, "button", "面记录(A)", true, false, kGroupList},
        {1021, "button", "线记录(L)", true, false, kGroupList},
        {1020, "button", "点记录(P)", true, false, kGroupList},
        {1009, "list", "", true, true, kGroupList},
        {1061, "button", "预览详细数据", true, false, kGroupExport},
        {1018, "button", "导出到TXT", true, false, kGroupExport},
        {1056, "button", "导出到BMP", true, false, kGroupExport},
        {1057, "button", "导出到GPX", true, false, kGroupExport},
        {1065, "button", "导出到CAD", true, false, kGroupExport},
        {1062, "button", "导出所有点到文件", false, false, kGroupExport},
        {1054, "button", "新建航点", true, false, kGroupNavigation},
        {1055, "button", "删除航点", true, false, kGroupNavigation},
        {1048, "label", "长:", true, true, kGroupGraph},
        {1053, "value", "", true, true, kGroupGraph},
        {1050, "label", "米", true, true, kGroupGraph},
        {1031, "label", "面积:", true, true, kGroupValues},
        {1014, "value", "", true, true, kGroupValues},
        {1058, "label", "大亩", true, true, kGroupValues},
        {1030, "label", "元/单位", true, true, kGroupValues},
        {1035, "label", "元", true, true, kGroupValues},
        {1040, "label", "经度:", false, true, kGroupValues},
        {1063, "label", "Y:", false, true, kGroupValues},
        {1039, "value", "", false, true, kGroupValues},
        {1064, "label", "X:", false, true, kGroupValues},
        {1045, "value", "", false, true, kGroupValues},
        {1036, "value", "", false, true, kGroupValues},
        {1038, "label", "米", false, true, kGroupValues},
        {1007, "edit", "", false, true, kNoGroup},
        {1006, "edit", "", false, true, kNoGroup},
        {1002, "button", "切换中心点", false, true, kNoGroup},
        {2, "button", "取消", false, true, kNoGroup},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QWidget* w = dlg_->Control(r.id);
        // Stops the test at a missing control, because the lines below dereference the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(KindName(w), r.kind);
        EXPECT_EQ(dlg_->ControlText(r.id), QString::fromUtf8(r.caption));
        EXPECT_EQ(w->isVisible(), r.visible);
        EXPECT_EQ(w->isEnabled(), r.enabled);
        EXPECT_EQ(w->property("ctrlId").toInt(), r.id);
        EXPECT_EQ(CQuenth_ProjDlg::GroupOf(r.id), r.group);
    }
    // An ID that no control has gives null, which is what the checks for missing controls rely on.
    EXPECT_EQ(dlg_->Control(4242), nullptr);
    EXPECT_TRUE(dlg_->Control(1000) != nullptr && dlg_->Control(1000) == static_cast<QWidget*>(dlg_->browser));
    EXPECT_EQ(dlg_->Control(1017), dlg_->graphFrame);
    // Every control of the table exists and carries its ID.
    for (const ControlSpec& c : MainControls()) {
        // Controls without an ID cannot be looked up by one, so they are passed over.
        if (c.id != kNoId) {
            EXPECT_NE(dlg_->Control(c.id), nullptr) << c.id;
        }
    }
}

TEST_F(MainWindowTest, GeometryInDialogUnits) {
    const DialogBaseUnits u = BaseUnitsOf(dlg_->font());
    struct Row { int id, x, y, w, h; };
    for (const Row& r : {Row{1001, 15, 20, 99, 20}, Row{1009, 11, 93, 146, 120}, Row{1000, 256, 26, 489, 328},
                         Row{1017, 12, 236, 117, 115}, Row{1062, 173, 153, 57, 15}, Row{2, 610, 356, 50, 14}}) {
        SCOPED_TRACE(r.id);
        // Horizontal measures, width included, scale with X and vertical ones with Y; the two base
        // units differ, so mixing them would shift the layout.
        EXPECT_EQ(dlg_->Control(r.id)->geometry(), QRect(u.X(r.x), u.Y(r.y), u.X(r.w), u.Y(r.h)));
    }
    // Every control lies inside its group box.
    for (const ControlSpec& c : MainControls()) {
        if (c.group == kNoGroup || c.id == 1003) continue;  // 1003 sits on the group's frame, hidden
        const auto* box = dlg_->findChild<QGroupBox*>(QStringLiteral("group_%1").arg(c.group));
        ASSERT_NE(box, nullptr);
        // The box is widened by one pixel on each side, since position and size are converted
        // separately and rounding may push a control's edge just past the frame.
        EXPECT_TRUE(box->geometry().adjusted(-1, -1, 1, 1).contains(dlg_->Control(c.id)->geometry())) << c.id;
    }
    EXPECT_EQ(dlg_->findChild<QGroupBox*>("group_6")->title(), "在线地图（需要连接网络）");
    // Resizing moves nothing.
    const QRect before = dlg_->Control(1009)->geometry();
    dlg_->resize(dlg_->width() + 200, dlg_->height() + 100);
    // Lets pending resize and layout events run first; a control that moves late would otherwise
    // pass the comparison.
    QApplication::processEvents();
    EXPECT_EQ(dlg_->Control(1009)->geometry(), before);
}

TEST_F(MainWindowTest, MembersAfterStartUp) {
    EXPECT_EQ(dlg_->currentKind, 1);
    // imageBase points into formatData's own buffer and is no copy, so bytes changed in the one
    // show in the other.
    EXPECT_EQ(dlg_->imageBase, dlg_->formatData.Image());
    EXPECT_EQ(dlg_->drawOutline, 1);
    EXPECT_EQ(dlg_->mapCallFailed, 0);
    EXPECT_EQ(dlg_->mapLatitude, "39.915");
    EXPECT_EQ(dlg_->mapLongitude, "116.404");
    EXPECT_EQ(dlg_->mapZoom, "11");
    EXPECT_TRUE(dlg_->selectedRecordPath.isEmpty());
    EXPECT_EQ(dlg_->progressBar->minimum(), 0);
    EXPECT_EQ(dlg_->progressBar->maximum(), 23136);
    EXPECT_EQ(dlg_->progressBar->value(), 0);
    // The data image is zero from end to end.
    const std::uint8_t* image = dlg_->formatData.Image();
    // The count of zero bytes equals the buffer's size only if no byte differs from zero.
    EXPECT_EQ(std::count(image, image + kImageBufferSize, 0), std::ptrdiff_t(kImageBufferSize));
}

TEST_F(MainWindowTest, RecordListColumns) {
    CListView* list = dlg_->recordList;
    const int w = list->ClientWidth();
    ASSERT_EQ(list->columnCount(), 3);
    // The columns share the client width as one, three and one fifths in whole pixels. A width of
    // 203 gives 40, 121 and 40, which leaves two pixels over.
    const struct { const char* title; int width; Qt::Alignment align; } cols[] = {
        {"序号", w / 5, Qt::AlignLeft}, {"时间", 3 * w / 5, Qt::AlignHCenter}, {"类型", w / 5, Qt::AlignLeft}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list->horizontalHeaderItem(k)->text(), cols[k].title);
        EXPECT_EQ(list->columnWidth(k), cols[k].width);
        // The stored alignment may carry a vertical part as well, so only the horizontal bits are
        // compared.
        EXPECT_EQ(Qt::Alignment(list->horizontalHeaderItem(k)->textAlignment()) & Qt::AlignHorizontal_Mask,
                  cols[k].align);
    }
    // Items take the alignment of their column; a header click neither sorts nor selects.
    list->InsertItem(0, "1");
    list->SetItemText(0, 1, "2024-05-01,10:15:30");
    list->InsertItem(1, "2");
    EXPECT_EQ(Qt::Alignment(list->item(0, 1)->textAlignment()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(list->showGrid());
    // Presses the middle of the first column's header, five pixels down. The click goes to the
    // header's viewport, the widget that receives its mouse events.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnWidth(0) / 2, 5));
    EXPECT_EQ(list->ItemText(0, 0), "1");
    // No row was selected before the click, so -1 shows that the click selected none.
    EXPECT_EQ(list->SelectedIndex(), -1);
}

TEST_F(MainWindowTest, EveryWayOutCleansTheRecordFiles) {
    // The four ways are the Escape key, the hidden button 2, the exit button 1 and closing the
    // window itself.
    const std::function<void(CQuenth_ProjDlg&)> ways[] = {
        [](CQuenth_ProjDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](CQuenth_ProjDlg& d) { d.ControlAs<QPushButton>(2)->click(); },
        [](CQuenth_ProjDlg& d) { d.ControlAs<QPushButton>(1)->click(); },
        [](CQuenth_ProjDlg& d) { d.close(); },
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(n++);
        // The assignment destroys the previous window, and that runs its clean-up. The working
        // files are therefore made only afterwards, or they would be gone before the way out is
        // tried.
        dlg_ = std::make_unique<CQuenth_ProjDlg>();
        dlg_->show();
        MakeWorkingFiles();
        way(*dlg_);
        EXPECT_FALSE(dlg_->isVisible());
        // The clean-up is the window's destruction, after the modal run.
        EXPECT_TRUE(QFile::exists(Tmp("A1.tmp")));
        dlg_.reset();
        ExpectCleaned();
    }
}

TEST_F(MainWindowTest, Timer2FollowsTheReadProgress) {
    // No event loop runs in this test, so the timer itself cannot fire in between and each tick is
    // the direct call of OnTimer.
    dlg_->StartTimer2();
    dlg_->readProgress = 23136;
    dlg_->OnTimer(2);
    // A progress equal to the bar's maximum does not end the timer yet; only a value above it
    // does, as the last step shows.
    EXPECT_TRUE(dlg_->Timer2Active());
    EXPECT_EQ(dlg_->progressBar->value(), 23136);

    dlg_->readProgress = 500;
    dlg_->OnTimer(7);  // another timer changes nothing
    EXPECT_EQ(dlg_->progressBar->value(), 23136);
    EXPECT_TRUE(dlg_->Timer2Active());

    // One above the maximum of 23136 stops the timer, and the bar stays full without taking the
    // value over.
    dlg_->readProgress = 23137;
    dlg_->OnTimer(2);
    EXPECT_FALSE(dlg_->Timer2Active());
    EXPECT_EQ(dlg_->progressBar->value(), 23136);
}

TEST_F(MainWindowTest, AboutItemOpensDialog100) {
    bool seen = false;
    // OnSysCommand returns only when the modal dialog has closed, so the checks are queued first
    // and run inside the dialog's own event loop. Escape at their end closes the dialog and lets
    // the test go on.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), "提示");
        auto* text = qobject_cast<QLabel*>(about->Control(-1));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "正在读取设备数据... 请等待");
        EXPECT_FALSE(about->Control(1)->isVisible());
        const DialogBaseUnits u = BaseUnitsOf(about->font());
        EXPECT_EQ(about->size(), QSize(u.X(170), u.Y(62)));
        QTest::keyClick(about, Qt::Key_Escape);
    });
    // Without its low four bits 0x0013 is 0x0010, the command that opens the dialog.
    dlg_->OnSysCommand(0x0013);  // low four bits are ignored
    // A failed assertion inside the lambda leaves only the lambda; the flag shows that the checks
    // found the dialog.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST(QtTexts, DialogsSpeakChinese) {
    // The save dialog's own texts (overwrite question, buttons) come from Qt's catalogue.
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // translate() gives the source text back when it has no translation, so a different text shows
    // that a catalogue is loaded. The %1 must survive the translation, or the file's name would
    // have no place in the question.
    EXPECT_NE(question, "%1 already exists.\nDo you want to replace it?");
    EXPECT_TRUE(question.contains("%1"));
}

}  // namespace
}  // namespace quenth
