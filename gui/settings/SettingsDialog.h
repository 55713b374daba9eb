#pragma once
// "设置…": the settings a user may change, in tabs, written to the user's own
// settings file (atomically) when confirmed.  Most settings are read at
// start-up, so a change to one of them offers to start the program again;
// the sender of statements and receipts is read when a paper is made and is
// put in force at once.
#include "core/Settings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QTabWidget;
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
    QTabWidget* tabs() const { return tabs_; }
    QLabel* converterState() const { return converterState_; }
    QWidget* advanced() const { return advanced_; }
    QToolButton* advancedToggle() const { return advancedToggle_; }

    // Checks that the converter program starts; the result in converterState().
    void CheckConverter();
    // Checks the fields and writes those the user changed (nothing when none
    // changed); false (and a message) when a value is not valid or the file
    // cannot be written, the dialog then stays.
    [[nodiscard]] bool Save();
    // Whether a change to key takes effect only when the program starts
    // again: all but the sender of statements and receipts, which is read
    // when a paper is made.
    static bool NeedsRestart(const QString& key);

    void accept() override;

    // What follows a confirmed change that needs a restart: the question,
    // owned by the dialog (true for 立即重启), and starting the program
    // again, which quits this run.  Process-wide, so that tests can answer
    // and stand in for the restart.
    struct Restarting {
        std::function<bool(QWidget* owner, const QString& text)> ask;
        std::function<void()> restart;
    };
    static Restarting& RestartHooks();
    // The hooks' defaults: a box with 立即重启 and 稍后; the program started
    // with the arguments of this run, and this run quit.
    static bool AskRestart(QWidget* owner, const QString& text);
    static void RestartProgram();

private:
    // Sized to its contents within the screen's available area (at most 90 %
    // of its height), inside it; a tab that is taller scrolls.
    void FitToScreen();

    const QString userFile_;
    QList<QPair<QString, QLineEdit*>> fields_;
    QHash<QString, QString> initial_;  // what each field showed at first
    QHash<QString, QString> tabOf_;    // key -> the title of its tab
    QStringList saved_;                // the keys the last Save wrote
    QTabWidget* tabs_ = nullptr;
    QLabel* converterState_ = nullptr;
    QToolButton* advancedToggle_ = nullptr;
    QWidget* advanced_ = nullptr;
};

}  // namespace quenth
