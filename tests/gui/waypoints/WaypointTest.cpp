// New and delete waypoint on the main window, through the simulated
// instrument: what reaches the instrument (checked on the frames it
// received), what the user is told, and the point list read afterwards.
#include "core/WorkingFolder.h"
#include "device/Clock.h"
#include "device/CommandFrame.h"
#include "device/ReadOut.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/DialogArea.h"
#include "records/Record.h"
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"
#include "simulator/SimulatedInstrument.h"
#include "support/DialogAreaFixture.h"
#include "support/RecordingPrompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quenth {
namespace {

// ExpectOnly compares the whole text, so the newline at the end is part of what is expected.
const QString kNoDevice = QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n");
const QString kInvalid = QStringLiteral("输入的坐标无效，请重新输入！");
const QString kChoosePoint = QStringLiteral("请先选定想要操作的点记录");
// Goes to standard output, not to a prompt. The failure test expects it once for one handler run,
// although that run opens the instrument twice.
const std::string kOpened = "USB HID Device VID[0416] PID[a316] Open Success.\n";

// Point i of a test store: a position and a day of its own.
sim::PointSpec TestPoint(std::uint32_t i) {
    sim::PointSpec p;
    // Point 0 is dated 2024-03-01, point 1 the day after, and so on, so i has to stay below 31 to
    // give a real day of March.
    p.record.time = {24, 3, static_cast<std::uint8_t>(i + 1), 10, 0, 0};
    // Coordinates are in millionths of a degree: point 3 lies at 22'003'000, which is 22.003
    // north. The step of 1000 lets a test tell from the latitude alone which point a row holds.
    p.record.lat = 22'000'000 + 1000 * i;
    p.record.lon = 113'000'000 + 1000 * i;
    p.record.system = kWgs84;
    return p;
}

// Points go in by rising index, so row r of the list read back is TestPoint(r). The QByteArray
// copies the bytes, so the local vector may go out of scope.
QByteArray StoreWithPoints(std::uint32_t n) {
    sim::RecordStoreBuilder b;
    for (std::uint32_t i = 0; i < n; ++i) b.AddPoint(TestPoint(i));
    const std::vector<std::uint8_t> store = b.Store();
    return QByteArray(reinterpret_cast<const char*>(store.data()), static_cast<qsizetype>(store.size()));
}

// A test calls Attach first, then runs handlers through Run and looks at two records: prompts_ for
// what the user was told and sim_ for what the instrument received. Prompt messages pile up
// between steps, so the helpers that check them also clear them; a step that leaves one behind
// makes the next ExpectOnly fail.
class Waypoints : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        PrepareReadFolders(folder_.path());
        // A fixed time makes the date bytes of the add frame predictable: they must be 24, 5, 6,
        // 7, 8, 9. The clock it replaces is kept for TearDown.
        previousClock_ = SetLocalClock([] { return LocalTime{2024, 5, 6, 7, 8, 9}; });
        DialogAreaFixture::SetUp();
    }
    // Undoes SetUp in reverse order: the base fixture comes down while the fixed clock is still in
    // place, and the saved clock returns last so that no later test sees the fixed one.
    void TearDown() override {
        DialogAreaFixture::TearDown();
        SetLocalClock(previousClock_);
    }
    void Attach(const QByteArray& store, SimulatorOptions options = {}) {
        // The old scope must end before the new one begins. With the assignment below alone, the
        // new object would be built first and the old one destroyed after it, so the old
        // destructor would have the last word.
        scope_.reset();
        sim_ = std::make_shared<SimulatedInstrument>(store, options);
        scope_ = std::make_unique<ScopedSimulatedInstrument>(sim_);
    }
    // Runs a handler with standard output captured.
    std::string Run(const std::function<void()>& handler) {
        // GoogleTest allows one capture of standard output at a time, so a handler passed here
        // must not call Run itself.
        testing::internal::CaptureStdout();
        handler();
        return testing::internal::GetCapturedStdout();
    }
    // The read button, then the point list button, as a user gets there.
    void ReadAndShowPoints() {
        // The output of the read-out is dropped; what matters is that it ends with a single
        // message, which is then cleared so that later checks start from an empty list. A failed
        // ASSERT in this helper leaves the helper but not the test that called it.
        Run([this] { readOut().ReadInstrument(); });
        ASSERT_EQ(prompts_.messages.size(), 1);
        prompts_.messages.clear();
        browsing().FillRecordList(kPointRecord);
        // Needs a store with at least one point to mean anything: the list has to show as many
        // rows as points were counted.
        ASSERT_EQ(window().recordList()->ItemCount(), browsing().counts().points);
        EXPECT_TRUE(window().Control(ControlId::NewWaypointButton)->isEnabled());
        EXPECT_TRUE(window().Control(ControlId::DeleteWaypointButton)->isEnabled());
    }
    // The position each listed row stands for, read from the record file it names.
    std::vector<PointPair> ListedPositions() {
        // Rows count from 0, while the number shown in the first column and the number in the
        // record file's path count from 1. A file that cannot be read adds an empty PointPair, so
        // an index into the result still matches its row.
        std::vector<PointPair> positions;
        for (int row = 0; row < window().recordList()->ItemCount(); ++row) {
            EXPECT_EQ(window().recordList()->ItemText(row, 0), QString::number(row + 1));
            EXPECT_EQ(window().recordList()->ItemText(row, 2), "点");
            const std::optional<Record> read =
                ReadRecordFile(RecordFilePath(folder_.path(), kPointRecord, row + 1), kPointRecord);
            positions.push_back(read ? read->vertices.at(0) : PointPair{});
        }
        return positions;
    }
    // Comparing the whole list of texts catches both a missing message and an extra one. The
    // default caption is that of ordinary messages; failed commands pass the program's name
    // instead.
    void ExpectOnly(const QString& text, const QString& caption = QStringLiteral("提示")) {
        // Fatal, so messages[0] below is not reached when the list is empty.
        ASSERT_EQ(prompts_.MessageTexts(), QStringList{text});
        EXPECT_EQ(prompts_.messages[0].caption, caption);
        EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::DialogArea);
        prompts_.messages.clear();
    }

    LocalClock previousClock_;
    // Shared with scope_, so the test can go on reading frames and open counts while the simulated
    // instrument is in use.
    std::shared_ptr<SimulatedInstrument> sim_;
    // Declared after sim_, so it is destroyed before it.
    std::unique_ptr<ScopedSimulatedInstrument> scope_;
};

