#include "gui/maps/MapScriptBridge.h"

#include "gui/maps/MapView.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>

#include <memory>

namespace quenth {

namespace {

// A healthy page answers within milliseconds even for 10,000 calls; no
// answer after this long means a hung page or a caller inside the engine's
// own callbacks.  The wait is extended while the page's alert box is open.
constexpr int kReplyTimeoutMs = 5000;

}  // namespace

MapScriptBridge::MapScriptBridge() = default;
MapScriptBridge::~MapScriptBridge() = default;

bool MapScriptBridge::AttachDocument(QObject* document) {
    if (!document) {
        lastError = QStringLiteral("NULL pointer");
        return false;
    }
    htmlDocument = qobject_cast<QWebEnginePage*>(document);
    if (!htmlDocument) {
        lastError = QStringLiteral("Failed to get HTML document COM object");
        return false;
    }
    return true;
}

bool MapScriptBridge::CallScript(const QString& name, const QStringList& arguments) {
    return CallScripts({ScriptCall{name, arguments}}) == 1;
}

bool MapScriptBridge::CallScript(const QString& name, const QString& first, const QString& second) {
    return CallScript(name, QStringList{first, second});
}

bool MapScriptBridge::PostScript(const QString& name, const QStringList& arguments) {
    if (!htmlDocument) {
        lastError = QStringLiteral("Cannot GetScript");
        return false;
    }
    htmlDocument->runJavaScript(BatchedCallScript({ScriptCall{name, arguments}}));
    return true;
}

std::shared_ptr<MapScriptBridge::Reply> MapScriptBridge::SendScripts(const QList<ScriptCall>& calls) {
    return SendBatchedScript(calls.isEmpty() ? QString() : BatchedCallScript(calls), calls.size());
}

std::shared_ptr<MapScriptBridge::Reply> MapScriptBridge::SendBatchedScript(const QString& script, qsizetype calls) {
    QWebEnginePage* page = htmlDocument.data();
    if (!page) {
        lastError = QStringLiteral("Cannot GetScript");
        return nullptr;
    }
    // The reply may outlive the caller's wait (after a timeout), so its
    // state is shared with the engine's callback.
    auto reply = std::make_shared<Reply>();
    reply->expected = calls;
    reply->page = page;
    if (calls == 0) {
        reply->done = true;
        return reply;
    }
    page->runJavaScript(script, [reply](const QVariant& result) {
        reply->done = true;
        reply->succeeded = result.isValid() ? result.toInt() : 0;
        if (reply->loop) reply->loop->quit();
    });
    return reply;
}

int MapScriptBridge::Wait(Reply& reply) {
    if (!reply.done && reply.page) {
        QWebEnginePage* page = reply.page.data();
        QEventLoop loop;
        reply.loop = &loop;
        QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &loop, &QEventLoop::quit);
        QTimer timeout;
        timeout.setInterval(kReplyTimeoutMs);
        QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop, page = QPointer<QWebEnginePage>(page)] {
            auto* explorerPage = qobject_cast<MapWebPage*>(page.data());
            if (!explorerPage || !explorerPage->AlertShowing()) loop.quit();
        });
        timeout.start();
        // Callers are handlers: user input waits until the call is over, so
        // no second handler runs inside this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        reply.loop = nullptr;
    }
    if (!reply.done) return 0;
    return qBound(0, reply.succeeded, static_cast<int>(reply.expected));
}

int MapScriptBridge::CallScripts(const QList<ScriptCall>& calls) {
    const std::shared_ptr<Reply> reply = SendScripts(calls);
    if (!reply || calls.isEmpty()) return 0;
    return Wait(*reply);
}

}  // namespace quenth
