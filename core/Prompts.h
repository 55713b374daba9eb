#pragma once
// The one way the program talks to the user in a modal way: message boxes,
// save dialogs and the new-waypoint input.  The GUI installs Qt dialogs; tests
// and the headless tool install a recorder (tests/support/RecordingPrompts.h).
#include "core/Messages.h"

#include <QString>
#include <optional>

namespace quenth {

// Who owns a message box: the main window, or nobody (a free-standing box).
enum class PromptOwner { DialogArea, None };

struct SaveRequest {
    QString defaultExtension;  // "txt", appended when the typed name has none
    QString initialName;       // proposed file name
    QString filter;            // "数据文件(*.txt)|*.txt||"
};

struct WaypointInput {
    QString longitudeText;
    QString latitudeText;
};

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // A box with one OK button; returns when the user has closed it.
    virtual void Message(const QString& text, const QString& caption, PromptOwner owner) = 0;
    // Save dialog that asks before overwriting and has no read-only box.
    // Returns the chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> SaveFile(const SaveRequest& request) = 0;
    // Dialog 103: the two typed texts on OK, nothing on cancel.
    virtual std::optional<WaypointInput> AskWaypoint() = 0;
    // A yes/no question ("是" / "否"); true only when the user said yes.
    // Prompts that cannot ask answer no.
    virtual bool Confirm(const QString& text, const QString& caption) {
        (void)text;
        (void)caption;
        return false;
    }
};

// The prompts in force.  Never null: before anything is installed a silent
// implementation answers "cancel" and prints messages to standard error.
IPrompts& Prompts();
// Installs p (not owned) and returns the previous one; nullptr restores the silent one.
IPrompts* SetPrompts(IPrompts* p);

// Message with the usual caption "提示" owned by the main window.
void ShowMessage(const QString& text, const QString& caption = messages::Caption(),
                 PromptOwner owner = PromptOwner::DialogArea);

// Parses "描述|*.ext||" into its description and pattern; false when malformed.
[[nodiscard]] bool ParseFilter(const QString& filter, QString* description, QString* pattern);

}  // namespace quenth
