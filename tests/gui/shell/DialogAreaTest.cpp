/*
 * Compares the main window with the product's tables: captions, widget kinds, start-up state and
 * geometry. Expected pixels are worked out from dialog units and the window's own font, so they
 * follow the font. Further tests drive the live window through the record list, the progress
 * timer, the about box and the ways of closing it. Closing only hides the window; the record files
 * go when the session object is destroyed, so those tests check the files both before and after
 * that. The last test needs no window and looks only at Qt's translations.
 */
#include "core/WorkingFolder.h"
#include "gui/browsing/OutlineView.h"
#include "gui/browsing/RecordListView.h"
#include "gui/maps/MapView.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/DialogUnits.h"
#include "records/StoreImage.h"
#include "support/DialogAreaFixture.h"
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

// Adds a set of working files and the matching check of which of them the clean-up may take; the
// two methods must be changed together.
class MainWindowTest : public test::DialogAreaFixture {
protected:
    void MakeWorkingFiles() {
        // A folder named like a record file, to show that the clean-up leaves folders alone. It is
        // made with its parents, before the files are opened.
        ASSERT_TRUE(QDir().mkpath(Tmp("x.tmp")));
        ASSERT_TRUE(QDir().mkpath(Folder() + "/nmea"));
        for (const QString& p :
             {Tmp("A1.tmp"), Tmp("P1.poi"), Tmp("all_points.gpx"), Tmp("all_points.txt"), Folder() + "/nmea/t.txt"}) {
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Only the .tmp and .poi files may be gone. The folder x.tmp, both all_points files and the
    // text under nmea must survive.
    void ExpectCleaned() const {
        EXPECT_FALSE(QFile::exists(Tmp("A1.tmp")));
        EXPECT_FALSE(QFile::exists(Tmp("P1.poi")));
        EXPECT_TRUE(QDir(Tmp("x.tmp")).exists());
        EXPECT_TRUE(QFile::exists(Tmp("all_points.gpx")));
        EXPECT_TRUE(QFile::exists(Tmp("all_points.txt")));
        EXPECT_TRUE(QFile::exists(Folder() + "/nmea/t.txt"));
    }
};

// Names a widget by the first class that matches, splitting buttons by default state and line
// edits by read-only state. A null widget fails each cast and ends as "missing", so a failed
// comparison stays readable.
const char* KindName(QWidget* w) {
    if (qobject_cast<RecordListView*>(w)) return "list";
    if (qobject_cast<QProgressBar*>(w)) return "progress";
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->isDefault() ? "default-button" : "button";
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->isReadOnly() ? "value" : "edit";
    if (qobject_cast<QLabel*>(w)) return "label";
    return w ? w->metaObject()->className() : "missing";
}

// The widget a kind of table entry must be made as; the outline and the map
// are checked as the window's own views instead.
const char* ExpectedKindName(ControlKind kind) {
    // There is no default label, so a compiler can warn when a new kind is not handled here.
    switch (kind) {
    case ControlKind::DefaultPushButton: return "default-button";
    case ControlKind::PushButton: return "button";
    case ControlKind::ProgressBar: return "progress";
    case ControlKind::ListView: return "list";
    case ControlKind::Label: return "label";
    case ControlKind::ValueField: return "value";
    case ControlKind::EditBox: return "edit";
    // Null tells the caller to skip the comparison of kinds for these entries.
    case ControlKind::GroupBox:
    case ControlKind::OwnerDrawStatic:
    case ControlKind::WebBrowser: return nullptr;
    }
    return nullptr;
}

// What the widget itself shows, read without the window's helpers.
QString ShownText(const QWidget* w) {
    if (const auto* b = qobject_cast<const QPushButton*>(w)) return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    // A widget of another class gives a null string, which equals an empty caption. A list or
    // progress bar therefore passes only if its table entry has no caption.
    return {};
}

// Looks at direct children only: the table's controls must belong to the window itself, not to a
// group box. That also keeps their geometry in window coordinates, as the geometry test needs.
QWidget* Named(const DialogArea& window, const ControlSpec& c) {
    return window.findChild<QWidget*>(QString::fromLatin1(c.name), Qt::FindDirectChildrenOnly);
}

TEST_F(MainWindowTest, WindowCaptionFlagsAndSize) {
    const DialogSpec spec = MainDialogSpec();
    EXPECT_EQ(window().windowTitle(), QString::fromUtf8(spec.caption));
    const Qt::WindowFlags f = window().windowFlags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    // The table gives the size in dialog units, which depend on the font, so a change of font
    // changes the expected pixels too.
    const DialogBaseUnits u = BaseUnitsOf(window().font());
    EXPECT_EQ(window().size(), QSize(u.X(spec.w), u.Y(spec.h)));
    EXPECT_EQ(window().font().pointSize(), 9);
}

// Every control of the product's table, found by its object name, is made as
// its kind and shows its caption and start-up state.
TEST_F(MainWindowTest, ControlsAfterStartUp) {
    for (const ControlSpec& c : MainControls()) {
        SCOPED_TRACE(c.name);
        QWidget* w = Named(window(), c);
        ASSERT_NE(w, nullptr);
        if (const char* kind = ExpectedKindName(c.kind)) {
            EXPECT_STREQ(KindName(w), kind);
        }
        EXPECT_EQ(ShownText(w), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->isVisible(), c.visible);
        EXPECT_EQ(w->isEnabled(), c.enabled);
        // Entries without an id can be found by name only, so the lookups by id below do not apply
        // to them.
        if (c.id == ControlId::None) continue;
        EXPECT_EQ(window().Control(c.id), w);
        EXPECT_EQ(window().ControlText(c.id), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->property("ctrlId").toInt(), ToInt(c.id));
        EXPECT_EQ(DialogArea::GroupOf(c.id), c.group);
    }
    EXPECT_EQ(window().Control(ControlId::None), nullptr);
    // The null check matters: if both the control and the map view were missing, the two pointers
    // would compare equal.
    EXPECT_TRUE(window().Control(ControlId::Map) != nullptr &&
                window().Control(ControlId::Map) == static_cast<QWidget*>(window().mapView()));
    EXPECT_EQ(window().Control(ControlId::Outline), window().outlineView());
}

TEST_F(MainWindowTest, GeometryInDialogUnits) {
    const DialogBaseUnits u = BaseUnitsOf(window().font());
    // Converts position and size separately, across with X and down with Y.
    const auto placed = [&u](const ControlSpec& c) { return QRect(u.X(c.x), u.Y(c.y), u.X(c.w), u.Y(c.h)); };
    // Every control and group box sits where the table puts it.
    for (const ControlSpec& c : MainControls()) {
        SCOPED_TRACE(c.name);
        const QWidget* w = Named(window(), c);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), placed(c));
    }
    for (const ControlSpec& g : MainGroupBoxes()) {
        SCOPED_TRACE(g.caption);
        // Group boxes are named after their group number, as in group_1; the containment check
        // below finds them by the same name.
        const auto* box = window().findChild<QGroupBox*>(QStringLiteral("group_%1").arg(g.group));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->geometry(), placed(g));
        EXPECT_EQ(box->title(), QString::fromUtf8(g.caption));
    }
    // Every control lies inside its group box.
    for (const ControlSpec& c : MainControls()) {
        if (c.group == kNoGroup || c.id == ControlId::ConnectButton)
            continue;  // the connect button sits on the group's frame, hidden
        const auto* box = window().findChild<QGroupBox*>(QStringLiteral("group_%1").arg(c.group));
        ASSERT_NE(box, nullptr);
        // Position and size are rounded separately, so an edge may land a pixel outside; the box
        // is widened by one pixel on each side to allow for it.
        EXPECT_TRUE(box->geometry().adjusted(-1, -1, 1, 1).contains(window().Control(c.id)->geometry())) << ToInt(c.id);
    }
    // Resizing moves nothing.
    const QRect before = window().Control(ControlId::RecordList)->geometry();
    window().resize(window().width() + 200, window().height() + 100);
    // Lets pending layout and resize events run first, otherwise a control that moves late would
    // go unnoticed.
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
    // Counting the zero bytes and expecting the full buffer size checks each byte without a loop.
    EXPECT_EQ(std::count(image, image + kImageBufferSize, 0), std::ptrdiff_t(kImageBufferSize));
}

