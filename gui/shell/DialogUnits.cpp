#include "gui/shell/DialogUnits.h"

#include <QFontMetrics>
#include <QStringList>

namespace quenth {

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Shell Dlg"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits u;
    u.cx = (width / 26 + 1) / 2;
    // CJK fonts carry a tall line gap; ascent + descent is the text cell height.
    u.cy = fm.ascent() + fm.descent();
    return u;
}

}  // namespace quenth
