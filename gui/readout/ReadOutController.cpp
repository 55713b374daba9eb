#include "gui/readout/ReadOutController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "gui/browsing/RecordListFill.h"
#include "gui/browsing/RecordListView.h"
#include "gui/readout/ReadOutWaitDialog.h"
#include "gui/shell/ControlStates.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogArea.h"
#include "records/ImageLayout.h"
#include "records/StoreImage.h"

#include <QProgressBar>

#include <cstring>

namespace quenth {
namespace {

constexpr int kProgressTimerMs = 1000;
// The read-out's timing: the reader starts half a second after its watcher
// (the progress timer and the wait dialog) is up.
constexpr int kReaderStartDelayMs = 500;

void ShowTestCommandResult(TestCommandResult result) {
    if (result == TestCommandResult::ReplyMissing)
        ShowMessage(messages::TestReplyMissing(), messages::Caption(), PromptOwner::None);
}

void ShowDecodeFailure(const DecodeResult& result) {
    ShowMessage(DecodeErrorText(result), messages::Caption(), PromptOwner::None);
}

}  // namespace

ReadOutController::ReadOutController(DialogArea& window, const Settings& settings, QObject* parent)
    : QObject(parent),
      window_(window),
      settings_(settings),
      image_(std::make_unique<StoreImage>()),
      job_(std::make_unique<ReadOutJob>(*image_, GuardWordsOf(settings))) {
    progressTimer_.setInterval(kProgressTimerMs);
    // Once a second, never early: a coarse timer may fire up to 5 % sooner.
    progressTimer_.setTimerType(Qt::PreciseTimer);
    connect(&progressTimer_, &QTimer::timeout, this, &ReadOutController::UpdateProgressBar);
    job_->readOut().reportBadData = [this] {
        // The box belongs to the GUI thread; the worker waits until it is
        // closed or the read-out is being stopped.
        std::unique_lock lock(badDataMutex_);
        badDataClosed_ = false;
        QMetaObject::invokeMethod(this, &ReadOutController::ShowBadDataMessage, Qt::QueuedConnection);
        badDataDone_.wait(lock, [this] { return badDataClosed_ || job_->readOut().StopRequested(); });
    };
}

ReadOutController::~ReadOutController() = default;

void ReadOutController::ShowBadDataMessage() {
    if (!waiting_) return;  // the read-out is over; nobody waits for the box
    ShowMessage(messages::BadData(), messages::Caption(), PromptOwner::None);
    {
        const std::lock_guard lock(badDataMutex_);
        badDataClosed_ = true;
    }
    badDataDone_.notify_all();
}

void ReadOutController::UpdateProgressBar() {
    const std::int32_t progress = job_->readOut().Progress();
    if (progress > kImageBlocks)
        StopProgressTimer();
    else
        window_.progressBar()->setValue(progress);
}

void ReadOutController::ReadInstrument() {
    using enum ControlId;
    window_.recordList()->DeleteAllItems();
    ShowTestCommandResult(job_->Prepare(WorkingFolder()));
    emit kindReset(kAreaRecord);
    const int n = RunReadOut();
    if (n < 0) return;
    window_.progressBar()->setValue(0);
    job_->readOut().SetProgress(0);
    if (!ListRecordFiles(*window_.recordList(), WorkingFolder(), kAreaRecord, n)) return;
    ShowMessage(messages::ReadOutSucceeded());
    window_.progressBar()->setValue(0);
    window_.Control(AreaListButton)->setFocus();
    SetReadOutStates(window_);
}

int ReadOutController::RunReadOut() {
    if (!job_->Probe()) {
        ShowMessage(messages::NoInstrument());
        return -1;
    }
    std::memset(image_->Image(), 0, kImageSize);
    StartProgressTimer();

    ReadOutWaitDialog dialog(&window_);
    ReadOut& readOut = job_->readOut();
    readOut.Reset();
    // The job's end ends the dialog, inside the dialog's own loop, so it
    // takes effect however soon the fetching is over.
    const QMetaObject::Connection ended = connect(job_.get(), &ReadOutJob::finished, &dialog, [this, &dialog] {
        if (job_->result().outcome == ReadOutResult::Outcome::Decoded)
            dialog.accept();
        else
            dialog.reject();
    });
    // The job starts from the dialog's loop once the delay is over; a
    // dialog closed before that leaves it unstarted.
    QTimer readerStart;
    readerStart.setSingleShot(true);
    connect(&readerStart, &QTimer::timeout, &dialog, [this, &dialog] {
        job_->Start(WorkingFolder());
        emit waitDialogShowing(&dialog);
    });
    readerStart.start(kReaderStartDelayMs);

    waiting_ = true;
    emit readOutRunning(true);
    const int result = dialog.exec();
    waiting_ = false;
    readerStart.stop();
    disconnect(ended);

    // Nothing of the job may outlive the dialog: ask it to stop and wait;
    // it checks the request between fetches and while it waits (the full
    // bar's pause, the bad-data box).
    StopProgressTimer();
    {
        // Under the lock, so that a worker waiting for the bad-data box
        // either sees the request or is already waiting for this call.
        const std::lock_guard lock(badDataMutex_);
        job_->Cancel();
    }
    badDataDone_.notify_all();
    job_->Wait();
    emit readOutRunning(false);

    if (result != QDialog::Accepted) {
        // A failed or abandoned read-out ends the program.
        window_.accept();
        return -1;
    }
    const DecodedRecords& d = job_->result().decoded;
    for (const DecodeResult* r : {&d.areas, &d.lines, &d.points})
        if (!r->Ok()) ShowDecodeFailure(*r);
    counts_ = {d.areas.Code(), d.lines.Code(), d.points.Code()};
    emit recordsDecodedFully(d);
    emit recordsDecoded(counts_);
    return counts_.areas;
}

}  // namespace quenth
