/*
 * Answers map requests on the loopback address and reads values back from the loaded page. Bytes
 * are gathered per socket until a request head is complete; then the mode picks the answer and the
 * connection closes. This runs on Qt signals, so an event loop must be turning, which WaitForLoad
 * and Evaluate see to while they wait.
 */
#include "MapStandIn.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace quenth::test {

MapStandInServer::MapStandInServer(Mode mode) : mode_(mode) {
    QFile file(QStringLiteral(QUENTH_MAP_STAND_IN_JS));
    // If the script cannot be opened, script_ stays empty and Serve answers 200 with an empty
    // body.
    if (file.open(QIODevice::ReadOnly)) script_ = file.readAll();
    connect(&server_, &QTcpServer::newConnection, this, &MapStandInServer::OnConnection);
    server_.listen(QHostAddress::LocalHost, 0);
}

QString MapStandInServer::Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

void MapStandInServer::OnConnection() {
    // One newConnection signal can stand for several waiting connections, so the queue is drained
    // until it gives null.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // As children of this object the sockets die in ~QObject, after its connections are cut.
        // Under server_ they would die after pending_, which the destroyed handler below still
        // uses.
        socket->setParent(this);
        emit connectionAccepted();
        if (mode_ == Mode::Hang) continue;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { pending_.remove(socket); });
    }
}

void MapStandInServer::OnReadable(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // A request may arrive in pieces; the blank line marks the end of its head.
    if (!buffer.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    buffer.clear();
    const QByteArray target = requestLine.value(1);
    requests << QString::fromLatin1(target);
    const auto answer = [](const QByteArray& status, const QByteArray& type, const QByteArray& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
               "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QByteArray script = "application/javascript; charset=utf-8";
    const QByteArray html = "text/html; charset=utf-8";
    QByteArray response;
    if (requestLine.value(0) != "GET" || !(target == "/api" || target.startsWith("/api?"))) {
        response = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    } else {
        switch (mode_) {
        case Mode::Serve:
        // Hang does not get here, because OnConnection leaves its sockets without a readyRead
        // handler.
        case Mode::Hang: response = answer("200 OK", script, script_); break;
        case Mode::Forbidden:
            response = answer("403 Forbidden", "application/json", R"({"code":1,"msg":"key not valid"})");
            break;
        case Mode::ServerError: response = answer("500 Internal Server Error", html, "<h1>500</h1>"); break;
        case Mode::NotScript:
            response = answer("200 OK", html, "<!DOCTYPE html><html><body><form>Wi-Fi login</form></body></html>");
            break;
        case Mode::BrokenScript: response = answer("200 OK", script, "function TMap(id { this.id = id; }\n"); break;
        }
    }
    socket->write(response);
    // The socket closes once the written bytes have been sent.
    socket->disconnectFromHost();
}

QString RefusingHost() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The system picked a free port; closing the probe leaves it without a listener.
    probe.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

ScopedMapSettings::ScopedMapSettings(const QString& host, const QString& key) : previous_(CurrentSettings()) {
    Settings settings = previous_;
    settings.SetValue(QStringLiteral("map/host"), host);
    settings.SetValue(QStringLiteral("map/key"), key);
    SetCurrentSettings(settings);
}

ScopedMapSettings::~ScopedMapSettings() { SetCurrentSettings(previous_); }

bool WaitForLoad(QWebEngineView* view, int timeoutMs) {
    // The spy sees only signals sent after this line, so a load that has already finished runs
    // into the timeout. A failed load also returns true, since the signal's argument is not read.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return loaded.wait(timeoutMs);
}

std::optional<QVariant> Evaluate(QWebEnginePage* page, const QString& expression, int timeoutMs) {
    // The callback can run after a timeout, when this frame is gone, so it shares ownership of the
    // result and reaches the loop through a guarded pointer.
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    page->runJavaScript(expression, [result, guard](const QVariant& v) {
        *result = v;
        if (guard) guard->quit();
    });
    // If the callback has already run, its quit() came before exec() and had no effect; entering
    // the loop would then wait out the whole timeout.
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
