#pragma once
// The program's prompts: Qt message boxes and file dialogs.
#include "core/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace quenth {

// A box or file dialog belongs to the window the user works in (the ledger,
// the overview map, a dialog): the one active, or while the program is in
// the background the one last active; the main window when there is none.
class QtPrompts final : public IPrompts {
public:
    explicit QtPrompts(QWidget* mainWindow = nullptr);
    ~QtPrompts() override;
    QtPrompts(const QtPrompts&) = delete;
    QtPrompts& operator=(const QtPrompts&) = delete;
    void SetMainWindow(QWidget* w) { mainWindow_ = w; }
    // The window a prompt shown now belongs to.
    QWidget* Owner() const;

    void Message(const QString& text, const QString& caption, PromptOwner owner) override;
    std::optional<QString> SaveFile(const SaveRequest& request) override;
    std::optional<WaypointInput> AskWaypoint() override;
    bool Confirm(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> lastActive_;
    QMetaObject::Connection activation_;
};

// Loads Qt's own Simplified Chinese texts (file dialog buttons, the overwrite
// question, ...) into the running application; false when none are installed.
bool InstallQtChineseTranslations();

// "数据文件(*.txt)|*.txt||" -> a Qt name filter "数据文件(*.txt)".
QString QtNameFilter(const QString& filter);

// The name a save dialog returns, with defaultExtension appended when the
// typed name has no extension of its own.
QString WithDefaultExtension(const QString& path, const QString& defaultExtension);

}  // namespace quenth
