#pragma once
// One run of the main window: the window with its widgets, the controllers
// of its jobs, and the routing of every control notification to them.  The
// program makes one; tests make one per case.
//
// The controllers of the map, the exports, the archive and the report are
// the map module's (gui/GuiModule.h): they come with the session when
// the module is in place, or when Extend brings it.
#include "core/Settings.h"

#include <QString>

#include <memory>

namespace quenth {

class ArchiveController;
class BrowsingController;
class ExportController;
class MainWindow;
class DialogArea;
class ReadOutController;
class ReportController;
class GuiModuleSession;
class WaypointController;

class MainSession {
public:
    explicit MainSession(const Settings& settings = Settings());
    // Destroys the controllers, then the window, then the frame; then the
    // run's record files go (tmp/*.tmp and tmp/*.poi of the working folder).
    ~MainSession();
    MainSession(const MainSession&) = delete;
    MainSession& operator=(const MainSession&) = delete;

    // The dialog area: the controls of the control table.
    DialogArea& window() { return *window_; }
    // The program's top-level window around the dialog area, made on first
    // use; until then the dialog area is a window of its own.
    MainWindow& frame();
    ReadOutController& readOut() { return *readOut_; }
    BrowsingController& browsing() { return *browsing_; }
    WaypointController& waypoints() { return *waypoints_; }
    // The module's controllers, once the session is extended.
    ExportController& exports() { return *exports_; }
    ArchiveController& archive() { return *archive_; }
    ReportController& reports() { return *reports_; }

    // The module's part of the session; null before it is extended.
    GuiModuleSession* extension() const { return extension_.get(); }
    // Extends the session with the module's part, loading the module when
    // it is not in place yet.  False and why when it cannot be loaded.
    [[nodiscard]] bool Extend(QString* error = nullptr);
    // The module's part, extending the session first when needed; null,
    // with the reason told once, when the module cannot be loaded.
    GuiModuleSession* RequireExtension();
    // Called by the module's part as it is made.
    void SetModuleControllers(ExportController* exports, ArchiveController* archive, ReportController* reports);

private:
    void RouteNotifications();

    const Settings settings_;
    std::unique_ptr<DialogArea> window_;
    std::unique_ptr<BrowsingController> browsing_;
    std::unique_ptr<ReadOutController> readOut_;
    std::unique_ptr<WaypointController> waypoints_;
    std::unique_ptr<GuiModuleSession> extension_;
    ExportController* exports_ = nullptr;
    ArchiveController* archive_ = nullptr;
    ReportController* reports_ = nullptr;
    bool extensionMissingTold_ = false;
    std::unique_ptr<MainWindow> frame_;
};

}  // namespace quenth
