// The message page the map area shows when the map service's script does not
// arrive: what each failure says and which remedy it points to.
#include "map/MapMessage.h"
#include "map/MapPage.h"

#include <gtest/gtest.h>

namespace quenth {
namespace {

const QString kHost = QStringLiteral("127.0.0.1:8123");
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

TEST(MapMessage, AnswersAreJudgedByTheirStatus) {
    struct Case {
        int status;
        MapScriptFailure failure;
    };
    const Case cases[] = {
        {401, MapScriptFailure::KeyRefused},   {403, MapScriptFailure::KeyRefused},
        {400, MapScriptFailure::ServiceError}, {404, MapScriptFailure::ServiceError},
        {429, MapScriptFailure::ServiceError}, {500, MapScriptFailure::ServiceError},
        {503, MapScriptFailure::ServiceError}, {200, MapScriptFailure::NotTheScript},
        {204, MapScriptFailure::NotTheScript}, {302, MapScriptFailure::NotTheScript},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOfAnswer(c.status), c.failure) << c.status;
}

// Each failure names what happened; the ones that never reached the service
// point to the network, the others to a key from the developer console
// entered in the settings dialog.  Every page ends with the restart.
TEST(MapMessage, EachFailureSaysWhatIsMissingAndHowToGetIt) {
    struct Case {
        MapScriptFailure failure;
        int status;
        QString says;
        bool network;
    };
    const Case cases[] = {
        {MapScriptFailure::Refused, 0, QStringLiteral("连不上地图服务：服务器拒绝了连接。"), true},
        {MapScriptFailure::HostNotFound, 0, QStringLiteral("找不到服务器，这台电脑可能没有连接网络"), true},
        {MapScriptFailure::NoAnswer, 0, QStringLiteral("服务器 %1 秒内没有应答").arg(kMapScriptTimeoutMs / 1000), true},
        {MapScriptFailure::NetworkError, 0, QStringLiteral("连不上地图服务：网络连接出错。"), true},
        {MapScriptFailure::KeyRefused, 403, QStringLiteral("地图服务拒绝了设置中的地图密钥（HTTP 403）"), false},
        {MapScriptFailure::ServiceError, 502, QStringLiteral("地图服务返回了错误（HTTP 502）"), false},
        {MapScriptFailure::NotTheScript, 200, QStringLiteral("应答的不是地图脚本"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        EXPECT_EQ(ServiceUnreachable(c.failure), c.network);
        const QString page = MapMessagePage(c.failure, c.status, kHost, kKey);
        EXPECT_TRUE(page.contains(QStringLiteral("<h1>在线地图无法显示</h1>")));
        EXPECT_TRUE(page.contains(c.says));
        EXPECT_EQ(page.contains(QStringLiteral("连接到互联网")), c.network);
        EXPECT_EQ(page.contains(QStringLiteral("开发者控制台")), !c.network);
        EXPECT_TRUE(page.contains(QStringLiteral("“设置…”")));
        EXPECT_TRUE(page.contains(QStringLiteral("<li>然后重新启动本程序。</li>\n</ol>")));
        EXPECT_TRUE(page.contains(QStringLiteral("地图服务：127.0.0.1:8123")));
    }
}

TEST(MapMessage, AnEmptyKeyIsNamed) {
    EXPECT_TRUE(MapMessagePage(MapScriptFailure::KeyRefused, 401, kHost, QString())
                    .contains(QStringLiteral("设置中没有地图密钥，地图服务拒绝了请求（HTTP 401）")));
    EXPECT_TRUE(MapMessagePage(MapScriptFailure::NotTheScript, 200, kHost, QStringLiteral("  "))
                    .contains(QStringLiteral("还没有密钥时")));
    EXPECT_FALSE(
        MapMessagePage(MapScriptFailure::KeyRefused, 403, kHost, kKey).contains(QStringLiteral("没有地图密钥")));
}

// The page shows without any network: it fetches nothing.  It names the host
// the map page asked, never the key, and no setting can add markup.
TEST(MapMessage, PageIsSelfContainedAndShowsNoKey) {
    const QString markup = QStringLiteral("evil.org\"><img src=x onerror=alert(1)>");
    for (const MapScriptFailure failure : {MapScriptFailure::Refused, MapScriptFailure::KeyRefused}) {
        const QString page = MapMessagePage(failure, 403, markup, markup);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">")));
        EXPECT_TRUE(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        for (const char* fetching : {"<img", "src=", "href", "url(", "<script", "<link", "@import", "http:"})
            EXPECT_FALSE(page.contains(QLatin1String(fetching), Qt::CaseInsensitive)) << fetching;
        EXPECT_TRUE(page.contains(QStringLiteral("地图服务：%1<br>").arg(QString::fromLatin1(kDefaultMapHost))));

        const QString shown = MapMessagePage(failure, 403, kHost, QStringLiteral("secret-key-42"));
        EXPECT_FALSE(shown.contains(QStringLiteral("secret-key-42")));
    }
}

}  // namespace
}  // namespace quenth