// The cases share one instrument and build on each other. The store starts with 2 points and grows
// by one for each case that is sent, which is why the counts are taken afresh inside the loop and
// the order of the rows matters to the checks after it.
TEST_F(Waypoints, TypedPositionsReachTheInstrumentInMillionths) {
    Attach(StoreWithPoints(2));
    ReadAndShowPoints();
    // Both limits belong to the range: 180 and 90 are sent, one millionth more is refused. -0.5 is
    // refused, but -0.0000001 is -0.1 millionths and ends up as 0, so it is sent. Text that holds
    // no number counts as 0. The values 1e300, inf and nan must be refused before any conversion,
    // since none of them fits a 32-bit integer.
    struct Case {
        const char* lon;
        const char* lat;
        bool sent;
        std::uint32_t lonSent, latSent;
    } const cases[] = {
        {"113.980986", "22.540691", true, 113'980'986, 22'540'691},
        {"180", "90", true, 180'000'000, 90'000'000},
        {"180.000001", "22", false, 0, 0},
        {"100", "90.000001", false, 0, 0},
        {"-0.5", "22", false, 0, 0},
        {"-0.0000001", "22", true, 0, 22'000'000},
        {"", "", true, 0, 0},
        {"abc", "abc", true, 0, 0},
        {" 100", "22.5abc", true, 100'000'000, 22'500'000},
        {"1e300", "22", false, 0, 0},
        {"inf", "22", false, 0, 0},
        {"100", "nan", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lon) + " / " + c.lat);
        // Frames pile up from Attach on, so the size before the call is also the index of the
        // first frame this case causes.
        const std::size_t framesBefore = sim_->Frames().size();
        const int opensBefore = sim_->OpenCount();
        const int pointsBefore = browsing().counts().points;
        prompts_.waypointAnswers = {WaypointInput{QString::fromUtf8(c.lon), QString::fromUtf8(c.lat)}};
        Run([this] { waypoints().NewWaypoint(); });
        const std::vector<ReceivedFrame> frames = sim_->Frames();
        if (!c.sent) {
            // A refused position ends in the prompt alone, before the instrument is opened.
            ExpectOnly(kInvalid);
            EXPECT_EQ(frames.size(), framesBefore);
            EXPECT_EQ(sim_->OpenCount(), opensBefore);  // not even probed
            continue;
        }
        EXPECT_TRUE(prompts_.messages.isEmpty());
        // Guarantees at least four new frames, the add command and three more, so the indexes used
        // below exist.
        ASSERT_GT(frames.size(), framesBefore + 3);
        const CommandFrame& add = frames[framesBefore].frame;
        EXPECT_EQ(frames[framesBefore].code, kAddWaypointCode);
        // The frame holds the latitude at byte 20 and the longitude at byte 24, the reverse of the
        // order in which they are typed. Bytes 12 to 17 are the fixed clock's time with a
        // two-digit year.
        EXPECT_EQ(FrameU32(add, 20), c.latSent);
        EXPECT_EQ(FrameU32(add, 24), c.lonSent);
        EXPECT_EQ(std::vector<int>(add.begin() + 12, add.begin() + 18), (std::vector<int>{24, 5, 6, 7, 8, 9}));
        // Then a read-out of its own: no test command, the directories first.
        EXPECT_EQ(frames[framesBefore + 1].code, kReadCode);
        EXPECT_EQ(frames[framesBefore + 1].first, 0x2540u);
        for (std::size_t i = framesBefore + 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].code, kReadCode);
        // The fresh point list has the new point last, where it was typed.
        EXPECT_EQ(browsing().currentKind(), kPointRecord);
        ASSERT_EQ(browsing().counts().points, pointsBefore + 1);
        // Valid because the assertion above has shown that the list grew by one; the old count is
        // then the index of the last point.
        const PointRecord& added = readOut().image().pointRecords[pointsBefore];
        EXPECT_EQ(added.lon, c.lonSent);
        EXPECT_EQ(added.lat, c.latSent);
        // The day of the fixed clock. The points already in the store have days 1 and 2, so a
        // stale entry would not pass.
        EXPECT_EQ(added.time.day, 6);
        EXPECT_EQ(waypoints().newPointLon(), c.lonSent);
        EXPECT_EQ(waypoints().newPointLat(), c.latSent);
    }
    // The list shows the two old points and the six new ones, the first as typed.
    const std::vector<PointPair> listed = ListedPositions();
    ASSERT_EQ(listed.size(), 8u);
    // Row 2 is the first case sent, after the two stored points. The record file holds degrees
    // again: 113'980'986 millionths read back as 113.980986.
    EXPECT_DOUBLE_EQ(listed[2].lon, 113.980986);
    EXPECT_DOUBLE_EQ(listed[2].lat, 22.540691);
    EXPECT_TRUE(window().recordList()->ItemText(2, 1).startsWith("2024-05-06"))
        << window().recordList()->ItemText(2, 1).toStdString();

    // Cancelling the dialog does nothing at all.
    const std::size_t framesBefore = sim_->Frames().size();
    const int requests = prompts_.waypointRequests;
    EXPECT_EQ(Run([this] { waypoints().NewWaypoint(); }), "");
    // The rise by one shows that the dialog was asked for; otherwise a handler that did nothing at
    // all would pass the checks around it.
    EXPECT_EQ(prompts_.waypointRequests, requests + 1);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(sim_->Frames().size(), framesBefore);
}

