#pragma once
// The browsing's map in the map view: the map page with its RuvoMap_Init,
// the selected record drawn in one round trip of script calls, and, when
// the map service's script does not arrive, what is missing said in the map
// area or the record shown over the base map of this computer.
#include "core/Settings.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/shell/GuiModule.h"
#include "map/BaseMap.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace quenth {

class BrowsingController;
class MapScriptWatch;

class BrowsingMap : public QObject, public RecordMap {
    Q_OBJECT
public:
    BrowsingMap(BrowsingController& browsing, const Settings& settings, QObject* parent = nullptr);
    ~BrowsingMap() override;

    void Init() override;
    // A plane-coordinate point is drawn where [plane] in the settings puts
    // it.  The first call that fails stops the rest and switches the map off
    // for the rest of the run.
    void DrawSelectedRecord() override;
    void DrawSelectedRecordWhenLoaded() override;
    bool CallFailed() override;
    // The map without a record: reset, or the message page again when the
    // offline map showed it.
    void ClearRecord() override;

private:
    // The map area's heading as the control table has it.
    void RestoreMapHeading();
    // Without the service's script: the record over the base map of this
    // computer when one is set and has the record's place.  False, and the
    // message page back in the map area, otherwise.
    bool ShowOfflineMap();
    void OnMapScriptMissing();
    // Waits for the answer to the calls handed over last, if any.
    void SettleCalls();

    BrowsingController& browsing_;
    const Settings settings_;
    bool callFailed_ = false;
    std::shared_ptr<MapScriptBridge::Reply> pendingCalls_;
    bool pageLoaded_ = false;
    bool drawWhenLoaded_ = false;
    QPointer<MapScriptWatch> watch_;
    bool scriptMissing_ = false;
    bool offlineMapShown_ = false;
    std::optional<BaseMapSource> offlineBase_;  // once the service's script is known to be missing
};

}  // namespace quenth
