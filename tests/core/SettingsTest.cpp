#include "core/Prompts.h"
#include "core/Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenth {
namespace {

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

TEST(Settings, MalformedFileIsReportedAndGivesDefaults) {
    QTemporaryDir dir;
    for (const QByteArray& text : {QByteArray("[map]\nhost=x\nthis is not a setting\n"),
                                   QByteArray("host=outside-a-group\n"), QByteArray("[map\nhost=x\n")}) {
        QString error;
        const Settings s = Settings::Load(Write(dir, text), &error);
        EXPECT_FALSE(error.isEmpty()) << text.constData();
        EXPECT_EQ(s.MapHost(), "api.tianditu.gov.cn");
    }
}

TEST(Settings, ShippedFileCarriesTheMapKey) {
    QString error;
    const Settings s = Settings::Load(QStringLiteral(QUENTH_TEST_RES_DIR "/settings.ini"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(s.MapKey(), "7f3a9c0e5d8b2f4a6c1e9d7b3a5f0c8e");
    EXPECT_EQ(s.MapHost(), "api.tianditu.gov.cn");
}

TEST(Prompts, FilterParsing) {
    QString d, p;
    ASSERT_TRUE(ParseFilter("数据文件(*.txt)|*.txt||", &d, &p));
    EXPECT_EQ(d, "数据文件(*.txt)");
    EXPECT_EQ(p, "*.txt");
    EXPECT_FALSE(ParseFilter("nothing", &d, &p));
}

}  // namespace
}  // namespace quenth
