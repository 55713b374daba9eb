#pragma once
// Work that must run one piece after another on one thread: what uses one
// connection (a GDAL dataset, an SQL connection), which serves one thread at
// a time and belongs to the thread it was opened on.  The thread is a
// BackgroundJob's worker that serves the queue until the runner goes; the
// pieces run in the order asked and their results come back through the
// event loop of the thread that made the runner, so that thread never
// waits on a slow or silent server.
//
// Work and results cross between the threads under a std::mutex rather
// than inside Qt's events, so that ThreadSanitizer sees every hand-over.
#include "core/BackgroundJob.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace quenth {

class SerialJobs : public QObject {
    Q_OBJECT
public:
    explicit SerialJobs(QObject* parent = nullptr);
    // Runs the work already asked for to its end (a removal, an export or
    // an import the user asked for still happens); its results are not
    // delivered.
    ~SerialJobs() override;

    // Runs work() on the runner's thread, after the work asked for before;
    // then done(result) on this object's thread, unless receiver is gone by
    // then.  work holds copies only: it runs alongside the objects of this
    // thread.
    template <typename Work, typename Done>
    void Run(QObject* receiver, Work work, Done done) {
        using Result = std::invoke_result_t<Work&>;
        Post(receiver, [work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<Result>(work());
            return std::function<void()>([done, result] { done(std::move(*result)); });
        });
    }

    // Work asked for whose results have not come back yet.
    int pending() const { return pending_; }

signals:
    // The results of all the work asked for have come back.
    void idle();

protected:
    // Runs the work already asked for to its end and ends the thread: for a
    // runner whose work uses members of its own, before they go.
    void Stop();

private slots:
    void DeliverResults();

private:
    using Work = std::function<std::function<void()>()>;
    struct Piece {
        QPointer<QObject> receiver;
        Work work;
        std::function<void()> deliver;  // work's outcome, set on the runner's thread
    };
    void Post(QObject* receiver, Work work);
    void Serve();

    std::mutex mutex_;  // guards the rest but pending_ and thread_
    std::condition_variable asked_;
    std::deque<Piece> queued_, finished_;
    bool stopping_ = false;
    int pending_ = 0;  // this object's thread only
    // Last: its worker serves the queue from the end of the constructor.
    Job<bool> thread_;
};

}  // namespace quenth
