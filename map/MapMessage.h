#pragma once
// What the map area shows when the map service's script does not reach the
// map page: a page of its own that says what is missing (the network, or a
// key the service accepts) and how to get it.  The texts are kept here,
// apart from the browser, so they can be read without one.
#include <QString>

namespace quenth {

// How long the map page may wait for the map service's script before the map
// area says that the service does not answer.
inline constexpr int kMapScriptTimeoutMs = 6000;

// Why the map page has no map interface.
enum class MapScriptFailure {
    Refused,       // the host refused the connection
    HostNotFound,  // the host name did not resolve: as a rule, no network
    NoAnswer,      // no answer within kMapScriptTimeoutMs
    NetworkError,  // any other failure before an answer
    KeyRefused,    // HTTP 401 or 403: the service refused the key
    ServiceError,  // any other HTTP status from 400 up
    NotTheScript,  // an answer, but not one that gave the page the map interface
};

// The failure of an answer with the given HTTP status, for a page that did
// not get the map interface from it.
MapScriptFailure FailureOfAnswer(int httpStatus);

// True for the failures where the service was never reached: the remedy is
// the network.  For the others the service answered: the remedy is the key
// (or what else stands between the service and the page).
bool ServiceUnreachable(MapScriptFailure failure);

// The whole message page, UTF-8 HTML that loads nothing from outside.  host
// and key as in the settings: the page names the host the map page asked
// (MapScriptUrl's), never the key, and says so when the key is empty.
// httpStatus is named for KeyRefused and ServiceError.
QString MapMessagePage(MapScriptFailure failure, int httpStatus, const QString& host, const QString& key);

}  // namespace quenth
