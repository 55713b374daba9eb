#include "core/BackgroundJob.h"

#include <QThread>

namespace quenth {

BackgroundJob::BackgroundJob(QString title, QObject* parent) : QObject(parent), title_(std::move(title)) {}

BackgroundJob::~BackgroundJob() {
    // A job never leaves its worker running behind it.
    Cancel();
    Wait();
}

bool BackgroundJob::ReportProgress(int done, int total) {
    emit progressChanged(done, total);
    return !CancelRequested();
}

bool BackgroundJob::IsRunning() const { return worker_ && worker_->isRunning(); }

void BackgroundJob::Wait() {
    if (worker_) worker_->wait();
}

void BackgroundJob::StartWork(std::function<void()> work) {
    Wait();
    cancel_.store(false);
    worker_.reset(QThread::create(std::move(work)));
    connect(worker_.get(), &QThread::finished, this, [this, start = ++starts_] {
        if (start != starts_) return;  // a later start's end is the one to tell
        // The worker has ended: what it wrote is seen here from now on.
        worker_->wait();
        emit finished();
    });
    worker_->start();
}

}  // namespace quenth
