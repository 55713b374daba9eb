#pragma once
// 帮助 → 关于: the program's name and version, its licence, where the
// archive and the settings are, and the libraries it runs on.  (The window's
// own About item, in its context menu, keeps AboutDialog.)
#include "gui/shell/GuiModule.h"

#include <QDialog>

class QLabel;

namespace quenth {

class ProgramAbout : public QDialog {
    Q_OBJECT
public:
    // name: the program's name as its window's title gives it; facts: the
    // module's part (empty when the module could not be loaded).
    ProgramAbout(const QString& name, const GuiModuleSession::Facts& facts, QWidget* parent = nullptr);

    // The whole text, as plain text.
    QString Text() const;

private:
    QLabel* text_ = nullptr;
};

}  // namespace quenth
