#pragma once
// Qt's PDF writer maps the glyphs of a font back to text (its ToUnicode
// table) through the characters of the Basic Multilingual Plane only: a
// character beyond it (𠮷, 𠀀, the rare characters of people's and places'
// names) prints but is lost to copying, searching and pdftotext.  So the
// document first draws each such character of its texts where no page shows
// it, one at a time and in a known order, so that their glyphs lead the
// first page's text; the tables are then completed from those glyphs in an
// incremental update appended to the file, the file as written left intact.
#include <QByteArray>
#include <QFont>
#include <QStringList>

#include <vector>

class QPainter;

namespace quenth::pdf {

// The distinct characters beyond the BMP in texts, in the order they first appear.
std::vector<char32_t> CharactersBeyondBmp(const QStringList& texts);

// Draws each character in each font (fonts outer, characters inner) outside
// the page.  Must be the first text drawn on the first page.
void DrawCharacterProbe(QPainter& painter, const std::vector<char32_t>& characters, const std::vector<QFont>& fonts);

// Completes the ToUnicode tables of pdf, written by QPdfWriter with the probe
// of characters in fontCount fonts drawn first.  false, and pdf as it was,
// when the file is not as expected.
bool CompleteToUnicode(QByteArray& pdf, const std::vector<char32_t>& characters, size_t fontCount);

}  // namespace quenth::pdf
