#pragma once
// The script bridge: calls global script functions of the browser's page by
// name with text arguments, and reports whether each call succeeded.  A
// bridge is short-lived: made, attached and used within one handler.
//
// The waiting calls (CallScript, CallScripts) spin a local event loop until
// the page answers.  The engine cannot answer while one of its own callbacks
// is on the stack (a slot of the browser's signals, such as loadFinished, or
// an event posted from one), so call them from input handlers and timers;
// from the engine's callbacks use PostScript.
#include "map/ScriptText.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QEventLoop;
class QWebEnginePage;

namespace quenth {

class MapScriptBridge {
public:
    MapScriptBridge();
    virtual ~MapScriptBridge();
    MapScriptBridge(const MapScriptBridge&) = delete;
    MapScriptBridge& operator=(const MapScriptBridge&) = delete;

    // document: MapView::Document(), possibly nullptr.  True when the
    // bridge now holds the document's page.  Failures: "NULL pointer" (no
    // document; what was held stays), "Failed to get HTML document COM
    // object" (the object is not a page; nothing is held afterwards).
    bool AttachDocument(QObject* document);

    // Calls name(arguments...) in the page.  True when the page defines the
    // function and it ran without throwing; its return value is discarded.
    // Without an attached page: false, lastError "Cannot GetScript".  Other
    // failures leave lastError as it was.
    bool CallScript(const QString& name, const QStringList& arguments = {});
    bool CallScript(const QString& name, const QString& first, const QString& second);

    // Sends name(arguments...) and returns at once, for callers that ignore
    // the result.  False only without an attached page ("Cannot GetScript").
    bool PostScript(const QString& name, const QStringList& arguments = {});

    // Runs calls in order in one round trip, stopping at the first one that
    // fails; returns how many succeeded (calls.size() when all did).  The
    // page sees exactly what CallScript one by one would do.
    int CallScripts(const QList<ScriptCall>& calls);

    // The same in two steps: SendScripts hands the page the calls and returns
    // at once (null without an attached page, lastError "Cannot GetScript");
    // Wait waits for the page's answer, as CallScripts does, and returns how
    // many succeeded.  The answer is kept once it has come.
    class Reply {
    public:
        bool done = false;
        int succeeded = 0;
        qsizetype expected = 0;
        QEventLoop* loop = nullptr;
        QPointer<QWebEnginePage> page;
    };
    std::shared_ptr<Reply> SendScripts(const QList<ScriptCall>& calls);
    // The same for a script that BatchedCallScript wrote (or one written to
    // the same character) of that many calls.
    std::shared_ptr<Reply> SendBatchedScript(const QString& script, qsizetype calls);
    static int Wait(Reply& reply);

    // Text of the last failure; empty at construction.
    QString lastError;

private:
    QPointer<QWebEnginePage> htmlDocument;
};

}  // namespace quenth
