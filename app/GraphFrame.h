#pragma once
// Control 1017: the owner-drawn surface of the outline graph.  Its painting is
// done by the main window (DrawRecordOutline).
#include <QWidget>

namespace quenth {

class CQuenth_ProjDlg;

class GraphFrame : public QWidget {
    Q_OBJECT
public:
    GraphFrame(CQuenth_ProjDlg* owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQuenth_ProjDlg* owner_;
};

// The program icon (resource 128), drawn once.
QIcon ProgramIcon();

}  // namespace quenth
