#pragma once
// The parcel archive in the window: every decoded read-out goes into the
// archive on a worker thread (a failure is told once and changes nothing of
// the read-out), and the work ledger opens from the context menu or Ctrl+L.
#include "archive/ParcelArchive.h"
#include "core/Settings.h"
#include "gui/LedgerWindow.h"
#include "gui/RecordCounts.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <memory>

namespace quenth {

class BrowsingController;
class MainWindow;

class ArchiveController : public QObject {
    Q_OBJECT
public:
    ArchiveController(MainWindow& window, BrowsingController& browsing, const Settings& settings,
                      QObject* parent = nullptr);
    // Waits for an archiving still under way.
    ~ArchiveController() override;

    LedgerWindow* ledger() const { return ledger_; }

public slots:
    // After a read-out: archives its record files when every decoder succeeded.
    void ArchiveReadOut(const RecordCounts& counts);
    // Opens the ledger (or brings it up); a message when the archive cannot be opened.
    void OpenLedger();
    // Shows an archived record in the main window as a list click would.
    void OpenArchivedRecord(RecordKind kind, const QByteArray& fileBytes, const QString& time);

signals:
    // An archiving has ended: ok, or the message that was shown.
    void archived(bool ok, const QString& message);

private:
    MainWindow& window_;
    BrowsingController& browsing_;
    const QString location_;
    const PlaneSettings plane_;
    QFutureWatcher<QString> watcher_;  // empty text: archived
    std::unique_ptr<ParcelArchive> ledgerArchive_;
    QPointer<LedgerWindow> ledger_;
};

}  // namespace quenth
