/*
 * Holds the layout of the main window as two constant tables, one of group boxes and one of
 * controls, and hands them out as spans. A row gives an id, a kind, a text, a position and size, a
 * group, and whether the control starts shown and enabled. FindMainControl looks up a row by id in
 * the controls table alone. Nothing here changes at run time, so the spans and pointers given out
 * stay valid for the whole run.
 */
#include "gui/ControlTable.h"

#include <algorithm>

namespace quenth {
namespace {

using K = ControlKind;
// Fills the next to last column. ConnectButton ends in H, E: it starts hidden although it is
// enabled.
constexpr bool S = true, H = false;  // shown / hidden
// Fills the last column. The kind, export and waypoint buttons start as D, as there are no records
// to work on yet, while ReadButton and ExitButton start as E.
constexpr bool E = true, D = false;  // enabled / disabled

// The numbers are left, top, width and height from the dialog's corner. The first box runs from 8
// to 8 + 226 = 234 across and from 11 to 11 + 48 = 59 down, which leaves 4 before the next box at
// 63. Boxes have no id of their own; controls refer to them by the group constant in the same row.
const ControlSpec kGroups[] = {
    {ControlId::None, K::GroupBox, "操作", 8, 11, 226, 48, kGroupOperate, S, E},
    {ControlId::None, K::GroupBox, "记录列表", 8, 63, 152, 156, kGroupList, S, E},
    {ControlId::None, K::GroupBox, "记录导出", 166, 62, 68, 110, kGroupExport, S, E},
    {ControlId::None, K::GroupBox, "直线导航设置", 166, 173, 68, 46, kGroupNavigation, S, E},
    {ControlId::None, K::GroupBox, "记录图形", 8, 219, 122, 151, kGroupGraph, S, E},
    {ControlId::None, K::GroupBox, "记录数值", 134, 219, 100, 151, kGroupValues, S, E},
    {ControlId::None, K::GroupBox, "在线地图（需要连接网络）", 247, 11, 501, 346, kGroupMap, S, E},
};

// Positions count from the dialog's corner, not from the box: ReadButton at 15, 20 lies inside the
// box at 8, 11, so moving a box means moving its rows too. The point and line fields lie over the
// area fields (AltitudeField covers 286 to 300 down, PerimeterField 293 to 307), so the two sets
// cannot be shown together; the area set starts shown. The hidden centre edits at the end must
// stay, because BrowsingController reads and writes them.
const ControlSpec kControls[] = {
    // 操作
    {ControlId::ReadButton, K::DefaultPushButton, "读取采集仪数据", 15, 20, 99, 20, kGroupOperate, S, E},
    {ControlId::ExitButton, K::PushButton, "退出", 126, 20, 103, 20, kGroupOperate, S, E},
    {ControlId::ConnectButton, K::PushButton, "连接设备", 205, 7, 20, 18, kGroupOperate, H, E},
    {ControlId::ProgressBar, K::ProgressBar, "", 15, 43, 213, 10, kGroupOperate, S, E},
    // 记录列表
    {ControlId::AreaListButton, K::PushButton, "面记录(A)", 14, 75, 39, 15, kGroupList, S, D},
    {ControlId::LineListButton, K::PushButton, "线记录(L)", 63, 75, 39, 15, kGroupList, S, D},
    {ControlId::PointListButton, K::PushButton, "点记录(P)", 113, 75, 39, 15, kGroupList, S, D},
    {ControlId::RecordList, K::ListView, "", 11, 93, 146, 120, kGroupList, S, E},
    // 记录导出
    {ControlId::DetailsButton, K::PushButton, "预览详细数据", 173, 71, 50, 17, kGroupExport, S, D},
    {ControlId::ExportTextButton, K::PushButton, "导出到TXT", 173, 89, 50, 15, kGroupExport, S, D},
    {ControlId::ExportBitmapButton, K::PushButton, "导出到BMP", 173, 105, 50, 15, kGroupExport, S, D},
    {ControlId::ExportGpxButton, K::PushButton, "导出到GPX", 173, 121, 50, 15, kGroupExport, S, D},
    {ControlId::ExportDxfButton, K::PushButton, "导出到CAD", 173, 137, 50, 15, kGroupExport, S, D},
    {ControlId::ExportAllPointsButton, K::PushButton, "导出所有点到文件", 173, 153, 57, 15, kGroupExport, H, D},
    // 直线导航设置
    {ControlId::NewWaypointButton, K::PushButton, "新建航点", 173, 186, 49, 15, kGroupNavigation, S, D},
    {ControlId::DeleteWaypointButton, K::PushButton, "删除航点", 173, 202, 49, 15, kGroupNavigation, S, D},
    // 记录图形
    {ControlId::Outline, K::OwnerDrawStatic, "", 12, 236, 117, 115, kGroupGraph, S, E},
    {ControlId::LongSideLabel, K::Label, "长:", 9, 354, 10, 8, kGroupGraph, S, E},
    {ControlId::LongSideField, K::ValueField, "", 18, 353, 40, 14, kGroupGraph, S, E},
    {ControlId::LongSideUnit, K::Label, "米", 58, 354, 8, 8, kGroupGraph, S, E},
    {ControlId::ShortSideLabel, K::Label, "宽:", 73, 354, 10, 8, kGroupGraph, S, E},
    {ControlId::ShortSideField, K::ValueField, "", 82, 353, 40, 14, kGroupGraph, S, E},
    {ControlId::ShortSideUnit, K::Label, "米", 122, 355, 8, 8, kGroupGraph, S, E},
    // 记录数值: area fields
    {ControlId::AreaLabel, K::Label, "面积:", 145, 237, 17, 8, kGroupValues, S, E},
    {ControlId::AreaSquareMetresField, K::ValueField, "", 164, 233, 40, 14, kGroupValues, S, E},
    {ControlId::AreaSquareMetresUnit, K::Label, "平方米", 206, 237, 22, 8, kGroupValues, S, E},
    {ControlId::AreaMuField, K::ValueField, "", 164, 248, 40, 14, kGroupValues, S, E},
    {ControlId::AreaMuUnit, K::Label, "亩", 206, 250, 8, 8, kGroupValues, S, E},
    {ControlId::AreaBigMuField, K::ValueField, "", 164, 263, 40, 14, kGroupValues, S, E},
    {ControlId::AreaBigMuUnit, K::Label, "大亩", 206, 265, 15, 8, kGroupValues, S, E},
    {ControlId::AreaHectaresField, K::ValueField, "", 164, 277, 40, 14, kGroupValues, S, E},
    {ControlId::AreaHectaresUnit, K::Label, "公顷", 206, 279, 15, 8, kGroupValues, S, E},
    {ControlId::PerimeterLabel, K::Label, "周长:", 145, 294, 17, 8, kGroupValues, S, E},
    {ControlId::PerimeterField, K::ValueField, "", 164, 293, 40, 14, kGroupValues, S, E},
    {ControlId::PerimeterUnit, K::Label, "米", 206, 295, 8, 8, kGroupValues, S, E},
    {ControlId::SlopeLabel, K::Label, "坡度:", 145, 311, 16, 8, kGroupValues, S, E},
    {ControlId::SlopeField, K::ValueField, "", 164, 310, 40, 14, kGroupValues, S, E},
    {ControlId::SlopeUnit, K::Label, "度", 206, 313, 8, 8, kGroupValues, S, E},
    {ControlId::UnitLabel, K::Label, "单位:", 145, 327, 20, 9, kGroupValues, S, E},
    {ControlId::UnitField, K::ValueField, "", 164, 325, 40, 14, kGroupValues, S, E},
    {ControlId::UnitPriceLabel, K::Label, "单价:", 145, 341, 17, 8, kGroupValues, S, E},
    {ControlId::UnitPriceField, K::ValueField, "", 164, 340, 40, 14, kGroupValues, S, E},
    {ControlId::UnitPriceUnit, K::Label, "元/单位", 206, 343, 24, 8, kGroupValues, S, E},
    {ControlId::TotalPriceLabel, K::Label, "总价:", 145, 358, 17, 8, kGroupValues, S, E},
    {ControlId::TotalPriceField, K::ValueField, "", 164, 356, 40, 14, kGroupValues, S, E},
    {ControlId::TotalPriceUnit, K::Label, "元", 206, 358, 8, 8, kGroupValues, S, E},
    // 记录数值: point and line fields
    {ControlId::LongitudeLabel, K::Label, "经度:", 151, 253, 17, 8, kGroupValues, H, E},
    {ControlId::PlaneYLabel, K::Label, "Y:", 144, 253, 8, 8, kGroupValues, H, E},
    {ControlId::LongitudeOrYField, K::ValueField, "", 169, 251, 44, 14, kGroupValues, H, E},
    {ControlId::LongitudeUnit, K::Label, "度", 215, 253, 8, 8, kGroupValues, H, E},
    {ControlId::LatitudeLabel, K::Label, "纬度:", 151, 270, 17, 8, kGroupValues, H, E},
    {ControlId::PlaneXLabel, K::Label, "X:", 144, 270, 8, 8, kGroupValues, H, E},
    {ControlId::LatitudeOrXField, K::ValueField, "", 169, 269, 44, 14, kGroupValues, H, E},
    {ControlId::LatitudeUnit, K::Label, "度", 215, 271, 8, 8, kGroupValues, H, E},
    {ControlId::AltitudeLabel, K::Label, "海拔:", 151, 287, 17, 8, kGroupValues, H, E},
    {ControlId::AltitudeField, K::ValueField, "", 169, 286, 40, 14, kGroupValues, H, E},
    {ControlId::AltitudeUnit, K::Label, "米", 211, 289, 8, 8, kGroupValues, H, E},
    {ControlId::TrackLengthLabel, K::Label, "长度:", 151, 308, 17, 8, kGroupValues, H, E},
    {ControlId::TrackLengthField, K::ValueField, "", 170, 304, 40, 14, kGroupValues, H, E},
    {ControlId::TrackLengthUnit, K::Label, "米", 212, 308, 8, 8, kGroupValues, H, E},
    // 在线地图 and the bottom line
    {ControlId::Map, K::WebBrowser, "", 256, 26, 489, 328, kGroupMap, S, E},
    {ControlId::None, K::Label, "经度：", 384, 359, 22, 11, kNoGroup, H, E},
    {ControlId::MapLongitudeEdit, K::EditBox, "", 409, 358, 57, 12, kNoGroup, H, E},
    {ControlId::None, K::Label, "纬度：", 478, 359, 22, 11, kNoGroup, H, E},
    {ControlId::MapLatitudeEdit, K::EditBox, "", 502, 358, 56, 12, kNoGroup, H, E},
    {ControlId::SwitchCentreButton, K::PushButton, "切换中心点", 565, 356, 40, 14, kNoGroup, H, E},
    {ControlId::CancelButton, K::PushButton, "取消", 610, 356, 50, 14, kNoGroup, H, E},
};

}  // namespace

// The size has to hold both tables: the map box ends at 247 + 501 = 748 of 757 across, and the
// lowest rows at 356 + 14 = 370 of 378 down. A row reaching further needs a larger dialog.
DialogSpec MainDialogSpec() { return {"高精度卫星数据采集仪v8.2(Z7Q特殊版)", 757, 378}; }

// The span refers to the constant table itself, so nothing is copied and a caller may keep it.
std::span<const ControlSpec> MainGroupBoxes() { return kGroups; }
// Rows come in the order written above. The two bottom labels without an id can be found by
// walking this span, not by FindMainControl.
std::span<const ControlSpec> MainControls() { return kControls; }

// Gives the first row with the id, so an id used twice would hide the later row. The result is
// null when no row has it; otherwise it points into the table and must not be freed.
const ControlSpec* FindMainControl(ControlId id) {
    // The bottom labels share None, so without this check the search would return the first of
    // them as if it had been asked for.
    if (id == ControlId::None) return nullptr;
    const auto it =
        std::find_if(std::begin(kControls), std::end(kControls), [id](const ControlSpec& c) { return c.id == id; });
    return it == std::end(kControls) ? nullptr : &*it;
}

}  // namespace quenth
