#pragma once
// The map page: the HTML document the browser control shows.  It loads the
// map service's script interface and defines the RuvoMap_* functions the
// program calls through the script bridge (gui/MapScriptBridge.h).
#include <QString>

namespace quenth {

class Settings;

// The map service's script host used when the settings name none or a
// host that is not a plain host[:port].
inline constexpr char kDefaultMapHost[] = "api.tianditu.gov.cn";

// True when host is a plain host name or IPv4 address with an optional
// port: letters, digits, '.', '-' and one ":digits" at the end.
bool IsPlainMapHost(const QString& host);

// The address the page loads the map interface from:
// http://{host}/api?v=3.0&tk={key}.  A host that is not plain falls back to
// the default host; the key is percent-encoded, so neither can break out of
// the script element's attribute.
QString MapScriptUrl(const QString& host, const QString& key);

// The whole page (map/pages/browsing.html): 102 lines, each ending in CR LF,
// with the script element of line 10 pointing at MapScriptUrl(host, key).
QString MapPageText(const QString& host, const QString& key);

// MapPageText with the host and key of settings.
QString MapPageText(const Settings& settings);

}  // namespace quenth
