#pragma once
// One archive and the one thread that uses it (core/SerialJobs).  Every use
// of the archive (open, list, record files, removal, exports, imports) is
// work that runs on that thread, one piece after another in the order
// asked, so the window never waits on a slow or silent server and the
// connection never serves two threads.  Results come back through the
// event loop of the thread that made this object.
#include "archive/ParcelArchive.h"
#include "core/SerialJobs.h"

#include <utility>

namespace quenth {

class ArchiveJobs : public SerialJobs {
    Q_OBJECT
public:
    using SerialJobs::SerialJobs;
    // Runs the work already asked for to its end, while the archive is
    // still there; its results are not delivered.
    ~ArchiveJobs() override;

    // Runs work(archive) on the archive's thread; then done(result) on this
    // object's thread, unless receiver is gone by then.  work holds copies
    // only: it runs alongside the objects of this thread.
    template <typename Work, typename Done>
    void Run(QObject* receiver, Work work, Done done) {
        SerialJobs::Run(
            receiver, [archive = &archive_, work = std::move(work)]() mutable { return work(*archive); },
            std::move(done));
    }

private:
    ParcelArchive archive_;  // touched on the runner's thread only
};

}  // namespace quenth
