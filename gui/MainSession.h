#pragma once
// One run of the main window: the window with its widgets, the controllers
// of its jobs, and the routing of every control notification to them.  The
// program makes one; tests make one per case.
#include "core/Settings.h"

#include <memory>

namespace quenth {

class ArchiveController;
class BrowsingController;
class ExportController;
class MainFrame;
class MainWindow;
class ReadOutController;
class ReportController;
class WaypointController;

class MainSession {
public:
    explicit MainSession(const Settings& settings = Settings());
    // Destroys the controllers, then the window (whose destruction cleans
    // the temporary files up), then the frame.
    ~MainSession();
    MainSession(const MainSession&) = delete;
    MainSession& operator=(const MainSession&) = delete;

    // The dialog area: the controls of the control table.
    MainWindow& window() { return *window_; }
    // The program's top-level window around the dialog area, made on first
    // use; until then the dialog area is a window of its own.
    MainFrame& frame();
    ReadOutController& readOut() { return *readOut_; }
    BrowsingController& browsing() { return *browsing_; }
    ExportController& exports() { return *exports_; }
    WaypointController& waypoints() { return *waypoints_; }
    ArchiveController& archive() { return *archive_; }
    ReportController& reports() { return *reports_; }

private:
    void RouteNotifications();

    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<BrowsingController> browsing_;
    std::unique_ptr<ReadOutController> readOut_;
    std::unique_ptr<ExportController> exports_;
    std::unique_ptr<WaypointController> waypoints_;
    std::unique_ptr<ArchiveController> archive_;
    std::unique_ptr<ReportController> reports_;
    std::unique_ptr<MainFrame> frame_;
};

}  // namespace quenth
