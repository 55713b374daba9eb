// The read button and the read-out on the main window, through the simulated
// instrument: success, the failure paths that end the program, an unanswered
// test command, a record file that cannot be made, the wait dialog closed by
// the user, and the reader finishing before the dialog shows.
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "gui/browsing/RecordListFill.h"
#include "gui/browsing/RecordListView.h"
#include "gui/readout/ReadOutWaitDialog.h"
#include "gui/shell/AboutDialog.h"
#include "gui/shell/DialogArea.h"
#include "records/GbkTextFile.h"
#include "records/RecordPaths.h"
#include "simulator/DemoStore.h"
#include "simulator/SimulatedInstrument.h"
#include "support/DialogAreaFixture.h"
#include "support/HandStore.h"
#include "support/RecordingPrompts.h"
#include "support/ScopedGuards.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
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
const QString kCaption = QStringLiteral("提示");

class ReadOutTest : public test::DialogAreaFixture {
protected:
    void TearDown() override {
        DialogAreaFixture::TearDown();
        scope_.reset();
    }
    void Attach(const QByteArray& store, SimulatorOptions options = {}) {
        sim_ = std::make_shared<SimulatedInstrument>(store, options);
        scope_.emplace(sim_);
    }
    // Presses the read button with stdout captured; true when the main window ended.
    bool PressRead() {
        testing::internal::CaptureStdout();
        readOut().ReadInstrument();
        stdout_ = testing::internal::GetCapturedStdout();
        return window().result() == QDialog::Accepted && !window().isVisible();
    }
    bool Enabled(ControlId id) { return window().Control(id)->isEnabled(); }

    std::shared_ptr<SimulatedInstrument> sim_;
    std::optional<ScopedSimulatedInstrument> scope_;
    std::string stdout_;
};

TEST_F(ReadOutTest, EmptyStoreSucceedsWithAnEmptyList) {
    QDir().mkpath(Folder() + "/tmp");
    QDir().mkpath(Folder() + "/nmea");
    for (const char* name : {"/tmp/A1.tmp", "/tmp/P2.poi", "/nmea/keep.nmea"}) {
        QFile f(Folder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    window().recordList()->InsertItem(0, "stale");
    Attach(test::HandStore().bytes);

    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::DialogArea);
    EXPECT_EQ(window().recordList()->ItemCount(), 0);
    EXPECT_FALSE(QFile::exists(Folder() + "/tmp/A1.tmp"));
    EXPECT_FALSE(QFile::exists(Folder() + "/tmp/P2.poi"));
    EXPECT_TRUE(QFile::exists(Folder() + "/nmea/keep.nmea"));
    EXPECT_EQ(browsing().counts().areas + browsing().counts().lines + browsing().counts().points, 0);
    for (ControlId id : {ControlId::AreaListButton, ControlId::LineListButton, ControlId::PointListButton})
        EXPECT_TRUE(Enabled(id)) << ToInt(id);
    for (ControlId id : {ControlId::DetailsButton, ControlId::ExportTextButton, ControlId::ExportBitmapButton,
                         ControlId::ExportGpxButton, ControlId::ExportDxfButton, ControlId::ExportAllPointsButton,
                         ControlId::NewWaypointButton, ControlId::DeleteWaypointButton})
        EXPECT_FALSE(Enabled(id)) << ToInt(id);
    EXPECT_EQ(window().progressBar()->value(), 0);
    EXPECT_EQ(readOut().readOut().Status().Load(), ReadStatus::kSucceeded);
    // No worker outlives the read-out: nothing more reaches the instrument.
    const std::size_t framesAfter = sim_->Frames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim_->Frames().size(), framesAfter);
    // The test command first, then the three directories.
    const auto frames = sim_->Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].code, kTestCode);
    EXPECT_EQ(stdout_.find(">>> Test command\nread end\n"), stdout_.find(">>> Test command"));
}

TEST_F(ReadOutTest, MissingInstrumentIsReportedAndNothingElseHappens) {
    SimulatorOptions options;
    options.faults.absent = true;
    Attach({}, options);
    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kNoDevice});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::DialogArea);
    EXPECT_FALSE(readOut().ProgressTimerActive());
    EXPECT_FALSE(Enabled(ControlId::AreaListButton));
    EXPECT_EQ(stdout_, "Can't Open HID Device\n");
}