TEST_F(MainWindowTest, RecordListColumns) {
    RecordListView* list = window().recordList();
    // The expected widths are integer fractions of this. With 333 pixels, w / 5 is 66 and 3 * w /
    // 5 is 199, not 3 * 66 = 198, so the order of the operations matters.
    const int w = list->ClientWidth();
    ASSERT_EQ(list->columnCount(), 3);
    const struct {
        const char* title;
        int width;
        Qt::Alignment align;
    } cols[] = {{"序号", w / 5, Qt::AlignLeft}, {"时间", 3 * w / 5, Qt::AlignHCenter}, {"类型", w / 5, Qt::AlignLeft}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(list->horizontalHeaderItem(k)->text(), cols[k].title);
        EXPECT_EQ(list->columnWidth(k), cols[k].width);
        // The mask drops the vertical part of the alignment, which is not under test.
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
    // Aimed at the middle of the first column, away from the column borders.
    QTest::mouseClick(list->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(list->columnWidth(0) / 2, 5));
    EXPECT_EQ(list->ItemText(0, 0), "1");
    // -1 means that no row is selected.
    EXPECT_EQ(list->SelectedIndex(), -1);
}

TEST_F(MainWindowTest, EveryWayOutCleansTheRecordFiles) {
    // Each way takes the window as an argument, because every round runs on a new session with its
    // own window.
    const std::function<void(DialogArea&)> ways[] = {
        [](DialogArea& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](DialogArea& d) { d.Button(ControlId::CancelButton)->click(); },
        [](DialogArea& d) { d.Button(ControlId::ExitButton)->click(); },
        [](DialogArea& d) { d.close(); },
    };
    int n = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(n++);
        NewSession();
        // Made after the session has started, so that their removal can be put down to this
        // session's end.
        MakeWorkingFiles();
        way(window());
        EXPECT_FALSE(window().isVisible());
        // The clean-up is the session's end, after the modal run.
        EXPECT_TRUE(QFile::exists(Tmp("A1.tmp")));
        // Destroying the session triggers the clean-up. The window must not be used after this
        // until NewSession has run again.
        session_.reset();
        ExpectCleaned();
    }
}

