/*
 * Pins down what a user finds in the main window: caption, controls, positions, start-up values,
 * record list, ways of closing, progress bar and about dialog. Most tests run on the fixture's
 * session and reach the window, browsing and read-out objects through its accessors, and expected
 * sizes are worked out from the font in use. Some cases depend on the event loop: the progress
 * test lets a real timer run for seconds, and the about test queues its checks before the modal
 * dialog starts. The closing test replaces the session for each way out, because the clean-up it
 * looks for happens as a session is destroyed.
 */
#include "MainWindowFixture.h"
#include "core/WorkingFolder.h"
#include "gui/AboutDialog.h"
#include "gui/ControlTable.h"
#include "gui/DialogUnits.h"
#include "gui/MainWindow.h"
#include "gui/MapView.h"
#include "gui/OutlineView.h"
#include "gui/RecordListView.h"
#include "records/StoreImage.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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

// Adds a pair of helpers to the fixture: one plants files in the working folder, the other checks
// which of them outlived the session. The two name the same paths, so a file added to one needs
// its counterpart in the other.
class MainWindowTest : public test::MainWindowFixture {
protected:
    // x.tmp is made as a directory, which tests that the clean-up does not go by the suffix alone.
    // Creating it also creates its parent folder, without which opening the files below would
    // fail.
    void MakeWorkingFiles() {
        ASSERT_TRUE(QDir().mkpath(Tmp("x.tmp")));
        ASSERT_TRUE(QDir().mkpath(Folder() + "/nmea"));
        for (const QString& p :
             {Tmp("A1.tmp"), Tmp("P1.poi"), Tmp("all_points.gpx"), Tmp("all_points.txt"), Folder() + "/nmea/t.txt"}) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Just the record files A1.tmp and P1.poi may go. The directory with a record file's suffix,
    // the two all_points files and the nmea folder's content must stay, so a clean-up that emptied
    // the folder would fail here.
    void ExpectCleaned() const {
        EXPECT_FALSE(QFile::exists(Tmp("A1.tmp")));
        EXPECT_FALSE(QFile::exists(Tmp("P1.poi")));
        EXPECT_TRUE(QDir(Tmp("x.tmp")).exists());
        EXPECT_TRUE(QFile::exists(Tmp("all_points.gpx")));
        EXPECT_TRUE(QFile::exists(Tmp("all_points.txt")));
        EXPECT_TRUE(QFile::exists(Folder() + "/nmea/t.txt"));
    }
};

// Sums up a widget's type and role in one word for the table below: a push button is split by
// whether it is the default, a line edit by whether it is read-only. A null widget fails each cast
// and ends as "missing"; an unforeseen type gives its class name, which makes the failure
// readable.
const char* KindName(QWidget* w) {
    if (qobject_cast<RecordListView*>(w)) return "list";
    if (qobject_cast<QProgressBar*>(w)) return "progress";
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->isDefault() ? "default-button" : "button";
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly() ? "value" : "edit";
    if (qobject_cast<QLabel*>(w)) return "label";
    return w ? w->metaObject()->className() : "missing";
}

TEST_F(MainWindowTest, WindowCaptionFlagsAndSize) {
    EXPECT_EQ(window().windowTitle(), "高精度卫星数据采集仪v8.2(Z7Q特殊版)");
    const Qt::WindowFlags f = window().windowFlags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    // The expected size is converted with the window's own font, so the check holds on machines
    // whose fonts have other metrics; a fixed pixel size would not.
    const DialogBaseUnits u = BaseUnitsOf(window().font());
    EXPECT_EQ(window().size(), QSize(u.X(757), u.Y(378)));
    EXPECT_EQ(window().font().pointSize(), 9);
}

TEST_F(MainWindowTest, ControlsAfterStartUp) {
    struct Row {
        ControlId id;
        const char* kind;
        const char* caption;
        bool visible;
        bool enabled;
        int group;
    };
    // Visible and enabled are separate columns because a hidden control can still be enabled, as
    // the connect button is. The rows are a selection; the loop over MainControls() at the end
    // covers the rest for existence.
    const Row rows[] = {
        {ControlId::ReadButton, "default-button", "读取采集仪数据", true, true, kGroupOperate},
        {ControlId::ExitButton, "button", "退出", true, true, kGroupOperate},
        {ControlId::ConnectButton, "button", "连接设备", false, true, kGroupOperate},
        {ControlId::ProgressBar, "progress", "", true, true, kGroupOperate},
        {ControlId::AreaListButton, "button", "面记录(A)", true, false, kGroupList},
        {ControlId::LineListButton, "button", "线记录(L)", true, false, kGroupList},
        {ControlId::PointListButton, "button", "点记录(P)", true, false, kGroupList},
        {ControlId::RecordList, "list", "", true, true, kGroupList},
        {ControlId::DetailsButton, "button", "预览详细数据", true, false, kGroupExport},
        {ControlId::ExportTextButton, "button", "导出到TXT", true, false, kGroupExport},
        {ControlId::ExportBitmapButton, "button", "导出到BMP", true, false, kGroupExport},
        {ControlId::ExportGpxButton, "button", "导出到GPX", true, false, kGroupExport},
        {ControlId::ExportDxfButton, "button", "导出到CAD", true, false, kGroupExport},
        {ControlId::ExportAllPointsButton, "button", "导出所有点到文件", false, false, kGroupExport},
        {ControlId::NewWaypointButton, "button", "新建航点", true, false, kGroupNavigation},
        {ControlId::DeleteWaypointButton, "button", "删除航点", true, false, kGroupNavigation},
        {ControlId::LongSideLabel, "label", "长:", true, true, kGroupGraph},
        {ControlId::LongSideField, "value", "", true, true, kGroupGraph},
        {ControlId::ShortSideUnit, "label", "米", true, true, kGroupGraph},
        {ControlId::AreaLabel, "label", "面积:", true, true, kGroupValues},
        {ControlId::AreaSquareMetresField, "value", "", true, true, kGroupValues},
        {ControlId::AreaBigMuUnit, "label", "大亩", true, true, kGroupValues},
        {ControlId::UnitPriceUnit, "label", "元/单位", true, true, kGroupValues},
        {ControlId::TotalPriceUnit, "label", "元", true, true, kGroupValues},
        {ControlId::LongitudeLabel, "label", "经度:", false, true, kGroupValues},
        {ControlId::PlaneYLabel, "label", "Y:", false, true, kGroupValues},
        {ControlId::LongitudeOrYField, "value", "", false, true, kGroupValues},
        {ControlId::PlaneXLabel, "label", "X:", false, true, kGroupValues},
        {ControlId::AltitudeField, "value", "", false, true, kGroupValues},
        {ControlId::TrackLengthField, "value", "", false, true, kGroupValues},
        {ControlId::TrackLengthUnit, "label", "米", false, true, kGroupValues},
        {ControlId::MapLongitudeEdit, "edit", "", false, true, kNoGroup},
        {ControlId::MapLatitudeEdit, "edit", "", false, true, kNoGroup},
        {ControlId::SwitchCentreButton, "button", "切换中心点", false, true, kNoGroup},
        {ControlId::CancelButton, "button", "取消", false, true, kNoGroup},
    };
    for (const Row& r : rows) {
        // All rows fail on the same source lines, so the trace adds the control's number to tell
        // them apart.
        SCOPED_TRACE(ToInt(r.id));
        QWidget* w = window().Control(r.id);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(KindName(w), r.kind);
        EXPECT_EQ(window().ControlText(r.id), QString::fromUtf8(r.caption));
        EXPECT_EQ(w->isVisible(), r.visible);
        EXPECT_EQ(w->isEnabled(), r.enabled);
        // An unset property reads as 0, so a control created without its ID is caught for any
        // non-zero ID.
        EXPECT_EQ(w->property("ctrlId").toInt(), ToInt(r.id));
        EXPECT_EQ(MainWindow::GroupOf(r.id), r.group);
    }
    EXPECT_EQ(window().Control(ControlId::None), nullptr);
    // The null check comes first because two null pointers would compare equal and let a missing
    // map pass.
    EXPECT_TRUE(window().Control(ControlId::Map) != nullptr &&
                window().Control(ControlId::Map) == static_cast<QWidget*>(window().mapView()));
    EXPECT_EQ(window().Control(ControlId::Outline), window().outlineView());
    // Every control of the table exists and carries its ID.
    for (const ControlSpec& c : MainControls()) {
        // Entries with no ID are passed over, since looking up None yields null, as checked above.
        if (c.id != ControlId::None) {
            EXPECT_NE(window().Control(c.id), nullptr) << ToInt(c.id);
        }
    }
}

TEST_F(MainWindowTest, GeometryInDialogUnits) {
    const DialogBaseUnits u = BaseUnitsOf(window().font());
    struct Row {
        ControlId id;
        int x, y, w, h;
    };
    for (const Row& r :
         {Row{ControlId::ReadButton, 15, 20, 99, 20}, Row{ControlId::RecordList, 11, 93, 146, 120},
          Row{ControlId::Map, 256, 26, 489, 328}, Row{ControlId::Outline, 12, 236, 117, 115},
          Row{ControlId::ExportAllPointsButton, 173, 153, 57, 15}, Row{ControlId::CancelButton, 610, 356, 50, 14}}) {
        SCOPED_TRACE(ToInt(r.id));
        EXPECT_EQ(window().Control(r.id)->geometry(), QRect(u.X(r.x), u.Y(r.y), u.X(r.w), u.Y(r.h)));
    }
    // Every control lies inside its group box.
    for (const ControlSpec& c : MainControls()) {
        if (c.group == kNoGroup || c.id == ControlId::ConnectButton)
            continue;  // 1003 sits on the group's frame, hidden
        // The boxes are found by object name, "group_" and the group's number, so renaming them in
        // the window breaks this lookup.
        const auto* box = window().findChild<QGroupBox*>(QStringLiteral("group_%1").arg(c.group));
        ASSERT_NE(box, nullptr);
        // One pixel of slack on each side absorbs rounding from dialog units to pixels. Both
        // rectangles are relative to their parents, so the comparison means something just while
        // box and control share a parent.
        EXPECT_TRUE(box->geometry().adjusted(-1, -1, 1, 1).contains(window().Control(c.id)->geometry())) << ToInt(c.id);
    }
    EXPECT_EQ(window().findChild<QGroupBox*>("group_6")->title(), "在线地图（需要连接网络）");
    // Resizing moves nothing.
    const QRect before = window().Control(ControlId::RecordList)->geometry();
    window().resize(window().width() + 200, window().height() + 100);
    // Lets posted layout events run first; otherwise a move caused by the resize could come after
    // the check.
    QApplication::processEvents();
    EXPECT_EQ(window().Control(ControlId::RecordList)->geometry(), before);
}

TEST_F(MainWindowTest, MembersAfterStartUp) {
    EXPECT_EQ(browsing().currentKind(), 1);
    EXPECT_TRUE(window().outlineView()->DrawsOutline());
    EXPECT_FALSE(browsing().mapCallFailed());
    EXPECT_EQ(browsing().mapLatitude, "39.915");
    EXPECT_EQ(browsing().mapLongitude, "116.404");
    EXPECT_EQ(browsing().mapZoom, "11");
    EXPECT_TRUE(browsing().selectedRecordPath().isEmpty());
    EXPECT_EQ(window().progressBar()->minimum(), 0);
    EXPECT_EQ(window().progressBar()->maximum(), 23136);
    EXPECT_EQ(window().progressBar()->value(), 0);
    // The data image is zero from end to end.
    const std::uint8_t* image = readOut().image().Image();
    EXPECT_EQ(std::count(image, image + kImageBufferSize, 0), std::ptrdiff_t(kImageBufferSize));
}

TEST_F(MainWindowTest, RecordListColumns) {
    RecordListView* list = window().recordList();
    const int w = list->ClientWidth();
    ASSERT_EQ(list->columnCount(), 3);
    // Widths use integer division, multiplying before dividing: a client width of 203 gives 40,
    // 121 and 40, leaving 2 pixels over.
    const struct {
        const char* title;
        int width;
        Qt::Alignment align;
    } cols[] = {{"序号", w / 5, Qt::AlignLeft}, {"时间", 3 * w / 5, Qt::AlignHCenter}, {"类型", w / 5, Qt::AlignLeft}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list->horizontalHeaderItem(k)->text(), cols[k].title);
        EXPECT_EQ(list->columnWidth(k), cols[k].width);
        // The stored alignment may carry vertical flags too, so the mask keeps the horizontal part
        // for comparison.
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
    // Header clicks are handled by its viewport, so the event goes there, to the middle of the
    // first column.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(list->columnWidth(0) / 2, 5));
    EXPECT_EQ(list->ItemText(0, 0), "1");
    EXPECT_EQ(list->SelectedIndex(), -1);
}

TEST_F(MainWindowTest, EveryWayOutCleansTheRecordFiles) {
    // click() needs an enabled button but not a visible one, so the cancel button works here
    // although it is hidden.
    const std::function<void(MainWindow&)> ways[] = {
        [](MainWindow& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](MainWindow& d) { d.Button(ControlId::CancelButton)->click(); },
        [](MainWindow& d) { d.Button(ControlId::ExitButton)->click(); },
        [](MainWindow& d) { d.close(); },
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(n++);
        NewSession();
        // Planted after the new session stands: a session being destroyed cleans the folder, so
        // files made earlier could already be gone.
        MakeWorkingFiles();
        way(window());
        EXPECT_FALSE(window().isVisible());
        // The clean-up is the window's destruction, after the modal run.
        EXPECT_TRUE(QFile::exists(Tmp("A1.tmp")));
        // Destroys the window along with the session, so window() must not be used again until the
        // next pass has made a new one.
        session_.reset();
        ExpectCleaned();
    }
}

// Timer 2 ticks once a second while it runs and each tick puts the
// read-out's progress on the bar: exactly full keeps it going, beyond full
// stops it with the bar left full.
TEST_F(MainWindowTest, Timer2FollowsTheReadProgress) {
    QProgressBar* bar = window().progressBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 23136);
    QElapsedTimer clock;
    QList<qint64> changedAt;  // ms from the timer's start to each change of the bar
    // valueChanged fires when the value differs, not on each tick, so the list counts real changes
    // of the bar.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] { changedAt << clock.elapsed(); });
    clock.start();
    readOut().StartProgressTimer();