TEST_F(Waypoints, DeleteSendsTheSelectedRowAndTheRestStayInOrder) {
    Attach(StoreWithPoints(4));
    ReadAndShowPoints();
    ASSERT_EQ(browsing().counts().points, 4);
    // Row 2 is the third point, 22.002 north on 2024-03-03. It is neither first nor last, so a
    // wrong index or a changed order would show in the rows that remain.
    window().recordList()->selectRow(2);
    const std::size_t framesBefore = sim_->Frames().size();
    const std::string out = Run([this] { waypoints().DeleteWaypoint(); });

    EXPECT_TRUE(prompts_.messages.isEmpty());
    const std::vector<ReceivedFrame> frames = sim_->Frames();
    ASSERT_GT(frames.size(), framesBefore + 3);
    EXPECT_EQ(frames[framesBefore].code, kDeleteWaypointCode);
    // The row goes into the frame as it is, counted from 0, in the 16 bits at byte 10.
    EXPECT_EQ(FrameU16(frames[framesBefore].frame, 10), 2);
    for (std::size_t i = framesBefore + 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].code, kReadCode);
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // output begins with the line; the read-out that follows may print more.
    EXPECT_EQ(out.rfind(kOpened, 0), 0u);

    // The fresh list: one row fewer, the others in their order, nothing selected.
    EXPECT_EQ(browsing().currentKind(), kPointRecord);
    ASSERT_EQ(browsing().counts().points, 3);
    EXPECT_EQ(window().recordList()->SelectedIndex(), -1);
    const std::vector<PointPair> listed = ListedPositions();
    ASSERT_EQ(listed.size(), 3u);
    // 22.002 is missing here and 2024-03-03 in the days below, both belonging to the deleted row.
    const double expected[] = {22.000, 22.001, 22.003};
    const char* days[] = {"2024-03-01", "2024-03-02", "2024-03-04"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(listed[i].lat, expected[i]) << i;
        EXPECT_TRUE(window().recordList()->ItemText(i, 1).startsWith(days[i]))
            << window().recordList()->ItemText(i, 1).toStdString();
    }
}

