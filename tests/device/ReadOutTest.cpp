// The read button and the read-out on the main window, through the simulated
// instrument: success, the failure paths that end the program, the wait
// dialog closed by the user, and the reader finishing before the dialog shows.
#include "app/AboutDlg.h"
#include "app/ListView.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "browse/RecordList.h"
#include "device/CommandFrame.h"
#include "device/ReadOutHooks.h"
#include "records/GbkTextFile.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/RecordingPrompts.h"
#include "HandStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace quenth {
namespace {

const QString kSuccess = QStringLiteral("从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看");
const QString kBadData = QStringLiteral("数据校验失败！！！");
const QString kNoDevice = QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n");

// Each test gets its own window over an empty temporary working folder. Attach puts a simulated
// instrument in place, PressRead runs one whole read, and the test then compares the prompts, the
// window's state and the frames the instrument received.
class ReadOut : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        SetWorkingFolderOverride(folder_.path());
        dlg_ = std::make_unique<CQuenth_ProjDlg>();
        dlg_->show();
    }
    void TearDown() override {
        // The window goes first, while the folder override and the simulated instrument are still
        // in place.
        dlg_.reset();
        SetWorkingFolderOverride({});
    }
    // May be called again within a test: emplace ends the old scope before it opens the new one,
    // so the two never overlap.
    void Attach(const QByteArray& store, SimulatorOptions options = {}) {
        sim_ = std::make_shared<SimulatedInstrument>(store, options);
        scope_.emplace(sim_);
    }
    // Presses the read button with stdout captured; true when the main window ended.
    bool PressRead() {
        testing::internal::CaptureStdout();
        dlg_->OnReadButton();
        stdout_ = testing::internal::GetCapturedStdout();
        // A window that stays open gives false, so false is the normal answer for a successful
        // read as well as for a missing instrument.
        return dlg_->result() == QDialog::Accepted && !dlg_->isVisible();
    }
    bool Enabled(int id) const { return dlg_->Control(id)->isEnabled(); }

    QTemporaryDir folder_;
    std::unique_ptr<CQuenth_ProjDlg> dlg_;
    std::shared_ptr<SimulatedInstrument> sim_;
    std::optional<ScopedSimulatedInstrument> scope_;
    test::RecordingPrompts prompts_;
    std::string stdout_;
};

TEST_F(ReadOut, EmptyStoreSucceedsWithAnEmptyList) {
    QDir().mkpath(folder_.path() + "/tmp");
    QDir().mkpath(folder_.path() + "/nmea");
    // The .tmp and .poi files play the leftovers of an earlier read and must be gone afterwards;
    // the file in nmea must survive.
    for (const char* name : {"/tmp/A1.tmp", "/tmp/P2.poi", "/nmea/keep.nmea"}) {
        QFile f(folder_.path() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A row from before the read, so that the zero count below shows the list was emptied and not
    // merely never filled.
    dlg_->recordList->InsertItem(0, "stale");
    Attach(test::HandStore().bytes);

    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::MainWindow);
    EXPECT_EQ(dlg_->recordList->ItemCount(), 0);
    EXPECT_FALSE(QFile::exists(folder_.path() + "/tmp/A1.tmp"));
    EXPECT_FALSE(QFile::exists(folder_.path() + "/tmp/P2.poi"));
    EXPECT_TRUE(QFile::exists(folder_.path() + "/nmea/keep.nmea"));
    EXPECT_EQ(dlg_->areaRecordCount + dlg_->lineRecordCount + dlg_->pointRecordCount, 0);
    for (int id : {1022, 1021, 1020}) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {1061, 1018, 1056, 1057, 1065, 1062, 1054, 1055}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(dlg_->progressBar->value(), 0);
    EXPECT_EQ(dlg_->readStatus.Load(), ReadStatus::kSucceeded);
    EXPECT_FALSE(dlg_->readerThread.joinable());
    EXPECT_FALSE(dlg_->watcherThread.joinable());
    // The test command first, then the three directories.
    const auto frames = sim_->Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].code, kTestCode);
    EXPECT_EQ(stdout_.find(">>> Test command\nread end\n"), stdout_.find(">>> Test command"));
}

TEST_F(ReadOut, MissingInstrumentIsReportedAndNothingElseHappens) {
    SimulatorOptions options;
    options.faults.absent = true;
    Attach({}, options);
    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kNoDevice});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::MainWindow);
    EXPECT_FALSE(dlg_->Timer2Active());
    // Control 1022 is on after a successful read but must be off here, although the window stays
    // open.
    EXPECT_FALSE(Enabled(1022));
    EXPECT_EQ(stdout_, "Can't Open HID Device\n");
}

