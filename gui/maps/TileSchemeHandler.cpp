/*
 * Turns a tile address asked for by a page into image bytes or a refusal. A request goes from
 * requestStarted to Answer, which parses the address and picks the source: none, a local file, or
 * the cache and behind it the service. Fetch asks the service, and OnFetched sorts the outcome,
 * stores a good image and hands on the answer. The result comes through the done callback, at once
 * or later, so whatever it captures must stand a delay. The settings are read at construction, and
 * InstallTileScheme swaps in a new handler to apply changed ones.
 */
#include "gui/maps/TileSchemeHandler.h"

#include "map/MbTiles.h"
#include "map/TileCache.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quenth {

namespace {

// A service may move a tile within its own host, a few times at most.
constexpr int kMaxRedirects = 3;

// z/x/y of a tile address; nothing for any other address.
std::optional<TileAddress> AddressOf(const QUrl& url) {
    if (url.scheme() != QLatin1String(kTileScheme) || url.host() != QLatin1String(kTileHost) || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    // The digit limits keep toInt from overflowing: eight digits reach 99999999 at most. The path
    // is matched fully encoded, so an escaped character stays as a percent sign and fails. /3/5/2
    // gives z 3, x 5, y 2; whether that tile can exist is left to IsTileAddress.
    static const QRegularExpression form(QStringLiteral("^/([0-9]{1,2})/([0-9]{1,8})/([0-9]{1,8})$"));
    const QRegularExpressionMatch m = form.match(url.path(QUrl::FullyEncoded));
    if (!m.hasMatch()) return std::nullopt;
    const TileAddress t{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!IsTileAddress(t.z, t.x, t.y)) return std::nullopt;
    return t;
}

TileAnswer ImageAnswer(const QByteArray& image) {
    const QByteArray mime = TileMimeType(TileImageFormat(image));
    if (mime.isEmpty()) return {};
    return {TileAnswer::Status::Found, mime, image};
}

}  // namespace

void RegisterTileScheme() {
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(kTileScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Local, like the file:// pages and Leaflet that load the tiles.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    (void)registered;
}

TileSchemeHandler::TileSchemeHandler(const Settings& settings, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent),
      settings_(ReadBaseMapSettings(settings)),
      source_(ConfiguredBaseMap(settings)) {
    if (source_.kind == BaseMapSource::Kind::MbTiles) file_ = MbTiles::Open(settings_.mbtiles);
    if (source_.kind == BaseMapSource::Kind::Online)
        serviceHost_ = QUrl(ServiceTileUrl(settings_.urlTemplate, QString(), 0, 0, 0)).host();
}

// Defined here because the header only declares MbTiles and TileCache, and unique_ptr needs the
// complete types to delete them.
TileSchemeHandler::~TileSchemeHandler() = default;

// Opened at the first need and tried once: after a failure each call returns null and the tiles go
// without a cache. Waiting also lets the failure be heard, since a signal from the constructor
// would come before anyone could connect to it.
TileCache* TileSchemeHandler::Cache() {
    if (!cacheTried_) {
        cacheTried_ = true;
        QString why;
        // Multiplied in 64 bits: 2048 MB is 2147483648 bytes, one more than a 32-bit int holds.
        cache_ = TileCache::Open(settings_.cachePath, qint64(settings_.cacheMb) * 1024 * 1024, &why);
        if (cache_)
            cache_->SetMaxAgeDays(settings_.cacheDays);
        else
            Report(Failure::CacheUnusable, why);
    }
    return cache_.get();
}

void TileSchemeHandler::Answer(const QUrl& url, std::function<void(const TileAnswer&)> done) {
    const std::optional<TileAddress> t = AddressOf(url);
    if (!t) return done({});
    switch (source_.kind) {
    case BaseMapSource::Kind::None: return done({});
    case BaseMapSource::Kind::MbTiles: return done(file_ ? ImageAnswer(file_->Tile(t->z, t->x, t->y)) : TileAnswer{});
    case BaseMapSource::Kind::Online:
        QByteArray kept;
        if (TileCache* cache = Cache()) {
            bool stale = false;
            kept = cache->Get(t->z, t->x, t->y, &stale);
            if (!kept.isEmpty() && !stale) return done(ImageAnswer(kept));
        }
        if (kept.isEmpty()) return Fetch(t->z, t->x, t->y, std::move(done));
        // A stale tile is fetched again; when the service gives nothing in
        // its place, the old one is better than a blank.
        return Fetch(t->z, t->x, t->y, [done = std::move(done), kept](const TileAnswer& answer) {
            // NotFound gives way to the kept tile as Failed does, so a place the service has
            // dropped still shows its old image.
            done(answer.status == TileAnswer::Status::Found ? answer : ImageAnswer(kept));
        });
    }
}

void TileSchemeHandler::Fetch(int z, int x, int y, std::function<void(const TileAnswer&)> done) {
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(ServiceTileUrl(settings_.urlTemplate, settings_.key, z, x, y)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply* reply = network_->get(request);
    // One deadline for the whole answer, however slowly it trickles in.
    QTimer::singleShot(fetchTimeoutMs, reply, [reply] {
        // Marked before abort(), because that makes the reply finish, and OnFetched must find the
        // mark to tell a timeout from a lost connection.
        reply->setProperty("timedOut", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        // Nothing is read before the end, so bytesAvailable() is the size of the body so far.
        // 4194304 bytes pass, one more stops the download.
        if (reply->bytesAvailable() <= kMaxTileBytes) return;
        reply->setProperty("tooLarge", true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, z, x, y, done = std::move(done)] { OnFetched(reply, z, x, y, done); });
}

// The order of the checks matters. Qt reports an HTTP error as a network error too, so the status
// is looked at first, or a 404 would be told as a lost connection. Without any HTTP answer the
// status is 0 and the network error decides.
void TileSchemeHandler::OnFetched(QNetworkReply* reply, int z, int x, int y,
                                  const std::function<void(const TileAnswer&)>& done) {
    reply->deleteLater();
    const TileAnswer failed{TileAnswer::Status::Failed, {}, {}};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->property("timedOut").toBool()) {
        Report(Failure::NoAnswer, tr("底图服务 %1 在 %2 秒内没有给出瓦片，没有缓存的地方留空。")
                                      .arg(serviceHost_)
                                      .arg(fetchTimeoutMs / 1000.0));
        return done(failed);
    }
    // A service without a tile somewhere says so; that is no failure.
    if (status == 404) return done({});
    if (status >= 400) {
        Report(Failure::ServiceError,
               tr("底图服务 %1 返回了错误（HTTP %2），没有缓存的地方留空。").arg(serviceHost_).arg(status));
        return done(failed);
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError) {
        Report(Failure::Redirected,
               tr("底图服务 %1 把瓦片请求转到了别处，没有跟随；没有缓存的地方留空。").arg(serviceHost_));
        return done(failed);
    }
    // A body cut off for its size also ends in an error, but the service was reached, so it goes
    // on to the image check.
    if (error != QNetworkReply::NoError && !reply->property("tooLarge").toBool()) {
        Report(Failure::NoConnection, tr("连不上底图服务 %1，没有缓存的地方留空。").arg(serviceHost_));
        return done(failed);
    }
    const QByteArray image = reply->read(kMaxTileBytes + 1);
    const TileAnswer answer = image.size() <= kMaxTileBytes ? ImageAnswer(image) : TileAnswer{};
    if (answer.status != TileAnswer::Status::Found) {
        // A login page of the network, or an error page with status 200.
        Report(Failure::NotAnImage,
               tr("底图服务 %1 的应答不是图片（请核对底图服务地址和密钥），没有缓存的地方留空。").arg(serviceHost_));
        return done(failed);
    }
    // A tile the cache cannot keep is shown all the same and fetched again next time.
    if (TileCache* cache = Cache()) static_cast<void>(cache->Put(z, x, y, image));
    done(answer);
}

// A view asks for many tiles at once, and a dead service can fail them all; the set lets the first
// failure of a kind through. A new handler starts with an empty set.
void TileSchemeHandler::Report(Failure failure, const QString& text) {
    if (reported_.contains(int(failure))) return;
    reported_.insert(int(failure));
    emit problem(text);
}

void TileSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QPointer<QWebEngineUrlRequestJob> guard(job);
    Answer(job->requestUrl(), [guard](const TileAnswer& answer) {
        // The page may have been closed meanwhile, and the request with it.
        if (!guard) return;
        switch (answer.status) {
        case TileAnswer::Status::NotFound: guard->fail(QWebEngineUrlRequestJob::UrlNotFound); return;
        case TileAnswer::Status::Failed: guard->fail(QWebEngineUrlRequestJob::RequestFailed); return;
        case TileAnswer::Status::Found: {
            // The engine reads the body after this call, so the buffer holds the bytes itself and,
            // as the job's child, goes when the request does.
            auto* body = new QBuffer(guard);
            body->setData(answer.image);
            body->open(QIODevice::ReadOnly);
            guard->reply(answer.mimeType, body);
            return;
        }
        }
    });
}

TileSchemeHandler* InstallTileScheme(QWebEngineProfile* profile, const Settings& settings) {
    const QByteArray scheme(kTileScheme);
    // Qt keeps the handler already installed for a scheme and refuses a second, so the old one is
    // taken off first.
    if (const QWebEngineUrlSchemeHandler* old = profile->urlSchemeHandler(scheme)) {
        profile->removeUrlScheme(scheme);
        // Ours are the profile's children; a foreign handler is left to its owner.
        for (TileSchemeHandler* mine : profile->findChildren<TileSchemeHandler*>(Qt::FindDirectChildrenOnly))
            if (mine == old) mine->deleteLater();
    }
    auto* handler = new TileSchemeHandler(settings, profile);
    profile->installUrlSchemeHandler(scheme, handler);
    return handler;
}

}  // namespace quenth
