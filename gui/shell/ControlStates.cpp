/*
 * Turns each state of the main window into enable and show calls on its controls. A kind's list is
 * handled by two tables, one applied before filling and one after, with a column for each record
 * kind; the other states are set by direct calls on the same control groups. The functions keep no
 * state and set only the controls they name, so the result depends on the order of calls: the
 * panel for a kind comes first, then the rows for a record, then its buttons.
 */
#include "gui/shell/ControlStates.h"

#include "gui/shell/DialogArea.h"
#include "records/Record.h"

#include <initializer_list>

namespace quenth {
namespace {

using enum ControlId;
using Ids = std::initializer_list<ControlId>;

const Ids kAreaGroup = {AreaLabel,
                        AreaSquareMetresField,
                        AreaSquareMetresUnit,
                        AreaMuField,
                        AreaMuUnit,
                        AreaBigMuField,
                        AreaBigMuUnit,
                        AreaHectaresField,
                        AreaHectaresUnit,
                        PerimeterLabel,
                        PerimeterField,
                        PerimeterUnit,
                        SlopeLabel,
                        SlopeField,
                        SlopeUnit,
                        UnitLabel,
                        UnitField,
                        UnitPriceLabel,
                        UnitPriceField,
                        UnitPriceUnit,
                        TotalPriceLabel,
                        TotalPriceField,
                        TotalPriceUnit};
const Ids kLengthWidthRow = {LongSideLabel, LongSideField, LongSideUnit, ShortSideLabel, ShortSideField, ShortSideUnit};
const Ids kLineGroup = {TrackLengthLabel, TrackLengthField, TrackLengthUnit};
// Includes the degree labels but not the plane labels, which are a group of their own. The two
// value fields serve both kinds of coordinates.
const Ids kPointGroup = {LongitudeLabel, LongitudeOrYField, LongitudeUnit, LatitudeLabel, LatitudeOrXField,
                         LatitudeUnit,   AltitudeLabel,     AltitudeField, AltitudeUnit};
const Ids kPlaneLabels = {PlaneYLabel, PlaneXLabel};
const Ids kPerimeterRow = {PerimeterLabel, PerimeterField, PerimeterUnit};
const Ids kDegreeLabels = {LongitudeLabel, LongitudeUnit, LatitudeLabel, LatitudeUnit};
const Ids kRecordButtons = {DetailsButton, ExportTextButton, ExportBitmapButton, ExportGpxButton};
const Ids kAllRecordButtons = {DetailsButton,   ExportTextButton, ExportBitmapButton,
                               ExportGpxButton, ExportDxfButton,  ExportAllPointsButton};
const Ids kKindButtons = {AreaListButton, LineListButton, PointListButton};
const Ids kWaypointButtons = {NewWaypointButton, DeleteWaypointButton};

// What a kind button does to a control: bits of these, 0 leaves it alone.
enum StateChange : unsigned { kKeep = 0, kDisable = 1, kEnable = 2, kHide = 4, kShow = 8 };

// Copying an initializer_list does not copy its elements, so a row built from a named group refers
// to that group's array. Such groups must live as long as the tables, as the constants above do.
struct StateRow {
    Ids ids;
    unsigned change[3];  // area, line, point
};

// Before the list is filled.
const StateRow kBeforeFill[] = {
    {kRecordButtons, {kDisable, kDisable, kDisable}},
    {{ExportDxfButton}, {kKeep, kDisable, kDisable}},
    {{ExportAllPointsButton}, {kDisable | kHide, kDisable | kHide, kEnable | kShow}},
    {kPointGroup, {kHide, kHide, kShow}},
    {kPlaneLabels, {kHide, kHide, kKeep}},
    {kWaypointButtons, {kDisable, kDisable, kEnable}},
    {kLineGroup, {kHide, kShow, kHide}},
    {kAreaGroup, {kShow, kHide, kHide}},
    {kLengthWidthRow, {kShow, kKeep, kHide}},
};

// After the last item.
const StateRow kAfterFill[] = {
    {kRecordButtons, {kDisable, kDisable, kDisable}},
    {{ExportDxfButton}, {kDisable, kKeep, kDisable}},
    {{ExportAllPointsButton}, {kDisable, kDisable, kEnable}},
};

void Enable(DialogArea& window, Ids ids, bool enable) {
    for (ControlId id : ids) window.EnableControl(id, enable);
}

void Show(DialogArea& window, Ids ids, bool show) {
    for (ControlId id : ids) window.ShowControl(id, show);
}

template <std::size_t N>
void Apply(DialogArea& window, const StateRow (&rows)[N], RecordKind kind) {
    for (const StateRow& row : rows) {
        // Record kinds count from 1 and the columns from 0, so a point, kind 3, reads change[2].
        // The kind must be one of the three; nothing here checks it.
        const unsigned change = row.change[kind - 1];
        for (ControlId id : row.ids) {
            // The bits are tested one by one, so a cell can hold two changes: kDisable | kHide is
            // 1 | 4 = 5 and both disables and hides. A cell of kKeep passes all four tests without
            // a call.
            if (change & kDisable) window.EnableControl(id, false);
            if (change & kEnable) window.EnableControl(id, true);
            if (change & kHide) window.ShowControl(id, false);
            if (change & kShow) window.ShowControl(id, true);
        }
    }
}

}  // namespace

// Leaves the window on an empty area panel: the 14 point, plane and line controls are hidden, and
// the 29 of the area group and the length-width row are shown. The kind buttons stay off until
// SetReadOutStates turns them on.
void SetStartUpStates(DialogArea& window) {
    Enable(window, kAllRecordButtons, false);
    window.ShowControl(ExportAllPointsButton, false);
    Enable(window, kKindButtons, false);
    Enable(window, kWaypointButtons, false);
    Show(
        window,
        {LongitudeLabel, LongitudeOrYField, PlaneYLabel, LongitudeUnit, LatitudeLabel, LatitudeOrXField, PlaneXLabel,
         LatitudeUnit, AltitudeLabel, AltitudeField, AltitudeUnit, TrackLengthLabel, TrackLengthField, TrackLengthUnit},
        false);
    Show(window,
         {SlopeLabel,
          SlopeField,
          SlopeUnit,
          UnitLabel,
          UnitField,
          AreaBigMuField,
          PerimeterLabel,
          PerimeterField,
          PerimeterUnit,
          UnitPriceLabel,
          UnitPriceField,
          UnitPriceUnit,
          AreaLabel,
          AreaSquareMetresField,
          AreaSquareMetresUnit,
          AreaMuField,
          AreaMuUnit,
          AreaBigMuUnit,
          AreaHectaresField,
          AreaHectaresUnit,
          TotalPriceLabel,
          TotalPriceField,
          TotalPriceUnit,
          LongSideLabel,
          LongSideField,
          LongSideUnit,
          ShortSideLabel,
          ShortSideField,
          ShortSideUnit},
         true);
}

// Touches buttons only; the panel rows stay as they were.
void SetReadOutStates(DialogArea& window) {
    Enable(window, kAllRecordButtons, false);
    window.ShowControl(ExportAllPointsButton, false);
    Enable(window, kWaypointButtons, false);
    Enable(window, kKindButtons, true);
}

void SetListFillingStates(DialogArea& window, RecordKind kind) { Apply(window, kBeforeFill, kind); }

void SetListFilledStates(DialogArea& window, RecordKind kind) { Apply(window, kAfterFill, kind); }

// Refines the panel that SetListFillingStates set up for the kind. A line needs nothing more, as
// its rows do not depend on the record.
void SetRecordShownStates(DialogArea& window, const Record& record) {
    switch (record.kind) {
    case kAreaRecord: {
        // The sides and the perimeter exclude each other. Both are shown when an area list starts
        // to fill, and the record decides which one remains.
        const bool lengthWidth = record.IsLengthWidthArea();
        Show(window, kLengthWidthRow, lengthWidth);
        Show(window, kPerimeterRow, !lengthWidth);
        break;
    }
    case kLineRecord: break;
    case kPointRecord: {
        Enable(window, kWaypointButtons, true);
        const bool wgs84 = record.IsWgs84Point();
        // The whole group is shown first because it contains the degree labels, which the next
        // call may hide again. In the reverse order a plane point would show both sets of labels.
        Show(window, kPointGroup, true);
        // Plane coordinates carry no degree labels.
        Show(window, kDegreeLabels, wgs84);
        Show(window, kPlaneLabels, !wgs84);
        break;
    }
    }
}

// Enables the button for exporting all points for every kind, but does not show it; for areas and
// lines it remains hidden by SetListFillingStates.
void SetRecordButtonsEnabled(DialogArea& window) { Enable(window, kAllRecordButtons, true); }

// Must run after SetRecordShownStates, which enables both waypoint buttons for a point and would
// undo this. The button for a new waypoint is left as it is.
void SetArchivedRecordStates(DialogArea& window) { window.EnableControl(ControlId::DeleteWaypointButton, false); }

}  // namespace quenth
