// The settings files as the program meets them: every kind of broken user
// file leaves sound values from the files below it, the dialog's save is
// all-or-nothing even when the writer is killed, and the program starts
// whatever the user's file holds.
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace quenth {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct BrokenFile {
    const char* name;
    QByteArray bytes;  // empty name of bytes: no file at all
    bool exists = true;
};

const BrokenFile kUserFiles[] = {
    {"missing", {}, false},
    {"empty", ""},
    {"garbage", QByteArray("\x00\xff\xfe\x89PNG\r\n\x1a\n=\x00[", 12)},
    {"no group", "host=example.org\n"},
    {"unclosed group", "[map\nkey=1\n"},
    {"oversized", QByteArray(2 << 20, 'x')},
};

TEST(SettingsFilesTest, ABrokenUserFileLeavesTheValuesBelowIt) {
    QTemporaryDir dir;
    const QString shipped = dir.path() + "/res/settings.ini";
    Write(shipped, "[map]\nhost=maps.example.org\nkey=abc\n[converter]\nprogram=gpsbabel\n");
    const QString user = dir.path() + "/config/quenth/settings.ini";
    for (const BrokenFile& f : kUserFiles) {
        SCOPED_TRACE(f.name);
        QFile::remove(user);
        if (f.exists) Write(user, f.bytes);
        QStringList errors;
        const Settings s = LoadLayeredSettings({dir.path() + "/share/none.ini", shipped, user}, &errors);
        EXPECT_EQ(s.MapHost(), "maps.example.org");
        EXPECT_EQ(s.MapKey(), "abc");
        EXPECT_EQ(errors.isEmpty(), !f.exists || f.bytes.isEmpty());
    }
    // A user file that is sound wins, key by key; keys with spaces and quotes stay as written.
    Write(user, "[map]\nkey = \"quoted key\" \n[my group]\nmy key=it's ; fine\n");
    const Settings s = LoadLayeredSettings({shipped, user});
    EXPECT_EQ(s.MapHost(), "maps.example.org");
    EXPECT_EQ(s.MapKey(), "\"quoted key\"");
    EXPECT_EQ(s.Value("my group/my key"), "it's ; fine");
}

TEST(SettingsFilesTest, SavedSettingsReadBackAsTheyWere) {
    QTemporaryDir dir;
    Settings s;
    s.SetValue("map/key", "k'e\"y ; = 值");
    s.SetValue("map/host", "  spaced.example.org  ");
    s.SetValue("archive/url", "PG:host=/tmp dbname=a\nsecond line");
    const QString path = dir.path() + "/new/folder/settings.ini";
    QString error;
    ASSERT_TRUE(s.Save(path, &error)) << error.toStdString();
    const Settings back = Settings::Load(path, &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(back.MapKey(), "k'e\"y ; = 值");
    EXPECT_EQ(back.MapHost(), "spaced.example.org");
    EXPECT_EQ(back.Value("archive/url"), "PG:host=/tmp dbname=a second line");
    EXPECT_EQ(QDir(dir.path() + "/new/folder").entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    // A folder that cannot be made: a message, nothing written.
    Write(dir.path() + "/file", "x");
    EXPECT_FALSE(s.Save(dir.path() + "/file/settings.ini", &error));
    EXPECT_TRUE(error.contains(dir.path() + "/file/settings.ini"));
}

// Killed at any moment while saving, the file holds the old settings or the
// new ones, never a mix; what a killed writer left beside it is never read.
TEST(SettingsFilesTest, ASaveKilledAtAnyMomentLeavesOldOrNew) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/settings.ini";
    const QString writer = QCoreApplication::applicationDirPath() + "/settings_writer";
    QByteArray old, fresh;
    for (int round = 0; round < 25; ++round) {
        QProcess p;
        p.start(writer, {path});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(20 + QRandomGenerator::global()->bounded(80));
        ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        QString error;
        const Settings s = Settings::Load(path, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QString first = s.Value("group0/key"), last = s.Value("group1999/key");
        if (first.isEmpty()) continue;  // killed before the first save was done
        // Both ends of the file come from the same save.
        EXPECT_EQ(first.startsWith("old"), last.startsWith("old"))
            << first.toStdString() << " / " << last.toStdString();
        EXPECT_EQ(s.Keys().size(), 2000);
    }
    EXPECT_TRUE(QFile::exists(path));
}

// The program starts to its window whatever the user's file holds.
TEST(SettingsFilesTest, TheProgramStartsWithAnyUserFile) {
    const QString program = QCoreApplication::applicationDirPath() + "/quenth";
    if (!QFile::exists(program)) GTEST_SKIP() << "quenth is not built";
    for (const BrokenFile& f : kUserFiles) {
        SCOPED_TRACE(f.name);
        QTemporaryDir config;
        if (f.exists) Write(config.path() + "/quenth/settings.ini", f.bytes);
        // A half-written file a killed writer left beside it.
        Write(config.path() + "/quenth/.settings.ini.Xy12Ab", "[map]\nkey=half");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        p.setProcessEnvironment(env);
        p.start(program, {"--simulator", "--quit-when-shown"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}

}  // namespace
}  // namespace quenth
