/*
 * Takes a read-out from prepared folders to decoded records, on a worker thread through Start or
 * on the caller's thread through RunToEnd. Both meet in FetchAndDecode, which decodes the shared
 * store image only after a successful fetch.
 */
#include "device/ReadOutJob.h"

#include "records/ImageLayout.h"

#include <cstring>

namespace quenth {

// The read-out shows its own wait dialog: its title is never shown.
ReadOutJob::ReadOutJob(StoreImage& image, GuardWords guards, QObject* parent)
    : BackgroundJob(QString(), parent), image_(image), guards_(guards), readOut_(image) {
    readOut_.progressChanged = [this](std::int32_t blocks) { emit progressChanged(blocks, kImageBlocks); };
}

ReadOutJob::~ReadOutJob() {
    // Before the fetching object goes: the worker uses it.
    if (IsRunning()) {
        Cancel();
        Wait();
    }
}

TestCommandResult ReadOutJob::Prepare(const QString& folder) {
    PrepareReadFolders(folder);
    return SendTestCommand(guards_);
}

bool ReadOutJob::Probe() { return ProbeInstrument() == 0; }

ReadOutResult ReadOutJob::FetchAndDecode(const QString& folder) {
    ReadOutResult result;
    // The default outcome is already FetchFailed.
    if (readOut_.Run() != 0) return result;
    result.outcome = ReadOutResult::Outcome::Decoded;
    result.decoded = image_.DecodeAllRecords(folder, nullptr);
    return result;
}

void ReadOutJob::Start(const QString& folder) {
    // An earlier worker may still be writing result_, so it must end before the reset.
    Wait();
    result_ = {};
    StartWork([this, folder] { result_ = FetchAndDecode(folder); });
}

void ReadOutJob::Cancel() {
    BackgroundJob::Cancel();
    readOut_.RequestStop();
}

ReadOutResult ReadOutJob::RunToEnd(const QString& folder, TestCommandResult* testCommand) {
    const TestCommandResult test = Prepare(folder);
    if (testCommand) *testCommand = test;
    if (!Probe()) {
        result_ = {ReadOutResult::Outcome::NoInstrument, {}};
        return result_;
    }
    // Cleared only after the probe, so a missing instrument leaves the previous image intact.
    std::memset(image_.Image(), 0, kImageSize);
    // Also drops a stop request left from an earlier run, which would fail this one at once.
    readOut_.Reset();
    result_ = FetchAndDecode(folder);
    return result_;
}

}  // namespace quenth