// Timer 2 ticks once a second while it runs and each tick puts the
// read-out's progress on the bar: exactly full keeps it going, beyond full
// stops it with the bar left full.
TEST_F(MainWindowTest, TheProgressTimerFollowsTheReadProgress) {
    QProgressBar* bar = window().progressBar();
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 23136);
    QElapsedTimer clock;
    QList<qint64> changedAt;  // ms from the timer's start to each change of the bar
    // valueChanged fires only when the value differs, so a tick that repeats the same progress
    // adds no entry.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] { changedAt << clock.elapsed(); });
    // Started just before the timer, so the measured times can only be slightly long, never short.
    clock.start();
    readOut().StartProgressTimer();

    // Three different values, none of them the starting 0, so each gives one change; the last is
    // exactly the bar's maximum.
    const int steps[] = {6, 12345, 23136};
    for (int progress : steps) {
        readOut().readOut().SetProgress(progress);
        // Waiting runs the event loop, which lets the timer tick. The next value is set right
        // after a tick and so shows at the following one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == progress; }, 5000)) << progress;
    }
    // Tick n comes n seconds after the start: never sooner (a coarse timer
    // may fire 5 % early), and not a whole second later.
    ASSERT_EQ(changedAt.size(), 3);
    // The windows are 950 to 1900 ms for tick 1, 1900 to 2900 for tick 2 and 2850 to 3900 for tick
    // 3.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_GE(changedAt[n - 1], n * 950) << "tick " << n;
        EXPECT_LT(changedAt[n - 1], n * 1000 + 900) << "tick " << n;
    }
    EXPECT_TRUE(readOut().ProgressTimerActive());

    // A value the bar would show at the next real tick. No event loop may run between here and the
    // next SetProgress, or the bar would drop to 500.
    readOut().readOut().SetProgress(500);
    QTimerEvent other(7);  // another timer changes nothing
    // sendEvent delivers at once, without letting the real timer in.
    QCoreApplication::sendEvent(&window(), &other);
    EXPECT_EQ(bar->value(), 23136);

    // One past the maximum, the smallest value that stops the timer.
    readOut().readOut().SetProgress(23137);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readOut().ProgressTimerActive(); }, 5000));
    EXPECT_EQ(bar->value(), 23136);
    // Still three changes: neither 500 nor the tick beyond full altered the bar.
    EXPECT_EQ(changedAt.size(), 3);
}

TEST_F(MainWindowTest, AboutItemOpensTheAboutBox) {
    bool seen = false;
    // Queued first because ShowAbout blocks until the box is closed; the checks run inside its
    // event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        // Set only once the box is found, so the check after ShowAbout fails if the box never
        // opened.
        seen = true;
        EXPECT_EQ(about->windowTitle(), "提示");
        QLabel* text = about->text();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "正在读取设备数据... 请等待");
        EXPECT_FALSE(about->okButton()->isVisible());
        const DialogBaseUnits u = BaseUnitsOf(about->font());
        EXPECT_EQ(about->size(), QSize(u.X(170), u.Y(62)));
        // Closes the box, which lets ShowAbout return.
        QTest::keyClick(about, Qt::Key_Escape);
    });
    window().ShowAbout();
    EXPECT_TRUE(seen);
    // Escape also closes the main window when sent there, so this shows that the key reached only
    // the box.
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST(QtTexts, DialogsSpeakChinese) {
    // The save dialog's own texts (overwrite question, buttons) come from Qt's catalogue.
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    // translate() hands back the source text when it finds no translation, so a different text
    // shows that a catalogue is loaded.
    EXPECT_NE(question, "%1 already exists.\nDo you want to replace it?");
    // The translation must keep the placeholder, or the file name would be lost from the question.
    EXPECT_TRUE(question.contains("%1"));
}

}  // namespace
}  // namespace quenth
