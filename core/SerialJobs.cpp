#include "core/SerialJobs.h"

#include <QMetaObject>

namespace quenth {

SerialJobs::SerialJobs(QObject* parent)
    : QObject(parent), thread_(QString(), [this](BackgroundJob&) {
          Serve();
          return true;
      }) {
    thread_.Start();
}

SerialJobs::~SerialJobs() { Stop(); }

void SerialJobs::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.Wait();
    // The worker's last hand-over (it ends holding the lock), seen as such.
    const std::lock_guard lock(mutex_);
}

void SerialJobs::Post(QObject* receiver, Work work) {
    ++pending_;
    {
        const std::lock_guard lock(mutex_);
        queued_.push_back({receiver, std::move(work), {}});
    }
    asked_.notify_one();
}

void SerialJobs::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and every piece done
        Piece piece = std::move(queued_.front());
        queued_.pop_front();
        lock.unlock();
        piece.deliver = piece.work();
        piece.work = nullptr;  // its copies go here, not on the other thread
        lock.lock();
        finished_.push_back(std::move(piece));
        // The call carries no data: the results wait in finished_.
        QMetaObject::invokeMethod(this, "DeliverResults", Qt::QueuedConnection);
    }
}

void SerialJobs::DeliverResults() {
    std::deque<Piece> finished;
    {
        const std::lock_guard lock(mutex_);
        finished.swap(finished_);
    }
    for (Piece& piece : finished) {
        if (piece.receiver) piece.deliver();
        if (--pending_ == 0) emit idle();
    }
}

}  // namespace quenth
