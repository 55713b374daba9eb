#pragma once
// The embedded browser (ControlId::Map) that shows the map page.
#include <QWebEnginePage>
#include <QWebEngineView>

namespace quenth {

// The browser's page.  The page's alert boxes go through the prompts seam,
// and its console stays quiet (nothing is printed by default).
class MapWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit MapWebPage(QObject* parent = nullptr);

    // True while an alert of the page waits for the user.
    bool AlertShowing() const { return alertDepth_ > 0; }

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;

private:
    int alertDepth_ = 0;
};

class MapView : public QWebEngineView {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // Replaces the browser's document by html.  Returns at once; the engine
    // emits loadFinished when the document and the scripts it loads are in
    // (or have failed), so nothing here waits on the network.  A page that
    // loads files of this computer is given a file:// baseUrl.
    void WriteDocument(const QString& html, const QUrl& baseUrl = QUrl());

    // The current document, or nullptr while nothing has been written.  The
    // bridge (gui/MapScriptBridge.h) asks it for its page.
    QObject* Document() const;

private:
    bool hasDocument_ = false;
};

}  // namespace quenth