TEST_F(ReadOut, FailuresEndTheProgram) {
    // A valid area comes before the bad byte in the line directory, so the reader gets through
    // three good fetches and fails on the fourth.
    test::HandStore wrongLineMarker;
    wrongLineMarker.Area(0, 600, 601, 10);
    wrongLineMarker.Put8(test::HandStore::kLineDir + 0x55, 0x00);
    SimulatorOptions shortFirst;
    // The first fetch, counted from 0, breaks off early. The 6 expected below is the area
    // directory's share of the progress, counted before its answer is complete.
    shortFirst.faults.truncateRead = 0;
    shortFirst.faults.truncatedReports = 15;

    Attach(test::HandStore().bytes, shortFirst);
    EXPECT_TRUE(PressRead());
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(dlg_->readProgress.load(), 6);
    EXPECT_EQ(dlg_->readStatus.Load(), ReadStatus::kFailed);

    // The first window has ended, so the second failure needs a new one. The prompt recorder is
    // kept, so the single message expected below belongs to the bad marker alone.
    dlg_ = std::make_unique<CQuenth_ProjDlg>();
    dlg_->show();
    Attach(wrongLineMarker.bytes);
    EXPECT_TRUE(PressRead());
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{kBadData});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::None);
    EXPECT_EQ(sim_->ReadFrames().size(), 4u);  // area directory, header, stream, line directory
}

TEST_F(ReadOut, ClosingTheWaitDialogEndsTheProgramPromptly) {
    test::HandStore s;
    // Each stream of 1000 takes (1000 - 1) / 64 + 1 = 16 blocks and has a page to itself next to
    // its header's page: 600 and 601 for the first area, 638 and 639 for the last.
    for (int i = 0; i < 20; ++i) s.Area(i, static_cast<std::uint16_t>(600 + 2 * i), static_cast<std::uint16_t>(601 + 2 * i), 1000);
    SimulatorOptions slow;
    slow.pacePerReport = std::chrono::milliseconds(1);
    Attach(s.bytes, slow);
    int barWhileRunning = -1;
    bool dialogWasUp = false;
    // Started before PressRead, which does not return until the read is over; it fires while the
    // wait dialog runs its event loop.
    QTimer::singleShot(2300, [&] {
        auto* wait = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        dialogWasUp = wait && wait == dlg_->waitDialog && wait->isVisible();
        barWhileRunning = dlg_->progressBar->value();
        if (wait) wait->reject();  // the close box or Escape
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PressRead());
    EXPECT_LT(timer.elapsed(), 3500);
    EXPECT_TRUE(dialogWasUp);
    EXPECT_GT(barWhileRunning, 0);  // timer 2 moved the bar
    // The whole image is (2042 - 596) x 16 = 23136 blocks, the value a finished read ends on.
    EXPECT_LT(barWhileRunning, 23136);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_FALSE(dlg_->Timer2Active());
    EXPECT_EQ(dlg_->waitDialog, nullptr);
    // The reader stopped: nothing was fetched after the dialog ended.
    const std::size_t fetched = sim_->ReadFrames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim_->ReadFrames().size(), fetched);
    // The area directory, 20 headers and 20 streams make 41 fetches, so fewer means the areas were
    // not finished.
    EXPECT_LT(fetched, 41u);
}

TEST_F(ReadOut, ReaderFinishingBeforeTheDialogShowsStillEndsIt) {
    Attach(test::HandStore().bytes);
    bool finishedFirst = false;
    // The request to end the dialog is thus made before there is a dialog to close. If it were
    // lost, nothing would close the dialog and PressRead would hang.
    auto previous = SetBeforeWaitDialogHook([&] {
        // Hold the GUI thread until the watcher has seen the reader finish.
        while (dlg_->readRequests.endWaitDialog.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finishedFirst = dlg_->readStatus.Load() == ReadStatus::kSucceeded;
    });
    EXPECT_FALSE(PressRead());
    // The hook refers to locals of this test and must not outlive it.
    SetBeforeWaitDialogHook(previous);
    EXPECT_TRUE(finishedFirst);
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
}

TEST_F(ReadOut, DemoStoreIsDecodedAndItsAreasListed) {
    Attach(DemoStore());
    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
    EXPECT_EQ(dlg_->areaRecordCount, 5);
    EXPECT_EQ(dlg_->lineRecordCount, 2);
    EXPECT_EQ(dlg_->pointRecordCount, 5);
    ASSERT_EQ(dlg_->recordList->ItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dlg_->recordList->ItemText(i, 0), QString::number(i + 1));
        EXPECT_EQ(dlg_->recordList->ItemText(i, 2), "面");
    }
    // The time line as a text-mode read leaves it: its stored CR stays.
    EXPECT_EQ(dlg_->recordList->ItemText(0, 1), "2024-04-18,08:12:30\r");
    EXPECT_EQ(dlg_->currentKind, kAreaRecord);
}

TEST_F(ReadOut, ListingStopsAtAMissingRecordFile) {
    QDir().mkpath(folder_.path() + "/tmp");
    for (const char* name : {"A1.tmp", "A3.tmp"}) {
        GbkTextFile f;
        ASSERT_TRUE(f.Create(folder_.path() + "/tmp/" + name));
        f.WriteString("--面记录(手动定点模式测量)--\r\n2021-03-03,09:05:07\r\n");
    }
    // A1 is listed, then the missing A2 ends the listing, so A3 is not reached although it exists:
    // one row, one message and false.
    EXPECT_FALSE(ListRecordFiles(*dlg_->recordList, folder_.path(), kAreaRecord, 3));
    ASSERT_EQ(dlg_->recordList->ItemCount(), 1);
    EXPECT_EQ(dlg_->recordList->ItemText(0, 1), "2021-03-03,09:05:07\r");
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{folder_.path() + "/tmp/A2.tmp 打开失败！"});
}

}  // namespace
}  // namespace quenth
