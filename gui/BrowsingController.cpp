#include "gui/BrowsingController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "geo/PlaneCoordinates.h"
#include "gui/ControlStates.h"
#include "gui/MainWindow.h"
#include "gui/MapScriptBridge.h"
#include "gui/MapScriptWatch.h"
#include "gui/MapView.h"
#include "gui/OutlineView.h"
#include "gui/RecordDetailsDialog.h"
#include "gui/RecordListFill.h"
#include "gui/RecordListView.h"
#include "map/MapPage.h"
#include "map/SelectionMapCalls.h"
#include "records/RecordNaming.h"

#include <algorithm>

namespace quenth {
namespace {

using enum ControlId;

ControlId KindButton(int kind) {
    return kind == kAreaRecord ? AreaListButton : kind == kLineRecord ? LineListButton : PointListButton;
}

}  // namespace

BrowsingController::BrowsingController(MainWindow& window, const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), settings_(settings), detail_(std::make_unique<RecordDetail>()) {
    window_.outlineView()->SetRecord(detail_.get());
}

BrowsingController::~BrowsingController() {
    if (window_.outlineView()) window_.outlineView()->SetRecord(nullptr);
}

void BrowsingController::InitMap() {
    mapLatitude = QStringLiteral("39.915");
    mapLongitude = QStringLiteral("116.404");
    mapZoom = QStringLiteral("11");
    MapView* view = window_.mapView();
    view->WriteDocument(MapPageText(settings_));
    // RuvoMap_Init runs once the engine reports the page loaded, so the
    // window never waits on the map host.  Its result is ignored, so it is
    // sent without waiting (a waiting call cannot be answered from here).
    connect(
        view, &QWebEngineView::loadFinished, this,
        [view] {
            MapScriptBridge bridge;
            bridge.AttachDocument(view->Document());
            bridge.PostScript(QStringLiteral("RuvoMap_Init"));
        },
        Qt::SingleShotConnection);
    // Without the service's script the map area explains itself.
    delete mapWatch_;
    mapWatch_ = new MapScriptWatch(view, settings_.MapHost(), settings_.MapKey());
}

void BrowsingController::UpdateMapCentre(bool saveAndValidate) {
    if (saveAndValidate) {
        mapLatitude = window_.ControlText(MapLatitudeEdit);
        mapLongitude = window_.ControlText(MapLongitudeEdit);
    } else {
        window_.SetControlText(MapLatitudeEdit, mapLatitude);
        window_.SetControlText(MapLongitudeEdit, mapLongitude);
    }
}

void BrowsingController::FillRecordList(int kind) {
    if (kind < kAreaRecord || kind > kPointRecord) return;
    const auto recordKind = static_cast<RecordKind>(kind);
    if (QWidget* button = window_.Control(KindButton(kind))) button->setFocus();
    SetListFillingStates(window_, recordKind);
    currentKind_ = kind;
    window_.recordList()->DeleteAllItems();
    const int count = counts_.Of(recordKind);
    if (count <= 0) return;
    if (!ListRecordFiles(*window_.recordList(), WorkingFolder(), recordKind, count)) return;
    SetListFilledStates(window_, recordKind);
}

void BrowsingController::ShowSelectedRecord(int index) {
    if (index < 0) return;
    const auto kind = static_cast<RecordKind>(currentKind_);
    RecordListView& list = *window_.recordList();
    const QString number = list.ItemText(index, 0);
    const QString time = list.ItemText(index, 1);
    ShowRecord(kind, SelectedRecordPath(WorkingFolder(), kind, number), SelectedRecordName(kind, time));
}

void BrowsingController::ShowRecord(RecordKind kind, const QString& recordPath, const QString& recordName) {
    currentKind_ = kind;
    selectedRecordName_ = recordName;
    selectedRecordPath_ = recordPath;
    RecordDetail& d = *detail_;
    if (!d.LoadRecordFile(selectedRecordPath_, kind)) ShowMessage(messages::OpenFailed(selectedRecordPath_));

    switch (kind) {
    case kAreaRecord: {
        const std::pair<ControlId, const QString*> values[] = {{AreaSquareMetresField, &d.areaSquareMetres},
                                                               {AreaMuField, &d.areaMu},
                                                               {AreaBigMuField, &d.areaBigMu},
                                                               {AreaHectaresField, &d.areaHectares},
                                                               {PerimeterField, &d.perimeter},
                                                               {SlopeField, &d.slope},
                                                               {UnitField, &d.unitName},
                                                               {UnitPriceField, &d.unitPrice},
                                                               {TotalPriceField, &d.totalPrice},
                                                               {LongSideField, &d.longSide},
                                                               {ShortSideField, &d.shortSide}};
        for (const auto& [id, text] : values) window_.SetControlText(id, *text);
        break;
    }
    case kLineRecord: window_.SetControlText(TrackLengthField, d.trackLength); break;
    case kPointRecord: {
        window_.SetControlText(LongitudeOrYField, d.lonOrY);
        window_.SetControlText(LatitudeOrXField, d.latOrX);
        window_.SetControlText(AltitudeField, d.altitude);
        break;
    }
    }
    SetRecordShownStates(window_, kind, d);

    window_.outlineView()->SetDrawOutline(true);
    window_.update();
    window_.outlineView()->update();
    UpdateMapCentre(true);

    DrawSelectedRecordOnMap();

    SetRecordButtonsEnabled(window_);
}

// Draws the selected record on the map page, all calls in one round trip; a
// plane-coordinate point is drawn where [plane] in the settings puts it.
// The first call that fails stops the rest and switches the map off for the
// rest of the run.  Leaves the cursor at the last point of the record (0 when
// it has none), as walking the points does.
void BrowsingController::DrawSelectedRecordOnMap() {
    RecordDetail& d = *detail_;
    const auto kind = static_cast<RecordKind>(currentKind_);
    MapScriptBridge bridge;
    bridge.AttachDocument(window_.mapView()->Document());
    if (!mapCallFailed_) {
        const std::optional<PointPair> plane = PlanePointPosition(d, kind, PlaneSettings::FromSettings(settings_));
        const QList<ScriptCall> calls = SelectionMapCalls(d, kind, plane);
        if (bridge.CallScripts(calls) < calls.size()) mapCallFailed_ = true;
    }
    d.cursor = kind == kPointRecord ? 0 : std::max(std::min(d.pointCount, kMaxRecordPoints) - 1, 0);
}

void BrowsingController::ShowRecordDetails() {
    RecordDetailsDialog dialog(&window_);
    dialog.recordPath = selectedRecordPath_;
    if (dialog.exec() == QDialog::Accepted) {
        UpdateMapCentre(true);
        UpdateMapCentre(false);
    }
}

}  // namespace quenth
