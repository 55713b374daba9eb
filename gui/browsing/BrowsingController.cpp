#include "gui/browsing/BrowsingController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/WorkingFolder.h"
#include "gui/browsing/OutlineView.h"
#include "gui/browsing/RecordDetailsDialog.h"
#include "gui/browsing/RecordListFill.h"
#include "gui/browsing/RecordListView.h"
#include "gui/shell/ControlStates.h"
#include "gui/shell/ControlTable.h"
#include "gui/shell/DialogArea.h"
#include "gui/shell/GuiModule.h"
#include "records/RecordNaming.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <span>

namespace quenth {
namespace {

using enum ControlId;

ControlId KindButton(RecordKind kind) {
    return kind == kAreaRecord ? AreaListButton : kind == kLineRecord ? LineListButton : PointListButton;
}

}  // namespace

BrowsingController::BrowsingController(DialogArea& window, const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), settings_(settings) {
    window_.outlineView()->SetWalk(&walk_);
}

BrowsingController::~BrowsingController() {
    if (window_.outlineView()) window_.outlineView()->SetWalk(nullptr);
}

void BrowsingController::InitMap() {
    mapLatitude = QStringLiteral("39.915");
    mapLongitude = QStringLiteral("116.404");
    mapZoom = QStringLiteral("11");
    mapInitAsked_ = true;
    if (map_) map_->Init();
}

void BrowsingController::SetMap(RecordMap* map) {
    map_ = map;
    if (!map_) return;
    if (mapInitAsked_) map_->Init();
    if (mapDrawPending_ && selected_) map_->DrawSelectedRecordWhenLoaded();
    mapDrawPending_ = false;
}

bool BrowsingController::mapCallFailed() const { return map_ && map_->CallFailed(); }

void BrowsingController::UpdateMapCentre(bool saveAndValidate) {
    if (saveAndValidate) {
        mapLatitude = window_.ControlText(MapLatitudeEdit);
        mapLongitude = window_.ControlText(MapLongitudeEdit);
    } else {
        window_.SetControlText(MapLatitudeEdit, mapLatitude);
        window_.SetControlText(MapLongitudeEdit, mapLongitude);
    }
}

void BrowsingController::FillRecordList(RecordKind kind) {
    if (kind < kAreaRecord || kind > kPointRecord) return;
    if (QWidget* button = window_.Control(KindButton(kind))) button->setFocus();
    SetListFillingStates(window_, kind);
    currentKind_ = kind;
    window_.recordList()->DeleteAllItems();
    const int count = counts_.Of(kind);
    if (count <= 0) return;
    if (!ListRecordFiles(*window_.recordList(), WorkingFolder(), kind, count)) return;
    SetListFilledStates(window_, kind);
}

void BrowsingController::ShowSelectedRecord(int index) {
    if (index < 0) return;
    const RecordKind kind = currentKind_;
    RecordListView& list = *window_.recordList();
    const QString number = list.ItemText(index, 0);
    const QString time = list.ItemText(index, 1);
    ShowRecord(kind, SelectedRecordPath(WorkingFolder(), kind, number), SelectedRecordName(kind, time));
}

std::optional<BrowsingController::FileIdentity> BrowsingController::IdentityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void BrowsingController::SetDecodedRecords(const DecodedRecords& decoded) {
    const QString folder = WorkingFolder();
    for (std::vector<Decoded>& list : decoded_) list.clear();
    for (const DecodeResult* result : {&decoded.areas, &decoded.lines, &decoded.points}) {
        for (const Record& r : result->records) {
            const QString path = RecordFilePath(folder, r.kind, r.number);
            if (const auto identity = IdentityOf(path))
                decoded_[std::size_t(r.kind - 1)].push_back({r, path, *identity});
        }
    }
}

std::optional<Record> BrowsingController::LoadRecord(RecordKind kind, const QString& path, QString* error) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = messages::OpenFailed(path);
        return std::nullopt;
    }
    for (const Decoded& d : decoded_[std::size_t(kind - 1)]) {
        if (d.path != path) continue;
        if (IdentityOf(path) == d.identity) return d.record;
        break;
    }
    // Not decoded by this run, or changed since: the file is the truth.
    return ReadRecordBytes(file.readAll(), kind, QFileInfo(path).fileName());
}

std::optional<Record> BrowsingController::RecordOfRow(int index, QString* error) const {
    const RecordKind kind = currentKind_;
    const QString number = window_.recordList()->ItemText(index, 0);
    return LoadRecord(kind, SelectedRecordPath(WorkingFolder(), kind, number), error);
}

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
    empty.SetBlankTexts();
    Show(empty);
    selected_ = false;
}

void BrowsingController::ShowRecord(const Record& record, const QString& recordPath, const QString& recordName) {
    currentKind_ = record.kind;
    selectedRecordName_ = recordName;
    selectedRecordPath_ = recordPath;
    Show(record);
}

void BrowsingController::Show(const Record& record) {
    const RecordKind kind = record.kind;
    shown_ = record;
    selected_ = true;
    walk_.Start(shown_.BrowsedPoints());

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
    for (const auto& [id, field] : fields) window_.SetControlText(id, shown_.Text(field));
    SetRecordShownStates(window_, shown_);

    window_.outlineView()->SetDrawOutline(true);
    UpdateMapCentre(true);

    // The graph is drawn (with the panel's fields) before the map is handed
    // its calls: drawing walks the points, and the map's walk leaves the
    // cursor at the last one.
    if (window_.outlineView()->isVisible())
        window_.outlineView()->repaint();
    else
        window_.outlineView()->update();
    DrawSelectedRecordOnMap();

    SetRecordButtonsEnabled(window_);
}

// Draws the selected record on the map (GuiModule.h), or has it drawn
// once the map is there.  Leaves the cursor at the last point of the record
// (0 when it has none), as walking the points does.
void BrowsingController::DrawSelectedRecordOnMap() {
    if (map_)
        map_->DrawSelectedRecord();
    else
        mapDrawPending_ = true;
    walk_.cursor = currentKind_ == kPointRecord ? 0 : std::max(walk_.pointCount() - 1, 0);
}

void BrowsingController::ClearShownRecord() {
    const bool wasShown = selected_;
    selected_ = false;
    mapDrawPending_ = false;
    Record empty;
    empty.SetBlankTexts();
    shown_ = empty;
    walk_.Start(shown_.BrowsedPoints());
    if (!wasShown) return;
    for (const ControlSpec& c : MainControls())
        if (c.kind == ControlKind::ValueField) window_.SetControlText(c.id, QString());
    window_.outlineView()->SetDrawOutline(false);
    window_.outlineView()->update();
    if (map_) map_->ClearRecord();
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
