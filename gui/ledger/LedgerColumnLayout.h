#pragma once
// The ledger table's column layout: which columns show and how wide they
// are.  Kept with the window's state, apart from the user's settings file,
// and written only when the user changed it.
#include <QString>

class QHeaderView;

namespace quenth {

// A column's width before the user sets one; a column shown again from the
// header's menu that has no width left opens at it.
int DefaultColumnWidth(const QString& title);

class LedgerColumnLayout {
public:
    // The layout of header, whose sections are LedgerColumnTitles().
    explicit LedgerColumnLayout(QHeaderView* header) : header_(header) {}

    // The layout kept, or each column's own width and whether it shows.
    void Restore();
    // Keeps the layout when it is not the one read.
    void Save();

private:
    QString ColumnsSetting() const;
    QString WidthsSetting() const;

    QHeaderView* header_;
    // The layout as read, so that only a changed one is written.
    QString savedColumns_, savedWidths_;
};

}  // namespace quenth