TEST_F(ReadOutTest, FailuresEndTheProgram) {
    test::HandStore wrongLineMarker;
    wrongLineMarker.Area(0, 600, 601, 10);
    wrongLineMarker.Put8(test::HandStore::kLineDir + 0x55, 0x00);
    SimulatorOptions shortFirst;
    shortFirst.faults.truncateRead = 0;
    shortFirst.faults.truncatedReports = 15;

    Attach(test::HandStore().bytes, shortFirst);
    EXPECT_TRUE(PressRead());
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_EQ(readOut().readOut().Progress(), 6);
    EXPECT_EQ(readOut().readOut().Status().Load(), ReadStatus::kFailed);

    NewSession();
    Attach(wrongLineMarker.bytes);
    EXPECT_TRUE(PressRead());
    ASSERT_EQ(prompts_.MessageTexts(), QStringList{kBadData});
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::None);
    EXPECT_EQ(sim_->ReadFrames().size(), 4u);  // area directory, header, stream, line directory
}

// Guard words the instrument does not take: it leaves the test command
// unanswered (the reads carry no guard words and go through).  The box has
// no owner window, and the read-out goes on as usual.
TEST_F(ReadOutTest, UnansweredTestCommandIsReportedAndTheReadOutGoesOn) {
    Settings wrongGuards = CurrentSettings();
    wrongGuards.SetValue(QStringLiteral("device/guard1"), QStringLiteral("0x12345678"));
    test::ScopedSettings settings(wrongGuards);
    NewSession();
    Attach(DemoStore());

    EXPECT_FALSE(PressRead());
    ASSERT_EQ(prompts_.messages.size(), 2);
    EXPECT_EQ(prompts_.messages[0].text, QStringLiteral("ERROR: Read fail!"));
    EXPECT_EQ(prompts_.messages[0].caption, kCaption);
    EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::None);
    EXPECT_EQ(prompts_.messages[1].text, kSuccess);
    EXPECT_EQ(prompts_.messages[1].owner, PromptOwner::DialogArea);
    EXPECT_NE(stdout_.find(">>> Test command\nERROR: Read fail!\n"), std::string::npos) << stdout_;
    const auto frames = sim_->Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].code, kTestCode);
    EXPECT_EQ(FrameU32(frames[0].frame, 2), 0x12345678u);  // the settings' word, not the instrument's
    EXPECT_EQ(window().recordList()->ItemCount(), 5);
    EXPECT_TRUE(Enabled(ControlId::AreaListButton));
}

// A record file or point file that cannot be made (a folder stands in its
// place): the decoder's message, without owner window, and the handler ends
// there with nothing listed; the window stays.
TEST_F(ReadOutTest, DecodeFailureIsReportedAndNothingIsListed) {
    struct Case {
        const char* blocked;
        QString says;
        int code;  // the area decoder's
    };
    const QString area1 = RecordFilePath(Folder(), kAreaRecord, 1);
    const Case cases[] = {
        {"A1.tmp", area1 + QStringLiteral(" 新建失败！"), -3},
        {"A1.poi", area1 + QStringLiteral(" 新建POI失败！"), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked);
        NewSession();
        prompts_.messages.clear();
        QDir(Folder() + "/tmp").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Tmp(QString::fromLatin1(c.blocked))));
        Attach(DemoStore());

        EXPECT_FALSE(PressRead());
        ASSERT_EQ(prompts_.messages.size(), 1);
        EXPECT_EQ(prompts_.messages[0].text, c.says);
        EXPECT_EQ(prompts_.messages[0].caption, kCaption);
        EXPECT_EQ(prompts_.messages[0].owner, PromptOwner::None);
        EXPECT_EQ(readOut().counts().areas, c.code);
        EXPECT_EQ(window().recordList()->ItemCount(), 0);
        EXPECT_FALSE(Enabled(ControlId::AreaListButton));
        EXPECT_TRUE(window().isVisible());
    }
}

