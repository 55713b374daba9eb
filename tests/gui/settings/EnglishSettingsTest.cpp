// Under the English locale: the settings dialog, every tab of it with the
// advanced part open, the converter check, the restart question and its box
// and the message after a change hold no Chinese.
#include "gui/settings/SettingsDialog.h"
#include "support/CjkText.h"
#include "support/RecordingPrompts.h"
#include "support/ScopedGuards.h"
#include "support/WidgetTexts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// Gives each test an empty user folder and a restart hook that only notes the question, so
// accepting a dialog neither waits for an answer nor restarts the program.
class EnglishSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Only the path is made up here; no file exists yet, so the fields start without user
        // values.
        userFile_ = dir_.path() + "/quenth/settings.ini";
        shown_.SetValue("map/key", "shipped-key");
        shown_.SetValue("device/guard1", "0x0416A316");
        SettingsDialog::RestartHooks() = {[this](QWidget*, const QString& text) {
                                              asked_ << text;
                                              // False stands for "later", so the restart function
                                              // beside it is not called.
                                              return false;
                                          },
                                          [] {}};
    }
    void TearDown() override {
        // The hooks outlive the test and the first one captures this fixture, so they must be put
        // back before it is destroyed.
        SettingsDialog::RestartHooks() = {&SettingsDialog::AskRestart, &SettingsDialog::RestartProgram};
    }
    QTemporaryDir dir_;
    QString userFile_;
    Settings shown_;
    test::RecordingPrompts prompts_;
    // Accepting a sender field replaces the settings in force for the whole process, hence the
    // guard around them.
    test::ScopedSettings inForce_{CurrentSettings()};
    QStringList asked_;
};

TEST_F(EnglishSettingsTest, EveryTabAndTheConverterCheckAreEnglish) {
    SettingsDialog dialog(shown_, userFile_);
    dialog.advancedToggle()->setChecked(true);
    // The dialog is never shown, so isVisible() would be false here; isVisibleTo() asks whether
    // the part would appear with the dialog.
    ASSERT_TRUE(dialog.advanced()->isVisibleTo(&dialog));
    // Joined and compared with an empty string, so that a failure prints the offending texts.
    EXPECT_EQ(test::ChineseTexts(&dialog).join('\n').toStdString(), "");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.tabs()->tabText(0), QStringLiteral("Instrument"));
    // A shipped value shows as the field's placeholder.
    EXPECT_EQ(dialog.Field("device/guard1")->placeholderText(), QStringLiteral("Default: 0x0416A316"));

    // One program that starts and one that cannot, to bring up both answers of the check.
    for (const QString& program : {QStringLiteral("/bin/true"), dir_.path() + "/no-such-program"}) {
        dialog.Field("converter/program")->setText(program);
        dialog.CheckConverter();
        // An empty text holds no Chinese either, so it has to be ruled out first.
        EXPECT_FALSE(dialog.converterState()->text().isEmpty());
        EXPECT_FALSE(test::HasCjk(dialog.converterState()->text())) << dialog.converterState()->text().toStdString();
    }
}

TEST_F(EnglishSettingsTest, TheRestartQuestionItsBoxAndTheMessageAreEnglish) {
    {
        SettingsDialog dialog(shown_, userFile_);
        // The host needs a restart and the sender's name does not; together they still give one
        // question.
        dialog.Field("map/host")->setText("maps.example.org");
        dialog.Field("sender/name")->setText("Xinhe Coop");
        dialog.accept();
        ASSERT_EQ(asked_.size(), 1);
        // The tab waiting for a restart by its English title.
        EXPECT_TRUE(asked_[0].contains(QStringLiteral("“Maps”"))) << asked_[0].toStdString();
        EXPECT_FALSE(test::HasCjk(asked_[0])) << asked_[0].toStdString();
    }
    {
        SettingsDialog dialog(shown_, userFile_);
        dialog.Field("sender/phone")->setText("0311-1234567");
        dialog.accept();
        // Exactly one message also shows that the first dialog, which asked about a restart, left
        // none.
        ASSERT_EQ(prompts_.messages.size(), 1);
        EXPECT_EQ(prompts_.messages[0].text, QStringLiteral("The settings are saved and in effect."));
    }
    // The box that asks, answered 稍后 by its English button.
    SettingsDialog dialog(shown_, userFile_);
    QStringList chinese;
    // Queued before the call below, because AskRestart blocks in its own event loop and the box
    // can only be reached from inside it.
    QTimer::singleShot(0, [&chinese] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        chinese = test::ChineseTexts(box);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Later")) button->click();
        // Never left waiting, whatever its buttons say.
        QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
    });
    // Calls the real question directly, past the recording hook set in SetUp.
    EXPECT_FALSE(SettingsDialog::AskRestart(&dialog, QStringLiteral("Restart?")));
    EXPECT_EQ(chinese.join('\n').toStdString(), "");
}

}  // namespace
}  // namespace quenth
