#pragma once
// The About box, which is also the read-out's wait dialog.
#include <QDialog>

class QLabel;
class QPushButton;

namespace quenth {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // The hidden "确定" and the text.
    QPushButton* okButton() const { return ok_; }
    QLabel* text() const { return text_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace quenth
