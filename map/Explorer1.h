#pragma once
// Control 1000: the embedded browser that shows the map page.
#include <QWebEngineView>

namespace quenth {

class CExplorer1 : public QWebEngineView {
    Q_OBJECT
public:
    explicit CExplorer1(QWidget* parent = nullptr);
};

}  // namespace quenth
