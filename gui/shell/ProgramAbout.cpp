/*
 * Builds a modest "about" dialog out of one rich-text label and an OK button. The constructor
 * gathers the settings paths, the window-state file and the caller's facts once, assembles them as
 * HTML and hands the result to the label. The label's text is then the only copy kept, and the
 * plain-text accessor reads it back from there.
 */
#include "gui/shell/ProgramAbout.h"

#include "core/Settings.h"
#include "gui/shell/WindowState.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quenth {
namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Runs before escaping, so an empty fact still leaves a readable line instead of a bare heading.
QString OrUnknown(const QString& text) {
    return text.isEmpty() ? QCoreApplication::translate("quenth::ProgramAbout", "（未能得知）") : text;
}

}  // namespace

ProgramAbout::ProgramAbout(const QString& name, const GuiModuleSession::Facts& facts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("programAbout"));
    setWindowTitle(tr("关于 %1").arg(name));

    // The settings files in the order they are read, each marked whether it
    // is there; the last is the user's own, which 设置… writes.
    QStringList settings;
    // Existence is tested here once; a file created while the dialog is open stays marked as
    // absent.
    for (const QString& path : ProgramSettingsPaths())
        settings << QStringLiteral("%1%2").arg(Escaped(QFileInfo(path).absoluteFilePath()),
                                               QFileInfo::exists(path) ? QString() : tr("（不存在）"));
    const QString windowState = WindowStateSettings()->fileName();

    QString html;
    html += QStringLiteral("<h2>%1</h2>").arg(Escaped(name));
    html += tr("<p>版本 %1</p>").arg(QStringLiteral(QUENTH_VERSION));
    html +=
        tr("<p>手持式 GNSS 测亩仪的电脑端程序：读取采集仪的记录，浏览、导出、打印，"
           "保存到地块档案，按亩计费、出结算单。</p>");
    html += tr("<p>版权所有 © 2026 Quenth 开发者。本程序为专有软件，保留所有权利。</p>");
    html += tr("<p><b>地块档案：</b>%1</p>").arg(Escaped(OrUnknown(facts.archive)));
    // The entries were escaped one by one above; escaping the joined string would show the <br>
    // separators as text.
    html += tr("<p><b>设置文件</b>（依次读取，后者优先；“设置…”写入最后一个）：<br>%1</p>")
                .arg(settings.join(QStringLiteral("<br>")));
    html += tr("<p><b>窗口状态：</b>%1</p>").arg(Escaped(windowState));
    html += tr("<p><b>运行库：</b>Qt %1，GDAL %2，PROJ %3</p>")
                .arg(QString::fromLatin1(qVersion()), Escaped(OrUnknown(facts.gdalVersion)),
                     Escaped(OrUnknown(facts.projVersion)));

    text_ = new QLabel(html, this);
    text_->setObjectName(QStringLiteral("aboutText"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    // Paths to copy into a message to whoever helps.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setMinimumWidth(520);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Only the caption changes; the button keeps its accept role, so accepted still fires.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    setMaximumWidth(760);
}

// Parsing the HTML again undoes the escaping: a path a&b, held as a&amp;b, comes back as a&b, and
// each <br> becomes a line break.
QString ProgramAbout::Text() const {
    QTextDocument document;
    document.setHtml(text_->text());
    return document.toPlainText();
}

}  // namespace quenth
