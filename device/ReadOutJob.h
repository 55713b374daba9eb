#pragma once
// The one read-out sequence of the window and quenth-cli: prepare the working
// folder, send the test command, probe the instrument, fetch the record store
// and decode it into record files and Records.  The fetching and decoding run
// on a worker thread (Start, a BackgroundJob's) with progress, a cancel
// request and a typed result; quenth-cli runs the same steps to the end on
// its own thread.
#include "core/BackgroundJob.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "device/ReadOut.h"
#include "records/StoreImage.h"

#include <QString>

namespace quenth {

struct [[nodiscard]] ReadOutResult {
    enum class Outcome {
        Decoded,       // fetched; decoded holds what each decoder did (a decoder may have failed)
        NoInstrument,  // the probe found no instrument
        FetchFailed,   // bad data, a dead link or a cancel request
    };
    Outcome outcome = Outcome::FetchFailed;
    DecodedRecords decoded;
};

class ReadOutJob : public BackgroundJob {
    Q_OBJECT
public:
    ReadOutJob(StoreImage& image, GuardWords guards, QObject* parent = nullptr);
    ~ReadOutJob() override;

    // The steps before the fetch, on the caller's thread: tmp/ and nmea/
    // made, old record files removed, the test command sent.
    // Returns what the test command got.
    [[nodiscard]] TestCommandResult Prepare(const QString& folder);
    // Returns true when an instrument answers, false when there is nothing to fetch.
    [[nodiscard]] bool Probe();
    // Fetches and decodes into folder on a worker thread; finished() tells
    // the end.  The caller has emptied the store image and reset readOut()
    // (the window does so before its wait dialog is up).
    // progressChanged(blocks, total) follows every change of the block
    // count, from the worker thread.
    void Start(const QString& folder);
    // Asks a running fetch to end between two fetches; it then fails.
    void Cancel() override;

    // Prepare, Probe, the fetch and the decode on the calling thread.
    // Returns the outcome and the decoders' results; testCommand gets Prepare's.
    ReadOutResult RunToEnd(const QString& folder, TestCommandResult* testCommand = nullptr);

    // Returns the fetching object: its progress count, status, bad-data
    // callback and final wait.
    ReadOut& readOut() { return readOut_; }
    // Returns what the last run did.
    const ReadOutResult& result() const { return result_; }

private:
    ReadOutResult FetchAndDecode(const QString& folder);

    StoreImage& image_;
    GuardWords guards_;
    ReadOut readOut_;
    ReadOutResult result_;
};

}  // namespace quenth
