/*
 * Runs a job while a local event loop keeps the caller's thread handling events: progress goes
 * from the job to the dialog, and finished() ends the loop. The program-wide started and ended
 * signals bracket the run.
 */
#include "gui/shell/JobProgress.h"

#include "core/BackgroundJob.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

namespace quenth {
namespace {

constexpr int kShowAfterMs = 400;

}  // namespace

JobEvents& JobEventsOfProgram() {
    static JobEvents events;
    return events;
}

void RunShowingProgress(BackgroundJob& job, QWidget* parent, const std::function<void()>& start) {
    QProgressDialog dialog(job.title(), QCoreApplication::translate("quenth::JobProgress", "取消"), 0, 0, parent);
    dialog.setWindowTitle(QCoreApplication::translate("quenth::JobProgress", "请稍候"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kShowAfterMs);
    // Reaching the maximum must neither hide nor reset the dialog, as the job may still be
    // finishing.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&job, &BackgroundJob::progressChanged, &dialog, [&dialog](int done, int total) {
        if (dialog.maximum() != total) dialog.setMaximum(total);
        dialog.setValue(done);
    });
    // Cancelling does not leave the loop; that still takes the job's finished().
    QObject::connect(&dialog, &QProgressDialog::canceled, &job, [&job] { job.Cancel(); });
    QEventLoop loop;
    // finished() is delivered through this thread's event loop, so it
    // cannot arrive before the loop below runs.
    QObject::connect(&job, &BackgroundJob::finished, &loop, &QEventLoop::quit);
    emit JobEventsOfProgram().started(&job);
    start();
    loop.exec();
    job.Wait();
    emit JobEventsOfProgram().ended(&job);
}

}  // namespace quenth
