#include "gui/maps/MapView.h"

#include "core/Prompts.h"
#include "gui/shell/DialogArea.h"

namespace quenth {

// The window's own code knows its map area only as a widget; the map view
// is the module's.
MapView* DialogArea::mapView() const { return qobject_cast<MapView*>(mapArea_); }

MapWebPage::MapWebPage(QObject* parent) : QWebEnginePage(parent) {}

void MapWebPage::javaScriptAlert(const QUrl&, const QString& msg) {
    // The bridge waiting for a reply must not give up while the user reads this.
    ++alertDepth_;
    ShowMessage(msg);
    --alertDepth_;
}

void MapWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

MapView::MapView(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setPage(new MapWebPage(this));
}

MapView::~MapView() = default;

void MapView::WriteDocument(const QString& html, const QUrl& baseUrl) {
    // No base address for the map page: it is its own document and only its
    // script element reaches out, to the map host.
    setHtml(html, baseUrl);
    hasDocument_ = true;
}

QObject* MapView::Document() const { return hasDocument_ ? page() : nullptr; }

}  // namespace quenth
