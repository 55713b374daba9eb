/*
 * Builds the main window and its controllers, connects them, and takes them down in a fixed order.
 * Button clicks and list signals go from the window to a controller's method; the read-out
 * controller's signals pass new counts, records and the current kind on to browsing and archiving.
 * The controllers hold references to the window and to one another, so the order of making and
 * destroying them matters.
 */
#include "gui/MainSession.h"

#include "gui/ArchiveController.h"
#include "gui/BrowsingController.h"
#include "gui/ExportController.h"
#include "gui/MainFrame.h"
#include "gui/MainWindow.h"
#include "gui/ReadOutController.h"
#include "gui/RecordListView.h"
#include "gui/ReportController.h"
#include "gui/SettingsDialog.h"
#include "gui/WaypointController.h"

#include <QAction>
#include <QPushButton>

namespace quenth {

// Members are made in the order the class declares them, and later ones take references to earlier
// ones: waypoints_ needs both readOut_ and browsing_. RouteNotifications uses the controllers, so
// it runs once they exist.
MainSession::MainSession(const Settings& settings)
    : window_(std::make_unique<MainWindow>()),
      browsing_(std::make_unique<BrowsingController>(*window_, settings)),
      readOut_(std::make_unique<ReadOutController>(*window_, settings)),
      exports_(std::make_unique<ExportController>(*window_, *browsing_, settings)),
      waypoints_(std::make_unique<WaypointController>(*window_, *readOut_, *browsing_, settings)),
      archive_(std::make_unique<ArchiveController>(*window_, *browsing_, settings)),
      reports_(std::make_unique<ReportController>(*window_, *browsing_)) {
    RouteNotifications();
    // "设置…" after the other items of the context menu.
    auto* settingsItem = new QAction(QStringLiteral("设置…"), window_.get());
    settingsItem->setObjectName(QStringLiteral("openSettings"));
    // Reads the settings at each opening, not those given to the constructor.
    QObject::connect(settingsItem, &QAction::triggered, window_.get(), [this] {
        SettingsDialog dialog(CurrentSettings(), UserSettingsPath(), window_.get());
        dialog.exec();
    });
    window_->AddMenuAction(settingsItem, MainWindow::MenuGroup::Settings);
    browsing_->UpdateMapCentre(false);
    browsing_->InitMap();
}

// Controllers go in the reverse of their making, so none outlives one it refers to. The resets are
// written out because default destruction would begin with frame_, the last member.
MainSession::~MainSession() {
    reports_.reset();
    archive_.reset();
    waypoints_.reset();
    exports_.reset();
    readOut_.reset();
    browsing_.reset();
    // The frame holds the dialog area as its central widget: the area goes
    // first, so that the frame does not delete it again.
    window_.reset();
    frame_.reset();
}

MainFrame& MainSession::frame() {
    // frame_ stays null until MainFrame's constructor returns, so that constructor must not call
    // frame(): it would make another frame.
    if (!frame_) frame_ = std::make_unique<MainFrame>(*this);
    return *frame_;
}

// To be called once: a second call would connect everything again, and a click would run its job
// twice.
void MainSession::RouteNotifications() {
    using enum ControlId;
    MainWindow& w = *window_;
    // The receiver bounds the connection's life: once a controller is destroyed, clicks no longer
    // reach its slot.
    const auto onClick = [&w](ControlId id, QObject* receiver, auto slot) {
        QObject::connect(w.Button(id), &QPushButton::clicked, receiver, slot);
    };
    onClick(ReadButton, readOut_.get(), [this] { readOut_->ReadInstrument(); });
    onClick(SwitchCentreButton, &w, [] {});
    onClick(ConnectButton, &w, [] {});
    onClick(ExportTextButton, exports_.get(), [this] { exports_->ExportText(); });
    onClick(AreaListButton, browsing_.get(), [this] { browsing_->FillRecordList(kAreaRecord); });
    onClick(LineListButton, browsing_.get(), [this] { browsing_->FillRecordList(kLineRecord); });
    onClick(PointListButton, browsing_.get(), [this] { browsing_->FillRecordList(kPointRecord); });
    onClick(NewWaypointButton, waypoints_.get(), [this] { waypoints_->NewWaypoint(); });
    onClick(DeleteWaypointButton, waypoints_.get(), [this] { waypoints_->DeleteWaypoint(); });
    onClick(ExportBitmapButton, exports_.get(), [this] { exports_->ExportBitmap(); });
    onClick(ExportGpxButton, exports_.get(), [this] { exports_->ExportGpx(); });
    onClick(DetailsButton, browsing_.get(), [this] { browsing_->ShowRecordDetails(); });
    onClick(ExportAllPointsButton, exports_.get(), [this] { exports_->ExportAllPoints(); });
    onClick(ExportDxfButton, exports_.get(), [this] { exports_->ExportDxf(); });
    // "退出" and the hidden cancel button end the modal run like Escape and the close box.
    onClick(ExitButton, &w, [&w] { w.accept(); });
    onClick(CancelButton, &w, [&w] { w.reject(); });

    QObject::connect(w.recordList(), &RecordListView::itemClick, browsing_.get(),
                     [this](int index) { browsing_->ShowSelectedRecord(index); });
    QObject::connect(w.recordList(), &RecordListView::itemDoubleClick, browsing_.get(),
                     [this](int) { browsing_->ShowRecordDetails(); });

    QObject::connect(readOut_.get(), &ReadOutController::recordsDecoded, browsing_.get(),
                     &BrowsingController::SetCounts);
    QObject::connect(readOut_.get(), &ReadOutController::recordsDecodedFully, browsing_.get(),
                     &BrowsingController::SetDecodedRecords);
    // Qt calls slots in the order they were connected, so browsing_ has the decoded records before
    // archive_ gets them.
    QObject::connect(readOut_.get(), &ReadOutController::recordsDecodedFully, archive_.get(),
                     &ArchiveController::ArchiveReadOut);
    QObject::connect(readOut_.get(), &ReadOutController::kindReset, browsing_.get(),
                     &BrowsingController::SetCurrentKind);
}

}  // namespace quenth
