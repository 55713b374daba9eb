#pragma once
// The window's heavy half: the map view (Qt WebEngine) and the GIS side
// (the archive and its ledger, the GIS exports, the report, the geodesic
// check, the settings dialog with its base maps) live in a module that the
// program loads right after the window is first painted, or at once when a
// command needs it earlier.  The window's first screen knows the module
// only through these interfaces; nothing here links GDAL, GEOS, PROJ or the
// web engine.  Tests and benchmarks link the module's code directly, and it
// is then in place before the first window is made.
#include "core/Settings.h"

#include <QString>

#include <memory>

class QWidget;

namespace quenth {

class MainWindow;
class MainSession;
class DialogArea;

// The record map of the browsing: the map page in the map area.
class RecordMap {
public:
    virtual ~RecordMap();
    // Writes the map page into the map view; RuvoMap_Init runs once it has
    // loaded.
    virtual void Init() = 0;
    // Hands the map page the calls that draw the browsing's selected record,
    // all in one, and returns before the page has run them; the page's
    // answer is waited for by the next drawing or CallFailed.
    virtual void DrawSelectedRecord() = 0;
    // Draws the selected record once the page written by Init has loaded
    // (a record clicked before the map was there).
    virtual void DrawSelectedRecordWhenLoaded() = 0;
    // Set once a map call has failed: no further map call is made.  Waits
    // for the answer to calls handed over before.
    virtual bool CallFailed() = 0;
    // Takes the record off the map (it is gone from the read-out).
    virtual void ClearRecord() = 0;
};

// The ledger's views that the menu bar opens.
enum class LedgerView { SumByCustomer, SumByMonth, SumByWorkType, Statement, OverviewMap };

// What the module adds to one session: the exports, the archive, the report
// and the map, with their items in the context menu.
class GuiModuleSession {
public:
    virtual ~GuiModuleSession();
    // The frame's status bar (the archive and its record count) and its
    // items that reach the module.
    virtual void ConnectFrame(MainWindow& frame) = 0;
    virtual void OpenLedgerView(LedgerView view) = 0;
    // 工具 → 检查面积 on the browsing's selected record.
    virtual void CheckSelectedRecord() = 0;
    virtual void OpenSettings(QWidget* parent) = 0;
    // What the About box says of the module's side: where the archive is
    // (passwords masked), or that it is off and why, and the versions of
    // GDAL and PROJ the module runs on.  Empty texts where it cannot say.
    struct Facts {
        QString archive;
        QString gdalVersion;
        QString projVersion;
    };
    virtual Facts AboutFacts() const;
};

class GuiModule {
public:
    virtual ~GuiModule();
    // A map view for the window's map area.
    virtual QWidget* MakeMapView(DialogArea& window) = 0;
    // Extends session: the map view into its window when it has none yet,
    // the map of its browsing, and the controllers of the module's commands.
    virtual std::unique_ptr<GuiModuleSession> Extend(MainSession& session, const Settings& settings) = 0;
};

// The module's code in place: linked in, or loaded.  Null before.
GuiModule* InstalledGuiModule();
void InstallGuiModule(GuiModule* extensions);

// Loads the module (from $QUENTH_GUI_MODULE_DIR when it is set, else from
// beside the program or ../lib/quenth from it) when it is not in place yet,
// once its build id is this build's.  False and the one message naming the
// file when it is missing, not a library, lacks an entry point or is of
// another build.
[[nodiscard]] bool LoadGuiModule(QString* error = nullptr);

// The module's file, its entry point (a GuiModule* (*)()) and the function
// that returns the build id it was made with (a const char* (*)()).
inline constexpr char kGuiModuleFile[] = "quenth-gui-ext.so";
inline constexpr char kGuiModuleEntry[] = "QuenthGuiModule";
inline constexpr char kGuiModuleBuildIdEntry[] = "QuenthGuiModuleBuildId";

}  // namespace quenth
