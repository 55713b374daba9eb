#pragma once
// Dialog 100: the About box, and the read-out's wait dialog.
#include <QDialog>

class QLabel;
class QPushButton;

namespace quenth {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The hidden "确定" (number 1) and the text, which has no number.
    QPushButton* okButton() const { return ok_; }
    QLabel* text() const { return text_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace quenth
