// Background jobs: the result, progress and the end come back to the
// starting thread; a cancel request reaches the work.  The serial runner:
// one thread, the order asked, nothing delivered to a receiver that went.
#include "core/BackgroundJob.h"
#include "core/SerialJobs.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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

TEST(BackgroundJob, AStartBeforeTheLastEndIsToldTellsOnlyItsOwnEnd) {
    Job<int> job(QStringLiteral("正在检查…"),
                 [runs = std::make_shared<std::atomic<int>>(0)](BackgroundJob&) { return ++*runs; });
    std::vector<int> told;
    QEventLoop loop;
    QObject::connect(&job, &BackgroundJob::finished, &loop, [&] {
        told.push_back(*job.result());
        loop.quit();
    });
    job.Start();
    job.Wait();  // ended, its end not told yet
    job.Start();
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(told, (std::vector<int>{2}));
}

TEST(SerialJobs, RunsInOrderOnOneThreadAndDeliversOnlyToReceiversStillThere) {
    SerialJobs jobs;
    QObject receiver;
    auto gone = std::make_unique<QObject>();
    std::vector<int> delivered;
    std::vector<Qt::HANDLE> threads(4);
    // The first piece holds the thread while the receiver goes.
    std::atomic<bool> release{false};
    jobs.Run(
        &receiver,
        [&] {
            while (!release.load()) QThread::msleep(1);
            threads[0] = QThread::currentThreadId();
            return 0;
        },
        [&](int n) { delivered.push_back(n); });
    jobs.Run(
        gone.get(),
        [&] {
            threads[1] = QThread::currentThreadId();
            return 1;
        },
        [&](int n) { delivered.push_back(n); });
    for (int n : {2, 3})
        jobs.Run(
            &receiver,
            [&threads, n] {
                threads[size_t(n)] = QThread::currentThreadId();
                return n;
            },
            [&](int got) { delivered.push_back(got); });
    EXPECT_EQ(jobs.pending(), 4);
    gone.reset();
    release.store(true);
    QEventLoop loop;
    int idles = 0;
    QObject::connect(&jobs, &SerialJobs::idle, &loop, [&] {
        ++idles;
        loop.quit();
    });
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(delivered, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(idles, 1);
    EXPECT_EQ(jobs.pending(), 0);
    for (Qt::HANDLE thread : threads) EXPECT_EQ(thread, threads[0]);
    EXPECT_NE(threads[0], QThread::currentThreadId());
}

TEST(SerialJobs, EndsWithTheWorkAskedForDoneAndNothingDelivered) {
    QObject receiver;
    std::atomic<int> done{0};
    int delivered = 0;
    {
        SerialJobs jobs;
        for (int i = 0; i < 3; ++i)
            jobs.Run(
                &receiver,
                [&done] {
                    QThread::msleep(20);
                    return ++done;
                },
                [&delivered](int) { ++delivered; });
    }
    EXPECT_EQ(done.load(), 3);
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(delivered, 0);
}

TEST(BackgroundJob, DetachedJobTellsOnlyAReceiverStillThere) {
    QEventLoop loop;
    std::vector<int> told;
    auto gone = std::make_unique<QObject>();
    std::atomic<bool> release{false};
    StartDetachedJob(
        gone.get(), QStringLiteral("正在检查…"),
        [&release](BackgroundJob&) {
            while (!release.load()) QThread::msleep(1);
            return 1;
        },
        [&](int n) { told.push_back(n); });
    StartDetachedJob(
        &loop, QStringLiteral("正在检查…"),
        [&release](BackgroundJob&) {
            while (!release.load()) QThread::msleep(1);
            return 2;
        },
        [&](int n) {
            told.push_back(n);
            loop.quit();
        });
    // The asker goes without waiting for its job.
    gone.reset();
    release.store(true);
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    // The other job's end, told before or after this one's, is dropped.
    QEventLoop settle;
    QTimer::singleShot(100, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(told, (std::vector<int>{2}));
}

}  // namespace
}  // namespace quenth
