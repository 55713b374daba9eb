/*
 * Lists the record files of one kind, shows a chosen record in the value fields, the outline and
 * the map, and keeps what the exports need of it. A list click turns its row into a path and a
 * name; LoadRecord then takes the record from the read-out's copies while the file is unchanged,
 * otherwise from the file. Show spreads it over the window through the shared detail_, and drawing
 * goes to the live map page or, once its script is known to be missing, to an offline page where
 * one can be shown.
 */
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
#include "gui/TileSchemeHandler.h"
#include "map/BaseMap.h"
#include "map/Leaflet.h"
#include "map/MapPage.h"
#include "map/OfflineMapPage.h"
#include "map/SelectionMapCalls.h"
#include "records/RecordNaming.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <span>

namespace quenth {
namespace {

using enum ControlId;

ControlId KindButton(int kind) {
    return kind == kAreaRecord ? AreaListButton : kind == kLineRecord ? LineListButton : PointListButton;
}

}  // namespace

// The outline borrows a bare pointer to detail_. The holder is made once and refilled in place by
// Show, so the pointer stays good from one record to the next.
BrowsingController::BrowsingController(MainWindow& window, const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), settings_(settings), detail_(std::make_unique<RecordDetail>()) {
    window_.outlineView()->SetRecord(detail_.get());
}

// detail_ is freed after this body, so the outline has to let go of it first.
BrowsingController::~BrowsingController() {
    if (window_.outlineView()) window_.outlineView()->SetRecord(nullptr);
}

// Also puts the offline state back, so a page written again starts as if no script had been
// missed; mapCallFailed_ is left alone.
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
    mapScriptMissing_ = false;
    offlineMapShown_ = false;
    offlineBase_.reset();
    connect(mapWatch_, &MapScriptWatch::settled, this, [this](bool loaded) {
        if (!loaded) OnMapScriptMissing();
    });
}

void BrowsingController::OnMapScriptMissing() {
    mapScriptMissing_ = true;
    // The settings stay as they were at start-up: the base map is chosen once.
    offlineBase_ = ConfiguredBaseMap(settings_);
    // A base map that was set but cannot be used says why, once.
    if (!offlineBase_->problem.isEmpty()) emit mapProblem(offlineBase_->problem);
    if (offlineBase_->kind == BaseMapSource::Kind::None || !LeafletInstalled()) return;
    // The handler goes into the profile before an offline page can ask it for tiles, hence before
    // ShowOfflineMap below.
    TileSchemeHandler* tiles = InstallTileScheme(window_.mapView()->page()->profile(), settings_);
    connect(tiles, &TileSchemeHandler::problem, this, &BrowsingController::mapProblem);
    // A record clicked while the page was still waiting.
    if (selected_) ShowOfflineMap();
}

// Returns true when the offline page now shows the selection. That takes a base map, at least one
// point, Leaflet, and cover at the middle of the points; otherwise the caller goes on to the
// script calls.
bool BrowsingController::ShowOfflineMap() {
    MapView* view = window_.mapView();
    const auto kind = static_cast<RecordKind>(currentKind_);
    const BaseMapSource base = offlineBase_.value_or(BaseMapSource());
    const QList<PointPair> points =
        SelectionPoints(*detail_, kind, PlanePointPosition(*detail_, kind, PlaneSettings::FromSettings(settings_)));
    if (base.kind != BaseMapSource::Kind::None && !points.isEmpty() && LeafletInstalled() &&
        BaseMapCovers(settings_, base, MiddleOf(points))) {
        const MapScriptFailure failure = mapWatch_ ? mapWatch_->failure() : MapScriptFailure::NoAnswer;
        // Relative names in a page resolve against the last slash of its base address, so without
        // the added slash they would be looked for beside the Leaflet folder, not in it.
        view->WriteDocument(OfflineMapPage(base, kind, points, OfflineMapNote(failure)),
                            QUrl::fromLocalFile(LeafletFolder() + QLatin1Char('/')));
        offlineMapShown_ = true;
        return true;
    }
    // An offline page left from an earlier record would show the wrong place, so the message page
    // replaces it. If none was shown, the view stays as it is.
    if (offlineMapShown_ && mapWatch_) {
        view->WriteDocument(
            MapMessagePage(mapWatch_->failure(), mapWatch_->httpStatus(), settings_.MapHost(), settings_.MapKey()));
        offlineMapShown_ = false;
    }
    return false;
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
    // With no records or a failed listing the method ends in the filling states, the old rows
    // already gone; the filled states need rows that were really listed.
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

// A file counts as unchanged while device, inode, size and modification time agree, which is
// checked without reading it. The time is in nanoseconds: 5 s and 20 ns become 5000000020. A file
// that cannot be examined has no identity.
std::optional<BrowsingController::FileIdentity> BrowsingController::IdentityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Replaces the copies of the former read-out. The record files must be on disk by now, because
// their identity is taken here; a record without a file is left out.
void BrowsingController::SetDecodedRecords(const DecodedRecords& decoded) {
    const QString folder = WorkingFolder();
    for (std::vector<Decoded>& list : decoded_) list.clear();
    for (const DecodeResult* result : {&decoded.areas, &decoded.lines, &decoded.points}) {
        for (const Record& r : result->records) {
            const QString path = RecordFilePath(folder, r.kind, r.number);
            // Kinds count from 1 and the lists from 0, so kind 1 goes to slot 0.
            if (const auto identity = IdentityOf(path))
                decoded_[std::size_t(r.kind - 1)].push_back({r, path, *identity});
        }
    }
}

// The file is opened even when a kept copy would do, so an unreadable file is reported in both
// cases. error may be null, and is set just when opening fails.
std::optional<Record> BrowsingController::LoadRecord(RecordKind kind, const QString& path, QString* error) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = messages::OpenFailed(path);
        return std::nullopt;
    }
    for (const Decoded& d : decoded_[std::size_t(kind - 1)]) {
        if (d.path != path) continue;
        // The identity is taken afresh; if it differs or is missing, the break leads to the file
        // read below.
        if (IdentityOf(path) == d.identity) return d.record;
        break;
    }
    // Not decoded by this run, or changed since: the file is the truth.
    return ReadRecordBytes(file.readAll(), kind, QFileInfo(path).fileName());
}

