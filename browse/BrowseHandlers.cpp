// Record list, selection and value panel, outline graph and details dialog.
#include "app/ListView.h"
#include "app/Quenth_ProjDlg.h"
#include "app/WorkingFolder.h"
#include "browse/MapCalls.h"
#include "browse/Outline.h"
#include "browse/RecordList.h"
#include "browse/SelectedRecord.h"
#include "browse/ShowDataDialog.h"
#include "map/Explorer1.h"
#include "map/WebPage.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <initializer_list>

namespace quenth {
namespace {

// What a kind button does to a control: bits of these, 0 leaves it alone.
enum StateChange : unsigned { kKeep = 0, kDisable = 1, kEnable = 2, kHide = 4, kShow = 8 };

// One row applies one change per record kind to all its controls. The change array is indexed by
// kind - 1, so its order must follow the RecordKind values.
struct StateRow {
    std::initializer_list<int> ids;
    unsigned change[3];  // area, line, point
};

const std::initializer_list<int> kAreaGroup = {1031, 1014, 1032, 1015, 1033, 1026, 1058, 1059, 1060, 1027,
                                               1012, 1028, 1023, 1010, 1024, 1025, 1011, 1029, 1013, 1030,
                                               1034, 1016, 1035};
const std::initializer_list<int> kLengthWidthRow = {1048, 1053, 1051, 1049, 1052, 1050};
const std::initializer_list<int> kLineGroup = {1037, 1036, 1038};
const std::initializer_list<int> kPointGroup = {1040, 1039, 1041, 1043, 1042, 1044, 1046, 1045, 1047};
const std::initializer_list<int> kPlaneLabels = {1063, 1064};
// These three ids are also in kAreaGroup. They are listed apart so that ShowSelectedRecord can
// swap them for kLengthWidthRow.
const std::initializer_list<int> kPerimeterRow = {1027, 1012, 1028};
const std::initializer_list<int> kDegreeLabels = {1040, 1041, 1043, 1044};

// Before the list is filled.
const StateRow kBeforeFill[] = {
    {{1061, 1018, 1056, 1057}, {kDisable, kDisable, kDisable}},
    {{1065}, {kKeep, kDisable, kDisable}},
    {{1062}, {kDisable | kHide, kDisable | kHide, kEnable | kShow}},
    {kPointGroup, {kHide, kHide, kShow}},
    {kPlaneLabels, {kHide, kHide, kKeep}},
    {{1054, 1055}, {kDisable, kDisable, kEnable}},
    {kLineGroup, {kHide, kShow, kHide}},
    {kAreaGroup, {kShow, kHide, kHide}},
    {kLengthWidthRow, {kShow, kKeep, kHide}},
};

// After the last item.
const StateRow kAfterFill[] = {
    {{1061, 1018, 1056, 1057}, {kDisable, kDisable, kDisable}},
    {{1065}, {kDisable, kKeep, kDisable}},
    {{1062}, {kDisable, kDisable, kEnable}},
};

// Any kind other than area or line gets 1020, so the range check in FillRecordList has to come
// first.
int KindButton(int kind) { return kind == kAreaRecord ? 1022 : kind == kLineRecord ? 1021 : 1020; }

// Draws the selected record on the map page, all calls in one round trip.
// The first call that fails stops the rest and switches the map off for the
// rest of the run.  Leaves cursor at the last point of the record (0 when it
// has none), as walking the points does.
void DrawSelectedRecordOnMap(CQuenth_ProjDlg& window) {
    RecordDetail& d = window.detail;
    const auto kind = static_cast<RecordKind>(window.currentKind);
    CWebPage bridge;
    bridge.AttachDocument(window.browser->Document());
    // A failure skips only the map calls. The cursor below is still set, so it does not depend on
    // the map working.
    if (window.mapCallFailed == 0) {
        const QList<ScriptCall> calls = SelectionMapCalls(d, kind);
        // A result below the number of calls means that one of them failed.
        if (bridge.CallScripts(calls) < calls.size()) window.mapCallFailed = 1;
    }
    // Five points give 4 and none gives 0, because the outer max lifts -1. A count above
    // kMaxRecordPoints gives the last index the array can hold.
    d.cursor = kind == kPointRecord ? 0 : std::max(std::min(d.pointCount, kMaxRecordPoints) - 1, 0);
}

}  // namespace

void CQuenth_ProjDlg::FillRecordList(int kind) {
    // Keeps kind - 1 within the three entries of StateRow::change.
    if (kind < kAreaRecord || kind > kPointRecord) return;
    const auto apply = [this, kind](const StateRow& row) {
        // The bits are tested one by one, so a row can combine them: for areas, 1062 has kDisable
        // | kHide = 5 and is both disabled and hidden; for points it has 2 | 8 = 10 and is enabled
        // and shown.
        const unsigned change = row.change[kind - 1];
        for (int id : row.ids) {
            if (change & kDisable) EnableControl(id, false);
            if (change & kEnable) EnableControl(id, true);
            if (change & kHide) ShowControl(id, false);
            if (change & kShow) ShowControl(id, true);
        }
    };
    const RecordKind recordKind = static_cast<RecordKind>(kind);
    if (QWidget* button = Control(KindButton(kind))) button->setFocus();
    for (const StateRow& row : kBeforeFill) apply(row);
    // Set before the list is filled, and even when it stays empty, because ShowSelectedRecord uses
    // it to tell what kind of record a row stands for.
    currentKind = kind;
    recordList->DeleteAllItems();
    const int count = kind == kAreaRecord ? areaRecordCount : kind == kLineRecord ? lineRecordCount : pointRecordCount;
    // With no records, or when listing fails below, the list gets no kAfterFill pass and the
    // controls keep the states from kBeforeFill.
    if (count <= 0) return;
    if (!ListRecordFiles(*recordList, WorkingFolder(), recordKind, count)) return;
    for (const StateRow& row : kAfterFill) apply(row);
}

// Loads the record of a list row into detail, then fills the value panel, outline and map from it.
// The load has to come first, since everything after it reads detail. A negative index changes
// nothing.
void CQuenth_ProjDlg::ShowSelectedRecord(int index) {
    if (index < 0) return;
    const RecordKind kind = static_cast<RecordKind>(currentKind);
    const QString number = recordList->ItemText(index, 0);
    const QString time = recordList->ItemText(index, 1);
    selectedRecordName = SelectedRecordName(kind, time);
    selectedRecordPath = SelectedRecordPath(WorkingFolder(), kind, number);
    detail.LoadRecordFile(selectedRecordPath, kind);

    switch (kind) {
    case kAreaRecord: {
        // The pointers refer to members of detail, so the table shows what the load above has just
        // put there.
        const std::pair<int, const QString*> values[] = {
            {1014, &detail.areaSquareMetres}, {1015, &detail.areaMu},    {1026, &detail.areaBigMu},
            {1059, &detail.areaHectares},     {1012, &detail.perimeter}, {1010, &detail.slope},
            {1011, &detail.unitName},         {1013, &detail.unitPrice}, {1016, &detail.totalPrice},
            {1053, &detail.longSide},         {1052, &detail.shortSide}};
        for (const auto& [id, text] : values) SetControlText(id, *text);
        // FillRecordList shows both rows for areas; a selection leaves just one, length and width
        // for mode 5 and the perimeter otherwise.
        const bool lengthWidth = detail.mode == 5;
        for (int id : kLengthWidthRow) ShowControl(id, lengthWidth);
        for (int id : kPerimeterRow) ShowControl(id, !lengthWidth);
        break;
    }
    case kLineRecord:
        SetControlText(1036, detail.trackLength);
        break;
    case kPointRecord: {
        SetControlText(1039, detail.lonOrY);
        SetControlText(1042, detail.latOrX);
        SetControlText(1045, detail.altitude);
        EnableControl(1054, true);
        EnableControl(1055, true);
        const bool wgs84 = detail.mode == 1;
        // The whole group is shown first because kDegreeLabels is part of it. In the reverse
        // order, the degree labels would come back for plane coordinates.
        for (int id : kPointGroup) ShowControl(id, true);
        // Plane coordinates carry no degree labels.
        for (int id : kDegreeLabels) ShowControl(id, wgs84);
        for (int id : kPlaneLabels) ShowControl(id, !wgs84);
        break;
    }
    }

    // Until this is 1, DrawRecordOutline paints only the empty square. update() queues a repaint
    // rather than painting at once, and detail already holds the new record by then.
    drawOutline = 1;
    update();
    graphFrame->update();
    UpdateData(true);

    DrawSelectedRecordOnMap(*this);

    // Undoes the disabling done by the fill, whether or not the map calls worked. Enabling does
    // not show a control, so 1062 stays hidden for areas and lines.
    for (int id : {1061, 1018, 1056, 1057, 1065, 1062}) EnableControl(id, true);
}

void CQuenth_ProjDlg::ShowRecordDetails() {
    CShowDataDialog dialog(this);
    // The dialog is given the path stored by the last selection, not the loaded detail, and needs
    // it before exec() runs.
    dialog.recordPath = selectedRecordPath;
    if (dialog.exec() == QDialog::Accepted) {
        UpdateData(true);
        UpdateData(false);
    }
}

// Paints the square and, once a record has been selected, its points as one red line that starts
// at the centre. Points are placed relative to points[0] at a scale worked out from all of them.
// save() and restore() keep the pens, brush and render hint from leaking into the caller's
// painting.
void CQuenth_ProjDlg::DrawRecordOutline(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QColor(102, 139, 139));
    // A one-pixel border around the 200 x 200 square, inside it.
    painter.drawRect(0, 0, kOutlineSize - 1, kOutlineSize - 1);

