/*
 * Loads small settings texts from a temporary folder and checks the values, the problem reported
 * and the keys marked as unreadable. A text goes through Write to a file and from there through
 * Settings::Load, whose error text stays empty when nothing is wrong. The getters then answer from
 * the file or, where it is silent, from built-in defaults. Guard words and file filters are parsed
 * straight from strings, without a file.
 */
#include "core/Prompts.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// Returns the path so that a call can stand inside Settings::Load. Each call replaces the file of
// the one before in the same folder. EXPECT is used because ASSERT cannot leave a function that
// returns a value.
QString Write(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.path() + "/settings.ini";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(Settings, MissingFileGivesDefaults) {
    QString error;
    const Settings s = Settings::Load("/nonexistent/settings.ini", &error);
    // No file at all is a normal start, not a problem to report.
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(s.MapHost(), "api.tianditu.gov.cn");
    EXPECT_EQ(s.ConverterProgram(), "gpsbabel");
    EXPECT_EQ(s.MapKey(), "");
}

TEST(Settings, ReadsGroupsKeysAndComments) {
    QTemporaryDir dir;
    QString error;
    const Settings s = Settings::Load(
        Write(dir, "; comment\n[map]\nhost = 127.0.0.1:8080\nkey=abc\n\n# other\n[converter]\nprogram=/opt/x\n"),
        &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(s.MapHost(), "127.0.0.1:8080");
    EXPECT_EQ(s.MapKey(), "abc");
    EXPECT_EQ(s.ConverterProgram(), "/opt/x");
    EXPECT_EQ(s.Value("device/none", "fallback"), "fallback");
}

// One line that cannot be read costs that line only: the rest is used and
// the problem names the file and the line.
TEST(Settings, AnUnreadableLineIsNamedAndTheRestIsUsed) {
    QTemporaryDir dir;
    struct Case {
        QByteArray text;
        // Counted from 1. An unclosed group is named by its own line, not by the keys that follow
        // it.
        int line;                // the line named
        const char* unreadable;  // the key known to be unreadable, or ""
    };
    // In the third case key=k stands under the unclosed [map and is marked as map/key, while the
    // proper [map] after it still supplies the host. The last text is joined from pieces because a
    // plain literal would end at the zero byte.
    const Case cases[] = {
        {"[map]\nhost=x\nthis is not a setting\n[converter]\nprogram=p\n", 3, "map/this"},
        {"host=outside-a-group\n[map]\nhost=x\n[converter]\nprogram=p\n", 1, ""},
        {"[map\nkey=k\n[map]\nhost=x\n[converter]\nprogram=p\n", 1, "map/key"},
        {"[map]\nhost=x\nkey=\xff\xfe\n[converter]\nprogram=p\n", 3, "map/key"},
        {"[map]\nhost=x\n[device]\nguard1=09x\n[converter]\nprogram=p\n", 4, "device/guard1"},
        {QByteArray("[map]\nhost=x\nkey=a") + '\0' + "b\n[converter]\nprogram=p\n", 3, "map/key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.constData());
        const QString path = Write(dir, c.text);
        QString error;
        const Settings s = Settings::Load(path, &error);
        EXPECT_TRUE(error.startsWith(QStringLiteral("%1:%2: ").arg(path).arg(c.line))) << error.toStdString();
        EXPECT_EQ(s.MapHost(), "x");
        EXPECT_EQ(s.ConverterProgram(), "p");
        if (*c.unreadable) {
            EXPECT_TRUE(s.IsUnreadable(c.unreadable));
            // An unreadable key does not count as present, so a caller has to ask IsUnreadable to
            // tell it from one that was never written.
            EXPECT_FALSE(s.Has(c.unreadable));
        }
    }
}

// The device's guard words read alike wherever they are typed.
TEST(Settings, GuardWordsHaveOneReading) {
    // A leading zero does not mean octal: 010 is 10, and only 0x or 0X switches to base 16. The
    // largest value is 4294967295, which fills 32 bits; one more is refused rather than wrapped to
    // 0.
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"09", 9},
        {"010", 10},
        {"0x10", 16},
        {"0X1f", 31},
        {"65536", 65536},
        {"4294967295", 4294967295u},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {" 7 ", 7},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"4294967296", std::nullopt},
        {"0x", std::nullopt},
        {"0x1g", std::nullopt},
        {"1e3", std::nullopt},
        {"+5", std::nullopt},
        {"0x100000000", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        QString error;
        EXPECT_EQ(ParseGuardWord(text, &error), expected) << text;
        EXPECT_EQ(error.isEmpty(), expected.has_value()) << text;
        if (!expected) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(text).trimmed())) << error.toStdString();
        }
    }
}

TEST(Settings, PathsFromTheHomeAndTheSettingsFilesFolder) {
    QTemporaryDir dir;
    const QString path = Write(dir, "[archive]\nurl=data/archive.gpkg\n[a]\nhome=~/x.gpkg\nbare=~\nabs=/abs/y\n");
    const Settings s = Settings::Load(path);
    EXPECT_EQ(s.PathValue("archive/url"), dir.path() + "/data/archive.gpkg");
    // Value gives the text as written; only PathValue puts the folder in front.
    EXPECT_EQ(s.Value("archive/url"), "data/archive.gpkg");
    EXPECT_EQ(s.PathValue("a/home"), QDir::homePath() + "/x.gpkg");
    EXPECT_EQ(s.PathValue("a/bare"), QDir::homePath());
    EXPECT_EQ(s.PathValue("a/abs"), "/abs/y");
    // Merged over other settings, each value keeps the folder of its own file.
    Settings below;
    // These settings were not loaded from a file, so the folder has to travel with the merged
    // value for the relative path to resolve.
    below.Merge(s);
    EXPECT_EQ(below.PathValue("archive/url"), dir.path() + "/data/archive.gpkg");
}

TEST(Settings, ShippedFileCarriesTheMapKey) {
    QString error;
    const Settings s = Settings::Load(QStringLiteral(QUENTH_TEST_RES_DIR "/settings.ini"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // Compared character for character, so a new key in the shipped file needs the same change
    // here. The key also proves that the file was read, because the host below equals the built-in
    // default.
    EXPECT_EQ(s.MapKey(), "7f3a9c0e5d8b2f4a6c1e9d7b3a5f0c8e");
    EXPECT_EQ(s.MapHost(), "api.tianditu.gov.cn");
}

TEST(Prompts, FilterParsing) {
    QString d, p;
    // The text before the first bar is the description and the next part the pattern; the closing
    // bars are dropped.
    ASSERT_TRUE(ParseFilter("数据文件(*.txt)|*.txt||", &d, &p));
    EXPECT_EQ(d, "数据文件(*.txt)");
    EXPECT_EQ(p, "*.txt");
    EXPECT_FALSE(ParseFilter("nothing", &d, &p));
}

}  // namespace
}  // namespace quenth
