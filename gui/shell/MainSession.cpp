#include "gui/shell/MainSession.h"

#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "gui/shell/MainWindow.h"
#include "gui/waypoints/WaypointController.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

namespace quenth {

MainSession::MainSession(const Settings& settings)
    : settings_(settings),
      window_(std::make_unique<DialogArea>()),
      browsing_(std::make_unique<BrowsingController>(*window_, settings)),
      readOut_(std::make_unique<ReadOutController>(*window_, settings)),
      waypoints_(std::make_unique<WaypointController>(*window_, *readOut_, *browsing_, settings)) {
    RouteNotifications();
    // With the module in already, extending cannot fail.
    if (InstalledGuiModule()) static_cast<void>(Extend());
    // "设置…" after the other items of the context menu.
    auto* settingsItem = new QAction(QCoreApplication::translate("quenth::MainSession", "设置…"), window_.get());
    settingsItem->setObjectName(QStringLiteral("openSettings"));
    QObject::connect(settingsItem, &QAction::triggered, window_.get(), [this] {
        if (GuiModuleSession* extension = RequireExtension()) extension->OpenSettings(window_.get());
    });
    window_->AddMenuAction(settingsItem, DialogArea::MenuGroup::Settings);
    browsing_->UpdateMapCentre(false);
    browsing_->InitMap();
}

MainSession::~MainSession() {
    extension_.reset();
    waypoints_.reset();
    readOut_.reset();
    browsing_.reset();
    // The frame holds the dialog area as its central widget: the area goes
    // first, so that the frame does not delete it again.
    window_.reset();
    frame_.reset();
    // The end of the run, however the window was left: its record files go
    // once nothing that shows or writes them is left.
    CleanTempFiles(WorkingFolder());
}

MainWindow& MainSession::frame() {
    if (!frame_) frame_ = std::make_unique<MainWindow>(*this);
    return *frame_;
}

bool MainSession::Extend(QString* error) {
    if (extension_) return true;
    if (!LoadGuiModule(error)) return false;
    extension_ = InstalledGuiModule()->Extend(*this, settings_);
    if (frame_) frame_->AddModuleItems();
    return true;
}

GuiModuleSession* MainSession::RequireExtension() {
    QString error;
    if (!Extend(&error) && !extensionMissingTold_) {
        extensionMissingTold_ = true;
        ShowMessage(error);
    }
    return extension_.get();
}

void MainSession::SetModuleControllers(ExportController* exports, ArchiveController* archive,
                                       ReportController* reports) {
    exports_ = exports;
    archive_ = archive;
    reports_ = reports;
}

void MainSession::RouteNotifications() {
    using enum ControlId;
    DialogArea& w = *window_;
    const auto onClick = [&w](ControlId id, QObject* receiver, auto slot) {
        QObject::connect(w.Button(id), &QPushButton::clicked, receiver, slot);
    };
    // A read-out is archived: the module is in place before it starts.
    onClick(ReadButton, readOut_.get(), [this] {
        RequireExtension();
        readOut_->ReadInstrument();
    });
    onClick(SwitchCentreButton, &w, [] {});
    onClick(ConnectButton, &w, [] {});
    onClick(AreaListButton, browsing_.get(), [this] { browsing_->FillRecordList(kAreaRecord); });
    onClick(LineListButton, browsing_.get(), [this] { browsing_->FillRecordList(kLineRecord); });
    onClick(PointListButton, browsing_.get(), [this] { browsing_->FillRecordList(kPointRecord); });
    onClick(NewWaypointButton, waypoints_.get(), [this] { waypoints_->NewWaypoint(); });
    onClick(DeleteWaypointButton, waypoints_.get(), [this] { waypoints_->DeleteWaypoint(); });
    onClick(DetailsButton, browsing_.get(), [this] { browsing_->ShowRecordDetails(); });
    // "退出" and the hidden cancel button end the modal run like Escape and the close box.
    onClick(ExitButton, &w, [&w] { w.accept(); });
    onClick(CancelButton, &w, [&w] { w.reject(); });
    // The export buttons are the module's (its Extend routes them).

    QObject::connect(w.recordList(), &RecordListView::itemClick, browsing_.get(),
                     [this](int index) { browsing_->ShowSelectedRecord(index); });
    QObject::connect(w.recordList(), &RecordListView::itemDoubleClick, browsing_.get(),
                     [this](int) { browsing_->ShowRecordDetails(); });

    QObject::connect(readOut_.get(), &ReadOutController::recordsDecoded, browsing_.get(),
                     &BrowsingController::SetCounts);
    QObject::connect(readOut_.get(), &ReadOutController::recordsDecodedFully, browsing_.get(),
                     &BrowsingController::SetDecodedRecords);
    QObject::connect(readOut_.get(), &ReadOutController::kindReset, browsing_.get(),
                     &BrowsingController::SetCurrentKind);
    // A read-out (a new one, or the one after a waypoint was made or
    // deleted) writes the record files anew: the record on show is gone.
    QObject::connect(readOut_.get(), &ReadOutController::readOutRunning, browsing_.get(), [this](bool running) {
        if (running) browsing_->ClearShownRecord();
    });
}

}  // namespace quenth