    painter.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (drawOutline == 1) {
        // The count is clamped to the array's capacity, so neither the scale nor the loop reads
        // past the end of points.
        const int count = std::clamp(detail.pointCount, 0, kMaxRecordPoints);
        const PointPair* points = detail.points;
        const int scale = OutlineScale(points, count);
        // One polyline through the points; repeats of a pixel are left out,
        // since a line of length zero draws nothing.
        QPolygon path;
        path.reserve(count);
        OutlinePixel last{kOutlineCentre, kOutlineCentre};
        path.append(QPoint(last.x, last.y));
        for (int i = 0; i < count; ++i) {
            const OutlinePixel px = OutlinePixelOf(points[0], points[i], scale);
            // Only neighbouring repeats are dropped: pixels A, A, B, B, A become A, B, A, so a
            // track that returns to an earlier pixel keeps its shape.
            if (px == last) continue;
            path.append(QPoint(px.x, px.y));
            last = px;
        }
        // A lone entry is the starting centre, left when there are no points or none falls on
        // another pixel.
        if (path.size() > 1) painter.drawPolyline(path);
        // Painting changes detail too: the cursor ends at pointCount, one past the last point,
        // whereas DrawSelectedRecordOnMap leaves it on a point. Its value therefore depends on
        // which ran last.
        detail.cursor = detail.pointCount;
    }
    painter.restore();
}

}  // namespace quenth
