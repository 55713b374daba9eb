#include "gui/ledger/ArchiveJobs.h"

#include <QMetaObject>

namespace quenth {

ArchiveJobs::ArchiveJobs(QObject* parent) : QObject(parent), thread_([this] { Serve(); }) {}

ArchiveJobs::~ArchiveJobs() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
}

void ArchiveJobs::Post(QObject* receiver, Work work) {
    ++pending_;
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back({receiver, std::move(work), {}});
    }
    asked_.notify_one();
}

void ArchiveJobs::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and every job done
        Job job = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        job.deliver = job.work(archive_);
        job.work = nullptr;  // its copies go here, not on the other thread
        lock.lock();
        finished_.push_back(std::move(job));
        // The call carries no data: the results wait in finished_.
        QMetaObject::invokeMethod(this, "DeliverResults", Qt::QueuedConnection);
    }
}

void ArchiveJobs::DeliverResults() {
    std::deque<Job> finished;
    {
        const std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    for (Job& job : finished) {
        if (job.receiver) job.deliver();
        if (--pending_ == 0) emit idle();
    }
}

}  // namespace quenth
