// "设置…": the fields show the settings in force, a confirmed dialog writes
// the user's file (keeping what else it held), a value that is not valid is
// refused with a message, and the converter check says whether it starts.
#include "core/Settings.h"
#include "gui/SettingsDialog.h"
#include "support/RecordingPrompts.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// Builds a SettingsDialog from shown_ and a file path, edits its fields, and judges the outcome by
// the file at userFile_, the dialog's result and the messages caught in prompts_. Each test has a
// temporary folder of its own, so no user's file exists until the test or a dialog saves one. The
// dialog reads its starting values from shown_, while the earlier content of the file matters only
// when it saves. Field() takes the settings key itself, so one name leads from the field to the
// saved value.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The quenth folder is not created here, so the first save has to make it along with the
        // file.
        userFile_ = dir_.path() + "/quenth/settings.ini";
        shown_.SetValue("map/key", "shipped-key");
        shown_.SetValue("map/host", "maps.example.org");
        shown_.SetValue("device/guard1", "0x0416A316");
    }
    QTemporaryDir dir_;
    QString userFile_;
    Settings shown_;
    test::RecordingPrompts prompts_;
};

TEST_F(SettingsDialogTest, AConfirmedDialogWritesTheUsersFile) {
    Settings earlier;
    earlier.SetValue("ledger/columns", "kept");
    // This key is in the file but not in shown_, so it can survive only if the dialog merges its
    // values into the existing file instead of replacing it.
    ASSERT_TRUE(earlier.Save(userFile_));
    SettingsDialog dialog(shown_, userFile_);
    EXPECT_EQ(dialog.Field("map/key")->text(), "shipped-key");
    EXPECT_FALSE(dialog.advanced()->isVisible());
    // The blanks around the key must be gone when MapKey() returns it, while the inner blank and
    // the quotes must come through the file unchanged.
    dialog.Field("map/key")->setText("  new 'key'  ");
    dialog.Field("archive/url")->setText("PG:host=/run/db dbname=coop");
    dialog.Field("plane/central_meridian")->setText("117");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.contains(QStringLiteral("重新启动")));
    QString error;
    const Settings saved = Settings::Load(userFile_, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(saved.MapKey(), "new 'key'");
    EXPECT_EQ(saved.Value("archive/url"), "PG:host=/run/db dbname=coop");
    EXPECT_EQ(saved.Value("plane/central_meridian"), "117");
    // Nobody typed this value and the earlier file lacked it: it comes from shown_, so untouched
    // fields that hold a value are written too.
    EXPECT_EQ(saved.Value("device/guard1"), "0x0416A316");
    EXPECT_EQ(saved.Value("ledger/columns"), "kept");
    EXPECT_FALSE(saved.Keys().contains("plane/xian80_towgs84"));  // empty and never set: left out
}

TEST_F(SettingsDialogTest, ValuesThatAreNotValidAreRefused) {
    // The values fail in different ways: not a number, a number too large for a meridian, two
    // items only, seven items with a last one that is no number, and a hexadecimal value that
    // needs 33 bits.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"plane/central_meridian", "east"}, {"plane/central_meridian", "200"},
        {"plane/beijing54_towgs84", "1,2"}, {"plane/xian80_towgs84", "1,2,3,4,5,6,x"},
        {"device/guard2", "0x1FFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // prompts_ lives through the whole loop, so without this the count of one message would
        // hold for the first case only.
        prompts_.messages.clear();
        SettingsDialog dialog(shown_, userFile_);
        dialog.Field(c.key)->setText(c.value);
        EXPECT_FALSE(dialog.Save());
        EXPECT_EQ(prompts_.messages.size(), 1);
        EXPECT_FALSE(QFile::exists(userFile_));
    }
}

TEST_F(SettingsDialogTest, TheConverterCheckSaysWhetherItStarts) {
    SettingsDialog dialog(shown_, userFile_);
    dialog.Field("converter/program")->setText("/bin/true");
    dialog.CheckConverter();
    EXPECT_EQ(dialog.converterState()->text(), QStringLiteral("可以启动。"));
    // A path inside the new temporary folder is certain not to exist, whatever the machine has
    // installed.
    dialog.Field("converter/program")->setText(dir_.path() + "/no-such-program");
    dialog.CheckConverter();
    EXPECT_TRUE(dialog.converterState()->text().startsWith(QStringLiteral("无法启动")));
}

// The keyboard alone: Enter in a field confirms, Enter on the focused check
// button checks, Escape leaves the file as it was.
TEST_F(SettingsDialogTest, TheDialogWorksFromTheKeyboard) {
    {
        SettingsDialog dialog(shown_, userFile_);
        dialog.show();
        QLineEdit* key = dialog.Field("map/key");
        key->setFocus();
        key->selectAll();
        QTest::keyClicks(key, "typed-key");
        // The typed text is pending in the field at this point, so the missing file shows that
        // Escape drops it.
        QTest::keyClick(key, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(userFile_));
    }
    SettingsDialog dialog(shown_, userFile_);
    dialog.show();
    dialog.Field("converter/program")->setText("/bin/true");
    QPushButton* check = nullptr;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().startsWith(QStringLiteral("检查"))) check = b;
    ASSERT_NE(check, nullptr);
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_EQ(dialog.converterState()->text(), QStringLiteral("可以启动。"));
    // Return also confirms the dialog when pressed in a field, so it must still be open after the
    // check.
    EXPECT_TRUE(dialog.isVisible());

    QLineEdit* key = dialog.Field("map/key");
    key->setFocus();
    // Typing replaces selected text; without the selection the new key would be mixed with
    // "shipped-key".
    key->selectAll();
    QTest::keyClicks(key, "typed-key");
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Settings::Load(userFile_).MapKey(), "typed-key");
}

}  // namespace
}  // namespace quenth
