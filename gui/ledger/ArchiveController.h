#pragma once
// The parcel archive in the window: every decoded read-out goes into the
// archive on a worker thread, one read-out after another (a failure is told
// once and changes nothing of the read-out), and the work ledger opens from
// the context menu or Ctrl+L.  No archive work runs on the GUI thread.
#include "archive/ParcelArchive.h"
#include "core/Settings.h"
#include "gui/ledger/ArchiveJobs.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/shell/RecordCounts.h"
#include "records/StoreImage.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace quenth {

class BrowsingController;
class DialogArea;

class ArchiveController : public QObject {
    Q_OBJECT
public:
    ArchiveController(DialogArea& window, BrowsingController& browsing, const Settings& settings,
                      QObject* parent = nullptr);
    // Waits for the archivings asked for.
    ~ArchiveController() override;

    LedgerWindow* ledger() const { return ledger_; }
    // Where the archive is (empty: archiving is off this run) and why it is off.
    const QString& location() const { return location_; }
    const QString& whyOff() const { return whyOff_; }

public slots:
    // After a read-out: archives its record files when every decoder succeeded.
    void ArchiveReadOut(const DecodedRecords& decoded);
    // Shows the ledger (or brings it up) at once; it reads the archive
    // meanwhile.  A message, and no ledger, when the archive cannot be opened.
    void OpenLedger();
    // Shows an archived record in the main window as a list click would.
    void OpenArchivedRecord(const Record& record, const QString& time);
    // Counts the archive's records on the archive's thread: recordCount
    // follows.  An archive file not made yet holds none and is not made.
    void CountRecords();

signals:
    // An archiving has ended: ok, or the message that was shown.
    void archived(bool ok, const QString& message);
    // The archive's records (-1 and why when it cannot be read).
    void recordCount(int count, const QString& error);

private:
    // Puts the record on show under recordName, the name the exports offer;
    // false (and a message) when it could not be.
    bool ShowArchivedRecord(const Record& record, const QString& recordName);

    DialogArea& window_;
    BrowsingController& browsing_;
    const Settings settings_;  // the archive's connect timeout and password
    QString whyOff_;           // why there is no archive this run
    const QString location_;   // empty: archiving is off
    const PlaneSettings plane_;
    QPointer<LedgerWindow> ledger_;
    // One thread: a read-out waits for the one before it to be in the
    // archive, and the GUI thread waits for neither.
    ArchiveJobs archiving_;
};

}  // namespace quenth
