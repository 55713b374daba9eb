#include "gui/ReadOutController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "gui/ControlTable.h"
#include "gui/MainWindow.h"
#include "gui/ReadOutWaitDialog.h"
#include "gui/RecordListFill.h"
#include "gui/RecordListView.h"
#include "records/StoreImage.h"

#include <QProgressBar>
#include <QThread>

#include <chrono>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

constexpr int kProgressTimerMs = 1000;
constexpr int kReaderHeadStartMs = 500;  // the dialog's end is wired before the fetching starts
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

// Runs the fetches of one read-out on its own thread.
class ReadOutWorker : public QThread {
public:
    explicit ReadOutWorker(ReadOut& readOut) : readOut_(readOut) {}
    void run() override { readOut_.Run(); }

private:
    ReadOut& readOut_;
};

void ShowTestCommandResult(TestCommandResult result) {
    if (result == TestCommandResult::ReplyMissing)
        ShowMessage(messages::TestReplyMissing(), messages::Caption(), PromptOwner::None);
}

void ShowDecodeFailure(const DecodeResult& result) {
    ShowMessage(DecodeErrorText(result), messages::Caption(), PromptOwner::None);
}

}  // namespace

ReadOutController::ReadOutController(MainWindow& window, const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), settings_(settings), image_(std::make_unique<StoreImage>()), readOut_(*image_) {
    progressTimer_.setInterval(kProgressTimerMs);
    connect(&progressTimer_, &QTimer::timeout, this, &ReadOutController::OnProgressTimer);
    readOut_.reportBadData = [this] {
        // The box belongs to the GUI thread; the worker waits until it is closed.
        badDataClosed_ = false;
        QMetaObject::invokeMethod(this, &ReadOutController::ShowBadDataMessage, Qt::QueuedConnection);
        while (!badDataClosed_.load() && !readOut_.StopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
}

ReadOutController::~ReadOutController() = default;

void ReadOutController::ShowBadDataMessage() {
    if (!waiting_) return;  // the read-out is over; nobody waits for the box
    ShowMessage(messages::BadData(), messages::Caption(), PromptOwner::None);
    badDataClosed_ = true;
}

void ReadOutController::OnProgressTimer() {
    const std::int32_t progress = readOut_.Progress();
    if (progress > kProgressMax)
        StopProgressTimer();
    else
        window_.progressBar()->setValue(progress);
}

void ReadOutController::OnReadButton() {
    using enum ControlId;
    window_.recordList()->DeleteAllItems();
    PrepareReadFolders(WorkingFolder());
    ShowTestCommandResult(SendTestCommand(GuardWordsOf(settings_)));
    emit kindReset(kAreaRecord);
    const int n = RunReadOut();
    if (n < 0) return;
    window_.progressBar()->setValue(0);
    readOut_.SetProgress(0);
    if (!ListRecordFiles(*window_.recordList(), WorkingFolder(), kAreaRecord, n)) return;
    ShowMessage(messages::ReadOutSucceeded());
    window_.progressBar()->setValue(0);
    window_.Control(AreaListButton)->setFocus();
    for (ControlId id :
         {DetailsButton, ExportTextButton, ExportBitmapButton, ExportGpxButton, ExportDxfButton, ExportAllPointsButton})
        window_.EnableControl(id, false);
    window_.ShowControl(ExportAllPointsButton, false);
    for (ControlId id : {NewWaypointButton, DeleteWaypointButton}) window_.EnableControl(id, false);
    for (ControlId id : {AreaListButton, LineListButton, PointListButton}) window_.EnableControl(id, true);
}

int ReadOutController::RunReadOut() {
    if (ProbeInstrument() != 0) {
        ShowMessage(messages::NoInstrument());
        return -1;
    }
    std::memset(image_->Image(), 0, kImageSize);
    StartProgressTimer();

    ReadOutWaitDialog dialog(&window_);
    readOut_.Reset();
    ReadOutWorker worker(readOut_);
    // The worker's end ends the dialog, inside the dialog's own loop, so it
    // takes effect even when the fetching is over before the dialog is up.
    connect(&worker, &QThread::finished, &dialog,
            [this, &dialog] { dialog.done(readOut_.Status().Ok() == 1 ? kDialogOk : kDialogCancel); });
    std::this_thread::sleep_for(std::chrono::milliseconds(kReaderHeadStartMs));
    worker.start();

    waiting_ = true;
    emit waitDialogShowing(&dialog);
    const int result = dialog.exec();
    waiting_ = false;

    // Nothing of the worker may outlive the dialog: ask it to stop and wait;
    // it checks the request between fetches and while it sleeps.
    StopProgressTimer();
    readOut_.RequestStop();
    worker.wait();

    if (result != kDialogOk) {
        // A failed or abandoned read-out ends the program.
        window_.accept();
        return -1;
    }
    const DecodedRecords d = image_->DecodeAllRecords(WorkingFolder(), ShowDecodeFailure);
    counts_ = {d.areas.Code(), d.lines.Code(), d.points.Code()};
    emit recordsDecoded(counts_);
    return counts_.areas;
}

}  // namespace quenth
