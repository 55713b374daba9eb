#include "gui/maps/MapScriptWatch.h"

#include "gui/maps/MapView.h"
#include "map/MapPage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebEnginePage>

namespace quenth {

namespace {

// The map page builds everything on the service's map class; without it the
// script is missing, whatever else the page has run.
constexpr char kProbe[] = "typeof TMap === 'function'";

// A service's script host may move the script within its own host; an
// answer that sends the request elsewhere is not the service's script.
constexpr int kMaxRedirects = 3;

MapScriptFailure FailureOfReply(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) return FailureOfAnswer(status.toInt());
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError: return MapScriptFailure::Refused;
    case QNetworkReply::HostNotFoundError: return MapScriptFailure::HostNotFound;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return MapScriptFailure::NoAnswer;
    // Bytes came back, but not an HTTP answer.
    case QNetworkReply::ProtocolFailure: return MapScriptFailure::NotTheScript;
    // A redirect to another host, or round in circles.
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError: return MapScriptFailure::NotTheScript;
    // The page lacks the interface although the request went through.
    case QNetworkReply::NoError: return MapScriptFailure::NotTheScript;
    default: return MapScriptFailure::NetworkError;
    }
}

}  // namespace

MapScriptWatch::MapScriptWatch(MapView* view, const QString& host, const QString& key, int timeoutMs)
    : QObject(view), view_(view), host_(host), key_(key) {
    // One deadline for the page's wait and the second request together: the
    // timer runs until the watch has settled.
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] { ShowMessage(MapScriptFailure::NoAnswer, 0); });
    timeout_.start(timeoutMs);
    connect(view, &QWebEngineView::loadFinished, this, &MapScriptWatch::OnLoadFinished);
}

MapScriptWatch::~MapScriptWatch() = default;

void MapScriptWatch::OnLoadFinished(bool ok) {
    // A load that was given up (another document written meanwhile) says
    // nothing about the script; the timer still stands.
    if (state_ != State::Loading || !ok || !view_) return;
    state_ = State::Probing;
    QPointer<MapScriptWatch> self(this);
    view_->page()->runJavaScript(QString::fromLatin1(kProbe), [self](const QVariant& result) {
        if (self) self->OnProbed(result.toBool());
    });
}

void MapScriptWatch::OnProbed(bool hasMapInterface) {
    if (state_ != State::Probing) return;
    if (hasMapInterface) {
        state_ = State::Settled;
        timeout_.stop();
        emit settled(true);
        return;
    }
    state_ = State::Asking;
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(QUrl(MapScriptUrl(host_, key_)));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    answerBytes_ = 0;
    reply_ = network_->get(request);
    connect(reply_, &QIODevice::readyRead, this, &MapScriptWatch::OnAnswerBytes);
    connect(reply_, &QNetworkReply::finished, this, &MapScriptWatch::OnAnswered);
}

void MapScriptWatch::OnAnswerBytes() {
    // Only the status tells why; the body is counted and dropped, and one
    // that outgrows any script is not the script.
    const qint64 available = reply_->bytesAvailable();
    if (answerBytes_ + available > kMaxMapAnswerBytes) {
        ShowMessage(MapScriptFailure::NotTheScript, 0);
        return;
    }
    answerBytes_ += reply_->skip(available);
}

void MapScriptWatch::OnAnswered() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->deleteLater();
    ShowMessage(FailureOfReply(reply), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
}

void MapScriptWatch::DropReply() {
    if (!reply_) return;
    // Its finished signal would judge the abort; the watch has judged already.
    disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
}

void MapScriptWatch::ShowMessage(MapScriptFailure failure, int httpStatus) {
    if (state_ == State::Settled) return;
    state_ = State::Settled;
    failure_ = failure;
    httpStatus_ = httpStatus;
    timeout_.stop();
    DropReply();
    // The message page also ends a load still waiting for the host; the
    // page's functions are gone with it, so the first map call fails and
    // switches the map off as any failing call does.
    if (view_) view_->WriteDocument(MapMessagePage(failure, httpStatus, host_, key_));
    emit settled(false);
}

}  // namespace quenth
