#pragma once
// 帮助 → 使用说明: the user's guide (docs/user-guide.zh.md, in the program's
// resources with its pictures) in a window of its own, with its chapters in a
// list beside it and a search box that finds a text and jumps to it.  All of
// it is in the program: no network, no files of the source tree.
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace quenth {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QTextBrowser* view() const { return view_; }
    QListWidget* chapters() const { return chapters_; }
    QLineEdit* searchBox() const { return search_; }
    // What the search says: "第 2 / 5 处", "未找到“…”", or nothing.
    QString SearchResult() const;
    // The chapter headings, in order.
    QStringList ChapterTitles() const;

    // The next place of the search box's text after the selection, from the
    // top again after the last one; backwards with Shift+F3.
    void FindNext(bool backwards = false);
    // Scrolls the guide to chapter row of the list.
    void ShowChapter(int row);

private:
    void FillChapters();

    QTextBrowser* view_ = nullptr;
    QListWidget* chapters_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* found_ = nullptr;
    // Where each chapter's heading begins in the document.
    QList<int> chapterAt_;
};

// The user's guide as Markdown, from the resources.
QString UserGuideMarkdown();

}  // namespace quenth
