/*
 * Places items in rows from left to right and starts a new row when the next item no longer fits.
 * heightForWidth and setGeometry both go through Arrange, one to measure and one to place, so the
 * height reported to Qt and the rows laid out follow the same breaks. Items whose isEmpty() is
 * true take no room. The layout owns what is in items_ until takeAt hands it out.
 */
#include "gui/ledger/WrapLayout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace quenth {

WrapLayout::WrapLayout(int spacing, int rowSpacing) : spacing_(spacing), rowSpacing_(rowSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addLayout(QLayout* group) {
    addChildLayout(group);
    addItem(group);
}

void WrapLayout::addItem(QLayoutItem* item) {
    items_.append(item);
    invalidate();
}

QLayoutItem* WrapLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    // A nested layout still has this one as its QObject parent; cutting that leaves the caller as
    // its only owner.
    if (QLayout* group = item->layout(); group && group->parent() == this) group->setParent(nullptr);
    invalidate();
    return item;
}

int WrapLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const {
    // As narrow as the widest item; as high as one row (the rows a width
    // needs come from heightForWidth).
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // Everything on one row.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return {width + std::max(0, shown - 1) * spacing_ + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int WrapLayout::Arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Rows of the items shown, each item at its wished width (no wider than a row).
    std::vector<std::vector<QLayoutItem*>> rows(1);
    std::vector<int> used(1, 0);
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The wished width is cut to the row but never below the item's minimum, so a single item
        // can still be wider than the area.
        const int width = std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
        // With an area of 200, spacing 6 and widths 100, 80 and 60, the second item brings the row
        // to 186; the third would make it 252 and opens a new row.
        if (!rows.back().empty() && used.back() + spacing_ + width > area.width()) {
            rows.emplace_back();
            used.push_back(0);
        }
        used.back() += (rows.back().empty() ? 0 : spacing_) + width;
        rows.back().push_back(item);
    }
    int y = area.y();
    for (size_t r = 0; r < rows.size(); ++r) {
        // Only the first row can be empty, when no item is shown; the height is then just the
        // margins.
        if (rows[r].empty()) continue;
        int height = 0, expanding = 0;
        for (const QLayoutItem* item : rows[r]) {
            height = std::max(height, item->sizeHint().height());
            if (item->expandingDirections() & Qt::Horizontal) ++expanding;
        }
        if (place) {
            // The room left goes to the items that expand sideways.
            int extra = std::max(0, area.width() - used[r]);
            int x = area.x();
            for (QLayoutItem* item : rows[r]) {
                int width = std::max(item->minimumSize().width(), std::min(item->sizeHint().width(), area.width()));
                if (expanding > 0 && (item->expandingDirections() & Qt::Horizontal)) {
                    // Dividing what is left by the items still to serve loses no pixel to
                    // rounding: 10 over three items gives 3, 3 and 4.
                    const int share = extra / expanding--;
                    width += share;
                    extra -= share;
                }
                const int itemHeight = std::min(height, item->maximumSize().height());
                item->setGeometry(QRect(x, y + (height - itemHeight) / 2, width, itemHeight));
                x += width + spacing_;
            }
        }
        y += height + (r + 1 < rows.size() ? rowSpacing_ : 0);
    }
    return y - area.y() + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace quenth
