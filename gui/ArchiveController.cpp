/*
 * Moves records between the working folder, the archive and the windows. A read-out is loaded on
 * the calling thread and written by a worker, whose result comes back through watcher_ to refresh
 * an open ledger and emit archived. The ledger window is made on first use, and a record opened
 * from it travels back through a temporary file to the browsing controller.
 */
#include "gui/ArchiveController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/BrowsingController.h"
#include "gui/ControlId.h"
#include "gui/LedgerWindow.h"
#include "gui/MainWindow.h"
#include "records/RecordNaming.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace quenth {

ArchiveController::ArchiveController(MainWindow& window, BrowsingController& browsing, const Settings& settings,
                                     QObject* parent)
    : QObject(parent),
      window_(window),
      browsing_(browsing),
      location_(ParcelArchive::ConfiguredLocation(settings)),
      plane_(PlaneSettings::FromSettings(settings)) {
    auto* ledger = new QAction(QStringLiteral("作业台账(&L)..."), &window);
    ledger->setObjectName(QStringLiteral("ledgerAction"));
    ledger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(ledger, &QAction::triggered, this, &ArchiveController::OpenLedger);
    window.AddMenuAction(ledger, MainWindow::MenuGroup::Ledger);

    // The worker's result is an error text, and an empty one means success. The ledger reloads and
    // archived is emitted in both cases.
    connect(&watcher_, &QFutureWatcher<QString>::finished, this, [this] {
        const QString error = watcher_.result();
        if (!error.isEmpty()) ShowMessage(messages::ArchiveFailed(error));
        if (ledger_) ledger_->Reload();
        emit archived(error.isEmpty(), error);
    });
}

// The ledger window was given a reference to *ledgerArchive_, so it is deleted here, before the
// members go, rather than later by its parent window.
ArchiveController::~ArchiveController() {
    watcher_.waitForFinished();
    delete ledger_.data();
}

void ArchiveController::ArchiveReadOut(const RecordCounts& counts) {
    // A negative count of any kind ends this without a message or a signal; zeros go on.
    if (counts.areas < 0 || counts.lines < 0 || counts.points < 0) return;
    // The files are read here, before the next read-out can replace them;
    // the archive is written on a worker thread.
    watcher_.waitForFinished();
    QString error;
    std::optional<std::vector<ArchiveRecord>> records = ReadOutRecords(WorkingFolder(), location_, &error);
    if (!records) {
        ShowMessage(messages::ArchiveFailed(error));
        emit archived(false, error);
        return;
    }
    // The lambda owns the records and a copy of the location, so the worker touches no member of
    // the controller.
    watcher_.setFuture(QtConcurrent::run([records = std::move(*records), location = location_] {
        QString failure;
        return ArchiveRecords(records, location, &failure) ? QString() : failure;
    }));
}

void ArchiveController::OpenLedger() {
    if (!ledger_) {
        ledgerArchive_ = std::make_unique<ParcelArchive>();
        QString error;
        // A failed open drops the archive and leaves ledger_ null, so the next call starts afresh.
        if (!ledgerArchive_->Open(location_, &error)) {
            ledgerArchive_.reset();
            ShowMessage(error);
            return;
        }
        ledger_ = new LedgerWindow(*ledgerArchive_, plane_, &window_);
        connect(ledger_, &LedgerWindow::openRecord, this, &ArchiveController::OpenArchivedRecord);
    } else {
        ledger_->Reload();
    }
    ledger_->show();
    ledger_->raise();
    ledger_->activateWindow();
}

void ArchiveController::OpenArchivedRecord(RecordKind kind, const QByteArray& fileBytes, const QString& time) {
    // The record goes back into a file of the working folder's tmp/, so the
    // value panel, the graph, the map and the exports read it as any other.
    const QString folder = WorkingFolder() + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/archived.tmp");
    QFile file(path);
    // Each opened record overwrites the one before it, and a short write counts as a failure,
    // before the record list is changed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fileBytes) != fileBytes.size()) {
        ShowMessage(messages::OpenFailed(path));
        return;
    }
    // Closing flushes the buffered bytes, which ShowRecord needs since it gets only the path.
    file.close();
    browsing_.FillRecordList(kind);
    // The name is built from a time with commas for spaces: "2024-05-01 08:30:00" becomes
    // "2024-05-01,08:30:00".
    QString recordTime = time;
    recordTime.replace(QLatin1Char(' '), QLatin1Char(','));
    browsing_.ShowRecord(kind, path, SelectedRecordName(kind, recordTime));
    // An archived waypoint is no longer a slot of the instrument.
    window_.EnableControl(ControlId::DeleteWaypointButton, false);
}

}  // namespace quenth
