// The record list, the selection with its value panel, the outline graph and
// the details dialog, on the main window over a decoded working folder.
#include "support/BrowsingFixture.h"

#include "core/WorkingFolder.h"
#include "gui/browsing/OutlineView.h"
#include "gui/browsing/PointWalk.h"
#include "gui/browsing/RecordDetailsDialog.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "records/GbkTextFile.h"
#include "support/DialogAreaFixture.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quenth {
namespace {

// Decodes a store of three areas, one line and three points into a temporary folder and drives the
// main window's browsing over the resulting files. A test usually fills the list with one kind,
// clicks a row, and then reads what the selection left in the value panel, the control states, the
// point walk, the outline graph or the details dialog. The list has to be filled before a row can
// be shown, and filling it alone leaves the earlier selection in place. Messages are caught in
// prompts_, so a test can also prove that nothing was reported.
class BrowseTest : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The files are written before the base fixture sets up the window, and the asserts on the
        // counts stop a test early if the store ever changes, since rows and file names below
        // depend on 3, 1 and 3.
        counts_ = test::DecodeInto(test::BrowseStore(), folder_.path());
        ASSERT_EQ(counts_.areas, 3);
        ASSERT_EQ(counts_.lines, 1);
        ASSERT_EQ(counts_.points, 3);
        DialogAreaFixture::SetUp();
        // The listing goes by these counts and does not look for files itself: with a count of 3
        // and A2.tmp gone it reports an error instead of listing fewer rows.
        browsing().SetCounts({counts_.areas, counts_.lines, counts_.points});
        // A disabled widget cannot take the focus, and the listing is expected to put the focus on
        // the button of its kind.
        for (ControlId id : {ControlId::AreaListButton, ControlId::LineListButton, ControlId::PointListButton})
            window().EnableControl(id, true);
    }

    // Asks relative to the window, so the answer is about the control's own state and its parents'
    // and does not need the window to be on screen.
    bool Visible(ControlId id) { return window().Control(id)->isVisibleTo(&window()); }
    bool Enabled(ControlId id) { return window().Control(id)->isEnabled(); }
    // Lists the kind and clicks row (as the user does, through the list's signal).
    void Select(RecordKind kind, int row) {
        browsing().FillRecordList(kind);
        // A failed assert leaves only this helper, not the test that called it. The row must
        // exist, or the rectangle below would be empty and the click would land elsewhere.
        ASSERT_GT(List().ItemCount(), row);
        const QRect cell = List().visualRect(List().model()->index(row, 0));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Renders the outline view without a screen. Painting moves the walk's cursor, so a call
    // changes state that a test may want to look at first. The white fill gives pixels the view
    // does not paint a defined colour.
    QImage Graph() {
        QImage image(window().outlineView()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        window().outlineView()->render(&image);
        return image;
    }

    test::DecodedCounts counts_;
};

// ---------------------------------------------------------------------------
// Record list

TEST_F(BrowseTest, ListsEveryKindFromItsRecordFiles) {
    struct Case {
        RecordKind kind;
        QStringList times;
        QString word;
    };
    // The times end in a carriage return because they are a line of the file cut at the line feed
    // only; the list keeps them so, and the details dialog shows the same text.
    const Case cases[] = {
        {kAreaRecord, {"2024-04-30,08:00:00\r", "2024-04-30,09:00:00\r", "2024-05-01,10:15:30\r"}, "面"},
        {kLineRecord, {"2024-05-02,07:08:09\r"}, "线"},
        {kPointRecord, {"2024-05-03,06:07:08\r", "2024-05-03,06:09:00\r", "2024-05-03,06:10:00\r"}, "点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The kinds follow one another in the same list, so the counts 3, 1, 3 also show that a
        // fill removes the rows of the one before.
        browsing().FillRecordList(c.kind);
        EXPECT_EQ(browsing().currentKind(), c.kind);
        ASSERT_EQ(List().ItemCount(), c.times.size());
        for (int i = 0; i < c.times.size(); ++i) {
            // The first column counts from 1, as the numbers in the file names do: row 0 is
            // A1.tmp.
            EXPECT_EQ(List().ItemText(i, 0), QString::number(i + 1));
            EXPECT_EQ(List().ItemText(i, 1), c.times[i]);
            EXPECT_EQ(List().ItemText(i, 2), c.word);
        }
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, MissingRecordFileStopsTheListing) {
    ASSERT_TRUE(QFile::remove(Tmp("A2.tmp")));
    // A3.tmp unreadable too: it must not be reached, or a second message appears.
    ASSERT_TRUE(QFile::remove(Tmp("A3.tmp")));
    // A complete listing of areas disables this button. Enabling it first makes the early return
    // visible: it is still enabled at the end.
    window().EnableControl(ControlId::ExportDxfButton, true);
    browsing().FillRecordList(kAreaRecord);
    // The row read before the failure stays in the list; the error does not clear it.
    ASSERT_EQ(List().ItemCount(), 1);
    EXPECT_EQ(List().ItemText(0, 0), "1");
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_EQ(prompts_.messages[0].text, Tmp("A2.tmp") + " 打开失败！");
    EXPECT_EQ(prompts_.messages[0].caption, "提示");
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::DialogArea);
    EXPECT_TRUE(Enabled(ControlId::ExportDxfButton)) << "the end state is skipped";
}

TEST_F(BrowseTest, CountOfZeroOrLessListsNothingSilently) {
    for (int count : {0, -1, -3}) {
        // Each round starts from three listed points, so an empty list afterwards means that it
        // was cleared and not merely never filled.
        browsing().FillRecordList(kPointRecord);
        ASSERT_EQ(List().ItemCount(), 3);
        // Only the count of lines changes. A negative one must act like zero, and the current kind
        // still moves to lines although nothing is listed.
        browsing().SetCounts({counts_.areas, count, counts_.points});
        browsing().FillRecordList(kLineRecord);
        EXPECT_EQ(List().ItemCount(), 0) << count;
        EXPECT_EQ(browsing().currentKind(), kLineRecord);
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, OneLineRecordFileGivesAnEmptyTime) {
    GbkTextFile f;
    ASSERT_TRUE(f.Create(Tmp("L1.tmp")));
    // Only the heading is written. The time is taken from the second line, which is absent here,
    // so the row appears with an empty time and its kind word, and no error ends the listing.
    f.WriteString("-------线记录-------\r\n");
    f.Close();
    browsing().FillRecordList(kLineRecord);
    ASSERT_EQ(List().ItemCount(), 1);
    EXPECT_EQ(List().ItemText(0, 1), "");
    EXPECT_EQ(List().ItemText(0, 2), "线");
}

// States after a kind button, for a list that fills (both tables apply) and
// an empty one (only the first).  Each expectation is enabled/visible:
// 'E'/'D' and 'S'/'H', '-' when the control keeps its state.
TEST_F(BrowseTest, KindButtonsSetTheControlStates) {
    // One row holds controls that share their expectations. The arrays are indexed by kind - 1, so
    // their order must stay area, line, point.
    struct Row {
        QList<ControlId> ids;
        const char* filled[3];  // area, line, point
        const char* empty[3];
    };
    const QList<ControlId> area = {ControlId::AreaLabel,
                                   ControlId::AreaSquareMetresField,
                                   ControlId::AreaSquareMetresUnit,
                                   ControlId::AreaMuField,
                                   ControlId::AreaMuUnit,
                                   ControlId::AreaBigMuField,
                                   ControlId::AreaBigMuUnit,
                                   ControlId::AreaHectaresField,
                                   ControlId::AreaHectaresUnit,
                                   ControlId::PerimeterLabel,
                                   ControlId::PerimeterField,
                                   ControlId::PerimeterUnit,
                                   ControlId::SlopeLabel,
                                   ControlId::SlopeField,
                                   ControlId::SlopeUnit,
                                   ControlId::UnitLabel,
                                   ControlId::UnitField,
                                   ControlId::UnitPriceLabel,
                                   ControlId::UnitPriceField,
                                   ControlId::UnitPriceUnit,
                                   ControlId::TotalPriceLabel,
                                   ControlId::TotalPriceField,
                                   ControlId::TotalPriceUnit};
    const QList<ControlId> point = {ControlId::LongitudeLabel, ControlId::LongitudeOrYField, ControlId::LongitudeUnit,
                                    ControlId::LatitudeLabel,  ControlId::LatitudeOrXField,  ControlId::LatitudeUnit,
                                    ControlId::AltitudeLabel,  ControlId::AltitudeField,     ControlId::AltitudeUnit};
    // Filled and empty differ in one place only: the DXF export button after the area button, "D-"
    // with records and "--" without. Everything else is set whether or not the list gets rows.
    const Row rows[] = {
        {{ControlId::DetailsButton, ControlId::ExportTextButton, ControlId::ExportBitmapButton,
          ControlId::ExportGpxButton},
         {"D-", "D-", "D-"},
         {"D-", "D-", "D-"}},
        {{ControlId::ExportDxfButton}, {"D-", "D-", "D-"}, {"--", "D-", "D-"}},
        {{ControlId::ExportAllPointsButton}, {"DH", "DH", "ES"}, {"DH", "DH", "ES"}},
        {point, {"-H", "-H", "-S"}, {"-H", "-H", "-S"}},
        {{ControlId::PlaneYLabel, ControlId::PlaneXLabel}, {"-H", "-H", "--"}, {"-H", "-H", "--"}},
        {{ControlId::NewWaypointButton, ControlId::DeleteWaypointButton}, {"D-", "D-", "E-"}, {"D-", "D-", "E-"}},
        {{ControlId::TrackLengthLabel, ControlId::TrackLengthField, ControlId::TrackLengthUnit},
         {"-H", "-S", "-H"},
         {"-H", "-S", "-H"}},
        {area, {"-S", "-H", "-H"}, {"-S", "-H", "-H"}},
        {{ControlId::LongSideLabel, ControlId::LongSideField, ControlId::LongSideUnit, ControlId::ShortSideLabel,
          ControlId::ShortSideField, ControlId::ShortSideUnit},
         {"-S", "--", "-H"},
         {"-S", "--", "-H"}},
    };
    for (bool filled : {true, false}) {
        for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
            // Both starts are needed to prove a '-'. "D-" from a start of true must end disabled
            // and visible, from false disabled and hidden; with one start alone, a control forced
            // to that state would pass as well.
            for (bool before : {true, false}) {
                SCOPED_TRACE(testing::Message() << "filled " << filled << " kind " << kind << " start " << before);
                // All controls get their start before the listing runs, since whatever the
                // previous round left would otherwise decide the '-' cases.
                for (const Row& row : rows) {
                    for (ControlId id : row.ids) {
                        window().EnableControl(id, before);
                        window().ShowControl(id, before);
                    }
                }
                browsing().SetCounts(filled ? RecordCounts{counts_.areas, counts_.lines, counts_.points}
                                            : RecordCounts{});
                browsing().FillRecordList(kind);
                // focusWidget() of the window names the child that would have the focus, so this
                // holds even when the window is not the active one.
                EXPECT_EQ(window().focusWidget(), window().Control(kind == 1   ? ControlId::AreaListButton
                                                                   : kind == 2 ? ControlId::LineListButton
                                                                               : ControlId::PointListButton));
                for (const Row& row : rows) {
                    // The kinds are numbered from 1, so area reads entry 0, line entry 1 and point
                    // entry 2.
                    const char* want = (filled ? row.filled : row.empty)[kind - 1];
                    for (ControlId id : row.ids) {
                        // For "ES" this gives enabled and visible whatever the start was; for "-H"
                        // the enabled state must equal before, and the control must be hidden.
                        const bool enabled = want[0] == '-' ? before : want[0] == 'E';
                        const bool visible = want[1] == '-' ? before : want[1] == 'S';
                        EXPECT_EQ(Enabled(id), enabled) << ToInt(id);
                        EXPECT_EQ(Visible(id), visible) << ToInt(id);
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Selection and value panel

TEST_F(BrowseTest, ClickSetsPathNameAndButtons) {
    // Row 2 stands for A3.tmp. Its time "2024-05-01,10:15:30\r" becomes 20240501_101530 in the
    // name: the separators and the carriage return are dropped, and the kind word goes in front.
    Select(kAreaRecord, 2);
    EXPECT_EQ(browsing().selectedRecordPath(), Tmp("A3.tmp"));
    EXPECT_EQ(browsing().selectedRecordName(), "面_20240501_101530");
    EXPECT_EQ(browsing().walk().pointCount(), 5);
    // The area kind comes last on purpose, because the checks after the loop expect the first area
    // to be the selection. Each listing disables the buttons, so finding them enabled is the work
    // of the click.
    for (RecordKind kind : {kLineRecord, kPointRecord, kAreaRecord}) {
        Select(kind, 0);
        for (ControlId id : {ControlId::DetailsButton, ControlId::ExportTextButton, ControlId::ExportBitmapButton,
                             ControlId::ExportGpxButton, ControlId::ExportDxfButton, ControlId::ExportAllPointsButton})
            EXPECT_TRUE(Enabled(id)) << kind << " " << ToInt(id);
        // The button is enabled for all three kinds but shown for points only, so its enabled
        // state alone says nothing about whether the user can reach it.
        EXPECT_EQ(Visible(ControlId::ExportAllPointsButton), kind == kPointRecord);
    }
    EXPECT_EQ(browsing().selectedRecordName(), "面_20240430_080000");
    EXPECT_EQ(browsing().selectedRecordPath(), Tmp("A1.tmp"));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, ClickBesideTheItemsDoesNothing) {
    browsing().FillRecordList(kAreaRecord);
    // Three pixels above the lower edge lies below the three rows, so the click meets no item. It
    // must neither select a record nor enable what the listing disabled.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(5, List().viewport()->height() - 3));
    EXPECT_TRUE(browsing().selectedRecordPath().isEmpty());
    EXPECT_FALSE(Enabled(ControlId::DetailsButton));
}

TEST_F(BrowseTest, AreaPanelByMode) {
    // Area 1 is an auto-track area, area 2 one measured by length and width.
    Select(kAreaRecord, 1);
    for (ControlId id : {ControlId::LongSideLabel, ControlId::LongSideField, ControlId::LongSideUnit,
                         ControlId::ShortSideLabel, ControlId::ShortSideField, ControlId::ShortSideUnit})
        EXPECT_TRUE(Visible(id)) << ToInt(id);
    for (ControlId id : {ControlId::PerimeterLabel, ControlId::PerimeterField, ControlId::PerimeterUnit})
        EXPECT_FALSE(Visible(id)) << ToInt(id);
    // The panel texts keep the carriage return of their file line, so code that turns them into
    // numbers has to expect it.
    EXPECT_EQ(window().ControlText(ControlId::LongSideField), "51.4\r");
    EXPECT_EQ(window().ControlText(ControlId::ShortSideField), "33.3\r");

    // The length/width area was shown first, so this selection must hide its fields again and
    // bring the perimeter back.
    Select(kAreaRecord, 0);
    for (ControlId id : {ControlId::LongSideLabel, ControlId::LongSideField, ControlId::LongSideUnit,
                         ControlId::ShortSideLabel, ControlId::ShortSideField, ControlId::ShortSideUnit})
        EXPECT_FALSE(Visible(id)) << ToInt(id);
    for (ControlId id : {ControlId::PerimeterLabel, ControlId::PerimeterField, ControlId::PerimeterUnit})
        EXPECT_TRUE(Visible(id)) << ToInt(id);
    // The two side fields are hidden for this area but still receive its blank " \r", which
    // replaces the 51.4 and 33.3 of the area shown before.
    const std::pair<ControlId, QString> texts[] = {{ControlId::AreaSquareMetresField, "20573\r"},
                                                   {ControlId::AreaMuField, "30.84\r"},
                                                   {ControlId::AreaBigMuField, "20.57\r"},
                                                   {ControlId::AreaHectaresField, "2.06\r"},
                                                   {ControlId::PerimeterField, "600.0\r"},
                                                   {ControlId::SlopeField, "3\r"},
                                                   {ControlId::UnitField, "亩\r"},
                                                   {ControlId::UnitPriceField, "5\r"},
                                                   {ControlId::TotalPriceField, "154\r"},
                                                   {ControlId::LongSideField, " \r"},
                                                   {ControlId::ShortSideField, " \r"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(window().ControlText(id), text) << ToInt(id);

    // The line button keeps the length/width row as the last area left it.
    Select(kAreaRecord, 1);
    // Listing lines hides the area fields but has no rule for the length/width row, the "--" entry
    // in the table of control states, so both its visibility and its text stay.
    browsing().FillRecordList(kLineRecord);
    EXPECT_TRUE(Visible(ControlId::LongSideField));
    EXPECT_EQ(window().ControlText(ControlId::LongSideField), "51.4\r");
}

TEST_F(BrowseTest, PointPanelByCoordinateSystem) {
    // The two coordinate fields serve both systems: here they hold Y and X in metres, for a WGS84
    // point longitude and latitude in degrees. Only the labels and units beside them tell the user
    // which.
    Select(kPointRecord, 1);  // Beijing 1954
    EXPECT_EQ(window().ControlText(ControlId::LongitudeOrYField), "38500123\r");
    EXPECT_EQ(window().ControlText(ControlId::LatitudeOrXField), "2494345\r");
    for (ControlId id :
         {ControlId::PlaneYLabel, ControlId::LongitudeOrYField, ControlId::PlaneXLabel, ControlId::LatitudeOrXField,
          ControlId::AltitudeLabel, ControlId::AltitudeField, ControlId::AltitudeUnit})
        EXPECT_TRUE(Visible(id)) << ToInt(id);
    for (ControlId id :
         {ControlId::LongitudeLabel, ControlId::LongitudeUnit, ControlId::LatitudeLabel, ControlId::LatitudeUnit})
        EXPECT_FALSE(Visible(id)) << ToInt(id);
    // The click leaves the waypoint buttons as the point listing set them, enabled.
    EXPECT_TRUE(Enabled(ControlId::NewWaypointButton));
    EXPECT_TRUE(Enabled(ControlId::DeleteWaypointButton));

    // Selecting a geographic point after a plane one shows that the labels are switched back and
    // do not pile up.
    Select(kPointRecord, 0);  // WGS84
    EXPECT_EQ(window().ControlText(ControlId::LatitudeOrXField), "22.540691\r");
    EXPECT_EQ(window().ControlText(ControlId::AltitudeField), "12.5\r");
    for (ControlId id : {ControlId::LongitudeLabel, ControlId::LongitudeOrYField, ControlId::LongitudeUnit,
                         ControlId::LatitudeLabel, ControlId::LatitudeOrXField, ControlId::LatitudeUnit,
                         ControlId::AltitudeLabel, ControlId::AltitudeField, ControlId::AltitudeUnit})
        EXPECT_TRUE(Visible(id)) << ToInt(id);
    for (ControlId id : {ControlId::PlaneYLabel, ControlId::PlaneXLabel}) EXPECT_FALSE(Visible(id)) << ToInt(id);
}

TEST_F(BrowseTest, LineSelectionFillsTheLength) {
    Select(kLineRecord, 0);
    EXPECT_EQ(window().ControlText(ControlId::TrackLengthField), "567.8\r");
    EXPECT_EQ(browsing().walk().pointCount(), 3);
}

TEST_F(BrowseTest, MissingFileAtSelectionStillEnablesTheButtons) {
    browsing().FillRecordList(kAreaRecord);
    // The file goes after the listing, so the rows exist and only the reading at selection fails.
    ASSERT_TRUE(QFile::remove(Tmp("A1.tmp")));
    browsing().ShowSelectedRecord(0);
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{Tmp("A1.tmp") + " 打开失败！"});
    // A single blank without a carriage return is the cleared state of the field; a blank read
    // from a record would be " \r".
    EXPECT_EQ(window().ControlText(ControlId::AreaSquareMetresField), " ");
    // The walk is emptied as well, so the graph cannot go on showing the outline of a record that
    // failed to load.
    EXPECT_EQ(browsing().walk().pointCount(), 0);
    for (ControlId id : {ControlId::DetailsButton, ControlId::ExportTextButton, ControlId::ExportBitmapButton,
                         ControlId::ExportGpxButton, ControlId::ExportDxfButton})
        EXPECT_TRUE(Enabled(id)) << ToInt(id);
}

TEST_F(BrowseTest, KindButtonKeepsTheSelection) {
    Select(kAreaRecord, 2);
    // Taken before the listing, so the later comparison shows that the panel still holds the third
    // area and was not refilled.
    const QString panel = window().ControlText(ControlId::AreaSquareMetresField);
    browsing().FillRecordList(kPointRecord);
    EXPECT_EQ(browsing().selectedRecordPath(), Tmp("A3.tmp"));
    EXPECT_EQ(window().ControlText(ControlId::AreaSquareMetresField), panel);
    EXPECT_EQ(browsing().walk().pointCount(), 5);
    // The path, the panel and the walk survive the change of kind, but the details button is off
    // until a row of the new list is shown.
    EXPECT_FALSE(Enabled(ControlId::DetailsButton));
}

// The keyboard shows a row through the click's own path: every view of the
// selection ends as a click on that row leaves it.
class CountingMap final : public RecordMap {
public:
    void Init() override {}
    // Both ways of drawing add to one counter, so the test asks only that one drawing was
    // requested, whichever way the selection takes.
    void DrawSelectedRecord() override { ++draws; }
    void DrawSelectedRecordWhenLoaded() override { ++draws; }
    bool CallFailed() override { return false; }
    void ClearRecord() override {}
    int draws = 0;
};

TEST_F(BrowseTest, KeysShowTheRowAsAClickDoes) {
    CountingMap map;
    // The map set below is a local of this test, while the browsing object belongs to the fixture
    // and lives longer, so the module's own map is kept to be put back at the end.
    RecordMap* const moduleMap = browsing().map();
    browsing().SetMap(&map);
    // What each view holds of the selection.
    const auto state = [&] {
        // Flattens the selection into strings: path, name, point count, cursor and list row, then
        // for each control its id, an enabled and a visible letter and its text. Two states can
        // then be compared entry by entry, and a failure names the control that differs.
        QStringList s{browsing().selectedRecordPath(), browsing().selectedRecordName(),
                      QString::number(browsing().walk().pointCount()), QString::number(browsing().walk().cursor),
                      QString::number(List().SelectedIndex())};
        for (const ControlSpec& c : MainControls())
            if (c.id != ControlId::None)
                s << QStringLiteral("%1:%2%3%4")
                         .arg(ToInt(c.id))
                         .arg(Enabled(c.id) ? 'E' : 'D')
                         .arg(Visible(c.id) ? 'S' : 'H')
                         .arg(window().ControlText(c.id));
        return s;
    };
    // Each case moves from one row by one key. Ctrl+End from row 0 of three areas must show row 2,
    // and Down without a current row must show row 0 instead of skipping to row 1.
    const struct {
        const char* what;
        RecordKind kind;
        int from;  // the current row before the key (-1: none)
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int shown;  // the row the key shows
    } cases[] = {
        {"Enter", kAreaRecord, 1, Qt::Key_Return, {}, 1},
        {"keypad Enter", kPointRecord, 2, Qt::Key_Enter, Qt::KeypadModifier, 2},
        {"Space", kAreaRecord, 2, Qt::Key_Space, {}, 2},
        {"down", kAreaRecord, 0, Qt::Key_Down, {}, 1},
        {"up", kPointRecord, 2, Qt::Key_Up, {}, 1},
        {"Ctrl+End", kAreaRecord, 0, Qt::Key_End, Qt::ControlModifier, 2},
        {"down into an empty selection", kPointRecord, -1, Qt::Key_Down, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each way from the same start: a record of the other kind on show.
        const RecordKind other = c.kind == kAreaRecord ? kPointRecord : kAreaRecord;
        // Showing a record of the other kind first makes both runs start from the same panel,
        // since some controls keep what an earlier selection left in them.
        Select(other, 0);
        int draws = map.draws;
        // The click serves as the reference: its state is recorded and has to request exactly one
        // drawing.
        Select(c.kind, c.shown);
        const QStringList clicked = state();
        EXPECT_EQ(map.draws - draws, 1);
        ASSERT_EQ(List().SelectedIndex(), c.shown);
        Select(other, 0);
        browsing().FillRecordList(c.kind);
        // NoUpdate moves the current row without selecting it, so the key has a place to start
        // from. With -1 the list stays as the fill left it.
        if (c.from >= 0)
            List().selectionModel()->setCurrentIndex(List().model()->index(c.from, 0), QItemSelectionModel::NoUpdate);
        // Read again after the preparation, so that drawings requested by it do not count for the
        // key.
        draws = map.draws;
        QTest::keyClick(&List(), c.key, c.modifiers);
        const QStringList keyed = state();
        // value(i) returns an empty string beyond the end, so a shorter second list fails the
        // comparison instead of being read out of range.
        for (qsizetype i = 0; i < clicked.size(); ++i) EXPECT_EQ(keyed.value(i), clicked[i]);
        EXPECT_EQ(map.draws - draws, 1);
    }
    // A key that moves no row (up on the first one) shows nothing again.
    Select(kAreaRecord, 0);
    // Row 0 is already current and Up cannot leave it. The counter must stand still, or each such
    // key press would read and draw the record again.
    const int draws = map.draws;
    QTest::keyClick(&List(), Qt::Key_Up);
    EXPECT_EQ(map.draws, draws);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    browsing().SetMap(moduleMap);
}

// ---------------------------------------------------------------------------
// Outline graph

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGround = qRgb(102, 139, 139);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Each comparison adds 0 or 1. The colour must match exactly, so lines drawn with smoothed edges
// would not be counted in full.
int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == kRed;
    return n;
}

TEST_F(BrowseTest, GraphDrawsTheCornerExampleToScale) {
    // Area 1: (22.540691, 113.980986), 0.001° north, then 0.002° east, back
    // to the start.  Scale 3: (100,100), (100,63), (168,63), (100,100).
    Select(kAreaRecord, 0);
    ASSERT_EQ(browsing().walk().pointCount(), 4);
    // At scale 3 a pixel stands for three metres: 0.001° of latitude is about 111 m, or 37 pixels,
    // hence 100 - 37 = 63. 0.002° of longitude at this latitude is about 205 m, or 68 pixels,
    // hence 168. North is up, so y falls.
    const QImage g = Graph();
    // The size is asserted before any pixel is read, because the points below reach up to 199 and
    // QImage has no valid pixel outside the image.
    ASSERT_GE(g.width(), 200);
    ASSERT_GE(g.height(), 200);
    // Painting runs the walk's own cursor to the end, past the last of the four points.
    EXPECT_EQ(browsing().walk().cursor, 4);
    // Besides the three corners these are points on each side. On the way back from (168,63) to
    // (100,100) the line falls 37 pixels over 68, so at x = 150 it has come down about 10, to y =
    // 73.
    for (QPoint p : {QPoint(100, 100), QPoint(100, 63), QPoint(168, 63), QPoint(100, 80), QPoint(134, 63),
                     QPoint(134, 81), QPoint(150, 73)})
        EXPECT_EQ(g.pixel(p), kRed) << p.x() << "," << p.y();
    // Nothing beyond the corners, nothing south of the start.
    for (QPoint p : {QPoint(100, 59), QPoint(172, 63), QPoint(100, 104), QPoint(96, 80), QPoint(134, 67),
                     QPoint(50, 50), QPoint(150, 150)})
        EXPECT_EQ(g.pixel(p), kGround) << p.x() << "," << p.y();
    // One-pixel black border of the 200 x 200 square.
    for (QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 199), QPoint(199, 199), QPoint(100, 0)})
        EXPECT_EQ(g.pixel(p), kBlack) << p.x() << "," << p.y();
    // One pixel inside the corner is ground again, which limits the border to a single pixel.
    EXPECT_EQ(g.pixel(1, 1), kGround);
    // The view may be just as wide as the square; only when it is wider is there a column 200 to
    // look at, and the ground must not reach it.
    if (g.width() > 200) {
        EXPECT_NE(g.pixel(200, 100), kGround);
    }
}

TEST_F(BrowseTest, GraphOfAPointOrNothingIsTheBareSquare) {
    // With no record selected the walk has no points, and painting must cope with that.
    EXPECT_EQ(RedPixels(Graph()), 0) << "before any selection";
    Select(kPointRecord, 0);
    ASSERT_EQ(browsing().walk().pointCount(), 1);
    const QImage g = Graph();
    EXPECT_EQ(RedPixels(g), 0);
    // A line needs two points. With one, not even the centre, where an outline would start, is
    // marked.
    EXPECT_EQ(g.pixel(100, 100), kGround);
}

TEST_F(BrowseTest, GraphOfALineStartsAtTheCentreAndStaysOpen) {
    PointPair d[] = {{22.5, 114.0}, {22.5, 114.0005}};  // 51.4 m east: scale 1
    // The walk only refers to the array, so the changes to d further down reach the next painting
    // without another assignment.
    browsing().walk().points = d;
    const QImage g = Graph();
    EXPECT_EQ(g.pixel(100, 100), kRed);
    // At one metre per pixel the end lies 51 pixels east of the centre, at x = 151. The two ground
    // checks, five pixels beyond either end, show that nothing runs on or back.
    EXPECT_EQ(g.pixel(151, 100), kRed);
    EXPECT_EQ(g.pixel(156, 100), kGround);
    EXPECT_EQ(g.pixel(95, 100), kGround);

    // All points equal: scale 1 and no visible line.
    d[1] = d[0];
    EXPECT_EQ(RedPixels(Graph()), 0);

    // Southern hemisphere: the same outline mirrored north to south.
    d[0] = {-22.5, 114.0};
    d[1] = {-22.5005, 114.0};  // south, farther from the equator
    // This is the third painting with no restart of the walk in between, so each painting has to
    // begin at the first point by itself. The 0.0005° make about 55 pixels, drawn upwards from y =
    // 100 although the second point lies south, so y = 60 is on the line.
    const QImage s = Graph();
    EXPECT_EQ(s.pixel(100, 60), kRed);
    EXPECT_EQ(s.pixel(100, 140), kGround);
    // d ends with this test while the walk lives on in the fixture, so the reference has to go
    // first.
    browsing().walk().points = {};
}

// A record newly on show puts the walk at its first point, over no more
// points than a reader of its file keeps (a decoded outline may hold more).
TEST(PointWalk, StartsAtTheFirstOfTheBrowsedPoints) {
    Record r;
    // The record holds 2000 points more than the limit, so the count shows that the browsed points
    // are cut at kMaxRecordPoints.
    r.vertices.resize(kMaxRecordPoints + 2000, PointPair{22.5, 114.0});
    PointWalk walk;
    // Any value but 0 will do: it lets the test see that Start() resets the cursor.
    walk.cursor = 3;
    walk.Start(r.BrowsedPoints());
    EXPECT_EQ(walk.pointCount(), kMaxRecordPoints);
    // The same address means that nothing was copied: the walk looks into the record's own
    // vertices, so the record must outlive it and its vertices must not be reallocated meanwhile.
    EXPECT_EQ(walk.points.data(), r.vertices.data());
    EXPECT_EQ(walk.cursor, 0);
}

// ---------------------------------------------------------------------------
// Details dialog

// Runs fn on the details dialog once it is up, then lets it end.
void WhenDialogOpens(std::function<void(RecordDetailsDialog&)> fn) {
    // Opening the dialog blocks until it closes, so this must be called before the opening. The
    // timer fires in the dialog's own event loop. fn is captured by copy because this function has
    // returned by then; what fn itself refers to must live until the dialog ends.
    QTimer::singleShot(0, [fn] {
        auto* dialog = qobject_cast<RecordDetailsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fn(*dialog);
    });
}

TEST_F(BrowseTest, DetailsShowEveryLineOfTheRecordFile) {
    struct Case {
        RecordKind kind;
        int row, entries;
        QString first, last;
    };
    const Case cases[] = {
        {kAreaRecord, 2, 38, "--面记录(手动定点模式测量)--\r", "113.980986,22.540691\r"},
        {kPointRecord, 2, 13, "--点记录(西安80坐标系))--\r", "------------------\r"},
    };
    for (const Case& c : cases) {
        Select(c.kind, c.row);
        QStringList shown;
        QString caption;
        // Capturing by reference works because the double click below returns only after the
        // dialog has closed, while shown and caption still exist.
        WhenDialogOpens([&](RecordDetailsDialog& d) {
            caption = d.windowTitle();
            for (int i = 0; i < d.listBox->count(); ++i) shown << d.listBox->item(i)->text();
            // Closing belongs to the function as well: without it the double click would never
            // return.
            QTest::mouseClick(static_cast<QPushButton*>(d.Control(RecordDetailsControl::CloseButton)), Qt::LeftButton);
        });
        // A double click on the list opens it, as the details button does.
        const QRect cell = List().visualRect(List().model()->index(c.row, 1));
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(caption, "详细数据显示");
        ASSERT_EQ(shown.size(), c.entries);
        EXPECT_EQ(shown.first(), c.first);
        EXPECT_EQ(shown.last(), c.last);
        // Entry 1 is the second line of the file, the very text the list shows as the time,
        // carriage return included.
        EXPECT_EQ(shown[1], List().ItemText(c.row, 1));
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, DetailsOfAMissingFileShowTheMessageAndNothingElse) {
    // Before any selection the path is empty.
    int entries = -1;
    WhenDialogOpens([&](RecordDetailsDialog& d) {
        entries = d.listBox->count();
        d.reject();
    });
    browsing().ShowRecordDetails();
    // The dialog does open, although there is nothing to read, and it stays empty.
    EXPECT_EQ(entries, 0);
    // The message is the path followed by this text, so with an empty path it begins with the
    // blank.
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{" 打开失败！"});
}

TEST_F(BrowseTest, OnlyCloseRunsTheDataExchange) {
    Select(kAreaRecord, 0);
    // mapLatitude is the stored value and the edit field its control. Setting the text below
    // changes only the control; the two meet when the data exchange runs.
    const QString before = browsing().mapLatitude;
    auto* latitude = window().ControlAs<QLineEdit>(ControlId::MapLatitudeEdit);
    latitude->setText("22.5");
    WhenDialogOpens([](RecordDetailsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_TRUE(Enabled(ControlId::DetailsButton));
    // The click returns only after Escape has ended the dialog, so the next check sees the state
    // after a cancelled one: the typed 22.5 has not been taken over.
    QTest::mouseClick(window().ControlAs<QPushButton>(ControlId::DetailsButton), Qt::LeftButton);
    EXPECT_EQ(browsing().mapLatitude, before);

    WhenDialogOpens([](RecordDetailsDialog& d) {
        // The cancel button is hidden, yet Escape still ends the dialog without the exchange, as
        // the first half of the test shows.
        EXPECT_FALSE(d.Control(RecordDetailsControl::CancelButton)->isVisibleTo(&d));
        QTest::keyClick(&d, Qt::Key_Return);  // the default button "关闭"
    });
    browsing().ShowRecordDetails();
    // The text typed before the first dialog is still in the field, so closing with the default
    // button is enough to store it.
    EXPECT_EQ(browsing().mapLatitude, "22.5");
}

}  // namespace
}  // namespace quenth
