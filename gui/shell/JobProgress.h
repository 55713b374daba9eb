#pragma once
// Shows a background job while it runs: a window-modal progress dialog with
// the job's title, its progress and "取消", which asks the job to end.
#include <QObject>

#include <functional>

class QWidget;

namespace quenth {

class BackgroundJob;

// Tells whoever shows the state of the program (the status bar) when a job
// shown by RunShowingProgress starts and ends.
class JobEvents : public QObject {
    Q_OBJECT
signals:
    void started(BackgroundJob* job);
    void ended(BackgroundJob* job);
};
JobEvents& JobEventsOfProgram();

// Calls start (which starts job) and returns once the job has ended; the
// window stays painted and answers meanwhile.  The dialog appears only when
// the job takes longer than a moment.
void RunShowingProgress(BackgroundJob& job, QWidget* parent, const std::function<void()>& start);

}  // namespace quenth
