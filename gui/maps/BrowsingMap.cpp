#include "gui/maps/BrowsingMap.h"

#include "geo/PlaneCoordinates.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/maps/MapScriptBridge.h"
#include "gui/maps/MapScriptWatch.h"
#include "gui/maps/MapView.h"
#include "gui/maps/TileSchemeHandler.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogArea.h"
#include "map/Leaflet.h"
#include "map/MapPage.h"
#include "map/OfflineMapPage.h"
#include "map/SelectionMapCalls.h"

#include <QTimer>

namespace quenth {

BrowsingMap::BrowsingMap(BrowsingController& browsing, const Settings& settings, QObject* parent)
    : QObject(parent), browsing_(browsing), settings_(settings) {}

BrowsingMap::~BrowsingMap() {
    if (browsing_.map() == this) browsing_.SetMap(nullptr);
}

void BrowsingMap::Init() {
    MapView* view = browsing_.window().mapView();
    pageLoaded_ = false;
    view->WriteDocument(MapPageText(settings_));
    // RuvoMap_Init runs once the engine reports the page loaded, so the
    // window never waits on the map host.  Its result is ignored, so it is
    // sent without waiting (a waiting call cannot be answered from here).
    connect(
        view, &QWebEngineView::loadFinished, this,
        [this, view] {
            MapScriptBridge bridge;
            bridge.AttachDocument(view->Document());
            bridge.PostScript(QStringLiteral("RuvoMap_Init"));
            pageLoaded_ = true;
            // A record clicked before the page was there: drawn from a
            // timer, where the engine can answer the waiting call.
            if (drawWhenLoaded_) {
                drawWhenLoaded_ = false;
                QTimer::singleShot(0, this, [this] {
                    if (browsing_.selectedRecord()) DrawSelectedRecord();
                });
            }
        },
        Qt::SingleShotConnection);
    // Without the service's script the map area explains itself.
    delete watch_;
    watch_ = new MapScriptWatch(view, settings_.MapHost(), settings_.MapKey());
    scriptMissing_ = false;
    offlineMapShown_ = false;
    RestoreMapHeading();
    offlineBase_.reset();
    connect(watch_, &MapScriptWatch::settled, this, [this](bool loaded) {
        if (!loaded) OnMapScriptMissing();
    });
}

void BrowsingMap::DrawSelectedRecordWhenLoaded() {
    if (pageLoaded_)
        DrawSelectedRecord();
    else
        drawWhenLoaded_ = true;
}

void BrowsingMap::OnMapScriptMissing() {
    scriptMissing_ = true;
    // The settings stay as they were at start-up: the base map is chosen once.
    offlineBase_ = ConfiguredBaseMap(settings_);
    // A base map that was set but cannot be used says why, once.
    if (!offlineBase_->problem.isEmpty()) emit browsing_.mapProblem(offlineBase_->problem);
    if (offlineBase_->kind == BaseMapSource::Kind::None || !LeafletInstalled()) return;
    TileSchemeHandler* tiles = InstallTileScheme(browsing_.window().mapView()->page()->profile(), settings_);
    connect(tiles, &TileSchemeHandler::problem, &browsing_, &BrowsingController::mapProblem);
    // A record clicked while the page was still waiting.
    if (browsing_.selectedRecord()) ShowOfflineMap();
}

bool BrowsingMap::ShowOfflineMap() {
    MapView* view = browsing_.window().mapView();
    const Record& record = browsing_.shownRecord();
    const RecordKind kind = record.kind;
    const BaseMapSource base = offlineBase_.value_or(BaseMapSource());
    const QList<PointPair> points =
        SelectionPoints(record, PlanePointPosition(record, PlaneSettings::FromSettings(settings_)));
    if (base.kind != BaseMapSource::Kind::None && !points.isEmpty() && LeafletInstalled() &&
        BaseMapCovers(settings_, base, MiddleOf(points))) {
        const MapScriptFailure failure = watch_ ? watch_->failure() : MapScriptFailure::NoAnswer;
        view->WriteDocument(OfflineMapPage(base, kind, points, OfflineMapNote(failure)),
                            QUrl::fromLocalFile(LeafletFolder() + QLatin1Char('/')));
        offlineMapShown_ = true;
        browsing_.window().SetMapHeading(tr("离线地图"));
        return true;
    }
    if (offlineMapShown_ && watch_) {
        view->WriteDocument(
            MapMessagePage(watch_->failure(), watch_->httpStatus(), settings_.MapHost(), settings_.MapKey()));
        offlineMapShown_ = false;
        RestoreMapHeading();
    }
    return false;
}

void BrowsingMap::RestoreMapHeading() {
    browsing_.window().SetMapHeading(ShownCaption(MainGroupBoxes()[kGroupMap].caption));
}

void BrowsingMap::ClearRecord() {
    drawWhenLoaded_ = false;
    SettleCalls();
    // The offline page draws one record: without it, the message again.
    if (offlineMapShown_) {
        if (watch_)
            browsing_.window().mapView()->WriteDocument(
                MapMessagePage(watch_->failure(), watch_->httpStatus(), settings_.MapHost(), settings_.MapKey()));
        offlineMapShown_ = false;
        RestoreMapHeading();
        return;
    }
    if (callFailed_ || !pageLoaded_ || scriptMissing_) return;
    MapScriptBridge bridge;
    bridge.AttachDocument(browsing_.window().mapView()->Document());
    pendingCalls_ = bridge.SendScripts({{QStringLiteral("RuvoMap_Rst"), {}}});
    if (!pendingCalls_) callFailed_ = true;
}

bool BrowsingMap::CallFailed() {
    SettleCalls();
    return callFailed_;
}

void BrowsingMap::SettleCalls() {
    if (!pendingCalls_) return;
    const std::shared_ptr<MapScriptBridge::Reply> reply = std::move(pendingCalls_);
    if (MapScriptBridge::Wait(*reply) < reply->expected) callFailed_ = true;
}

void BrowsingMap::DrawSelectedRecord() {
    SettleCalls();
    if (scriptMissing_ && ShowOfflineMap()) return;
    MapScriptBridge bridge;
    bridge.AttachDocument(browsing_.window().mapView()->Document());
    if (callFailed_) return;
    const Record& record = browsing_.shownRecord();
    const std::optional<PointPair> plane = PlanePointPosition(record, PlaneSettings::FromSettings(settings_));
    const SelectionScript script = SelectionMapScript(record, plane);
    pendingCalls_ = bridge.SendBatchedScript(script.text, script.calls);
    if (!pendingCalls_) callFailed_ = true;
}

}  // namespace quenth
