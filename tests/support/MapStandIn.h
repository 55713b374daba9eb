#pragma once
// Test support for the map: a tiny HTTP server on 127.0.0.1 that serves the
// map interface stand-in (map_stand_in.js) at /api, and helpers to wait for
// pages and read values back from them.
#include "core/Settings.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QVariant>

#include <optional>

class QTcpSocket;
class QWebEnginePage;
class QWebEngineView;

namespace quenth::test {

class MapStandInServer : public QObject {
    Q_OBJECT
public:
    // Serve answers GET /api... with the stand-in; Hang takes the request and
    // never answers.  The rest answer /api with what a service that refuses
    // the page gives: Forbidden a 403 (a key refused), ServerError a 500,
    // NotScript an HTML page with status 200 (a login page of the network),
    // BrokenScript script text with status 200 that does not parse, Endless
    // status 200 and bytes until the client goes away, Redirect a 302 to
    // redirectTo.
    enum class Mode { Serve, Hang, Forbidden, ServerError, NotScript, BrokenScript, Endless, Redirect };
    explicit MapStandInServer(Mode mode = Mode::Serve);
    // The n-th request to /api (from 0) is answered as modes[n], every later
    // one as the last mode: the page's own request first, then the map
    // view's second request.
    explicit MapStandInServer(QList<Mode> modes);

    // "127.0.0.1:PORT"
    QString Host() const;
    // Request targets received so far, such as "/api?v=3.0&tk=...".
    QStringList requests;
    // Where Redirect sends the client (a whole URL, or a path on this host).
    QByteArray redirectTo;
    // Every answer is held back this long.
    int answerDelayMs = 0;
    // Body bytes Endless has handed to the network, and whether the client
    // has closed such a connection.
    qint64 streamedBytes = 0;
    bool streamClosed = false;

signals:
    void connectionAccepted();

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, Mode mode);
    void Stream(QTcpSocket* socket);

    QList<Mode> modes_;
    int apiRequests_ = 0;
    QTcpServer server_;
    QByteArray script_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// "127.0.0.1:PORT" with a port nobody listens on: connections are refused.
QString RefusingHost();

// Puts host and key into CurrentSettings for the fixture's lifetime.
class ScopedMapSettings {
public:
    ScopedMapSettings(const QString& host, const QString& key);
    ~ScopedMapSettings();

private:
    Settings previous_;
};

inline constexpr char kTestMapKey[] = "0123456789abcdef0123456789abcdef";

// Waits for view's next loadFinished; false on timeout.
bool WaitForLoad(QWebEngineView* view, int timeoutMs = 20000);

// The value of expression in page (its main world), or nothing on timeout.
std::optional<QVariant> Evaluate(QWebEnginePage* page, const QString& expression, int timeoutMs = 10000);

// StandIn.Summary() of page as a JSON object (empty when the stand-in is absent).
QVariantMap StandInSummary(QWebEnginePage* page);

}  // namespace quenth::test
