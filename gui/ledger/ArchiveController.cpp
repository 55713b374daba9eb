#include "gui/ledger/ArchiveController.h"

#include "archive/LedgerQuery.h"
#include "archive/location/ArchiveLocation.h"
#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/ledger/LedgerWindow.h"
#include "gui/shell/ControlId.h"
#include "gui/shell/ControlStates.h"
#include "gui/shell/DialogArea.h"
#include "records/RecordNaming.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quenth {

ArchiveController::ArchiveController(DialogArea& window, BrowsingController& browsing, const Settings& settings,
                                     QObject* parent)
    : QObject(parent),
      window_(window),
      browsing_(browsing),
      settings_(settings),
      location_(ParcelArchive::ConfiguredLocation(settings, &whyOff_)),
      plane_(PlaneSettings::FromSettings(settings)) {
    auto* ledger = new QAction(tr("作业台账(&L)..."), &window);
    ledger->setObjectName(QStringLiteral("ledgerAction"));
    ledger->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(ledger, &QAction::triggered, this, &ArchiveController::OpenLedger);
    window.AddMenuAction(ledger, DialogArea::MenuGroup::Ledger);
}

ArchiveController::~ArchiveController() {
    // archiving_ then runs what is asked for to its end.
    delete ledger_.data();
}

void ArchiveController::ArchiveReadOut(const DecodedRecords& decoded) {
    // With archiving off (told at the start) a read-out is only read; a
    // read-out a decoder failed on is not archived.
    if (!decoded.Ok() || location_.isEmpty()) return;
    // The read-out's own records, as decoded: the archive is written on the
    // archiving thread from this copy, whatever the next read-out does.
    std::vector<Record> records = decoded.AllRecords();
    // Each read-out opens the archive anew (a server may have come back
    // since the last one), so the thread's own archive stays unused.
    archiving_.Run(
        this,
        [records = std::move(records), location = location_, settings = settings_](ParcelArchive&) {
            QString failure;
            const auto result = quenth::ArchiveReadOut(records, location, &failure, settings);
            // Archived, but with records kept without a geometry: said as
            // notes, after the failure's place.
            return result ? std::pair{QString(), result->notes} : std::pair{failure, QStringList()};
        },
        [this](const std::pair<QString, QStringList>& outcome) {
            const auto& [failure, notes] = outcome;
            if (!failure.isEmpty()) ShowMessage(messages::ArchiveFailed(failure));
            if (!notes.isEmpty()) ShowMessage(messages::ArchivedWithNotes(notes));
            if (ledger_) ledger_->Reload();
            emit archived(failure.isEmpty(), failure);
        });
}

void ArchiveController::CountRecords() {
    if (location_.isEmpty()) return;
    if (!IsDatabaseLocation(location_) && !QFileInfo::exists(location_)) {
        emit recordCount(0, QString());
        return;
    }
    archiving_.Run(
        this,
        [location = location_, settings = settings_](ParcelArchive&) {
            ParcelArchive archive;
            QString error;
            std::optional<int> count;
            if (archive.Open(location, &error, settings, ParcelArchive::Purpose::Reading))
                count = archive.LedgerCount(LedgerFilter(), &error);
            return std::pair{count.value_or(-1), error};
        },
        [this](const std::pair<int, QString>& counted) { emit recordCount(counted.first, counted.second); });
}

void ArchiveController::OpenLedger() {
    if (location_.isEmpty()) {
        ShowMessage(whyOff_);
        return;
    }
    if (!ledger_) {
        ledger_ = new LedgerWindow(location_, settings_, plane_, &window_);
        connect(ledger_, &LedgerWindow::openRecord, this, &ArchiveController::OpenArchivedRecord);
        // Whatever the ledger changed or found changed (rows removed, another
        // writer's records), the status bar's count follows once its work is back.
        connect(ledger_, &LedgerWindow::idle, this, &ArchiveController::CountRecords);
        connect(ledger_, &LedgerWindow::archiveUnavailable, this,
                [this, ledger = ledger_.data()](const QString& error) {
                    // The next Ctrl+L tries the archive again with a new window.
                    ledger->hide();
                    ledger->deleteLater();
                    if (ledger_ == ledger) ledger_ = nullptr;
                    ShowMessage(error);
                });
    } else {
        ledger_->Reload();
    }
    ledger_->show();
    ledger_->raise();
    ledger_->activateWindow();
}

void ArchiveController::OpenArchivedRecord(const Record& record, const QString& time) {
    QString recordTime = time;
    recordTime.replace(QLatin1Char(' '), QLatin1Char(','));
    if (!ShowArchivedRecord(record, SelectedRecordName(record.kind, recordTime))) return;
    SetArchivedRecordStates(window_);
    // The user asked to see it: the main window comes to the front.
    QWidget* main = window_.window();
    main->raise();
    main->activateWindow();
}

bool ArchiveController::ShowArchivedRecord(const Record& record, const QString& recordName) {
    // The views take the record as it is; its file goes back into the
    // working folder's tmp/ for what works on a record's file: the text
    // export's copy, the details dialog.
    const QString folder = WorkingFolder() + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/archived.tmp");
    const QByteArray fileBytes = RecordFileBytes(record);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fileBytes) != fileBytes.size()) {
        ShowMessage(messages::OpenFailed(path));
        return false;
    }
    file.close();
    browsing_.FillRecordList(record.kind);
    browsing_.ShowRecord(record, path, recordName);
    return true;
}

}  // namespace quenth
