#pragma once
// The read-out: the read button, and the read-out that waypoint commands run
// again.  It owns the store image (allocated once for the run) and the
// read-out job; the job's worker fetches and decodes while the wait dialog is
// up (started half a second after it), and the progress timer moves the bar
// once a second.
#include "core/Settings.h"
#include "device/ReadOutJob.h"
#include "gui/shell/RecordCounts.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>

class QDialog;

namespace quenth {

class DialogArea;
class StoreImage;

class ReadOutController : public QObject {
    Q_OBJECT
public:
    ReadOutController(DialogArea& window, const Settings& settings, QObject* parent = nullptr);
    ~ReadOutController() override;

    // The read button: empties the list, prepares the working folder, sends
    // the test command, runs the read-out and lists the area records.
    void ReadInstrument();
    // Probes the instrument, fetches the record store behind the wait dialog
    // and decodes it: the area count (or the area decoder's negative code),
    // -1 when the instrument is missing or the fetch failed or was abandoned
    // (the window is then ended).
    int RunReadOut();

    const RecordCounts& counts() const { return counts_; }
    StoreImage& image() { return *image_; }
    ReadOut& readOut() { return job_->readOut(); }

    // The progress timer (1000 ms): sets the bar from the read-out's
    // progress, and stops itself once that is above full.
    void UpdateProgressBar();
    void StartProgressTimer() { progressTimer_.start(); }
    void StopProgressTimer() { progressTimer_.stop(); }
    bool ProgressTimerActive() const { return progressTimer_.isActive(); }

signals:
    // The wait dialog is up and the fetching has just started.
    void waitDialogShowing(QDialog* dialog);
    // The decoders have run; counts as they returned them.
    void recordsDecoded(const RecordCounts& counts);
    // The same read-out's records, decoded once for every view and the archive.
    void recordsDecodedFully(const DecodedRecords& decoded);
    // The read button sets the list to the area records.
    void kindReset(RecordKind kind);
    // The instrument is being read (true) or no longer (false).
    void readOutRunning(bool running);

private:
    void ShowBadDataMessage();

    DialogArea& window_;
    const Settings settings_;
    std::unique_ptr<StoreImage> image_;
    std::unique_ptr<ReadOutJob> job_;
    RecordCounts counts_;
    QTimer progressTimer_;
    bool waiting_ = false;  // the wait dialog is up
    std::mutex badDataMutex_;
    std::condition_variable badDataDone_;  // the bad-data box is closed, or a stop requested
    bool badDataClosed_ = false;           // under badDataMutex_
};

}  // namespace quenth
