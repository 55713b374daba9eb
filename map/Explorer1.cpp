#include "map/Explorer1.h"

namespace quenth {

CExplorer1::CExplorer1(QWidget* parent) : QWebEngineView(parent) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setHtml(QString());
}

}  // namespace quenth
