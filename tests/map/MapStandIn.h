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
    // Serve answers GET /api... with the stand-in; Hang accepts connections
    // and never answers.  The rest answer /api with what a service that
    // refuses the page gives: Forbidden a 403 (a key refused), ServerError a
    // 500, NotScript an HTML page with status 200 (a login page of the
    // network), BrokenScript script text with status 200 that does not parse.
    enum class Mode { Serve, Hang, Forbidden, ServerError, NotScript, BrokenScript };
    explicit MapStandInServer(Mode mode = Mode::Serve);

    // "127.0.0.1:PORT"
    QString Host() const;
    // Request targets received so far, such as "/api?v=3.0&tk=...".
    QStringList requests;

signals:
    void connectionAccepted();

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);

    Mode mode_;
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
