#pragma once
// "详细数据显示": the full text of one record file, one list entry per line.
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

namespace quenth {

// The controls of the dialog.
enum class RecordDetailsControl { CloseButton, CancelButton, LineList };

class RecordDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RecordDetailsDialog(QWidget* parent = nullptr);

    // Fills the list box from recordPath, then runs the dialog modally.
    // "关闭" ends it with Accepted; Escape, the close box and the hidden
    // "取消" with Rejected.
    int exec() override;

    // Start-up: every line of recordPath in file order, each as a text-mode
    // read gives it (with the CR left of its line end).  A file that cannot
    // be opened is reported as "<path> 打开失败！" and leaves the box empty.
    void FillFromRecordFile();

    // The list box, "关闭" or the hidden "取消".
    QWidget* Control(RecordDetailsControl id) const;

    QListWidget* listBox = nullptr;
    QString recordPath;

private:
    QPushButton* close_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace quenth
