#include "gui/shell/ControlTable.h"

#include <QCoreApplication>

#include <algorithm>

namespace quenth {
namespace {

using Kind = ControlKind;
constexpr bool kShown = true, kHidden = false;
constexpr bool kEnabled = true, kDisabled = false;

const ControlSpec kGroups[] = {
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "操作"), 8, 11, 226, 48,
     kGroupOperate, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "记录列表"), 8, 63, 152, 156,
     kGroupList, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "记录导出"), 166, 62, 68, 110,
     kGroupExport, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "直线导航设置"), 166, 173, 68, 46,
     kGroupNavigation, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "记录图形"), 8, 219, 122, 151,
     kGroupGraph, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "记录数值"), 134, 219, 100, 151,
     kGroupValues, kShown, kEnabled},
    {ControlId::None, "", Kind::GroupBox, QT_TRANSLATE_NOOP("quenth::ControlTable", "在线地图（需要连接网络）"), 247,
     11, 501, 346, kGroupMap, kShown, kEnabled},
};

const ControlSpec kControls[] = {
    // 操作
    {ControlId::ReadButton, "readButton", Kind::DefaultPushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "读取采集仪数据"), 15, 20, 99, 20, kGroupOperate, kShown, kEnabled},
    {ControlId::ExitButton, "exitButton", Kind::PushButton, QT_TRANSLATE_NOOP("quenth::ControlTable", "退出"), 126, 20,
     103, 20, kGroupOperate, kShown, kEnabled},
    {ControlId::ConnectButton, "connectButton", Kind::PushButton, QT_TRANSLATE_NOOP("quenth::ControlTable", "连接设备"),
     205, 7, 20, 18, kGroupOperate, kHidden, kEnabled},
    {ControlId::ProgressBar, "progressBar", Kind::ProgressBar, "", 15, 43, 213, 10, kGroupOperate, kShown, kEnabled},
    // 记录列表
    {ControlId::AreaListButton, "areaListButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "面记录(A)"), 14, 75, 39, 15, kGroupList, kShown, kDisabled},
    {ControlId::LineListButton, "lineListButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "线记录(L)"), 63, 75, 39, 15, kGroupList, kShown, kDisabled},
    {ControlId::PointListButton, "pointListButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "点记录(P)"), 113, 75, 39, 15, kGroupList, kShown, kDisabled},
    {ControlId::RecordList, "recordList", Kind::ListView, "", 11, 93, 146, 120, kGroupList, kShown, kEnabled},
    // 记录导出
    {ControlId::DetailsButton, "detailsButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "预览详细数据"), 173, 71, 50, 17, kGroupExport, kShown, kDisabled},
    {ControlId::ExportTextButton, "exportTextButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "导出到TXT"), 173, 89, 50, 15, kGroupExport, kShown, kDisabled},
    {ControlId::ExportBitmapButton, "exportBitmapButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "导出到BMP"), 173, 105, 50, 15, kGroupExport, kShown, kDisabled},
    {ControlId::ExportGpxButton, "exportGpxButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "导出到GPX"), 173, 121, 50, 15, kGroupExport, kShown, kDisabled},
    {ControlId::ExportDxfButton, "exportDxfButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "导出到CAD"), 173, 137, 50, 15, kGroupExport, kShown, kDisabled},
    {ControlId::ExportAllPointsButton, "exportAllPointsButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "导出所有点到文件"), 173, 153, 57, 15, kGroupExport, kHidden, kDisabled},
    // 直线导航设置
    {ControlId::NewWaypointButton, "newWaypointButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "新建航点"), 173, 186, 49, 15, kGroupNavigation, kShown, kDisabled},
    {ControlId::DeleteWaypointButton, "deleteWaypointButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "删除航点"), 173, 202, 49, 15, kGroupNavigation, kShown, kDisabled},
    // 记录图形
    {ControlId::Outline, "outline", Kind::OwnerDrawStatic, "", 12, 236, 117, 115, kGroupGraph, kShown, kEnabled},
    {ControlId::LongSideLabel, "longSideLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "长:"), 9, 354,
     10, 8, kGroupGraph, kShown, kEnabled},
    {ControlId::LongSideField, "longSideField", Kind::ValueField, "", 18, 353, 40, 14, kGroupGraph, kShown, kEnabled},
    {ControlId::LongSideUnit, "longSideUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "米"), 58, 354, 8,
     8, kGroupGraph, kShown, kEnabled},
    {ControlId::ShortSideLabel, "shortSideLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "宽:"), 73,
     354, 10, 8, kGroupGraph, kShown, kEnabled},
    {ControlId::ShortSideField, "shortSideField", Kind::ValueField, "", 82, 353, 40, 14, kGroupGraph, kShown, kEnabled},
    {ControlId::ShortSideUnit, "shortSideUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "米"), 122, 355,
     8, 8, kGroupGraph, kShown, kEnabled},
    // 记录数值: area fields
    {ControlId::AreaLabel, "areaLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "面积:"), 145, 237, 17,
     8, kGroupValues, kShown, kEnabled},
    {ControlId::AreaSquareMetresField, "areaSquareMetresField", Kind::ValueField, "", 164, 233, 40, 14, kGroupValues,
     kShown, kEnabled},
    {ControlId::AreaSquareMetresUnit, "areaSquareMetresUnit", Kind::Label,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "平方米"), 206, 237, 22, 8, kGroupValues, kShown, kEnabled},
    {ControlId::AreaMuField, "areaMuField", Kind::ValueField, "", 164, 248, 40, 14, kGroupValues, kShown, kEnabled},
    {ControlId::AreaMuUnit, "areaMuUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "亩"), 206, 250, 8, 8,
     kGroupValues, kShown, kEnabled},
    {ControlId::AreaBigMuField, "areaBigMuField", Kind::ValueField, "", 164, 263, 40, 14, kGroupValues, kShown,
     kEnabled},
    {ControlId::AreaBigMuUnit, "areaBigMuUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "大亩"), 206,
     265, 15, 8, kGroupValues, kShown, kEnabled},
    {ControlId::AreaHectaresField, "areaHectaresField", Kind::ValueField, "", 164, 277, 40, 14, kGroupValues, kShown,
     kEnabled},
    {ControlId::AreaHectaresUnit, "areaHectaresUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "公顷"),
     206, 279, 15, 8, kGroupValues, kShown, kEnabled},
    {ControlId::PerimeterLabel, "perimeterLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "周长:"), 145,
     294, 17, 8, kGroupValues, kShown, kEnabled},
    {ControlId::PerimeterField, "perimeterField", Kind::ValueField, "", 164, 293, 40, 14, kGroupValues, kShown,
     kEnabled},
    {ControlId::PerimeterUnit, "perimeterUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "米"), 206, 295,
     8, 8, kGroupValues, kShown, kEnabled},
    {ControlId::SlopeLabel, "slopeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "坡度:"), 145, 311, 16,
     8, kGroupValues, kShown, kEnabled},
    {ControlId::SlopeField, "slopeField", Kind::ValueField, "", 164, 310, 40, 14, kGroupValues, kShown, kEnabled},
    {ControlId::SlopeUnit, "slopeUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "度"), 206, 313, 8, 8,
     kGroupValues, kShown, kEnabled},
    {ControlId::UnitLabel, "unitLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "单位:"), 145, 327, 20,
     9, kGroupValues, kShown, kEnabled},
    {ControlId::UnitField, "unitField", Kind::ValueField, "", 164, 325, 40, 14, kGroupValues, kShown, kEnabled},
    {ControlId::UnitPriceLabel, "unitPriceLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "单价:"), 145,
     341, 17, 8, kGroupValues, kShown, kEnabled},
    {ControlId::UnitPriceField, "unitPriceField", Kind::ValueField, "", 164, 340, 40, 14, kGroupValues, kShown,
     kEnabled},
    {ControlId::UnitPriceUnit, "unitPriceUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "元/单位"), 206,
     343, 24, 8, kGroupValues, kShown, kEnabled},
    {ControlId::TotalPriceLabel, "totalPriceLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "总价:"),
     145, 358, 17, 8, kGroupValues, kShown, kEnabled},
    {ControlId::TotalPriceField, "totalPriceField", Kind::ValueField, "", 164, 356, 40, 14, kGroupValues, kShown,
     kEnabled},
    {ControlId::TotalPriceUnit, "totalPriceUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "元"), 206,
     358, 8, 8, kGroupValues, kShown, kEnabled},
    // 记录数值: point and line fields
    {ControlId::LongitudeLabel, "longitudeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "经度:"), 151,
     253, 17, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::PlaneYLabel, "planeYLabel", Kind::Label, "Y:", 144, 253, 8, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::LongitudeOrYField, "longitudeOrYField", Kind::ValueField, "", 169, 251, 44, 14, kGroupValues, kHidden,
     kEnabled},
    {ControlId::LongitudeUnit, "longitudeUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "度"), 215, 253,
     8, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::LatitudeLabel, "latitudeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "纬度:"), 151,
     270, 17, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::PlaneXLabel, "planeXLabel", Kind::Label, "X:", 144, 270, 8, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::LatitudeOrXField, "latitudeOrXField", Kind::ValueField, "", 169, 269, 44, 14, kGroupValues, kHidden,
     kEnabled},
    {ControlId::LatitudeUnit, "latitudeUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "度"), 215, 271, 8,
     8, kGroupValues, kHidden, kEnabled},
    {ControlId::AltitudeLabel, "altitudeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "海拔:"), 151,
     287, 17, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::AltitudeField, "altitudeField", Kind::ValueField, "", 169, 286, 40, 14, kGroupValues, kHidden,
     kEnabled},
    {ControlId::AltitudeUnit, "altitudeUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "米"), 211, 289, 8,
     8, kGroupValues, kHidden, kEnabled},
    {ControlId::TrackLengthLabel, "trackLengthLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "长度:"),
     151, 308, 17, 8, kGroupValues, kHidden, kEnabled},
    {ControlId::TrackLengthField, "trackLengthField", Kind::ValueField, "", 170, 304, 40, 14, kGroupValues, kHidden,
     kEnabled},
    {ControlId::TrackLengthUnit, "trackLengthUnit", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "米"), 212,
     308, 8, 8, kGroupValues, kHidden, kEnabled},
    // 在线地图 and the bottom line
    {ControlId::Map, "map", Kind::WebBrowser, "", 256, 26, 489, 328, kGroupMap, kShown, kEnabled},
    {ControlId::None, "mapLongitudeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "经度："), 384, 359,
     22, 11, kNoGroup, kHidden, kEnabled},
    {ControlId::MapLongitudeEdit, "mapLongitudeEdit", Kind::EditBox, "", 409, 358, 57, 12, kNoGroup, kHidden, kEnabled},
    {ControlId::None, "mapLatitudeLabel", Kind::Label, QT_TRANSLATE_NOOP("quenth::ControlTable", "纬度："), 478, 359,
     22, 11, kNoGroup, kHidden, kEnabled},
    {ControlId::MapLatitudeEdit, "mapLatitudeEdit", Kind::EditBox, "", 502, 358, 56, 12, kNoGroup, kHidden, kEnabled},
    {ControlId::SwitchCentreButton, "switchCentreButton", Kind::PushButton,
     QT_TRANSLATE_NOOP("quenth::ControlTable", "切换中心点"), 565, 356, 40, 14, kNoGroup, kHidden, kEnabled},
    {ControlId::CancelButton, "cancelButton", Kind::PushButton, QT_TRANSLATE_NOOP("quenth::ControlTable", "取消"), 610,
     356, 50, 14, kNoGroup, kHidden, kEnabled},
};

}  // namespace

DialogSpec MainDialogSpec() {
    return {QT_TRANSLATE_NOOP("quenth::ControlTable", "高精度卫星数据采集仪v8.2(Z7Q特殊版)"), 757, 378};
}

std::span<const ControlSpec> MainGroupBoxes() { return kGroups; }
std::span<const ControlSpec> MainControls() { return kControls; }

const ControlSpec* FindMainControl(ControlId id) {
    if (id == ControlId::None) return nullptr;
    const auto it =
        std::find_if(std::begin(kControls), std::end(kControls), [id](const ControlSpec& c) { return c.id == id; });
    return it == std::end(kControls) ? nullptr : &*it;
}

QString ShownCaption(const char* caption) {
    return *caption ? QCoreApplication::translate("quenth::ControlTable", caption) : QString();
}

}  // namespace quenth
