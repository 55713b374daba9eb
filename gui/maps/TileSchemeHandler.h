#pragma once
// Answers the map pages' tile addresses, quenth-tile://base/{z}/{x}/{y}, from
// the base map of the settings (map/BaseMap.h): an MBTiles file, or an online
// tile service through its cache (the service's own).  A tile the cache
// lacks, or has for longer than the settings' maximum age, is fetched from
// the service (its own host only, within a deadline), kept when it is an
// image and answered; when the service is down, slow or answers something
// else, the cached tiles (stale ones too) still show and the rest stay
// blank, and the failure is reported once per kind.  Any other address is not found.  The browser asks
// on the GUI thread, and the answers come through the event loop.
#include "core/Settings.h"
#include "map/BaseMap.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineProfile;

namespace quenth {

class MbTiles;
class TileCache;

// How long a tile may take from the service.
inline constexpr int kTileFetchTimeoutMs = 10000;
// The largest answer taken as a tile.
inline constexpr qint64 kMaxTileBytes = 4 * 1024 * 1024;

// Registers the scheme with the browser engine; must run before the
// QApplication is made (the program's and the tests' main()).
void RegisterTileScheme();

struct TileAnswer {
    enum class Status { Found, NotFound, Failed } status = Status::NotFound;
    QByteArray mimeType;
    QByteArray image;
};

class TileSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit TileSchemeHandler(const Settings& settings, QObject* parent = nullptr);
    ~TileSchemeHandler() override;

    // The answer to url, given to done (at once, or once the service has
    // answered).  done is not called when the handler is destroyed first.
    void Answer(const QUrl& url, std::function<void(const TileAnswer&)> done);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The service's deadline; tests shorten it.
    int fetchTimeoutMs = kTileFetchTimeoutMs;

signals:
    // One line for the status bar, once for each kind of failure.
    void problem(const QString& text);

private:
    enum class Failure { NoConnection, NoAnswer, ServiceError, NotAnImage, Redirected, CacheUnusable };
    void Fetch(int z, int x, int y, std::function<void(const TileAnswer&)> done);
    void OnFetched(QNetworkReply* reply, int z, int x, int y, const std::function<void(const TileAnswer&)>& done);
    void Report(Failure failure, const QString& text);
    TileCache* Cache();

    BaseMapSettings settings_;
    BaseMapSource source_;
    std::unique_ptr<MbTiles> file_;
    std::unique_ptr<TileCache> cache_;
    bool cacheTried_ = false;
    QNetworkAccessManager* network_ = nullptr;
    QString serviceHost_;
    QSet<int> reported_;
};

// Puts a handler for the settings' base map on profile, in place of one put
// there before; the profile owns it.
TileSchemeHandler* InstallTileScheme(QWebEngineProfile* profile, const Settings& settings);

}  // namespace quenth
