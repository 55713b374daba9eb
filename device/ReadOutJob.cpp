/*
 * Reads the instrument's records into the shared store image and decodes them into a folder. Start
 * does this on a worker thread, RunToEnd on the caller's after preparing and probing. Both store
 * into result_ without a lock, so read it only once the worker has finished.
 */
#include "device/ReadOutJob.h"

#include "records/ImageLayout.h"

#include <QThread>

#include <cstring>

namespace quenth {

ReadOutJob::ReadOutJob(StoreImage& image, GuardWords guards, QObject* parent)
    : QObject(parent), image_(image), guards_(guards), readOut_(image) {
    readOut_.progressChanged = [this](std::int32_t blocks) { emit progressChanged(blocks, kImageBlocks); };
}

ReadOutJob::~ReadOutJob() {
    // The worker's lambda uses this object, so it has to end before the members are destroyed.
    if (worker_) {
        Cancel();
        worker_->wait();
    }
}

TestCommandResult ReadOutJob::Prepare(const QString& folder) {
    PrepareReadFolders(folder);
    return SendTestCommand(guards_);
}

bool ReadOutJob::Probe() { return ProbeInstrument() == 0; }

ReadOutResult ReadOutJob::FetchAndDecode(const QString& folder) {
    ReadOutResult result;
    // A nonzero status keeps the default outcome, FetchFailed, and skips decoding.
    if (readOut_.Run() != 0) return result;
    result.outcome = ReadOutResult::Outcome::Decoded;
    result.decoded = image_.DecodeAllRecords(folder, nullptr);
    return result;
}

void ReadOutJob::Start(const QString& folder) {
    // A running QThread must not be destroyed by the reset below.
    Wait();
    result_ = {};
    worker_.reset(QThread::create([this, folder] { result_ = FetchAndDecode(folder); }));
    connect(worker_.get(), &QThread::finished, this, &ReadOutJob::finished);
    worker_->start();
}

void ReadOutJob::Cancel() { readOut_.RequestStop(); }

void ReadOutJob::Wait() {
    if (worker_) worker_->wait();
}

bool ReadOutJob::IsRunning() const { return worker_ && worker_->isRunning(); }

ReadOutResult ReadOutJob::RunToEnd(const QString& folder, TestCommandResult* testCommand) {
    const TestCommandResult test = Prepare(folder);
    if (testCommand) *testCommand = test;
    if (!Probe()) {
        result_ = {ReadOutResult::Outcome::NoInstrument, {}};
        return result_;
    }
    // Comes after the probe, so a missing instrument leaves the image untouched.
    std::memset(image_.Image(), 0, kImageSize);
    readOut_.Reset();
    result_ = FetchAndDecode(folder);
    return result_;
}

}  // namespace quenth
