// New and delete waypoint on the instrument.  Both change the instrument's
// stored points, then read the whole store again and list the points.
#include "app/ListView.h"
#include "app/Prompts.h"
#include "app/Quenth_ProjDlg.h"
#include "device/DeviceCommands.h"
#include "records/RecordPaths.h"
#include "records/RecordDetail.h"
#include "waypoints/WaypointInput.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quenth {
namespace {

const QString kNoDevice = QStringLiteral("无法连接设备！请先在设备端进入数据导出模式\n");

// The program file's name without its extension: the caption of the two
// command failures.
QString ApplicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

void CQuenth_ProjDlg::ListPointsUnlessClosing() {
    // A failed or abandoned read-out has ended the window: nothing may be
    // listed, nor a box shown, behind a window that is gone.
    if (IsClosing()) return;
    FillRecordList(kPointRecord);
}

void CQuenth_ProjDlg::NewWaypoint() {
    const std::optional<WaypointInput> input = Prompts().AskWaypoint();
    if (!input) return;
    const double longitude = TextToDouble(input->longitudeText);
    const double latitude = TextToDouble(input->latitudeText);
    newPointLon = TruncatedMillionths(longitude);
    newPointLat = TruncatedMillionths(latitude);
    if (!MillionthsInRange(longitude, kMaxLongitudeMillionths) ||
        !MillionthsInRange(latitude, kMaxLatitudeMillionths)) {
        ShowMessage(QStringLiteral("输入的坐标无效，请重新输入！"));
        return;
    }
    if (ProbeInstrument() != 0) {
        ShowMessage(kNoDevice);
        return;
    }
    if (AddPoiCommand(newPointLon, newPointLat) != 0) {
        ShowMessage(QStringLiteral("新建失败！"), ApplicationName());
        return;
    }
    RunReadOut();
    ListPointsUnlessClosing();
}

void CQuenth_ProjDlg::DeleteWaypoint() {
    const QString choosePoint = QStringLiteral("请先选定想要操作的点记录");
    if (currentKind != kPointRecord || pointRecordCount <= 0) {
        ShowMessage(choosePoint);
        return;
    }
    const int row = recordList->SelectedIndex();
    if (row < 0) {
        ShowMessage(choosePoint);
        return;
    }
    if (ProbeInstrument() != 0) {
        ShowMessage(kNoDevice);
        return;
    }
    // Row i lists point record i + 1; the instrument counts from 0.
    if (DelPoiCommand(static_cast<std::uint16_t>(row)) != 0) {
        ShowMessage(QStringLiteral("删除失败！"), ApplicationName());
        return;
    }
    RunReadOut();
    ListPointsUnlessClosing();
}

}  // namespace quenth
