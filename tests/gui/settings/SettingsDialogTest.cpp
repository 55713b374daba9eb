// "设置…": the fields show the settings in force, each on one tab, a
// confirmed dialog writes the user's file (keeping what else it held) and
// offers a restart when a change needs one, a value that is not valid is
// refused with a message, the converter check says whether it starts, and
// the dialog fits the screen.
#include "core/Settings.h"
#include "core/SettingsTable.h"
#include "device/CommandFrame.h"
#include "gui/settings/SettingsDialog.h"
#include "support/MbTilesFixture.h"
#include "support/RecordingPrompts.h"
#include "support/ScopedGuards.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
        // Restarts asked and made are recorded, answered "later" unless told.
        SettingsDialog::RestartHooks() = {[this](QWidget* owner, const QString& text) {
                                              asked_ << text;
                                              EXPECT_NE(qobject_cast<SettingsDialog*>(owner), nullptr);
                                              return restartNow_;
                                          },
                                          [this] {
                                              // Only once the settings are on the disk.
                                              writtenAtRestart_ = Settings::Load(userFile_).Keys();
                                              ++restarts_;
                                          }};
    }
    void TearDown() override {
        SettingsDialog::RestartHooks() = {&SettingsDialog::AskRestart, &SettingsDialog::RestartProgram};
    }
    QTemporaryDir dir_;
    QString userFile_;
    Settings shown_;
    test::RecordingPrompts prompts_;
    test::ScopedSettings inForce_{CurrentSettings()};
    QStringList asked_;
    bool restartNow_ = false;
    int restarts_ = 0;
    QStringList writtenAtRestart_;

    void FitsItsScreen();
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
    // Settings read at start-up: a restart offered, naming their tabs.
    EXPECT_TRUE(prompts_.messages.isEmpty());
    ASSERT_EQ(asked_.size(), 1);
    EXPECT_TRUE(asked_[0].contains(QStringLiteral("重新启动"))) << asked_[0].toStdString();
    EXPECT_TRUE(asked_[0].contains(QStringLiteral("“设备”“地图与底图”“档案与团队”“坐标”"))) << asked_[0].toStdString();
    EXPECT_EQ(restarts_, 0);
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
        {"basemap/cache_days", "3651"},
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

// Every setting the program reads has its field, on exactly one tab.
TEST_F(SettingsDialogTest, EverySettingIsOnOneTab) {
    SettingsDialog dialog(shown_, userFile_);
    const QStringList titles = {"设备", "地图与底图", "档案与团队", "坐标", "面积重叠", "结算单位"};
    ASSERT_EQ(dialog.tabs()->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(dialog.tabs()->tabText(i), titles[i]);
    for (const SettingEntry* entry : SettingsTable()) {
        SCOPED_TRACE(entry->key);
        QLineEdit* edit = dialog.Field(entry->Key());
        ASSERT_NE(edit, nullptr);
        int tabs = 0;
        for (int i = 0; i < dialog.tabs()->count(); ++i) tabs += dialog.tabs()->widget(i)->isAncestorOf(edit) ? 1 : 0;
        EXPECT_EQ(tabs, 1);
    }
    // The sender's fields under the labels statements use.
    const std::pair<const char*, const char*> sender[] = {{"sender/name", "单位名称"},
                                                          {"sender/phone", "电话"},
                                                          {"sender/address", "地址"},
                                                          {"sender/account", "收款账户"}};
    QWidget* senderTab = dialog.tabs()->widget(5);
    for (const auto& [key, label] : sender) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(senderTab->isAncestorOf(dialog.Field(key)));
        bool labelled = false;
        for (QLabel* l : senderTab->findChildren<QLabel*>())
            labelled |= l->buddy() == dialog.Field(key) && l->text().startsWith(QString::fromUtf8(label));
        EXPECT_TRUE(labelled);
    }
}

// Only a change to a setting read at start-up offers the restart; the
// restart comes after the file is written, and only when chosen.  The
// sender is in force at once.
TEST_F(SettingsDialogTest, ARestartIsOfferedOnlyForAChangeThatNeedsOne) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> changes;
        bool now;
        int asked;
        int restarts;
    } cases[] = {
        {"nothing changed", {}, true, 0, 0},
        {"the sender", {{"sender/name", "新禾农机合作社"}, {"sender/account", "农行 6228 0000 1234"}}, true, 0, 0},
        {"the overlaps, later", {{"overlaps/min_m2", "25"}}, false, 1, 0},
        {"the archive, now", {{"archive/connect_timeout", "30"}}, true, 1, 1},
        {"the sender and the map, now", {{"sender/phone", "0531-1234567"}, {"basemap/cache_days", "7"}}, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(userFile_);
        SetCurrentSettings(shown_);
        asked_.clear();
        prompts_.messages.clear();
        restarts_ = 0;
        restartNow_ = c.now;
        SettingsDialog dialog(shown_, userFile_);
        for (const auto& [key, value] : c.changes) dialog.Field(key)->setText(QString::fromUtf8(value));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(asked_.size(), c.asked);
        EXPECT_EQ(restarts_, c.restarts);
        if (c.restarts) {
            for (const auto& [key, value] : c.changes) EXPECT_TRUE(writtenAtRestart_.contains(key)) << key;
        }
        // What needs no restart is in force already; the rest is not.
        for (const auto& [key, value] : c.changes) {
            const bool atOnce = !SettingsDialog::NeedsRestart(key);
            EXPECT_EQ(CurrentSettings().Value(key) == QString::fromUtf8(value), atOnce) << key;
            EXPECT_EQ(Settings::Load(userFile_).Value(key), QString::fromUtf8(value)) << key;
        }
        if (!c.changes.empty() && !c.asked)
            EXPECT_EQ(prompts_.MessageTexts(), QStringList{QStringLiteral("设置已保存，已经生效。")});
        else
            EXPECT_TRUE(prompts_.messages.isEmpty());
    }
    // An emptied sender field is out of force at once too.
    SettingsDialog dialog(shown_, userFile_);
    ASSERT_EQ(dialog.Field("sender/phone")->text(), "0531-1234567");
    dialog.Field("sender/phone")->clear();
    dialog.accept();
    EXPECT_FALSE(CurrentSettings().Has("sender/phone"));
    EXPECT_FALSE(Settings::Load(userFile_).Has("sender/phone"));
}

