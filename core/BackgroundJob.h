#pragma once
// Work that runs off the GUI thread, with progress, a cancel request and a
// typed result.  The window starts a job and shows it (gui/JobProgress);
// quenth-cli runs the same job to the end on its own thread.
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

namespace quenth {

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    explicit BackgroundJob(QString title, QObject* parent = nullptr);
    ~BackgroundJob() override;

    // What the window says while the job runs: "正在导出…".
    const QString& title() const { return title_; }

    // Asks the work to end at its next check; it then ends without a result
    // or with what it has (each job says which).
    void Cancel() { cancel_.store(true); }
    bool CancelRequested() const { return cancel_.load(); }
    // From the work, on any thread: done of total steps.  false once a
    // cancel was asked for, so the work can stop there.
    [[nodiscard]] bool ReportProgress(int done, int total);

    bool IsRunning() const;
    // Waits for a started job's worker to end.
    void Wait();

signals:
    void progressChanged(int done, int total);
    // The work has ended; its result is there.
    void finished();

protected:
    // Runs work on a worker thread; finished() follows in the job's thread.
    void StartWork(std::function<void()> work);

private:
    QString title_;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<QThread> worker_;
};

template <typename Result>
class Job final : public BackgroundJob {
public:
    // The work gets its job to report progress and to see a cancel request.
    using Work = std::function<Result(BackgroundJob&)>;

    Job(QString title, Work work, QObject* parent = nullptr)
        : BackgroundJob(std::move(title), parent), work_(std::move(work)) {}

    void Start() {
        StartWork([this] { result_ = work_(*this); });
    }
    // The work on the calling thread, to the end.
    const Result& RunToEnd() {
        result_ = work_(*this);
        return *result_;
    }
    // Nothing before the work has ended.
    const std::optional<Result>& result() const { return result_; }

private:
    Work work_;
    std::optional<Result> result_;
};

}  // namespace quenth
