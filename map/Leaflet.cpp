/*
 * Locates the Leaflet library's script and style sheet on the local disk and reports whether both
 * exist; the folder is looked up anew on each call.
 */
#include "map/Leaflet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quenth {

QString LeafletFolder() {
    const QString overridden = qEnvironmentVariable("QUENTH_LEAFLET_DIR");
    // A variable that is set but empty counts as not set.
    return overridden.isEmpty() ? QStringLiteral("/usr/share/javascript/leaflet") : overridden;
}

QUrl LeafletScriptUrl() { return QUrl::fromLocalFile(QDir(LeafletFolder()).filePath(QStringLiteral("leaflet.js"))); }

QUrl LeafletStyleUrl() { return QUrl::fromLocalFile(QDir(LeafletFolder()).filePath(QStringLiteral("leaflet.css"))); }

bool LeafletInstalled(QString* why) {
    for (const QUrl& url : {LeafletScriptUrl(), LeafletStyleUrl()}) {
        // Stops at the first missing file, so why names the script even when both are absent.
        if (!QFileInfo(url.toLocalFile()).isFile()) {
            if (why)
                *why = QCoreApplication::translate("quenth::Map", "找不到地图库文件 %1（请安装软件包 libjs-leaflet）")
                           .arg(url.toLocalFile());
            return false;
        }
    }
    return true;
}

}  // namespace quenth
