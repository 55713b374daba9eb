#pragma once
// The main window as data: every control with its ID, object name, kind,
// caption, position and size in dialog units, its group box and its state
// after start-up.
#include "gui/shell/ControlId.h"

#include <QString>
#include <span>

namespace quenth {

enum class ControlKind {
    GroupBox,
    DefaultPushButton,
    PushButton,
    ProgressBar,
    ListView,
    OwnerDrawStatic,
    Label,
    ValueField,  // bordered read-only edit box
    EditBox,
    WebBrowser,
};

// Group boxes have no ID of their own; they are numbered here so controls can
// name theirs.
enum GroupId : int {
    kNoGroup = -1,
    kGroupOperate = 0,  // "操作"
    kGroupList,         // "记录列表"
    kGroupExport,       // "记录导出"
    kGroupNavigation,   // "直线导航设置"
    kGroupGraph,        // "记录图形"
    kGroupValues,       // "记录数值"
    kGroupMap,          // "在线地图（需要连接网络）"
};

struct ControlSpec {
    ControlId id;
    const char* name;  // object name; empty for group boxes
    ControlKind kind;
    const char* caption;  // UTF-8
    int x, y, w, h;       // dialog units
    int group;            // GroupId of the enclosing group box, or the group's own number
    bool visible;         // after start-up
    bool enabled;         // after start-up
};

struct DialogSpec {
    const char* caption;
    int w, h;  // dialog units
};

DialogSpec MainDialogSpec();
// Group boxes first (so they lie beneath), then controls in tab order.
std::span<const ControlSpec> MainGroupBoxes();
std::span<const ControlSpec> MainControls();
const ControlSpec* FindMainControl(ControlId id);
// A caption of the table as the window shows it, in the user's language.
QString ShownCaption(const char* caption);

}  // namespace quenth
