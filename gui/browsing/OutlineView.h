#pragma once
// The outline graph (ControlId::Outline).  It draws the record it is given to scale
// in its 200 × 200 square: metres from the first point, one scale for both
// axes, the first point at the centre.
#include <QWidget>

namespace quenth {

struct PointWalk;

class OutlineView : public QWidget {
    Q_OBJECT
public:
    explicit OutlineView(QWidget* parent = nullptr);

    // The points to draw (not owned; nullptr draws the empty square).
    // Drawing walks them and leaves the walk at their count.
    void SetWalk(PointWalk* walk) { walk_ = walk; }
    // The outline is drawn only while this is on (on from start-up).
    void SetDrawOutline(bool draw) { drawOutline_ = draw; }
    bool DrawsOutline() const { return drawOutline_; }

    // Paints the square and the outline; what paintEvent does.
    void Draw(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PointWalk* walk_ = nullptr;
    bool drawOutline_ = true;
};

}  // namespace quenth
