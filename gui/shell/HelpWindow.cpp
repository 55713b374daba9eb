/*
 * Builds a reader for the user's guide: Markdown from the resources becomes a rich-text document,
 * its oversized pictures are shrunk, and its headings fill a chapter list. The constructor loads
 * the text first, because fitting the pictures and filling the list both walk the finished
 * document. The view's text cursor is the state that chapter jumps and searches share: a jump puts
 * it on a heading, and a search starts from it and leaves it on the match. Searching wraps round
 * once before it reports that nothing was found.
 */
#include "gui/shell/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>

#include <algorithm>

namespace quenth {
namespace {

// Pictures wider than this are shown smaller, so that a page of the guide
// needs no sideways scrolling on a small screen.
constexpr int kWidestPicture = 680;

// The guide's screenshots at a width that fits the view; the file stays as it is.
void FitPictures(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A picture is a single placeholder character in the text whose format carries the
            // image's name and size.
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            const QImage image(QStringLiteral(":/docs/") + picture.name());
            // A picture that cannot be read has no size to scale from and stays as the Markdown
            // reader set it.
            if (image.isNull() || image.width() <= kWidestPicture) continue;
            picture.setWidth(kWidestPicture);
            // The height keeps the proportions: 1360 x 900 becomes 680 x 450. The cast makes this
            // a floating-point division, so 1000 x 333 gives 226.44 and not 226.
            picture.setHeight(static_cast<double>(image.height()) * kWidestPicture / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // Changes the format of the selected character but not the text's length, so positions
            // taken from the document stay valid.
            cursor.setCharFormat(picture);
        }
    }
}

}  // namespace

QString UserGuideMarkdown() {
    QFile file(QStringLiteral(":/docs/user-guide.zh.md"));
    // Without the resource the text is empty, and the window opens with no text and no chapters.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpView"));
    setWindowTitle(tr("使用说明"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(tr("查找（Ctrl+F，回车或 F3 找下一处）"));
    search_->setClearButtonEnabled(true);
    auto* next = new QPushButton(tr("下一处"), this);
    // An auto-default button of a dialog is pressed by Enter. In the search box that would come on
    // top of returnPressed and skip a match, or close the window in the case of 关闭.
    next->setAutoDefault(false);
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("helpFound"));
    auto* close = new QPushButton(tr("关闭"), this);
    close->setAutoDefault(false);

    chapters_ = new QListWidget(this);
    chapters_->setObjectName(QStringLiteral("helpChapters"));
    view_ = new QTextBrowser(this);
    view_->setObjectName(QStringLiteral("helpText"));
    view_->setOpenExternalLinks(false);
    // The guide names its pictures relative to itself; the view looks them up here, under the same
    // prefix that FitPictures uses.
    view_->setSearchPaths({QStringLiteral(":/docs")});
    view_->setMarkdown(UserGuideMarkdown());
    FitPictures(*view_->document());
    FillChapters();

    auto* split = new QSplitter(this);
    split->addWidget(chapters_);
    split->addWidget(view_);
    // Extra width goes to the text, while the chapter list keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 760});

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("查找："), this));
    bar->addWidget(search_, 1);
    bar->addWidget(next);
    bar->addWidget(found_);
    bar->addStretch();
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    // Ctrl+F anywhere in the window goes to the search box; Enter or F3 goes
    // on to the next place, Shift+F3 back.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    auto* findNext = new QAction(this);
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, [this] { FindNext(); });
    auto* findPrevious = new QAction(this);
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, this, [this] { FindNext(true); });
    addActions({find, findNext, findPrevious});

    connect(search_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    // Typing searches from the top, as the text grows.
    connect(search_, &QLineEdit::textEdited, this, [this] {
        // Without this, a longer text would miss the place already selected: with "ab" selected at
        // 10 to 12, a search for "abc" would start at 12 and pass over the match at 10.
        view_->moveCursor(QTextCursor::Start);
        FindNext();
    });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(chapters_, &QListWidget::currentRowChanged, this, &HelpWindow::ShowChapter);

    // Large enough to read, never larger than the screen it opens on.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    // With the fallback of 1366 x 768 this gives 1000 x 708: the width is at its limit, the height
    // is the screen's less 60.
    resize(std::min(1000, room.width() - 40), std::min(720, room.height() - 60));
}

void HelpWindow::FillChapters() {
    for (QTextBlock block = view_->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Ordinary text has level 0 and the guide's title level 1; neither is listed, nor are
        // headings deeper than 3.
        if (level < 2 || level > 3) continue;
        // Sections under their chapter, indented.
        chapters_->addItem(level == 2 ? block.text() : QStringLiteral("    ") + block.text());
        // Appended together with the list item, so that a row of the list is also the index into
        // chapterAt_. ShowChapter depends on this.
        chapterAt_.append(block.position());
    }
}

QStringList HelpWindow::ChapterTitles() const {
    QStringList titles;
    for (int i = 0; i < chapters_->count(); ++i) titles.append(chapters_->item(i)->text().trimmed());
    return titles;
}

void HelpWindow::ShowChapter(int row) {
    // The list reports row -1 when it has no current item.
    if (row < 0 || row >= chapterAt_.size()) return;
    QTextCursor at(view_->document());
    at.setPosition(chapterAt_[row]);
    // Moving the cursor also makes the next search go on from this chapter.
    view_->setTextCursor(at);
    // The heading at the top of the view, not just somewhere in it.
    const QRectF place = view_->document()->documentLayout()->blockBoundingRect(at.block());
    // The scroll bar counts in the document's pixels and limits the value to its maximum, so a
    // short last chapter can stay below the top of the view.
    view_->verticalScrollBar()->setValue(static_cast<int>(place.top()));
}

void HelpWindow::FindNext(bool backwards) {
    const QString text = search_->text();
    // Old marks go first, so that none are left when the box is empty or the text is not found.
    view_->setExtraSelections({});
    if (text.isEmpty()) {
        found_->clear();
        return;
    }
    QTextDocument& document = *view_->document();
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts behind the cursor's selection, or before it when going backwards, so
    // repeated calls step from match to match. Upper and lower case count as the same.
    QTextCursor match = document.find(text, view_->textCursor(), flags);
    if (match.isNull()) {
        // Round again from the other end.
        QTextCursor end(&document);
        end.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        match = document.find(text, end, flags);
    }
    if (match.isNull()) {
        found_->setText(tr("未找到“%1”").arg(text));
        return;
    }
    // Every place marked, the current one selected.
    QList<QTextEdit::ExtraSelection> marks;
    int count = 0;
    int current = 0;
    // Counts from the top whatever the direction of the search, so the number shown is the place
    // in the document: with matches at 10, 50 and 90 and the one at 50 selected, it says 2 of 3.
    for (QTextCursor c = document.find(text, 0); !c.isNull(); c = document.find(text, c)) {
        ++count;
        if (c.selectionStart() == match.selectionStart()) current = count;
        QTextEdit::ExtraSelection mark;
        mark.cursor = c;
        mark.format.setBackground(QColor(255, 230, 120));
        marks.append(mark);
    }
    view_->setExtraSelections(marks);
    // The selected match is where the next call starts from.
    view_->setTextCursor(match);
    view_->ensureCursorVisible();
    found_->setText(tr("第 %1 / %2 处").arg(current).arg(count));
}

QString HelpWindow::SearchResult() const { return found_->text(); }

}  // namespace quenth