// Reads a row's record without making it the selection; the row is taken to be of currentKind_.
std::optional<Record> BrowsingController::RecordOfRow(int index, QString* error) const {
    const auto kind = static_cast<RecordKind>(currentKind_);
    const QString number = window_.recordList()->ItemText(index, 0);
    return LoadRecord(kind, SelectedRecordPath(WorkingFolder(), kind, number), error);
}

// Path and name change before the load, so after a failure they name the file that could not be
// opened, while selected_ is empty.
void BrowsingController::ShowRecord(RecordKind kind, const QString& recordPath, const QString& recordName) {
    currentKind_ = kind;
    selectedRecordName_ = recordName;
    selectedRecordPath_ = recordPath;
    QString error;
    if (const std::optional<Record> record = LoadRecord(kind, recordPath, &error)) {
        Show(*record);
        return;
    }
    ShowMessage(error);
    // The panel then shows the empty holder; nothing is selected for the exports.
    Record empty;
    empty.kind = kind;
    for (QString& v : empty.values) v = QStringLiteral(" ");
    Show(empty);
    // Show has just stored the placeholder in selected_, so the reset must come after it.
    selected_.reset();
}

void BrowsingController::ShowRecord(const Record& record, const QString& recordPath, const QString& recordName) {
    currentKind_ = record.kind;
    selectedRecordName_ = recordName;
    selectedRecordPath_ = recordPath;
    Show(record);
}

// Both ShowRecord forms end here. currentKind_ must already match the record's kind, since the
// drawing step reads it instead of the record. Clear comes before Assign to keep the previous
// record out of the shared holder.
void BrowsingController::Show(const Record& record) {
    const RecordKind kind = record.kind;
    selected_ = record;
    RecordDetail& d = *detail_;
    d.Clear();
    d.Assign(record);

    // The panel's fields of each kind, with the record file line each shows.
    using F = RecordField;
    static constexpr std::pair<ControlId, RecordField> kAreaFields[] = {{AreaSquareMetresField, F::AreaSquareMetres},
                                                                        {AreaMuField, F::AreaMu},
                                                                        {AreaBigMuField, F::AreaBigMu},
                                                                        {AreaHectaresField, F::AreaHectares},
                                                                        {PerimeterField, F::Perimeter},
                                                                        {SlopeField, F::Slope},
                                                                        {UnitField, F::UnitName},
                                                                        {UnitPriceField, F::UnitPrice},
                                                                        {TotalPriceField, F::TotalPrice},
                                                                        {LongSideField, F::LongSide},
                                                                        {ShortSideField, F::ShortSide}};
    static constexpr std::pair<ControlId, RecordField> kLineFields[] = {{TrackLengthField, F::TrackLength}};
    static constexpr std::pair<ControlId, RecordField> kPointFields[] = {
        {LongitudeOrYField, F::LongitudeOrY}, {LatitudeOrXField, F::LatitudeOrX}, {AltitudeField, F::Altitude}};
    using Fields = std::span<const std::pair<ControlId, RecordField>>;
    const Fields fields = kind == kAreaRecord   ? Fields(kAreaFields)
                          : kind == kLineRecord ? Fields(kLineFields)
                                                : Fields(kPointFields);
    for (const auto& [id, field] : fields) window_.SetControlText(id, record.Text(field));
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
    // The offline page is tried first once the script is missing; if it cannot show this record,
    // the script calls below still get their turn.
    if (mapScriptMissing_ && ShowOfflineMap()) {
        d.cursor = kind == kPointRecord ? 0 : std::max(std::min(d.pointCount, kMaxRecordPoints) - 1, 0);
        return;
    }
    MapScriptBridge bridge;
    bridge.AttachDocument(window_.mapView()->Document());
    if (!mapCallFailed_) {
        const std::optional<PointPair> plane = PlanePointPosition(d, kind, PlaneSettings::FromSettings(settings_));
        const QList<ScriptCall> calls = SelectionMapCalls(d, kind, plane);
        // Fewer calls done than asked for means one failed. An empty list compares 0 with 0 and
        // leaves the map on.
        if (bridge.CallScripts(calls) < calls.size()) mapCallFailed_ = true;
    }
    // Points count from 0: 5 points give 4, and no points give max(-1, 0) = 0. A count above
    // kMaxRecordPoints is cut to that limit first, so the cursor stays within the stored points.
    d.cursor = kind == kPointRecord ? 0 : std::max(std::min(d.pointCount, kMaxRecordPoints) - 1, 0);
}

// Accepting reads the centre edits and writes the texts back, so both agree afterwards; cancelling
// skips both steps.
void BrowsingController::ShowRecordDetails() {
    RecordDetailsDialog dialog(&window_);
    dialog.recordPath = selectedRecordPath_;
    if (dialog.exec() == QDialog::Accepted) {
        UpdateMapCentre(true);
        UpdateMapCentre(false);
    }
}

}  // namespace quenth
