// Background jobs: the result, progress and the end come back to the
// starting thread; a cancel request reaches the work.
#include "core/BackgroundJob.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace quenth {
namespace {

// Counts to total unless cancelled; the result is how far it got.
int CountTo(BackgroundJob& job, int total) {
    for (int i = 1; i <= total; ++i)
        if (!job.ReportProgress(i, total)) return i;
    return total;
}

TEST(BackgroundJob, RunsOnAWorkerAndEndsInTheStartingThread) {
    Job<Qt::HANDLE> job(QStringLiteral("正在计数…"), [](BackgroundJob& self) {
        CountTo(self, 3);
        return QThread::currentThreadId();
    });
    std::vector<int> progress;
    QObject::connect(&job, &BackgroundJob::progressChanged, &job, [&](int done, int) { progress.push_back(done); });
    QEventLoop loop;
    bool endedHere = false;
    QObject::connect(&job, &BackgroundJob::finished, &loop, [&] {
        endedHere = QThread::currentThreadId() != *job.result();
        loop.quit();
    });
    job.Start();
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(job.result());
    EXPECT_TRUE(endedHere);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));

    // The same job object runs to the end on the caller's thread too.
    EXPECT_EQ(job.RunToEnd(), QThread::currentThreadId());
}

TEST(BackgroundJob, CancelReachesTheWork) {
    Job<int> job(QStringLiteral("正在计数…"), [](BackgroundJob& self) { return CountTo(self, 1'000'000'000); });
    job.Cancel();
    EXPECT_EQ(job.RunToEnd(), 1);
    // A job destroyed while it runs asks its work to end and waits for it.
    auto running = std::make_unique<Job<int>>(QStringLiteral("正在计数…"),
                                              [](BackgroundJob& self) { return CountTo(self, 1'000'000'000); });
    running->Start();
    running.reset();
}

}  // namespace
}  // namespace quenth