    const int steps[] = {6, 12345, 23136};
    for (int progress : steps) {
        // Each value is set as soon as the last one has shown, so it is picked up by the very next
        // tick and change n belongs to tick n.
        readOut().readOut().SetProgress(progress);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == progress; }, 5000)) << progress;
    }
    // Tick n comes n seconds after the start: never sooner (a coarse timer
    // may fire 5 % early), and not a whole second later.
    ASSERT_EQ(changedAt.size(), 3);
    for (int n = 1; n <= 3; ++n) {
        // For n = 2 the change must fall from 1900 ms up to, but not including, 2900 ms; a skipped
        // tick would land near 3000 and fail.
        EXPECT_GE(changedAt[n - 1], n * 950) << "tick " << n;
        EXPECT_LT(changedAt[n - 1], n * 1000 + 900) << "tick " << n;
    }
    EXPECT_TRUE(readOut().ProgressTimerActive());

    readOut().readOut().SetProgress(500);
    QTimerEvent other(7);  // another timer changes nothing
    // sendEvent delivers at once without running the event loop, so the real timer cannot tick in
    // between. Had the window taken this event for its own tick, the bar would have dropped to
    // 500.
    QCoreApplication::sendEvent(&window(), &other);
    EXPECT_EQ(bar->value(), 23136);

    // One beyond the bar's maximum. It replaces the 500 before the event loop runs again, so that
    // value never reaches the bar and the count of changes stays at three.
    readOut().readOut().SetProgress(23137);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readOut().ProgressTimerActive(); }, 5000));
    EXPECT_EQ(bar->value(), 23136);
    EXPECT_EQ(changedAt.size(), 3);
}

