#pragma once
// The map library of the overview map and the offline map: Leaflet as the
// system's package installs it (/usr/share/javascript/leaflet), loaded from
// those files and never from the network.
#include <QString>
#include <QUrl>

namespace quenth {

// The package's folder; QUENTH_LEAFLET_DIR overrides it (tests, other layouts).
QString LeafletFolder();
// file:// addresses of leaflet.js and leaflet.css in that folder.
QUrl LeafletScriptUrl();
QUrl LeafletStyleUrl();
// True when both files are there; otherwise false and, in why, what is
// missing and which package brings it.
bool LeafletInstalled(QString* why = nullptr);

}  // namespace quenth
