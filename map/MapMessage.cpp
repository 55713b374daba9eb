/*
 * Builds the page shown in place of the online map when its script could not be loaded.
 * FailureOfAnswer sorts an HTTP status into a kind of failure; from that kind, Cause words the
 * reason and Steps lists what the user can do. MapMessagePage escapes these texts, wraps them in
 * HTML and puts them into the message page's frame. Whether a key is set changes the wording of
 * both cause and steps.
 */
#include "map/MapMessage.h"

#include "map/MapPage.h"
#include "map/PageFiles.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

namespace quenth {

namespace {

// httpStatus matters only for KeyRefused and ServiceError; the other kinds ignore it. An empty key
// gets its own wording, since there is no key to call refused.
QString Cause(MapScriptFailure failure, int httpStatus, bool keyEmpty) {
    switch (failure) {
    case MapScriptFailure::Refused:
        return QCoreApplication::translate("quenth::Map", "连不上地图服务：服务器拒绝了连接。");
    case MapScriptFailure::HostNotFound:
        return QCoreApplication::translate("quenth::Map", "连不上地图服务：找不到服务器，这台电脑可能没有连接网络。");
    case MapScriptFailure::NoAnswer:
        // The wait is given in whole seconds by integer division: 1500 ms would read as 1.
        return QCoreApplication::translate("quenth::Map", "连不上地图服务：服务器 %1 秒内没有应答。")
            .arg(kMapScriptTimeoutMs / 1000);
    case MapScriptFailure::NetworkError:
        return QCoreApplication::translate("quenth::Map", "连不上地图服务：网络连接出错。");
    case MapScriptFailure::KeyRefused:
        return keyEmpty
                   ? QCoreApplication::translate("quenth::Map", "设置中没有地图密钥，地图服务拒绝了请求（HTTP %1）。")
                         .arg(httpStatus)
                   : QCoreApplication::translate("quenth::Map", "地图服务拒绝了设置中的地图密钥（HTTP %1）。")
                         .arg(httpStatus);
    case MapScriptFailure::ServiceError:
        return QCoreApplication::translate("quenth::Map", "地图服务返回了错误（HTTP %1），没有给出地图脚本。")
            .arg(httpStatus);
    case MapScriptFailure::NotTheScript:
        return QCoreApplication::translate("quenth::Map", "地图服务有应答，但应答的不是地图脚本。");
    }
    return {};
}

// The steps, in the order the user takes them.
QStringList Steps(MapScriptFailure failure, bool keyEmpty) {
    // Each list below ends with the restart step; the two key steps serve only the last one.
    const QString getKey =
        QCoreApplication::translate("quenth::Map", "在地图服务的开发者控制台注册，申请一个地图密钥（浏览器端）。");
    const QString enterKey =
        QCoreApplication::translate("quenth::Map", "在主窗口的右键菜单中打开“设置…”，填入地图密钥并保存。");
    const QString restart = QCoreApplication::translate("quenth::Map", "然后重新启动本程序。");
    // With no answer from the service the key cannot be the cause, so the steps deal with the
    // connection and the address alone.
    if (ServiceUnreachable(failure)) {
        return {
            QCoreApplication::translate(
                "quenth::Map", "把这台电脑连接到互联网（网线、Wi-Fi 或手机热点）；需要登录的网络，先在浏览器中登录。"),
            QCoreApplication::translate("quenth::Map", "网络正常时仍连不上，请在“设置…”中核对地图服务地址。"), restart};
    }
    // An answer that is not the script may come from a network's login page, so logging in comes
    // before checking address and key.
    if (failure == MapScriptFailure::NotTheScript) {
        return {
            QCoreApplication::translate("quenth::Map", "需要登录的网络（如宾馆、机场的 Wi-Fi），先在浏览器中登录。"),
            QCoreApplication::translate("quenth::Map", "在“设置…”中核对地图服务地址和地图密钥；%1")
                .arg(keyEmpty ? QCoreApplication::translate(
                                    "quenth::Map", "还没有密钥时，到地图服务的开发者控制台申请一个（浏览器端）。")
                              : QCoreApplication::translate(
                                    "quenth::Map", "密钥无效时，到地图服务的开发者控制台重新申请一个（浏览器端）。")),
            restart};
    }
    return {getKey, enterKey, restart};
}

}  // namespace

// 401 and 403 must be tested first, as they would also match the wider test for 400 and above. So
// 403 is KeyRefused, 404 and 500 are ServiceError, and 200 is NotTheScript.
MapScriptFailure FailureOfAnswer(int httpStatus) {
    if (httpStatus == 401 || httpStatus == 403) return MapScriptFailure::KeyRefused;
    if (httpStatus >= 400) return MapScriptFailure::ServiceError;
    return MapScriptFailure::NotTheScript;
}

// Steps picks its advice by this answer. A new kind of failure needs a case here, or it falls to
// false and the user is told to get a key.
bool ServiceUnreachable(MapScriptFailure failure) {
    switch (failure) {
    case MapScriptFailure::Refused:
    case MapScriptFailure::HostNotFound:
    case MapScriptFailure::NoAnswer:
    case MapScriptFailure::NetworkError: return true;
    case MapScriptFailure::KeyRefused:
    case MapScriptFailure::ServiceError:
    case MapScriptFailure::NotTheScript: return false;
    }
    return false;
}

QString MapMessagePage(MapScriptFailure failure, int httpStatus, const QString& host, const QString& key) {
    // A key of nothing but spaces counts as missing.
    const bool keyEmpty = key.trimmed().isEmpty();
    // Only the host part of the script's address, with any port, goes on the page; its path and
    // query are left out.
    const QString askedHost = QUrl(MapScriptUrl(host, key)).authority();
    QString block =
        QCoreApplication::translate("quenth::Map",
                                    "<h1>在线地图无法显示</h1>\n<p class=\"cause\">%1</p>\n<p>解决办法：</p>\n<ol>\n")
            .arg(Cause(failure, httpStatus, keyEmpty).toHtmlEscaped());
    // Each step is escaped by itself before it is wrapped, so its text cannot break the list's
    // markup.
    for (const QString& step : Steps(failure, keyEmpty))
        block += QStringLiteral("<li>%1</li>\n").arg(step.toHtmlEscaped());
    block += QStringLiteral("</ol>\n");
    // This failure shares the key steps with KeyRefused, so the extra paragraph says that the
    // service itself may be at fault.
    if (failure == MapScriptFailure::ServiceError)
        block +=
            QCoreApplication::translate("quenth::Map", "<p>密钥无误时，可能是地图服务暂时出了故障，请稍后再试。</p>\n");
    block += QCoreApplication::translate("quenth::Map",
                                         "<p class=\"note\">地图服务：%1<br>记录的数值、图形和导出不受影响。</p>\n")
                 .arg(askedHost.toHtmlEscaped());
    // The frame (pages/message.html) has plain colours and the system's CJK
    // fonts and loads nothing, so it shows without any network; it has no
    // script, so the message goes into its text, in its one marked place.
    return PageText(QStringLiteral("message.html")).replace(QLatin1String("{{message}}"), block);
}

}  // namespace quenth