TEST_F(ReadOutTest, ClosingTheWaitDialogEndsTheProgramPromptly) {
    test::HandStore s;
    for (int i = 0; i < 20; ++i)
        s.Area(i, static_cast<std::uint16_t>(600 + 2 * i), static_cast<std::uint16_t>(601 + 2 * i), 1000);
    SimulatorOptions slow;
    slow.pacePerReport = std::chrono::milliseconds(1);
    Attach(s.bytes, slow);
    int barWhileRunning = -1;
    bool dialogWasUp = false;
    QPointer<QDialog> waitDialog;
    QObject::connect(&readOut(), &ReadOutController::waitDialogShowing, [&](QDialog* d) { waitDialog = d; });
    QTimer::singleShot(2300, [&] {
        auto* wait = qobject_cast<ReadOutWaitDialog*>(QApplication::activeModalWidget());
        dialogWasUp = wait && wait == waitDialog && wait->isVisible();
        barWhileRunning = window().progressBar()->value();
        if (wait) wait->reject();  // the close box or Escape
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PressRead());
    EXPECT_LT(timer.elapsed(), 3500);
    EXPECT_TRUE(dialogWasUp);
    EXPECT_GT(barWhileRunning, 0);  // timer 2 moved the bar
    EXPECT_LT(barWhileRunning, 23136);
    EXPECT_TRUE(prompts_.messages.isEmpty());
    EXPECT_FALSE(readOut().ProgressTimerActive());
    EXPECT_EQ(waitDialog, nullptr);  // gone with the read-out
    // The reader stopped: nothing was fetched after the dialog ended.
    const std::size_t fetched = sim_->ReadFrames().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim_->ReadFrames().size(), fetched);
    EXPECT_LT(fetched, 41u);
}

TEST_F(ReadOutTest, ReaderFinishingBeforeTheDialogShowsStillEndsIt) {
    Attach(test::HandStore().bytes);
    bool finishedFirst = false;
    QObject::connect(&readOut(), &ReadOutController::waitDialogShowing, [&](QDialog*) {
        // Hold the GUI thread until the worker has finished.
        while (readOut().readOut().Status().Done() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finishedFirst = readOut().readOut().Status().Load() == ReadStatus::kSucceeded;
    });
    EXPECT_FALSE(PressRead());
    EXPECT_TRUE(finishedFirst);
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
}

TEST_F(ReadOutTest, DemoStoreIsDecodedAndItsAreasListed) {
    Attach(DemoStore());
    EXPECT_FALSE(PressRead());
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{kSuccess});
    EXPECT_EQ(browsing().counts().areas, 5);
    EXPECT_EQ(browsing().counts().lines, 2);
    EXPECT_EQ(browsing().counts().points, 5);
    ASSERT_EQ(window().recordList()->ItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(window().recordList()->ItemText(i, 0), QString::number(i + 1));
        EXPECT_EQ(window().recordList()->ItemText(i, 2), "面");
    }
    // The time line as a text-mode read leaves it: its stored CR stays.
    EXPECT_EQ(window().recordList()->ItemText(0, 1), "2024-04-18,08:12:30\r");
    EXPECT_EQ(browsing().currentKind(), kAreaRecord);
}

TEST_F(ReadOutTest, ListingStopsAtAMissingRecordFile) {
    QDir().mkpath(Folder() + "/tmp");
    for (const char* name : {"A1.tmp", "A3.tmp"}) {
        GbkTextFile f;
        ASSERT_TRUE(f.Create(Folder() + "/tmp/" + name));
        f.WriteString("--面记录(手动定点模式测量)--\r\n2021-03-03,09:05:07\r\n");
    }
    EXPECT_FALSE(ListRecordFiles(*window().recordList(), Folder(), kAreaRecord, 3));
    ASSERT_EQ(window().recordList()->ItemCount(), 1);
    EXPECT_EQ(window().recordList()->ItemText(0, 1), "2021-03-03,09:05:07\r");
    EXPECT_EQ(prompts_.MessageTexts(), QStringList{Folder() + "/tmp/A2.tmp 打开失败！"});
}

}  // namespace
}  // namespace quenth
