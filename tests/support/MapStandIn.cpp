/*
 * Runs a small local HTTP server whose answers to /api follow a list of modes, and reads results
 * back out of a web page. A connection passes from OnConnection to OnReadable, which collects the
 * request and picks the mode, then through a timer to Answer or, for an endless body, on to
 * Stream. Everything runs on the event loop, so a test has to keep that loop turning, as
 * WaitForLoad and Evaluate do while they wait.
 */
#include "support/MapStandIn.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>
#include <utility>

namespace quenth::test {

MapStandInServer::MapStandInServer(Mode mode) : MapStandInServer(QList<Mode>{mode}) {}

MapStandInServer::MapStandInServer(QList<Mode> modes) : modes_(std::move(modes)) {
    QFile file(QStringLiteral(QUENTH_MAP_STAND_IN_JS));
    if (file.open(QIODevice::ReadOnly)) script_ = file.readAll();
    connect(&server_, &QTcpServer::newConnection, this, &MapStandInServer::OnConnection);
    // Port 0 lets the system choose a free port, so Host is meaningful only after this call.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString MapStandInServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

void MapStandInServer::OnConnection() {
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        emit connectionAccepted();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The map is keyed by socket address; dropping the entry keeps a later socket at the same
        // address from inheriting old bytes.
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void MapStandInServer::OnReadable(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // A request may arrive in pieces; nothing is judged until the blank line that ends its headers
    // is in the buffer.
    if (!buffer.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer.clear();
    const QByteArray target = requestLine.value(1);
    requests << QString::fromLatin1(target);
    if (requestLine.value(0) != "GET" || !(target == "/api" || target.startsWith("/api?"))) {
        socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The index stops at the last mode: with {Hang, Serve}, requests 0, 1 and 2 give Hang, Serve,
    // Serve. An empty list gives index -1 and so the default, Serve. Requests answered 404 above
    // don't use up a mode.
    const Mode mode = modes_.value(std::min<qsizetype>(apiRequests_++, modes_.size() - 1), Mode::Serve);
    if (mode == Mode::Hang) return;
    // The client may leave during the delay and the socket be deleted, so the timer holds a
    // guarded pointer.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(answerDelayMs, this, [this, guard, mode] {
        if (guard) Answer(guard, mode);
    });
}

void MapStandInServer::Answer(QTcpSocket* socket, Mode mode) {
    const auto answer = [](const QByteArray& status, const QByteArray& type, const QByteArray& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
               "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QByteArray script = "application/javascript; charset=utf-8";
    const QByteArray html = "text/html; charset=utf-8";
    QByteArray response;
    switch (mode) {
    case Mode::Serve:
    // Hang returns in OnReadable and doesn't get here; its label only completes the switch.
    case Mode::Hang: response = answer("200 OK", script, script_); break;
    case Mode::Forbidden:
        response = answer("403 Forbidden", "application/json", R"({"code":1,"msg":"key not valid"})");
        break;
    case Mode::ServerError: response = answer("500 Internal Server Error", html, "<h1>500</h1>"); break;
    case Mode::NotScript:
        response = answer("200 OK", html, "<!DOCTYPE html><html><body><form>Wi-Fi login</form></body></html>");
        break;
    case Mode::BrokenScript: response = answer("200 OK", script, "function TMap(id { this.id = id; }\n"); break;
    case Mode::Redirect:
        response = "HTTP/1.1 302 Found\r\nLocation: " + redirectTo +
                   "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        break;
    // Returns early because the shared ending below would close the connection that Stream needs
    // open.
    case Mode::Endless: Stream(socket); return;
    }
    socket->write(response);
    // Closes only after the bytes already written have gone out.
    socket->disconnectFromHost();
}

void MapStandInServer::Stream(QTcpSocket* socket) {
    // No length: the body lasts until the connection ends.  A chunk every few
    // milliseconds, only once the last one has left, so that what the client
    // took is close to what was sent.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/javascript\r\nConnection: close\r\n\r\n");
    const QByteArray chunk(16 * 1024, '/');
    // The timer is the socket's child, so the stream stops when the socket is deleted.
    auto* pace = new QTimer(socket);
    connect(pace, &QTimer::timeout, socket, [this, socket, chunk] {
        if (socket->bytesToWrite() > 0) return;
        streamedBytes += socket->write(chunk);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { streamClosed = true; });
    pace->start(4);
}

QString RefusingHost() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The port must be read before close, after which the probe no longer reports it.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// Keeps a full copy of the settings and changes only two values in another; nested guards must end
// in reverse order to restore properly.
ScopedMapSettings::ScopedMapSettings(const QString& host, const QString& key) : previous_(CurrentSettings()) {
    Settings settings = previous_;
    settings.SetValue(QStringLiteral("map/host"), host);
    settings.SetValue(QStringLiteral("map/key"), key);
    SetCurrentSettings(settings);
}

ScopedMapSettings::~ScopedMapSettings() { SetCurrentSettings(previous_); }

// Sees only signals sent after the call, so start the load just before it. A load that finished
// with failure also returns true.
bool WaitForLoad(QWebEngineView* view, int timeoutMs) {
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return loaded.wait(timeoutMs);
}

std::optional<QVariant> Evaluate(QWebEnginePage* page, const QString& expression, int timeoutMs) {
    // Shared with the callback, which may still run after a timeout, when this function and its
    // loop are gone.
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    page->runJavaScript(expression, [result, guard](const QVariant& v) {
        *result = v;
        if (guard) guard->quit();
    });
    // If the callback has already run, its quit came too early to end exec, which would then wait
    // out the timeout.
    if (!result->has_value()) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *result;
}

QVariantMap StandInSummary(QWebEnginePage* page) {
    const auto json = Evaluate(page, QStringLiteral("window.StandIn ? StandIn.Summary() : '{}'"));
    if (!json) return {};
    return QJsonDocument::fromJson(json->toString().toUtf8()).object().toVariantMap();
}

}  // namespace quenth::test
