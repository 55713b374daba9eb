#pragma once
// Dialog 100: the About box, and the read-out's wait dialog.
#include <QDialog>

class QLabel;
class QPushButton;

namespace quenth {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QWidget* Control(int id) const;  // 1 (hidden "确定"); -1 gives the text

private:
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace quenth
