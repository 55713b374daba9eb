#pragma once
// Work that runs off the GUI thread, with progress, a cancel request and a
// typed result.  The window starts a job and shows it (gui/JobProgress);
// quenth-cli runs the same job to the end on its own thread.  Work that must
// run one piece after another on one connection runs on core/SerialJobs.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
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
    // or with what it has (each job says which).  A job whose work has a
    // stop of its own passes the request on.
    virtual void Cancel() { cancel_.store(true); }
    bool CancelRequested() const { return cancel_.load(); }
    // From the work, on any thread: done of total steps.  false once a
    // cancel was asked for, so the work can stop there.
    [[nodiscard]] bool ReportProgress(int done, int total);

    bool IsRunning() const;
    // Waits for a started job's worker to end.
    void Wait();

signals:
    void progressChanged(int done, int total);
    // The work has ended; its result is there.  Only the latest start's end
    // is told: a start that follows before it is told drops it.
    void finished();

protected:
    // Runs work on a worker thread; finished() follows in the job's thread.
    void StartWork(std::function<void()> work);

private:
    QString title_;
    std::atomic<bool> cancel_{false};
    std::unique_ptr<QThread> worker_;
    quint64 starts_ = 0;  // which start an end belongs to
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

// Starts work that its asker does not wait for (closing a window must not
// wait for a check of seconds): the job belongs to the application, whose
// end waits for it, and goes once it has ended; done(result) then runs in
// receiver's thread, unless receiver is gone by then.  work holds copies
// only.
template <typename Work, typename Done>
void StartDetachedJob(QObject* receiver, QString title, Work work, Done done) {
    using Result = std::invoke_result_t<Work&, BackgroundJob&>;
    auto* job = new Job<Result>(std::move(title), std::move(work), QCoreApplication::instance());
    QObject::connect(job, &BackgroundJob::finished, job,
                     [job, receiver = QPointer<QObject>(receiver), done = std::move(done)]() mutable {
                         if (receiver) done(std::move(*job->result()));
                         job->deleteLater();
                     });
    job->Start();
}

}  // namespace quenth
