// The keyboard on the main window and on dialog 103, with real key events and
// the simulated instrument: Enter presses the push button that has the focus,
// the default button only when none has it; and a window ended inside a
// handler shows nothing more and cleans up only when it is destroyed.
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "device/ReadOut.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/QtPrompts.h"
#include "gui/waypoints/NewWaypointDialog.h"
#include "records/RecordPaths.h"
#include "simulator/RecordStoreBuilder.h"
#include "simulator/SimulatedInstrument.h"
#include "support/DialogAreaFixture.h"
#include "support/RecordingPrompts.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quenth {
namespace {

QByteArray StoreWithPoints(std::uint32_t n) {
    sim::RecordStoreBuilder b;
    for (std::uint32_t i = 0; i < n; ++i) {
        sim::PointSpec p;
        p.record.time = {24, 3, static_cast<std::uint8_t>(i + 1), 10, 0, 0};
        p.record.lat = 22'000'000 + 1000 * i;
        p.record.lon = 113'000'000 + 1000 * i;
        p.record.system = kWgs84;
        b.AddPoint(p);
    }
    const std::vector<std::uint8_t> store = b.Store();
    return QByteArray(reinterpret_cast<const char*>(store.data()), static_cast<qsizetype>(store.size()));
}

// Messages are recorded; the waypoint question is the real dialog 103.
class RealWaypointDialog final : public IPrompts {
public:
    explicit RealWaypointDialog(QWidget* owner) : dialog_(owner), previous_(SetPrompts(this)) {}
    ~RealWaypointDialog() override { SetPrompts(previous_); }
    void Message(const QString& text, const QString&, PromptOwner) override { messages << text; }
    std::optional<QString> SaveFile(const SaveRequest&) override { return std::nullopt; }
    std::optional<WaypointInput> AskWaypoint() override { return dialog_.AskWaypoint(); }
    QStringList messages;

private:
    QtPrompts dialog_;
    IPrompts* previous_;
};

// A key pressed and released where the keyboard is: the focus widget of the
// active window.
void Press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

int FramesWithCode(const SimulatedInstrument& sim, std::uint16_t code) {
    int n = 0;
    for (const ReceivedFrame& f : sim.Frames()) n += f.code == code;
    return n;
}

class Keyboard : public test::DialogAreaFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        folderGuard_.emplace(folder_.path());
        Start();
    }
    void TearDown() override {
        DialogAreaFixture::TearDown();
        scope_.reset();
    }
    // A fresh instrument and main window.
    void Start() {
        session_.reset();
        scope_.reset();
        sim_ = std::make_shared<SimulatedInstrument>(StoreWithPoints(3));
        scope_ = std::make_unique<ScopedSimulatedInstrument>(sim_);
        NewSession();
        Activate(&window());
    }
    // The browser engine's own hidden windows can take the activation from
    // ours on the offscreen platform; a user's keys go to the window in front.
    static void Activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QPushButton* Button(ControlId id) { return window().Button(id); }
    void ReadAndShowPoints() {
        testing::internal::CaptureStdout();
        readOut().ReadInstrument();
        browsing().FillRecordList(kPointRecord);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(window().recordList()->ItemCount(), 3);
    }
    // Opens dialog 103 through 1054 and lets act type into it.
    void NewWaypointWith(const std::function<void(NewWaypointDialog&)>& act) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<NewWaypointDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Activate(dialog);
            seen = true;
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "dialog 103 is still open";
                dialog->reject();
            }
        });
        Button(ControlId::NewWaypointButton)->click();
        EXPECT_TRUE(seen);
    }

    std::shared_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<ScopedSimulatedInstrument> scope_;
};

