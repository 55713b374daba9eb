/*
 * Lays out the main window as two constant tables, one for the group boxes and one for the
 * controls, and hands them out as read-only views. CreateControls of the main window walks both
 * views, boxes first, and makes a widget from each row; positions and sizes are dialog units,
 * which it scales by the dialog font. GroupOf returns to the same rows through FindMainControl.
 * The tables hold no run-time state: showing or enabling a control later changes its widget, not
 * its row.
 */
#include "app/ControlTable.h"

#include <algorithm>

namespace quenth {
namespace {

using K = ControlKind;
// The last two columns of a row are visible and enabled, in that order. S and E are both true and
// H and D both false, so the compiler accepts a swapped pair: H, E written as E, H would start a
// control shown and disabled.
constexpr bool S = true, H = false;   // shown / hidden
// The two states are independent. 1003 is hidden but enabled, so showing it is enough to make it
// usable, while 1062 is hidden and disabled and needs both calls.
constexpr bool E = true, D = false;   // enabled / disabled

// Boxes have no id; the group number ties a box to its controls, and the rectangles do not. A new
// control therefore has to be fitted by hand: the export box spans y 62 to 172 and its last button
// ends at 153 + 15 = 168.
const ControlSpec kGroups[] = {
    {kNoId, K::GroupBox, "操作", 8, 11, 226, 48, kGroupOperate, S, E},
    {kNoId, K::GroupBox, "记录列表", 8, 63, 152, 156, kGroupList, S, E},
    {kNoId, K::GroupBox, "记录导出", 166, 62, 68, 110, kGroupExport, S, E},
    {kNoId, K::GroupBox, "直线导航设置", 166, 173, 68, 46, kGroupNavigation, S, E},
    {kNoId, K::GroupBox, "记录图形", 8, 219, 122, 151, kGroupGraph, S, E},
    {kNoId, K::GroupBox, "记录数值", 134, 219, 100, 151, kGroupValues, S, E},
    {kNoId, K::GroupBox, "在线地图（需要连接网络）", 247, 11, 501, 346, kGroupMap, S, E},
};

// Row order matters: widgets are created in this order, which is Qt's default Tab order, and a
// later row is raised above an earlier one. The area fields and the point and line fields share
// one place (1026 spans y 263 to 277, 1042 spans 269 to 283), so one set has to be hidden while
// the other shows. Ids other than kNoId have to be unique.
const ControlSpec kControls[] = {
    // 操作
    {1001, K::DefaultPushButton, "读取采集仪数据", 15, 20, 99, 20, kGroupOperate, S, E},
    {1, K::PushButton, "退出", 126, 20, 103, 20, kGroupOperate, S, E},
    {1003, K::PushButton, "连接设备", 205, 7, 20, 18, kGroupOperate, H, E},
    {1019, K::ProgressBar, "", 15, 43, 213, 10, kGroupOperate, S, E},
    // 记录列表
    {1022, K::PushButton, "面记录(A)", 14, 75, 39, 15, kGroupList, S, D},
    {1021, K::PushButton, "线记录(L)", 63, 75, 39, 15, kGroupList, S, D},
    {1020, K::PushButton, "点记录(P)", 113, 75, 39, 15, kGroupList, S, D},
    {1009, K::ListView, "", 11, 93, 146, 120, kGroupList, S, E},
    // 记录导出
    {1061, K::PushButton, "预览详细数据", 173, 71, 50, 17, kGroupExport, S, D},
    {1018, K::PushButton, "导出到TXT", 173, 89, 50, 15, kGroupExport, S, D},
    {1056, K::PushButton, "导出到BMP", 173, 105, 50, 15, kGroupExport, S, D},
    {1057, K::PushButton, "导出到GPX", 173, 121, 50, 15, kGroupExport, S, D},
    {1065, K::PushButton, "导出到CAD", 173, 137, 50, 15, kGroupExport, S, D},
    {1062, K::PushButton, "导出所有点到文件", 173, 153, 57, 15, kGroupExport, H, D},
    // 直线导航设置
    {1054, K::PushButton, "新建航点", 173, 186, 49, 15, kGroupNavigation, S, D},
    {1055, K::PushButton, "删除航点", 173, 202, 49, 15, kGroupNavigation, S, D},
    // 记录图形
    {1017, K::OwnerDrawStatic, "", 12, 236, 117, 115, kGroupGraph, S, E},
    {1048, K::Label, "长:", 9, 354, 10, 8, kGroupGraph, S, E},
    {1053, K::ValueField, "", 18, 353, 40, 14, kGroupGraph, S, E},
    {1051, K::Label, "米", 58, 354, 8, 8, kGroupGraph, S, E},
    {1049, K::Label, "宽:", 73, 354, 10, 8, kGroupGraph, S, E},
    {1052, K::ValueField, "", 82, 353, 40, 14, kGroupGraph, S, E},
    {1050, K::Label, "米", 122, 355, 8, 8, kGroupGraph, S, E},
    // 记录数值: area fields
    {1031, K::Label, "面积:", 145, 237, 17, 8, kGroupValues, S, E},
    {1014, K::ValueField, "", 164, 233, 40, 14, kGroupValues, S, E},
    {1032, K::Label, "平方米", 206, 237, 22, 8, kGroupValues, S, E},
    {1015, K::ValueField, "", 164, 248, 40, 14, kGroupValues, S, E},
    {1033, K::Label, "亩", 206, 250, 8, 8, kGroupValues, S, E},
    {1026, K::ValueField, "", 164, 263, 40, 14, kGroupValues, S, E},
    {1058, K::Label, "大亩", 206, 265, 15, 8, kGroupValues, S, E},
    {1059, K::ValueField, "", 164, 277, 40, 14, kGroupValues, S, E},
    {1060, K::Label, "公顷", 206, 279, 15, 8, kGroupValues, S, E},
    {1027, K::Label, "周长:", 145, 294, 17, 8, kGroupValues, S, E},
    {1012, K::ValueField, "", 164, 293, 40, 14, kGroupValues, S, E},
    {1028, K::Label, "米", 206, 295, 8, 8, kGroupValues, S, E},
    {1023, K::Label, "坡度:", 145, 311, 16, 8, kGroupValues, S, E},
    {1010, K::ValueField, "", 164, 310, 40, 14, kGroupValues, S, E},
    {1024, K::Label, "度", 206, 313, 8, 8, kGroupValues, S, E},
    {1025, K::Label, "单位:", 145, 327, 20, 9, kGroupValues, S, E},
    {1011, K::ValueField, "", 164, 325, 40, 14, kGroupValues, S, E},
    {1029, K::Label, "单价:", 145, 341, 17, 8, kGroupValues, S, E},
    {1013, K::ValueField, "", 164, 340, 40, 14, kGroupValues, S, E},
    {1030, K::Label, "元/单位", 206, 343, 24, 8, kGroupValues, S, E},
    {1034, K::Label, "总价:", 145, 358, 17, 8, kGroupValues, S, E},
    {1016, K::ValueField, "", 164, 356, 40, 14, kGroupValues, S, E},
    {1035, K::Label, "元", 206, 358, 8, 8, kGroupValues, S, E},
    // 记录数值: point and line fields
    {1040, K::Label, "经度:", 151, 253, 17, 8, kGroupValues, H, E},
    {1063, K::Label, "Y:", 144, 253, 8, 8, kGroupValues, H, E},
    {1039, K::ValueField, "", 169, 251, 44, 14, kGroupValues, H, E},
    {1041, K::Label, "度", 215, 253, 8, 8, kGroupValues, H, E},
    {1043, K::Label, "纬度:", 151, 270, 17, 8, kGroupValues, H, E},
    {1064, K::Label, "X:", 144, 270, 8, 8, kGroupValues, H, E},
    {1042, K::ValueField, "", 169, 269, 44, 14, kGroupValues, H, E},
    {1044, K::Label, "度", 215, 271, 8, 8, kGroupValues, H, E},
    {1046, K::Label, "海拔:", 151, 287, 17, 8, kGroupValues, H, E},
    {1045, K::ValueField, "", 169, 286, 40, 14, kGroupValues, H, E},
    {1047, K::Label, "米", 211, 289, 8, 8, kGroupValues, H, E},
    {1037, K::Label, "长度:", 151, 308, 17, 8, kGroupValues, H, E},
    {1036, K::ValueField, "", 170, 304, 40, 14, kGroupValues, H, E},
    {1038, K::Label, "米", 212, 308, 8, 8, kGroupValues, H, E},
    // 在线地图 and the bottom line
    {1000, K::WebBrowser, "", 256, 26, 489, 328, kGroupMap, S, E},
    {kNoId, K::Label, "经度：", 384, 359, 22, 11, kNoGroup, H, E},
    {1007, K::EditBox, "", 409, 358, 57, 12, kNoGroup, H, E},
    {kNoId, K::Label, "纬度：", 478, 359, 22, 11, kNoGroup, H, E},
    {1006, K::EditBox, "", 502, 358, 56, 12, kNoGroup, H, E},
    {1002, K::PushButton, "切换中心点", 565, 356, 40, 14, kNoGroup, H, E},
    {2, K::PushButton, "取消", 610, 356, 50, 14, kNoGroup, H, E},
};

}  // namespace

// The size is that of the client area in dialog units. The outermost edges in the tables are 247 +
// 501 = 748 across and 219 + 151 = 370 down, which leaves margins of 9 and 8.
DialogSpec MainDialogSpec() { return {"高精度卫星数据采集仪v8.2(Z7Q特殊版)", 757, 378}; }

// The arrays live as long as the program, so a view or a pointer to a row never goes stale.
std::span<const ControlSpec> MainGroupBoxes() { return kGroups; }
std::span<const ControlSpec> MainControls() { return kControls; }

const ControlSpec* FindMainControl(int id) {
    // Several rows carry kNoId, so it cannot pick out one control; without this test the search
    // would return the first of them, a label of the bottom line.
    if (id == kNoId) return nullptr;
    const auto it = std::find_if(std::begin(kControls), std::end(kControls),
                                 [id](const ControlSpec& c) { return c.id == id; });
    // Null tells the caller that no row has the id; GroupOf turns that into kNoGroup.
    return it == std::end(kControls) ? nullptr : &*it;
}

}  // namespace quenth
