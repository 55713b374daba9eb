/*
 * Provides the surface of the outline graph and draws the program icon. On a paint event the frame
 * opens a painter on itself and lends it to the main window, which does the drawing; the frame
 * does not own that window, which has to outlive it.
 */
#include "app/GraphFrame.h"

#include "app/Quenth_ProjDlg.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace quenth {

GraphFrame::GraphFrame(CQuenth_ProjDlg* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

void GraphFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    owner_->DrawRecordOutline(painter);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, and the rounded corners leave part of it unpainted.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(102, 139, 139));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        // A field outline with its corner points.
        const QPolygonF field({{0.2 * size, 0.75 * size}, {0.35 * size, 0.2 * size},
                               {0.8 * size, 0.3 * size}, {0.75 * size, 0.8 * size}});
        // The pen is 4 wide at 48 pixels; the floor of 1.0 matters only below 12.
        p.setPen(QPen(Qt::red, std::max(1.0, size / 12.0)));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(field);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        for (const QPointF& corner : field) p.drawEllipse(corner, size / 14.0 + 0.5, size / 14.0 + 0.5);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quenth
