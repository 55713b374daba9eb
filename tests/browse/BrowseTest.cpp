// The record list, the selection with its value panel, the outline graph and
// the details dialog, on the main window over a decoded working folder.
#include "BrowseFixture.h"

#include "app/ListView.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "browse/ShowDataDialog.h"
#include "records/GbkTextFile.h"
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

// Runs the main window over a temporary folder of three areas, one line and three points, freshly
// decoded for each test. The tests list a kind with FillRecordList, pick a row with Select or
// ShowSelectedRecord, and then read the controls, the detail record or the rendered graph. Prompts
// are collected in prompts_, so a test can check both the messages that came and that none came.
// The working folder override is shared by the process, so it is set before the window is built
// and cleared after the window is gone.
class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        counts_ = test::DecodeInto(test::BrowseStore(), folder_.path());
        // The tests use fixed rows and file names such as A3.tmp, so a store with other counts has
        // to stop here and not fail later in a confusing way.
        ASSERT_EQ(counts_.areas, 3);
        ASSERT_EQ(counts_.lines, 1);
        ASSERT_EQ(counts_.points, 3);
        SetWorkingFolderOverride(folder_.path());
        dlg_ = std::make_unique<CQuenth_ProjDlg>();
        dlg_->areaRecordCount = counts_.areas;
        dlg_->lineRecordCount = counts_.lines;
        dlg_->pointRecordCount = counts_.points;
        // These are the three kind buttons, for area, line and point in this order.
        // KindButtonsSetTheControlStates expects the focus on one of them after a listing.
        for (int id : {1022, 1021, 1020}) dlg_->EnableControl(id, true);
        dlg_->show();
    }
    void TearDown() override {
        // Also runs when SetUp stopped early; resetting an empty pointer does nothing.
        dlg_.reset();
        SetWorkingFolderOverride({});
    }

    QString Tmp(const QString& name) const { return folder_.path() + "/tmp/" + name; }
    CListView& List() const { return *dlg_->recordList; }
    // Asks for visibility relative to the window, so the answer depends on the control's own show
    // or hide state and not on whether the window is on screen.
    bool Visible(int id) const { return dlg_->Control(id)->isVisibleTo(dlg_.get()); }
    bool Enabled(int id) const { return dlg_->Control(id)->isEnabled(); }
    // Lists the kind and clicks row (as the user does, through the list's signal).
    void Select(int kind, int row) {
        dlg_->FillRecordList(kind);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_GT(List().ItemCount(), row);
        const QRect cell = List().visualRect(List().model()->index(row, 0));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, cell.center());
    }
    QImage Graph() const {
        QImage image(dlg_->graphFrame->size(), QImage::Format_RGB32);
        // White differs from the graph's ground, border and line colours, so a pixel the frame
        // leaves unpainted can't pass for one of them.
        image.fill(Qt::white);
        dlg_->graphFrame->render(&image);
        return image;
    }

    // Members are destroyed in reverse order, so the window would go before the prompts and the
    // folder even without TearDown.
    QTemporaryDir folder_;
    test::DecodedCounts counts_;
    test::RecordingPrompts prompts_;
    std::unique_ptr<CQuenth_ProjDlg> dlg_;
};

// ---------------------------------------------------------------------------
// Record list

