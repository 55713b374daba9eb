#pragma once
// Watches the map page for the map service's script.  When the page has
// finished loading without the map interface, or has not finished after
// kMapScriptTimeoutMs, the map view gets the message page of map/MapMessage.h
// in place of the map page.  To tell a missing network from a refused key it
// asks the script's address once more itself, since the page cannot see why
// its script failed.  The page's wait and that second request share one
// deadline; the second request reads at most kMaxMapAnswerBytes and follows
// no redirect to another host.  Nothing here waits: the timer, the probe of
// the page and the second request all answer through the event loop.
#include "map/MapMessage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace quenth {

class MapView;

// The most of the second request's answer that is read; a longer answer is
// not the service's script.
inline constexpr qint64 kMaxMapAnswerBytes = 1024 * 1024;

class MapScriptWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching the map page just written into view, made with host
    // and key; the message page is written at the latest timeoutMs from now.
    // The watch is a child of view.
    MapScriptWatch(MapView* view, const QString& host, const QString& key, int timeoutMs = kMapScriptTimeoutMs);
    ~MapScriptWatch() override;

    // Once the message page is written: why, and the HTTP status of the
    // service's answer (0 without one).
    MapScriptFailure failure() const { return failure_; }
    int httpStatus() const { return httpStatus_; }

signals:
    // Once: true when the page has the map interface, false when the message
    // page has been written in its place.
    void settled(bool scriptLoaded);

private:
    enum class State { Loading, Probing, Asking, Settled };

    void OnLoadFinished(bool ok);
    void OnProbed(bool hasMapInterface);
    void OnAnswerBytes();
    void OnAnswered();
    void DropReply();
    void ShowMessage(MapScriptFailure failure, int httpStatus);

    QPointer<MapView> view_;
    QString host_;
    QString key_;
    State state_ = State::Loading;
    QTimer timeout_;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;  // the second request while it runs
    qint64 answerBytes_ = 0;          // of its answer, read and dropped
    MapScriptFailure failure_ = MapScriptFailure::NoAnswer;
    int httpStatus_ = 0;
};

}  // namespace quenth