TEST_F(MainWindowTest, AboutItemOpensDialog100) {
    bool seen = false;
    // ShowAbout() blocks in the dialog's own event loop, so the checks are queued beforehand and
    // run inside it. The Escape at their end closes the dialog and lets the call return.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->windowTitle(), "提示");
        QLabel* text = about->text();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "正在读取设备数据... 请等待");
        EXPECT_FALSE(about->okButton()->isVisible());
        const DialogBaseUnits u = BaseUnitsOf(about->font());
        EXPECT_EQ(about->size(), QSize(u.X(170), u.Y(62)));
        QTest::keyClick(about, Qt::Key_Escape);
    });
    window().ShowAbout();
    // Shows that the queued checks really met an about dialog; without it, a dialog that did not
    // open could pass unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST(QtTexts, DialogsSpeakChinese) {
    // The save dialog's own texts (overwrite question, buttons) come from Qt's catalogue.
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // translate() hands back the source text when no catalogue has an entry, so a differing result
    // proves a translation is installed. Context and text must match Qt's own exactly, and %1 must
    // survive because the file name is put there.
    EXPECT_NE(question, "%1 already exists.\nDo you want to replace it?");
    EXPECT_TRUE(question.contains("%1"));
}

}  // namespace
}  // namespace quenth
