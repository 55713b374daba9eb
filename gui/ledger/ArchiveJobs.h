#pragma once
// One archive and the one thread that uses it.  Every use of the archive
// (open, list, record files, removal, exports, imports) is a job that runs
// on that thread, one after another in the order asked, so the window never
// waits on a slow or silent server and the connection never serves two
// threads.  Results come back through the event loop of the thread that
// made this object.
//
// Jobs and results cross between the threads under a std::mutex rather
// than inside Qt's events, so that ThreadSanitizer sees every hand-over.
#include "archive/ParcelArchive.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace quenth {

class ArchiveJobs : public QObject {
    Q_OBJECT
public:
    explicit ArchiveJobs(QObject* parent = nullptr);
    // Runs the jobs already asked for to their end (a removal, an export or
    // an import the user asked for still happens); their results are not
    // delivered.
    ~ArchiveJobs() override;

    // Runs work(archive) on the archive's thread; then done(result) on this
    // object's thread, unless receiver is gone by then.  work holds copies
    // only: it runs alongside the objects of this thread.
    template <typename Work, typename Done>
    void Run(QObject* receiver, Work work, Done done) {
        using Result = std::invoke_result_t<Work&, ParcelArchive&>;
        Post(receiver, [work = std::move(work), done = std::move(done)](ParcelArchive& archive) mutable {
            auto result = std::make_shared<Result>(work(archive));
            return std::function<void()>([done, result] { done(std::move(*result)); });
        });
    }

    // Jobs asked for whose results have not come back yet.
    int pending() const { return pending_; }

signals:
    // The results of every job asked for have come back.
    void idle();

private slots:
    void DeliverResults();

private:
    using Work = std::function<std::function<void()>(ParcelArchive&)>;
    struct Job {
        QPointer<QObject> receiver;
        Work work;
        std::function<void()> deliver;  // work's outcome, set on the archive's thread
    };
    void Post(QObject* receiver, Work work);
    void Serve();

    ParcelArchive archive_;  // touched on thread_ only
    std::mutex mutex_;       // guards the rest but pending_
    std::condition_variable asked_;
    std::deque<Job> queued_, finished_;
    bool stopping_ = false;
    int pending_ = 0;  // this object's thread only
    std::thread thread_;
};

}  // namespace quenth