// The question itself: a box owned by the settings dialog with 立即重启
// (the default) and 稍后 (Escape).
TEST_F(SettingsDialogTest, TheRestartQuestionHasItsTwoAnswers) {
    SettingsDialog dialog(shown_, userFile_);
    dialog.show();
    for (const bool now : {true, false}) {
        SCOPED_TRACE(now);
        QStringList buttons;
        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            owner = box->parentWidget();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            if (now)
                QTest::keyClick(box, Qt::Key_Return);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(SettingsDialog::AskRestart(&dialog, QStringLiteral("现在重新启动程序吗？")), now);
        EXPECT_TRUE(buttons.contains(QStringLiteral("立即重启")) && buttons.contains(QStringLiteral("稍后")) &&
                    buttons.size() == 2)
            << buttons.join(',').toStdString();
        EXPECT_EQ(owner, &dialog);
    }
}

// On the screen it is shown on (1366×768 in gui_settings_laptop_test): at
// most 90 % of its height, inside it, 确定 and 取消 on it, whichever tab is
// shown and with 高级 open; with a large font, the tabs too tall scroll.
TEST_F(SettingsDialogTest, TheDialogFitsItsScreen) {
    const QFont font = QApplication::font();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        QFont large = font;
        large.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(large);
        FitsItsScreen();
        QApplication::setFont(font);
    }
}

void SettingsDialogTest::FitsItsScreen() {
    SettingsDialog dialog(shown_, userFile_);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    if (const QByteArray expected = qgetenv("QUENTH_TEST_SCREEN"); !expected.isEmpty())
        ASSERT_EQ(
            QStringLiteral("%1x%2").arg(dialog.screen()->geometry().width()).arg(dialog.screen()->geometry().height()),
            QString::fromLatin1(expected));
    QDialogButtonBox* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    for (const bool advanced : {false, true}) {
        dialog.advancedToggle()->setChecked(advanced);
        for (int i = 0; i < dialog.tabs()->count(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(dialog.tabs()->tabText(i)).arg(advanced).toStdString());
            dialog.tabs()->setCurrentIndex(i);
            QApplication::processEvents();
            const QRect frame = dialog.frameGeometry();
            EXPECT_TRUE(available.contains(frame)) << frame.width() << "x" << frame.height();
            EXPECT_LE(frame.height(), available.height() * 9 / 10 + 1);
            for (QAbstractButton* b : box->buttons()) {
                const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
                EXPECT_TRUE(b->isVisible() && available.contains(onScreen)) << b->text().toStdString();
            }
            // Every field of the tab is scrolled into view as Tab reaches it:
            // its whole height and where typing goes (a field wider than the
            // view scrolls on as it is typed in).
            auto* page = qobject_cast<QScrollArea*>(dialog.tabs()->currentWidget());
            ASSERT_NE(page, nullptr);
            for (QLineEdit* edit : page->widget()->findChildren<QLineEdit*>()) {
                if (!edit->isVisibleTo(page->widget())) continue;
                page->ensureWidgetVisible(edit);
                const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                const QRect inView(edit->mapTo(page->viewport(), QPoint(cursor.left(), 0)),
                                   QSize(cursor.width(), edit->height()));
                EXPECT_TRUE(page->viewport()->rect().contains(inView)) << edit->objectName().toStdString();
            }
        }
    }
}

// The keyboard alone across the tabs: Ctrl+Tab to the next tab, Tab to the
// next field, Enter confirms.
TEST_F(SettingsDialogTest, TheTabsAreWalkedFromTheKeyboard) {
    SettingsDialog dialog(shown_, userFile_);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Field("converter/program")->setFocus();
    for (int i = 1; i < dialog.tabs()->count(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(dialog.tabs()->currentIndex(), i);
    }
    // On 结算单位, Tab reaches its first field.
    QWidget* tab = dialog.tabs()->currentWidget();
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != dialog.Field("sender/name"); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.Field("sender/name"));
    QTest::keyClicks(QApplication::focusWidget(), "Xinhe Coop");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Field("sender/phone"));
    EXPECT_TRUE(tab->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), "0531-1234567");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const Settings saved = Settings::Load(userFile_);
    EXPECT_EQ(saved.Value("sender/name"), "Xinhe Coop");
    EXPECT_EQ(saved.Value("sender/phone"), "0531-1234567");
    EXPECT_TRUE(asked_.isEmpty());
}

}  // namespace
}  // namespace quenth