TEST_F(Waypoints, DeleteNeedsASelectedPointRecordBeforeTouchingTheInstrument) {
    // The simulated instrument is present and working, so the zero open count at the end means
    // that the handler stopped before it, not that there was nothing to open.
    Attach(StoreWithPoints(3));
    // Each row breaks one of the things a deletion needs: the list must show points, the point
    // count must not be 0, and a row must be selected. The case without point records does have a
    // selected row, and the empty list has a count of 3, so neither check can stand in for the
    // other.
    struct Case {
        const char* what;
        RecordKind kind;
        int pointCount;
        int rows;
        int selected;
    } const cases[] = {
        {"area list", kAreaRecord, 3, 3, 0},         {"line list", kLineRecord, 3, 3, 0},
        {"no point records", kPointRecord, 0, 1, 0}, {"none selected", kPointRecord, 3, 3, -1},
        {"empty list", kPointRecord, 3, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one window, so the list is rebuilt for each of them; rows or a selection
        // left from the case before would blur the reason for the refusal.
        window().recordList()->DeleteAllItems();
        for (int i = 0; i < c.rows; ++i) window().recordList()->InsertItem(i, QString::number(i + 1));
        if (c.selected >= 0) window().recordList()->selectRow(c.selected);
        browsing().SetCurrentKind(c.kind);
        // Areas and lines keep their counts; the case changes the points alone.
        browsing().SetCounts({browsing().counts().areas, browsing().counts().lines, c.pointCount});
        EXPECT_EQ(Run([this] { waypoints().DeleteWaypoint(); }), "");
        ExpectOnly(kChoosePoint);
    }
    EXPECT_EQ(sim_->OpenCount(), 0);
    EXPECT_TRUE(sim_->Frames().empty());
}

TEST_F(Waypoints, MissingInstrumentIsReportedAndNothingElseHappens) {
    SimulatorOptions options;
    // The instrument cannot be found at all, in contrast to the test below, where it opens and
    // then refuses. The captured output therefore lacks the line that reports a successful open.
    options.faults.absent = true;
    Attach({}, options);
    prompts_.waypointAnswers = {WaypointInput{"113.980986", "22.540691"}};
    EXPECT_EQ(Run([this] { waypoints().NewWaypoint(); }), "");
    ExpectOnly(kNoDevice);

    // List, kind and counts are set by hand, because no read-out can succeed without an
    // instrument. They have to describe a valid selection, or the handler would ask for a point
    // record instead of reporting the missing device.
    browsing().SetCurrentKind(kPointRecord);
    browsing().SetCounts({browsing().counts().areas, browsing().counts().lines, 2});
    for (int i = 0; i < 2; ++i) window().recordList()->InsertItem(i, QString::number(i + 1));
    window().recordList()->selectRow(1);
    EXPECT_EQ(Run([this] { waypoints().DeleteWaypoint(); }), "");
    ExpectOnly(kNoDevice);
    EXPECT_TRUE(sim_->Frames().empty());
    // List and counts stay as they were, and the idle timer shows that no read-out was begun.
    EXPECT_EQ(window().recordList()->ItemCount(), 2);
    EXPECT_EQ(browsing().counts().points, 2);
    EXPECT_FALSE(readOut().ProgressTimerActive());
}

TEST_F(Waypoints, FailedCommandsAreReportedUnderTheProgramsName) {
    SimulatorOptions options;
    // The instrument opens normally and fails at the command, so the expected output has the line
    // for the open first and the error after it.
    options.faults.refuseFrames = true;
    Attach(StoreWithPoints(2), options);
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // The caption of the failure messages is the base name of the running executable. Renaming the
    // test program therefore breaks this line first, which explains the captions that would fail
    // after it.
    ASSERT_EQ(programName, "gui_waypoint_test");

    prompts_.waypointAnswers = {WaypointInput{"113.980986", "22.540691"}};
    EXPECT_EQ(Run([this] { waypoints().NewWaypoint(); }), kOpened + "ERROR: Add point poi command error!\n");
    ExpectOnly(QStringLiteral("新建失败！"), programName);

    browsing().SetCurrentKind(kPointRecord);
    browsing().SetCounts({browsing().counts().areas, browsing().counts().lines, 2});
    for (int i = 0; i < 2; ++i) window().recordList()->InsertItem(i, QString::number(i + 1));
    // Row 0 is a valid selection with a point count of 2, so the deletion gets as far as sending
    // its command.
    window().recordList()->selectRow(0);
    EXPECT_EQ(Run([this] { waypoints().DeleteWaypoint(); }), kOpened + "ERROR: Del point poi command error!\n");
    ExpectOnly(QStringLiteral("删除失败！"), programName);
    // No read-out followed either failure: probe and command opened the instrument, twice.
    EXPECT_EQ(sim_->OpenCount(), 4);
    // A failed deletion must leave both the count and the visible rows alone, as the instrument
    // still holds the point.
    EXPECT_EQ(browsing().counts().points, 2);
    EXPECT_EQ(window().recordList()->ItemCount(), 2);
}

}  // namespace
}  // namespace quenth
