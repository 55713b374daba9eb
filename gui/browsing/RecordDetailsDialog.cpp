#include "gui/browsing/RecordDetailsDialog.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/shell/DialogUnits.h"
#include "records/GbkTextFile.h"

#include <QListWidget>
#include <QPushButton>

namespace quenth {

RecordDetailsDialog::RecordDetailsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("详细数据显示"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f = DialogFont();
    f.setPointSize(8);
    setFont(f);
    const DialogBaseUnits u = BaseUnitsOf(f);
    setFixedSize(u.X(314), u.Y(324));

    listBox = new QListWidget(this);
    listBox->setObjectName(QStringLiteral("lineList"));
    listBox->setGeometry(u.Rect(14, 15, 283, 277));
    listBox->setSortingEnabled(false);
    listBox->setUniformItemSizes(true);  // long files stay quick to fill

    close_ = new QPushButton(tr("关闭"), this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setGeometry(u.Rect(126, 303, 50, 14));
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    cancel_ = new QPushButton(tr("取消"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setGeometry(u.Rect(257, 303, 50, 14));
    cancel_->setVisible(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* RecordDetailsDialog::Control(RecordDetailsControl id) const {
    switch (id) {
    case RecordDetailsControl::LineList: return listBox;
    case RecordDetailsControl::CloseButton: return close_;
    case RecordDetailsControl::CancelButton: return cancel_;
    }
    return nullptr;
}

int RecordDetailsDialog::exec() {
    FillFromRecordFile();
    return QDialog::exec();
}

void RecordDetailsDialog::FillFromRecordFile() {
    GbkTextFile file;
    // No path yet (nothing selected) counts as a file that cannot be opened;
    // asking Qt to open "" would print a warning of its own.
    if (recordPath.isEmpty() || !file.OpenRead(recordPath)) {
        ShowMessage(messages::OpenFailed(recordPath));
        return;
    }
    listBox->clear();
    QStringList lines;
    QString line;
    while (file.ReadString(line)) lines.append(line);
    listBox->addItems(lines);
    file.Close();
}

}  // namespace quenth
