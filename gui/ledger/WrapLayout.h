#pragma once
// A row of widgets and groups that wraps onto further rows when the window is
// too narrow for one, so that a narrow window keeps every control in reach
// instead of growing past the screen.  In each row the groups that expand
// sideways (a search box, a group ending in a stretch) share the room left.
#include <QLayout>
#include <QList>

namespace quenth {

class WrapLayout : public QLayout {
public:
    // spacing: between the items of a row; rowSpacing: between rows.
    explicit WrapLayout(int spacing, int rowSpacing);
    ~WrapLayout() override;

    // A group kept together on one row (its items stay in their own layout).
    void addLayout(QLayout* group);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (only measures unless place); the height used.
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int spacing_, rowSpacing_;
};

}  // namespace quenth
