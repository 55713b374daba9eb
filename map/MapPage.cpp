#include "map/MapPage.h"

#include "core/Settings.h"
#include "map/PageFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace quenth {

bool IsPlainMapHost(const QString& host) {
    // The name has to begin and end with a letter or digit, so "-map.example" and "map." are
    // refused, and so is an empty host. The port is judged by its number of digits, not by its
    // value. The expression is static so that it is compiled once.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?(?::[0-9]{1,5})?$"));
    return plain.match(host).hasMatch();
}

QString MapScriptUrl(const QString& host, const QString& key) {
    const QString safeHost = IsPlainMapHost(host) ? host : QString::fromLatin1(kDefaultMapHost);
    // Percent-encoding turns a "&" in the key into %26 and a double quote into %22, so the key
    // stays one query value inside the src attribute. The encoded key is plain ASCII, so
    // fromLatin1 loses nothing.
    return QStringLiteral("http://%1/api?v=3.0&tk=%2").arg(safeHost, QString::fromLatin1(QUrl::toPercentEncoding(key)));
}

QString MapPageText(const QString& host, const QString& key) {
    // The page is compared byte for byte, so the address goes in where its
    // script element always had it, in line 10; the file keeps its quirks
    // (CR LF, two spaces in line 57, a trailing space in lines 86 and 98, no
    // semicolon in line 97, the script block after </html>).
    QString page =
        PageText(QStringLiteral("browsing.html")).replace(QLatin1String("{{map-script-url}}"), MapScriptUrl(host, key));
    // Its two texts in the user's language: the placeholder as HTML, the
    // alert as a script's string.  In Chinese nothing changes.
    const char* const placeholder = QT_TRANSLATE_NOOP("quenth::MapPage", "选中记录可在线浏览");
    const char* const noTrack = QT_TRANSLATE_NOOP("quenth::MapPage", "当前轨迹点无效");
    if (const QString shown = QCoreApplication::translate("quenth::MapPage", placeholder);
        shown != QString::fromUtf8(placeholder))
        page.replace(QString::fromUtf8(placeholder), shown.toHtmlEscaped());
    if (const QString shown = QCoreApplication::translate("quenth::MapPage", noTrack);
        shown != QString::fromUtf8(noTrack)) {
        const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{shown}).toJson(QJsonDocument::Compact));
        page.replace(QLatin1Char('"') + QString::fromUtf8(noTrack) + QLatin1Char('"'),
                     literal.mid(1, literal.size() - 2));
    }
    return page;
}

QString MapPageText(const Settings& settings) { return MapPageText(settings.MapHost(), settings.MapKey()); }

}  // namespace quenth
