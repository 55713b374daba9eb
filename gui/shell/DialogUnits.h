#pragma once
// Dialog units -> pixels, from the dialog font's average character size:
// x·w/4 and y·h/8, as dialog templates are laid out.
#include <QFont>
#include <QRect>

namespace quenth {

struct DialogBaseUnits {
    int cx = 0;  // average character width in pixels
    int cy = 0;  // character height in pixels

    int X(int du) const { return du * cx / 4; }
    int Y(int du) const { return du * cy / 8; }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
};

// The dialog font: "MS Shell Dlg" 9 pt, falling back to Noto Sans CJK SC.
QFont DialogFont();

// Base units of a font: the average width of the 52 Latin letters, rounded,
// and the font's height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace quenth
