#pragma once
// The program's prompts: Qt message boxes and file dialogs.
#include "core/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace quenth {

class QtPrompts final : public IPrompts {
public:
    explicit QtPrompts(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void SetMainWindow(QWidget* w) { mainWindow_ = w; }

    void Message(const QString& text, const QString& caption, PromptOwner owner) override;
    std::optional<QString> SaveFile(const SaveRequest& request) override;
    std::optional<WaypointInput> AskWaypoint() override;
    bool Confirm(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> mainWindow_;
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