TEST_F(Keyboard, EnterInTheNewWaypointDialogPressesTheFocusedButton) {
    test::RecordingPrompts recorder;
    ReadAndShowPoints();
    RealWaypointDialog prompts(&window());

    // Tab from "新建" to "放弃", Enter: cancelled, nothing sent.
    NewWaypointWith([](NewWaypointDialog& d) {
        EXPECT_EQ(QApplication::focusWidget(), d.Control(NewWaypointControl::CreateButton));
        QTest::keyClicks(d.longitudeEdit, "113.5");
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.Control(NewWaypointControl::GiveUpButton));
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(FramesWithCode(*sim_, kAddWaypointCode), 0);
    EXPECT_TRUE(prompts.messages.isEmpty());

    // Enter in an edit field presses the default button "新建"; Tab from
    // "放弃" goes on to the longitude field and then the latitude field.
    NewWaypointWith([](NewWaypointDialog& d) {
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.longitudeEdit);
        QTest::keyClicks(d.longitudeEdit, "113.5");
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.latitudeEdit);
        QTest::keyClicks(d.latitudeEdit, "22.25");
        Press(Qt::Key_Return);
    });
    const std::vector<ReceivedFrame> frames = sim_->Frames();
    ASSERT_EQ(FramesWithCode(*sim_, kAddWaypointCode), 1);
    for (const ReceivedFrame& f : frames) {
        if (f.code != kAddWaypointCode) continue;
        EXPECT_EQ(FrameU32(f.frame, 20), 22'250'000u);
        EXPECT_EQ(FrameU32(f.frame, 24), 113'500'000u);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(window().recordList()->ItemCount(), 4);
}

TEST_F(Keyboard, EnterInTheMainWindowPressesTheFocusedButton) {
    test::RecordingPrompts prompts;
    // With the focus on a control that is no push button, Enter presses 1001.
    Activate(&window());
    window().recordList()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window().recordList());
    testing::internal::CaptureStdout();
    Press(Qt::Key_Return);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(prompts.MessageTexts(), QStringList{"从设备中读取记录成功！\n\n请点击左侧记录列表中的单条记录进行查看"});
    EXPECT_EQ(window().recordList()->ItemCount(), 0);  // the demo-less store has no areas
    // 1022 was still disabled when it was given the focus: the focus stayed.
    EXPECT_EQ(window().focusWidget(), window().recordList());
    EXPECT_TRUE(Button(ControlId::AreaListButton)->isEnabled());

    // Focus on "读取采集仪数据", Tab to "退出", Enter: the program ends; no
    // read-out starts and nothing is deleted before the window goes.
    prompts.messages.clear();
    Activate(&window());
    Button(ControlId::ReadButton)->setFocus();
    const std::size_t framesBefore = sim_->Frames().size();
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Button(ControlId::ExitButton));
    Press(Qt::Key_Return);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(window().result(), QDialog::Accepted);
    EXPECT_EQ(sim_->Frames().size(), framesBefore);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// A waypoint command whose read-out then ends the program (the wait dialog
// closed with Escape, or a transfer that fails): no box after the window has
// gone, and the record files go when the window is destroyed.
TEST_F(Keyboard, AWindowEndedByTheReadOutShowsNothingMoreAndCleansUpWhenDestroyed) {
    const struct {
        const char* what;
        bool escape;
    } ways[] = {{"wait dialog closed with Escape", true}, {"transfer fails", false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Start();
        test::RecordingPrompts prompts;
        ReadAndShowPoints();
        prompts.messages.clear();
        const QString p1 = RecordFilePath(folder_.path(), kPointRecord, 1);
        ASSERT_TRUE(QFile::exists(p1));
        if (way.escape) {
            QObject::connect(&readOut(), &ReadOutController::waitDialogShowing, [](QDialog* wait) {
                QTimer::singleShot(0, wait, [wait] { QTest::keyClick(wait, Qt::Key_Escape); });
            });
        } else {
            SimulatorFaults faults;
            faults.vanishAfterReports = sim_->ReportsSent() + 1;  // gone after the add
            sim_->SetFaults(faults);
        }
        prompts.waypointAnswers = {WaypointInput{"113.5", "22.5"}};
        testing::internal::CaptureStdout();
        waypoints().NewWaypoint();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(window().IsClosing());
        EXPECT_FALSE(window().isVisible());
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.MessageTexts().join('|').toStdString();
        EXPECT_TRUE(QFile::exists(p1));  // still there while the window exists
        session_.reset();
        EXPECT_FALSE(QFile::exists(p1));
    }
}

}  // namespace
}  // namespace quenth
