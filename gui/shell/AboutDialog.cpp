/*
 * Builds a small fixed-size box with the waiting text and a confirm button that starts hidden.
 */
#include "gui/shell/AboutDialog.h"

#include "gui/shell/DialogUnits.h"

#include <QLabel>
#include <QPushButton>

namespace quenth {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("提示"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    // Measured from the font just set, so the font has to come first; every size below is in these
    // units.
    const DialogBaseUnits u = BaseUnitsOf(font());
    setFixedSize(u.X(170), u.Y(62));

    text_ = new QLabel(tr("正在读取设备数据... 请等待"), this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setGeometry(u.Rect(39, 22, 114, 17));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ok_ = new QPushButton(tr("确定"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setGeometry(u.Rect(113, 41, 50, 14));
    ok_->setDefault(true);
    // Enter does not press a default button that is hidden.
    ok_->setVisible(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace quenth
