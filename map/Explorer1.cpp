#include "map/Explorer1.h"

#include "app/Prompts.h"

namespace quenth {

CExplorerPage::CExplorerPage(QObject* parent) : QWebEnginePage(parent) {}

void CExplorerPage::javaScriptAlert(const QUrl&, const QString& msg) {
    // The bridge waiting for a reply must not give up while the user reads this.
    ++alertDepth_;
    ShowMessage(msg);
    --alertDepth_;
}

void CExplorerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) {}

CExplorer1::CExplorer1(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setPage(new CExplorerPage(this));
}

CExplorer1::~CExplorer1() = default;

void CExplorer1::WriteDocument(const QString& html) {
    // No base address: the page is its own document and only its script
    // element reaches out, to the map host.
    setHtml(html, QUrl());
    hasDocument_ = true;
}

QObject* CExplorer1::Document() const {
    return hasDocument_ ? page() : nullptr;
}

}  // namespace quenth