TEST_F(BrowseTest, ListsEveryKindFromItsRecordFiles) {
    struct Case {
        int kind;
        QStringList times;
        QString word;
    };
    // The times end in \r because the record files end their lines with \r\n and only the \n is
    // taken off.
    const Case cases[] = {
        {kAreaRecord, {"2024-04-30,08:00:00\r", "2024-04-30,09:00:00\r", "2024-05-01,10:15:30\r"}, "面"},
        {kLineRecord, {"2024-05-02,07:08:09\r"}, "线"},
        {kPointRecord, {"2024-05-03,06:07:08\r", "2024-05-03,06:09:00\r", "2024-05-03,06:10:00\r"}, "点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        dlg_->FillRecordList(c.kind);
        EXPECT_EQ(dlg_->currentKind, c.kind);
        ASSERT_EQ(List().ItemCount(), c.times.size());
        for (int i = 0; i < c.times.size(); ++i) {
            // The first column counts from 1, like the file names: row 0 belongs to A1.tmp.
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
    // A complete listing disables 1065, as the table in KindButtonsSetTheControlStates shows.
    // Enabling it first makes a skipped end state visible.
    dlg_->EnableControl(1065, true);
    dlg_->FillRecordList(kAreaRecord);
    // The row for A1.tmp, read before the failure, stays in the list.
    ASSERT_EQ(List().ItemCount(), 1);
    EXPECT_EQ(List().ItemText(0, 0), "1");
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_EQ(prompts_.messages[0].text, Tmp("A2.tmp") + " 打开失败！");
    EXPECT_EQ(prompts_.messages[0].caption, "提示");
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::MainWindow);
    EXPECT_TRUE(Enabled(1065)) << "the end state is skipped";
}

TEST_F(BrowseTest, CountOfZeroOrLessListsNothingSilently) {
    for (int count : {0, -1, -3}) {
        // Three points are listed first in each round, so the count of 0 further down proves that
        // the old rows were cleared.
        dlg_->FillRecordList(kPointRecord);
        ASSERT_EQ(List().ItemCount(), 3);
        dlg_->lineRecordCount = count;
        dlg_->FillRecordList(kLineRecord);
        EXPECT_EQ(List().ItemCount(), 0) << count;
        EXPECT_EQ(dlg_->currentKind, kLineRecord);
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, OneLineRecordFileGivesAnEmptyTime) {
    GbkTextFile f;
    ASSERT_TRUE(f.Create(Tmp("L1.tmp")));
    // The file has a title line but no second line, where the time would be. The row is still
    // listed, and its time is quite empty, without the \r that a time read from a file carries.
    f.WriteString("-------线记录-------\r\n");
    f.Close();
    dlg_->FillRecordList(kLineRecord);
    ASSERT_EQ(List().ItemCount(), 1);
    EXPECT_EQ(List().ItemText(0, 1), "");
    EXPECT_EQ(List().ItemText(0, 2), "线");
}

// States after a kind button, for a list that fills (both tables apply) and
// an empty one (only the first).  Each expectation is enabled/visible:
// 'E'/'D' and 'S'/'H', '-' when the control keeps its state.
TEST_F(BrowseTest, KindButtonsSetTheControlStates) {
    struct Row {
        QList<int> ids;
        const char* filled[3];  // area, line, point
        const char* empty[3];
    };
    const QList<int> area = {1031, 1014, 1032, 1015, 1033, 1026, 1058, 1059, 1060, 1027, 1012, 1028,
                             1023, 1010, 1024, 1025, 1011, 1029, 1013, 1030, 1034, 1016, 1035};
    const QList<int> point = {1040, 1039, 1041, 1043, 1042, 1044, 1046, 1045, 1047};
    // Each cell holds two characters, the first for enabled and the second for visible. "D-" means
    // that the control ends disabled and its visibility is untouched. 1065 is the one row where a
    // filled and an empty list differ, and only for areas: "D-" against "--".
    const Row rows[] = {
        {{1061, 1018, 1056, 1057}, {"D-", "D-", "D-"}, {"D-", "D-", "D-"}},
        {{1065}, {"D-", "D-", "D-"}, {"--", "D-", "D-"}},
        {{1062}, {"DH", "DH", "ES"}, {"DH", "DH", "ES"}},
        {point, {"-H", "-H", "-S"}, {"-H", "-H", "-S"}},
        {{1063, 1064}, {"-H", "-H", "--"}, {"-H", "-H", "--"}},
        {{1054, 1055}, {"D-", "D-", "E-"}, {"D-", "D-", "E-"}},
        {{1037, 1036, 1038}, {"-H", "-S", "-H"}, {"-H", "-S", "-H"}},
        {area, {"-S", "-H", "-H"}, {"-S", "-H", "-H"}},
        {{1048, 1053, 1051, 1049, 1052, 1050}, {"-S", "--", "-H"}, {"-S", "--", "-H"}},
    };
    for (bool filled : {true, false}) {
        for (int kind : {kAreaRecord, kLineRecord, kPointRecord}) {
            // Both starting states are needed to tell '-' from a forced state. A control that is
            // wrongly disabled would pass for '-' when it starts disabled, and fails only when it
            // starts enabled.
            for (bool before : {true, false}) {
                SCOPED_TRACE(testing::Message() << "filled " << filled << " kind " << kind << " start " << before);
                for (const Row& row : rows) {
                    for (int id : row.ids) {
                        dlg_->EnableControl(id, before);
                        dlg_->ShowControl(id, before);
                    }
                }
                // All three counts change together, so the empty case can't pick up rows of
                // another kind.
                dlg_->areaRecordCount = filled ? counts_.areas : 0;
                dlg_->lineRecordCount = filled ? counts_.lines : 0;
                dlg_->pointRecordCount = filled ? counts_.points : 0;
                dlg_->FillRecordList(kind);
                // The button of the listed kind has the focus afterwards, whether or not the list
                // filled.
                EXPECT_EQ(dlg_->focusWidget(), dlg_->Control(kind == 1 ? 1022 : kind == 2 ? 1021 : 1020));
                for (const Row& row : rows) {
                    // Kinds count from 1 and the arrays from 0, so a point, kind 3, reads entry 2.
                    const char* want = (filled ? row.filled : row.empty)[kind - 1];
                    for (int id : row.ids) {
                        const bool enabled = want[0] == '-' ? before : want[0] == 'E';
                        const bool visible = want[1] == '-' ? before : want[1] == 'S';
                        EXPECT_EQ(Enabled(id), enabled) << id;
                        EXPECT_EQ(Visible(id), visible) << id;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Selection and value panel

TEST_F(BrowseTest, ClickSetsPathNameAndButtons) {
    Select(kAreaRecord, 2);
    EXPECT_EQ(dlg_->selectedRecordPath, Tmp("A3.tmp"));
    // The name is the kind's word and the record's time without separators: 2024-05-01,10:15:30
    // becomes 20240501_101530.
    EXPECT_EQ(dlg_->selectedRecordName, "面_20240501_101530");
    EXPECT_EQ(dlg_->detail.pointCount, 5);
    // The area comes last because the checks after the loop expect the first area to be the
    // selected one.
    for (int kind : {kLineRecord, kPointRecord, kAreaRecord}) {
        Select(kind, 0);
        for (int id : {1061, 1018, 1056, 1057, 1065, 1062}) EXPECT_TRUE(Enabled(id)) << kind << " " << id;
        EXPECT_EQ(Visible(1062), kind == kPointRecord);
    }
    EXPECT_EQ(dlg_->selectedRecordName, "面_20240430_080000");
    EXPECT_EQ(dlg_->selectedRecordPath, Tmp("A1.tmp"));
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, ClickBesideTheItemsDoesNothing) {
    dlg_->FillRecordList(kAreaRecord);
    // Three pixels above the lower edge of the viewport, below the three rows.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(5, List().viewport()->height() - 3));
    EXPECT_TRUE(dlg_->selectedRecordPath.isEmpty());
    EXPECT_FALSE(Enabled(1061));
}

TEST_F(BrowseTest, AreaPanelByMode) {
    // Area 1 is an auto-track area, area 2 one measured by length and width.
    Select(kAreaRecord, 1);
    for (int id : {1048, 1053, 1051, 1049, 1052, 1050}) EXPECT_TRUE(Visible(id)) << id;
    for (int id : {1027, 1012, 1028}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(dlg_->ControlText(1053), "51.4\r");
    EXPECT_EQ(dlg_->ControlText(1052), "33.3\r");

    Select(kAreaRecord, 0);
    for (int id : {1048, 1053, 1051, 1049, 1052, 1050}) EXPECT_FALSE(Visible(id)) << id;
    for (int id : {1027, 1012, 1028}) EXPECT_TRUE(Visible(id)) << id;
    // The figures hang together: 20573 / 667 gives 30.84, 20573 / 1000 gives 20.57 and 20573 /
    // 10000 gives 2.06, while 5 times 30.84 is 154.2, shown as 154. The length and width fields
    // hold a blank and \r, since this area was not measured that way.
    const std::pair<int, QString> texts[] = {{1014, "20573\r"}, {1015, "30.84\r"}, {1026, "20.57\r"},
                                             {1059, "2.06\r"},  {1012, "600.0\r"}, {1010, "3\r"},
                                             {1011, "亩\r"},    {1013, "5\r"},     {1016, "154\r"},
                                             {1053, " \r"},     {1052, " \r"}};
    for (const auto& [id, text] : texts) EXPECT_EQ(dlg_->ControlText(id), text) << id;

    // The line button keeps the length/width row as the last area left it.
    Select(kAreaRecord, 1);
    dlg_->FillRecordList(kLineRecord);
    EXPECT_TRUE(Visible(1053));
    EXPECT_EQ(dlg_->ControlText(1053), "51.4\r");
}

TEST_F(BrowseTest, PointPanelByCoordinateSystem) {
    Select(kPointRecord, 1);  // Beijing 1954
    EXPECT_EQ(dlg_->ControlText(1039), "38500123\r");
    EXPECT_EQ(dlg_->ControlText(1042), "2494345\r");
    // A record in plane coordinates shows 1063 and 1064 in place of the four controls around the
    // degrees, which the next loop expects hidden.
    for (int id : {1063, 1039, 1064, 1042, 1046, 1045, 1047}) EXPECT_TRUE(Visible(id)) << id;
    for (int id : {1040, 1041, 1043, 1044}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Enabled(1054));
    EXPECT_TRUE(Enabled(1055));

    // Going from the plane record to a WGS84 one must also undo the earlier switch, so this order
    // tests both directions on the same window.
    Select(kPointRecord, 0);  // WGS84
    EXPECT_EQ(dlg_->ControlText(1042), "22.540691\r");
    EXPECT_EQ(dlg_->ControlText(1045), "12.5\r");
    for (int id : {1040, 1039, 1041, 1043, 1042, 1044, 1046, 1045, 1047}) EXPECT_TRUE(Visible(id)) << id;
    for (int id : {1063, 1064}) EXPECT_FALSE(Visible(id)) << id;
}

TEST_F(BrowseTest, LineSelectionFillsTheLength) {
    Select(kLineRecord, 0);
    EXPECT_EQ(dlg_->ControlText(1036), "567.8\r");
    EXPECT_EQ(dlg_->detail.pointCount, 3);
}

TEST_F(BrowseTest, MissingFileAtSelectionStillEnablesTheButtons) {
    dlg_->FillRecordList(kAreaRecord);
    // The file is removed after the listing, so the row still exists and only the selection meets
    // the missing file.
    ASSERT_TRUE(QFile::remove(Tmp("A1.tmp")));
    dlg_->ShowSelectedRecord(0);
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{Tmp("A1.tmp") + " 打开失败！"});
    // The panel shows a blank and the detail holds no points, so nothing of an earlier record can
    // be taken for this one.
    EXPECT_EQ(dlg_->ControlText(1014), " ");
    EXPECT_EQ(dlg_->detail.pointCount, 0);
    for (int id : {1061, 1018, 1056, 1057, 1065}) EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(BrowseTest, KindButtonKeepsTheSelection) {
    Select(kAreaRecord, 2);
    const QString panel = dlg_->ControlText(1014);
    dlg_->FillRecordList(kPointRecord);
    // Listing another kind replaces the rows only. Path, panel and points still belong to the
    // area, and 1061 stays disabled until a row is selected again.
    EXPECT_EQ(dlg_->selectedRecordPath, Tmp("A3.tmp"));
    EXPECT_EQ(dlg_->ControlText(1014), panel);
    EXPECT_EQ(dlg_->detail.pointCount, 5);
    EXPECT_FALSE(Enabled(1061));
}

// ---------------------------------------------------------------------------
// Outline graph

constexpr QRgb kRed = qRgb(255, 0, 0);
// qRgb gives full opacity, as pixel() does for an RGB32 image, so the colours can be compared
// directly.
constexpr QRgb kGround = qRgb(102, 139, 139);
constexpr QRgb kBlack = qRgb(0, 0, 0);

// Counts exact matches only; a pixel blended with the ground would not be counted.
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
    ASSERT_EQ(dlg_->detail.pointCount, 4);
    const QImage g = Graph();
    ASSERT_GE(g.width(), 200);
    ASSERT_GE(g.height(), 200);
    // Painting moves the cursor through the points, and after a full drawing it equals the point
    // count.
    EXPECT_EQ(dlg_->detail.cursor, 4);
    // At scale 3, 0.001° north is about 111 m or 37 pixels, hence y = 100 - 37 = 63. 0.002° east
    // is about 205 m or 68 pixels, hence x = 168. The last two points lie on the closing edge: at
    // x = 150 it has come 50 of 68 pixels from the start, so y is 100 - 50 * 37 / 68, about 73.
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
    EXPECT_EQ(g.pixel(1, 1), kGround);
    // The frame may be wider than the square, and the ground colour must end at its edge.
    if (g.width() > 200) {
        EXPECT_NE(g.pixel(200, 100), kGround);
    }
}

TEST_F(BrowseTest, GraphOfAPointOrNothingIsTheBareSquare) {
    EXPECT_EQ(RedPixels(Graph()), 0) << "before any selection";
    Select(kPointRecord, 0);
    // A point record has one position, which makes no segment, so even the centre keeps the ground
    // colour.
    ASSERT_EQ(dlg_->detail.pointCount, 1);
    const QImage g = Graph();
    EXPECT_EQ(RedPixels(g), 0);
    EXPECT_EQ(g.pixel(100, 100), kGround);
}

TEST_F(BrowseTest, GraphOfALineStartsAtTheCentreAndStaysOpen) {
    // The points are written straight into the window's detail, which the next Graph() call draws.
    // No record file is needed for these shapes.
    RecordDetail& d = dlg_->detail;
    d.pointCount = 2;
    d.points[0] = {22.5, 114.0};
    d.points[1] = {22.5, 114.0005};  // 51.4 m east: scale 1
    const QImage g = Graph();
    EXPECT_EQ(g.pixel(100, 100), kRed);
    EXPECT_EQ(g.pixel(151, 100), kRed);
    // The line covers x = 100 to about 151, so 156 and 95 lie just outside its two ends.
    EXPECT_EQ(g.pixel(156, 100), kGround);
    EXPECT_EQ(g.pixel(95, 100), kGround);

    // All points equal: scale 1 and no visible line.
    d.points[1] = d.points[0];
    EXPECT_EQ(RedPixels(Graph()), 0);

    // Southern hemisphere: the same outline mirrored north to south.
    d.points[0] = {-22.5, 114.0};
    // 0.0005° of latitude is about 56 m, at scale 1 a line from y = 100 up to about 44. That is
    // why y = 60 is red, and y = 140 would be red if south were drawn downwards.
    d.points[1] = {-22.5005, 114.0};  // south, farther from the equator
    const QImage s = Graph();
    EXPECT_EQ(s.pixel(100, 60), kRed);
    EXPECT_EQ(s.pixel(100, 140), kGround);
}

// ---------------------------------------------------------------------------
// Details dialog

// Runs fn on the details dialog once it is up, then lets it end.
void WhenDialogOpens(std::function<void(CShowDataDialog&)> fn) {
    // Must be called before the dialog is opened, because the opening call blocks. The timer then
    // fires inside the dialog's event loop, where fn has to close the dialog, or the opening call
    // would not return. Since the test waits in that call, fn may refer to the test's local
    // variables.
    QTimer::singleShot(0, [fn] {
        auto* dialog = qobject_cast<CShowDataDialog*>(QApplication::activeModalWidget());
        // The ASSERT leaves only this lambda. fn is then not run, and the values it should have
        // filled keep their initial state.
        ASSERT_NE(dialog, nullptr);
        fn(*dialog);
    });
}

TEST_F(BrowseTest, DetailsShowEveryLineOfTheRecordFile) {
    struct Case {
        int kind, row, entries;
        QString first, last;
    };
    // Kind, row, number of lines in the dialog, and its first and last line. Each line keeps its
    // \r.
    const Case cases[] = {
        {kAreaRecord, 2, 38, "--面记录(手动定点模式测量)--\r", "113.980986,22.540691\r"},
        {kPointRecord, 2, 13, "--点记录(西安80坐标系))--\r", "------------------\r"},
    };
    for (const Case& c : cases) {
        Select(c.kind, c.row);
        QStringList shown;
        QString caption;
        WhenDialogOpens([&](CShowDataDialog& d) {
            caption = d.windowTitle();
            // The lines are copied before the click, because the click ends the dialog.
            for (int i = 0; i < d.listBox->count(); ++i) shown << d.listBox->item(i)->text();
            QTest::mouseClick(static_cast<QPushButton*>(d.Control(1)), Qt::LeftButton);
        });
        // A double click on the list opens it, as 1061 does.
        const QRect cell = List().visualRect(List().model()->index(c.row, 1));
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(caption, "详细数据显示");
        ASSERT_EQ(shown.size(), c.entries);
        EXPECT_EQ(shown.first(), c.first);
        EXPECT_EQ(shown.last(), c.last);
        // The second line of the file is the time that the list shows in its second column.
        EXPECT_EQ(shown[1], List().ItemText(c.row, 1));
    }
    EXPECT_TRUE(prompts_.messages.isEmpty());
}

TEST_F(BrowseTest, DetailsOfAMissingFileShowTheMessageAndNothingElse) {
    // Before any selection the path is empty.
    int entries = -1;
    WhenDialogOpens([&](CShowDataDialog& d) {
        entries = d.listBox->count();
        d.reject();
    });
    dlg_->ShowRecordDetails();
    // The start value of -1 would remain if the dialog had not opened, so 0 proves that it opened
    // with an empty list.
    EXPECT_EQ(entries, 0);
    // The message is the path followed by this text, so with an empty path it begins with the
    // blank.
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{" 打开失败！"});
}

TEST_F(BrowseTest, OnlyCloseRunsTheDataExchange) {
    Select(kAreaRecord, 0);
    const QString before = dlg_->mapLatitude;
    auto* latitude = dlg_->ControlAs<QLineEdit>(1006);
    // Changes the edit field only. mapLatitude follows when the window's data exchange runs, which
    // makes it the sign of whether that happened.
    latitude->setText("22.5");
    // Escape ends the dialog as a cancel, and the typed latitude must not reach mapLatitude.
    WhenDialogOpens([](CShowDataDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    // A click on a disabled button would do nothing, and the waiting timer would then find no
    // dialog.
    EXPECT_TRUE(Enabled(1061));
    QTest::mouseClick(dlg_->ControlAs<QPushButton>(1061), Qt::LeftButton);
    EXPECT_EQ(dlg_->mapLatitude, before);

    WhenDialogOpens([](CShowDataDialog& d) {
        EXPECT_FALSE(d.Control(2)->isVisibleTo(&d));
        QTest::keyClick(&d, Qt::Key_Return);  // the default button "关闭"
    });
    dlg_->ShowRecordDetails();
    // The text typed before the first dialog is still in the field, and only this second way of
    // closing takes it over.
    EXPECT_EQ(dlg_->mapLatitude, "22.5");
}

}  // namespace
}  // namespace quenth
