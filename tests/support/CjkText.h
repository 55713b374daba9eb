#pragma once
// Whether a text holds Chinese: CJK ideographs (the BMP's and beyond it) and
// the Chinese punctuation and full-width forms that come with them.
#include <QString>
#include <QStringView>

namespace quenth::test {

inline bool IsCjk(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

inline bool HasCjk(QStringView text) {
    for (const char32_t c : text.toUcs4())
        if (IsCjk(c)) return true;
    return false;
}

}  // namespace quenth::test
