#include "gui/browsing/OutlineView.h"

#include "geo/OutlineScaling.h"
#include "gui/browsing/PointWalk.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace quenth {

OutlineView::OutlineView(QWidget* parent) : QWidget(parent) {}

void OutlineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A window laid out smaller than the reference size draws the whole
    // square, smaller, rather than a cut one.
    const int side = std::min(width(), height());
    if (side < kOutlineSize) {
        painter.scale(qreal(side) / kOutlineSize, qreal(side) / kOutlineSize);
    }
    Draw(painter);
}

void OutlineView::Draw(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(QColor(102, 139, 139));
    // A one-pixel border around the 200 x 200 square, inside it.
    painter.drawRect(0, 0, kOutlineSize - 1, kOutlineSize - 1);

    painter.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (drawOutline_ && walk_) {
        const int count = walk_->pointCount();
        const PointPair* points = walk_->points.data();
        const int scale = OutlineScale(points, count);
        // One polyline through the points; repeats of a pixel are left out,
        // since a line of length zero draws nothing.
        QPolygon path;
        path.reserve(count);
        OutlinePixel last{kOutlineCentre, kOutlineCentre};
        path.append(QPoint(last.x, last.y));
        for (int i = 0; i < count; ++i) {
            const OutlinePixel px = OutlinePixelOf(points[0], points[i], scale);
            if (px == last) continue;
            path.append(QPoint(px.x, px.y));
            last = px;
        }
        if (path.size() > 1) painter.drawPolyline(path);
        walk_->cursor = count;
    }
    painter.restore();
}

}  // namespace quenth
