#pragma once
// The ledger table's column layout: which columns show and how wide they
// are.  Kept with the window's state, apart from the user's settings file,
// and written only when the user changed it.  A table too narrow for every
// column shown hides the least needed ones first (the order is in
// LedgerColumnLayout.cpp) and shows them again once there is room; a column
// the user showed or hid stays as the user left it.
#include <QHash>
#include <QPointer>
#include <QString>

#include <vector>

class QHeaderView;

namespace quenth {

// A column's width before the user sets one; a column shown again from the
// header's menu that has no width left opens at it.
int DefaultColumnWidth(const QString& title);

class LedgerColumnLayout {
public:
    // The layout of header, whose sections are LedgerColumnTitles(); it
    // follows the width of the table header belongs to.
    explicit LedgerColumnLayout(QHeaderView* header);
    ~LedgerColumnLayout();

    // The layout kept, or each column's own width and whether it shows.
    void Restore();
    // Keeps the layout when it is not the one read.
    void Save();
    // Hides the columns the user did not choose, least needed first, until
    // the rest fit room pixels; shows those that fit again.
    void Fit(int room);

private:
    // Takes what the user changed in the header since the layout last set it:
    // columns shown or hidden become the user's choice; widths are kept.
    void Notice();
    // Whether each column shows when there is room: the user's choice, else its default.
    std::vector<bool> Chosen() const;
    QString ColumnsSetting() const;
    QString WidthsSetting() const;
    QString ChoicesSetting() const;

    QHeaderView* header_;
    // Fits the layout to the table's width as it changes.
    class FitOnResize;
    QPointer<QObject> follower_;
    // Each column's width as the user or the defaults left it (the last
    // column shown stretches: its width on screen is not its own).
    QHash<QString, int> widths_;
    // The columns the user showed (true) or hid.
    QHash<QString, bool> choices_;
    // Whether each section is hidden, as the layout last set it.
    std::vector<bool> hidden_;
    // The layout as read, so that only a changed one is written.
    QString savedColumns_, savedWidths_, savedChoices_;
};

}  // namespace quenth
