// "设置…": the fields show the settings in force, a confirmed dialog writes
// the user's file (keeping what else it held), a value that is not valid is
// refused with a message, and the converter check says whether it starts.
#include "core/Settings.h"
#include "device/CommandFrame.h"
#include "gui/settings/SettingsDialog.h"
#include "support/MbTilesFixture.h"
#include "support/RecordingPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quenth {
namespace {

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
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

TEST_F(SettingsDialogTest, AConfirmedDialogWritesOnlyWhatTheUserChanged) {
    QDir().mkpath(dir_.path() + "/quenth");
    QFile file(userFile_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; my own note\n[map]\nhost=mine.example.org\n[ledger]\ncolumns=kept\nnot a setting\n");
    file.close();
    const QByteArray before = [&] {
        QFile f(userFile_);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        // What the user's file says; shipped values only as placeholders.
        SettingsDialog dialog(shown_, userFile_);
        EXPECT_EQ(dialog.Field("map/host")->text(), "mine.example.org");
        EXPECT_EQ(dialog.Field("map/key")->text(), "");
        EXPECT_FALSE(dialog.Field("map/key")->placeholderText().contains("shipped-key"));
        EXPECT_EQ(dialog.Field("device/guard1")->text(), "");
        EXPECT_TRUE(dialog.Field("device/guard1")->placeholderText().contains("0x0416A316"));
        EXPECT_EQ(dialog.Field("archive/password")->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(dialog.advanced()->isVisible());
        // OK without changes writes nothing.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QFile f(userFile_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    prompts_.messages.clear();
    SettingsDialog dialog(shown_, userFile_);
    dialog.Field("map/key")->setText("  new 'key'  ");
    dialog.Field("archive/url")->setText("PG:host=/run/db dbname=coop");
    dialog.Field("plane/central_meridian")->setText("117");
    dialog.Field("device/guard2")->setText("010");
    dialog.Field("map/host")->setText("");  // back to the shipped host
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompts_.messages.size(), 1);
    EXPECT_TRUE(prompts_.messages[0].text.contains(QStringLiteral("重新启动")));
    QString error;
    const Settings saved = Settings::Load(userFile_, &error);
    EXPECT_TRUE(error.contains(":6: ")) << error.toStdString();  // the line it cannot read, kept as it was
    EXPECT_EQ(saved.MapKey(), "new 'key'");
    EXPECT_EQ(saved.Value("archive/url"), "PG:host=/run/db dbname=coop");
    EXPECT_EQ(saved.Value("plane/central_meridian"), "117");
    EXPECT_EQ(saved.Value("device/guard2"), "010");
    EXPECT_EQ(GuardWordsOf(saved).second, 10u);  // as the dialog checked it
    EXPECT_EQ(saved.Value("ledger/columns"), "kept");
    EXPECT_FALSE(saved.Has("map/host"));
    EXPECT_FALSE(saved.Has("device/guard1"));  // shipped values stay out
    EXPECT_FALSE(saved.Has("plane/xian80_towgs84"));
    QFile f(userFile_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("; my own note\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nnot a setting\n")) << text.constData();
    EXPECT_EQ(QFileInfo(userFile_).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(SettingsDialogTest, ValuesThatAreNotValidAreRefused) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"plane/central_meridian", "east"},
        {"plane/central_meridian", "200"},
        {"plane/beijing54_towgs84", "1,2"},
        {"plane/xian80_towgs84", "1,2,3,4,5,6,x"},
        {"device/guard2", "0x1FFFFFFFF"},
        {"device/guard1", "-1"},
        {"archive/connect_timeout", "0"},
        {"basemap/mbtiles", "/no/such/map.mbtiles"},
        {"basemap/url", "https://tiles.example.org/map.png"},
        {"basemap/cache_mb", "0"},
        {"overlaps/min_percent", "101"},
        {"overlaps/min_m2", "ten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        prompts_.messages.clear();
        SettingsDialog dialog(shown_, userFile_);
        dialog.Field(c.key)->setText(c.value);
        EXPECT_FALSE(dialog.Save());
        EXPECT_EQ(prompts_.messages.size(), 1);
        EXPECT_FALSE(QFile::exists(userFile_));
    }
}

// A number that is not finite reads as no value wherever the setting is
// read, so the dialog does not take it either.
TEST_F(SettingsDialogTest, NumbersThatAreNotFiniteAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"plane/central_meridian", "nan"},
        {"plane/beijing54_towgs84", "1,2,inf"},
        {"overlaps/min_percent", "nan"},
        {"overlaps/min_m2", "inf"},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        prompts_.messages.clear();
        SettingsDialog dialog(shown_, userFile_);
        dialog.Field(key)->setText(value);
        EXPECT_FALSE(dialog.Save());
        EXPECT_EQ(prompts_.messages.size(), 1);
        EXPECT_FALSE(QFile::exists(userFile_));
    }
}

// The base map: a file that is one, a service's address and its key
// (hidden as typed), and the overlap thresholds, written as entered.
TEST_F(SettingsDialogTest, TheBaseMapAndOverlapFieldsAreSaved) {
    const QString map = dir_.path() + "/county.mbtiles";
    ASSERT_TRUE(test::WriteMbTiles(map, test::WorldTiles()));
    SettingsDialog dialog(shown_, userFile_);
    EXPECT_EQ(dialog.Field("basemap/key")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.Field("overlaps/min_m2")->placeholderText().contains("10"));
    const std::pair<const char*, QString> values[] = {
        {"basemap/mbtiles", map},        {"basemap/url", "https://tiles.example.org/{z}/{x}/{y}.png?tk={key}"},
        {"basemap/key", "tile-key"},     {"basemap/cache_mb", "50"},
        {"overlaps/min_percent", "2.5"}, {"overlaps/min_m2", "0"},
    };
    for (const auto& [key, value] : values) dialog.Field(key)->setText(value);
    ASSERT_TRUE(dialog.Save()) << (prompts_.messages.isEmpty() ? "" : prompts_.messages[0].text.toStdString());
    const Settings saved = Settings::Load(userFile_);
    for (const auto& [key, value] : values) EXPECT_EQ(saved.Value(key), value) << key;
}

TEST_F(SettingsDialogTest, TheConverterCheckSaysWhetherItStarts) {
    SettingsDialog dialog(shown_, userFile_);
    dialog.Field("converter/program")->setText("/bin/true");
    dialog.CheckConverter();
    EXPECT_EQ(dialog.converterState()->text(), QStringLiteral("可以启动。"));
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
    EXPECT_TRUE(dialog.isVisible());

    QLineEdit* key = dialog.Field("map/key");
    key->setFocus();
    key->selectAll();
    QTest::keyClicks(key, "typed-key");
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Settings::Load(userFile_).MapKey(), "typed-key");
}

}  // namespace
}  // namespace quenth
