#pragma once
// "设置…": the settings a user may change, written to the user's own
// settings file (atomically) when confirmed.  The program reads settings at
// start-up, so the changes take effect after a restart, as the dialog says.
#include "core/Settings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace quenth {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the values of the user's file userFile, with those of settings
    // (the settings in force) as placeholders; saves what changed to userFile.
    SettingsDialog(const Settings& settings, const QString& userFile, QWidget* parent = nullptr);

    // The fields, by their settings key (setting::kMapKey.Key(), ...).
    QLineEdit* Field(const QString& key) const;
    QLabel* converterState() const { return converterState_; }
    QWidget* advanced() const { return advanced_; }

    // Checks that the converter program starts; the result in converterState().
    void CheckConverter();
    // Checks the fields and writes those the user changed (nothing when none
    // changed); false (and a message) when a value is not valid or the file
    // cannot be written, the dialog then stays.
    [[nodiscard]] bool Save();

    void accept() override;

private:
    const QString userFile_;
    QList<QPair<QString, QLineEdit*>> fields_;
    QHash<QString, QString> initial_;  // what each field showed at first
    QLabel* converterState_ = nullptr;
    QToolButton* advancedToggle_ = nullptr;
    QWidget* advanced_ = nullptr;
};

}  // namespace quenth
