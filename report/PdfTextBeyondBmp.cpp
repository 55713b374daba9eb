/*
 * Gives the glyphs of characters beyond the BMP their text in a finished PDF. The same character
 * list must go through every step: it is collected, drawn as the probe, and later matched by
 * position against the first text objects of the first page, so order matters throughout. The PDF
 * is read with plain searches and regular expressions that fit QPdfWriter's layout, not with a
 * general parser. New tables are gathered in a separate buffer and appended in one step at the
 * end, so an early return changes nothing.
 */
#include "report/PdfTextBeyondBmp.h"

#include <QHash>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace quenth::pdf {
namespace {

// A file as QPdfWriter writes it: one cross-reference table of
// uncompressed offsets and a trailer naming the catalogue.
struct File {
    // A reference, not a copy: the array must outlive the File and stay unchanged while the
    // offsets are in use.
    const QByteArray& bytes;
    QHash<int, qsizetype> offsets;  // object number -> offset of "N 0 obj"
    qsizetype xref = 0;             // offset of the table
    int size = 0;                   // the trailer's /Size
    QByteArray root, info;          // "2 0 R"
};

// Works from the end: the last startxref gives the table's offset, and the trailer must lie
// between the two. A missing /Info is accepted and leaves info empty; a missing /Root or a /Size
// of zero is not.
std::optional<File> ReadFile(const QByteArray& bytes) {
    File file{bytes, {}, 0, 0, {}, {}};
    const qsizetype start = bytes.lastIndexOf("startxref");
    if (start < 0) return std::nullopt;
    bool ok = false;
    file.xref = bytes.mid(start + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || file.xref <= 0 || file.xref >= start || !bytes.mid(file.xref, 4).startsWith("xref")) return std::nullopt;
    const qsizetype trailer = bytes.indexOf("trailer", file.xref);
    if (trailer < 0 || trailer > start) return std::nullopt;
    const QList<QByteArray> lines = bytes.mid(file.xref, trailer - file.xref).split('\n');
    int number = 0, left = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].simplified().split(' ');
        if (left == 0 && parts.size() == 2) {
            number = parts[0].toInt();
            left = parts[1].toInt();
        } else if (left > 0 && parts.size() == 3) {
            // Free entries get no offset but still use up an object number, so both counters move
            // either way.
            if (parts[2] == "n") file.offsets.insert(number, parts[0].toLongLong());
            ++number;
            --left;
        }
    }
    const QByteArray trailerText = bytes.mid(trailer, start - trailer);
    const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)")), root(QStringLiteral("/Root\\s+(\\d+ \\d+ R)")),
        info(QStringLiteral("/Info\\s+(\\d+ \\d+ R)"));
    const QString text = QString::fromLatin1(trailerText);
    file.size = size.match(text).captured(1).toInt();
    file.root = root.match(text).captured(1).toLatin1();
    file.info = info.match(text).captured(1).toLatin1();
    if (file.size <= 0 || file.root.isEmpty()) return std::nullopt;
    return file;
}

// An object's text up to its stream or its end.
QString ObjectHead(const File& file, int number) {
    // An unknown number, including the -1 of a failed Reference, gives an empty string, so callers
    // can pass it on untested.
    const qsizetype at = file.offsets.value(number, -1);
    if (at < 0) return {};
    qsizetype end = file.bytes.indexOf("endobj", at);
    const qsizetype stream = file.bytes.indexOf("stream", at);
    // The nearer mark wins: a stream found beyond endobj belongs to a later object.
    if (stream >= 0 && (end < 0 || stream < end)) end = stream;
    return end < 0 ? QString() : QString::fromLatin1(file.bytes.mid(at, end - at));
}

// Returns N from "/key N 0 R", or -1 when the key is absent or holds something else, such as an
// array.
int Reference(const QString& text, const QString& key) {
    const QRegularExpression form(QLatin1Char('/') + key + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch m = form.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A stream's bytes, inflated when they are.
std::optional<QByteArray> StreamData(const File& file, int number) {
    const QString head = ObjectHead(file, number);
    const qsizetype at = file.offsets.value(number, -1);
    if (head.isEmpty() || at < 0) return std::nullopt;
    // The head was decoded as Latin-1, one character for each byte, so its length is also its
    // length in the file.
    qsizetype data = at + head.size() + 6;  // past "stream"
    if (file.bytes.mid(data, 2) == "\r\n")
        data += 2;
    else if (file.bytes.mid(data, 1) == "\n")
        data += 1;
    qsizetype length = -1;
    // The reference is tried first because the plain pattern would also match "/Length 12 0 R" and
    // take 12 for the length.
    if (const int lengthObject = Reference(head, QStringLiteral("Length")); lengthObject >= 0) {
        const QString lengthText = ObjectHead(file, lengthObject);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("obj\\s+(\\d+)")).match(lengthText);
        if (m.hasMatch()) length = m.captured(1).toLongLong();
    } else {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/Length\\s+(\\d+)")).match(head);
        if (m.hasMatch()) length = m.captured(1).toLongLong();
    }
    // A length that was not found is still -1 and fails here.
    if (length < 0 || data + length > file.bytes.size()) return std::nullopt;
    QByteArray bytes = file.bytes.mid(data, length);
    if (!head.contains(QStringLiteral("/Filter"))) return bytes;
    if (!head.contains(QStringLiteral("/FlateDecode"))) return std::nullopt;
    // qUncompress takes the expected size first; it grows past a short guess.
    QByteArray framed(4, '\0');
    // Eight times the packed size plus 1024, at most 64 MiB, stored with the highest byte first:
    // 100 packed bytes give 1824, or 00 00 07 20.
    const auto expected = static_cast<quint32>(std::min<qsizetype>(bytes.size() * 8 + 1024, 1 << 26));
    for (int i = 0; i < 4; ++i) framed[i] = static_cast<char>((expected >> (24 - 8 * i)) & 0xFF);
    const QByteArray inflated = qUncompress(framed + bytes);
    if (inflated.isEmpty() && !bytes.isEmpty()) return std::nullopt;
    return inflated;
}

// U+20BB7 is the surrogate pair D842 DFB7 and gives "D842DFB7", the UTF-16 form a ToUnicode entry
// takes.
QByteArray Utf16Hex(char32_t character) {
    const QString text = QString::fromUcs4(&character, 1);
    QByteArray hex;
    for (const QChar unit : text) hex += QByteArray::number(unit.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

}  // namespace

// toUcs4 joins surrogate pairs, so each is tested as one character. The set only finds repeats;
// the vector keeps the order.
std::vector<char32_t> CharactersBeyondBmp(const QStringList& texts) {
    std::vector<char32_t> characters;
    QSet<char32_t> seen;
    for (const QString& text : texts)
        for (const char32_t c : text.toUcs4())
            if (c > 0xFFFF && !seen.contains(c)) {
                seen.insert(c);
                characters.push_back(c);
            }
    return characters;
}

void DrawCharacterProbe(QPainter& painter, const std::vector<char32_t>& characters, const std::vector<QFont>& fonts) {
    if (characters.empty()) return;
    painter.save();
    // Without the caller's transform the point below does not depend on the page's scale or shift;
    // restore brings transform, pen and font back.
    painter.resetTransform();
    painter.setPen(Qt::black);
    for (const QFont& font : fonts) {
        painter.setFont(font);
        for (const char32_t c : characters) painter.drawText(QPointF(-20000, -20000), QString::fromUcs4(&c, 1));
    }
    painter.restore();
}

bool CompleteToUnicode(QByteArray& pdf, const std::vector<char32_t>& characters, size_t fontCount) {
    if (characters.empty() || fontCount == 0) return true;
    const std::optional<File> file = ReadFile(pdf);
    if (!file) return false;
    // The first page, its fonts and its content.
    const int catalogue = file->root.split(' ').value(0).toInt();
    const int pages = Reference(ObjectHead(*file, catalogue), QStringLiteral("Pages"));
    const QRegularExpressionMatch kid =
        QRegularExpression(QStringLiteral("/Kids\\s*\\[\\s*(\\d+)\\s+0\\s+R")).match(ObjectHead(*file, pages));
    if (!kid.hasMatch()) return false;
    const QString page = ObjectHead(*file, kid.captured(1).toInt());
    const int resources = Reference(page, QStringLiteral("Resources"));
    const int contents = Reference(page, QStringLiteral("Contents"));
    // The fonts are listed in the page's resources, which are either an object of their own or
    // written within the page.
    const QRegularExpressionMatch fontsDict = QRegularExpression(QStringLiteral("/Font\\s*<<([^>]*)>>"))
                                                  .match(resources >= 0 ? ObjectHead(*file, resources) : page);
    const std::optional<QByteArray> content = StreamData(*file, contents);
    if (!fontsDict.hasMatch() || !content) return false;
    QHash<QString, int> fontObjects;  // resource name -> Type0 font
    const QRegularExpression entry(QStringLiteral("/(\\S+)\\s+(\\d+)\\s+0\\s+R"));
    for (auto it = entry.globalMatch(fontsDict.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        fontObjects.insert(m.captured(1), m.captured(2).toInt());
    }

    // The probe's glyphs: the first text objects of the page, one for each
    // character drawn, each showing its glyph first (a bold the font lacks
    // draws it again, offset).
    const size_t probes = characters.size() * fontCount;
    // Keyed by object, so resource names that lead to one font share their entries.
    QMap<int, QMap<int, char32_t>> found;  // font object -> CID -> character
    const QRegularExpression block(QStringLiteral("\\bBT\\b(.*?)\\bET\\b"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression font(QStringLiteral("/(\\S+)\\s+[-\\d.]+\\s+Tf"));
    const QRegularExpression glyph(QStringLiteral("<([0-9A-Fa-f]*)>\\s*Tj"));
    size_t n = 0;
    // Stops after the probe's objects, so the page's own text is not taken for part of it.
    for (auto it = block.globalMatch(QString::fromLatin1(*content)); it.hasNext() && n < probes; ++n) {
        const QString text = it.next().captured(1);
        const QString name = font.match(text).captured(1);
        const QString hex = glyph.match(text).captured(1);
        // Four digits are one two-byte CID. Anything else means the text is not laid out as
        // expected, and going on could tie characters to the wrong glyphs.
        if (hex.size() != 4 || !fontObjects.contains(name)) return false;
        const int cid = hex.toInt(nullptr, 16);
        // Characters are the probe's inner loop: with three characters and two fonts, object 4 is
        // in the second font and shows character 4 % 3 = 1.
        if (cid != 0)
            found[fontObjects.value(name)].insert(cid, characters[n % characters.size()]);  // 0: no font has it
    }
    if (n < probes) return false;

    // Each table with its entries added, as a new version of its object.
    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    QMap<int, qsizetype> written;  // object -> offset
    for (auto f = found.cbegin(); f != found.cend(); ++f) {
        const int table = Reference(ObjectHead(*file, f.key()), QStringLiteral("ToUnicode"));
        const std::optional<QByteArray> cmap = StreamData(*file, table);
        if (table < 0 || !cmap) return false;
        // Entries go in after the blocks already there, which stay as they are.
        const qsizetype end = cmap->lastIndexOf("endcmap");
        if (end < 0) return false;
        QByteArray entries;
        const QList<int> cids = f.value().keys();
        // 250 CIDs make blocks of 100, 100 and 50.
        for (qsizetype from = 0; from < cids.size(); from += 100) {  // at most 100 to a block
            const qsizetype count = std::min<qsizetype>(100, cids.size() - from);
            entries += QByteArray::number(count) + " beginbfchar\n";
            for (qsizetype i = from; i < from + count; ++i)
                entries += '<' + QByteArray::number(cids[i], 16).rightJustified(4, '0').toUpper() + "> <" +
                           Utf16Hex(f.value().value(cids[i])) + ">\n";
            entries += "endbfchar\n";
        }
        const QByteArray completed = cmap->left(end) + entries + cmap->mid(end);
        // Taken before the object is appended, so it is where "N 0 obj" will start once update is
        // joined to pdf.
        written.insert(table, pdf.size() + update.size());
        // The table keeps its object number, so the font's reference now leads here. It is stored
        // plain, hence no /Filter.
        update += QByteArray::number(table) + " 0 obj\n<< /Length " + QByteArray::number(completed.size()) +
                  " >>\nstream\n" + completed + "\nendstream\nendobj\n";
    }
    // Every probe glyph was CID 0, so there is nothing to add.
    if (written.isEmpty()) return true;
    const qsizetype xref = pdf.size() + update.size();
    // Each entry must be exactly 20 bytes, hence the zero padding and the blank before the line
    // break.
    update += "xref\n0 1\n0000000000 65535 f \n";
    for (auto w = written.cbegin(); w != written.cend(); ++w)
        update += QByteArray::number(w.key()) + " 1\n" + QByteArray::number(w.value()).rightJustified(10, '0') +
                  " 00000 n \n";
    // /Size stays because no object number is new; /Prev leads readers to the old table for the
    // untouched objects.
    update += "trailer\n<<\n/Size " + QByteArray::number(file->size) + "\n/Root " + file->root;
    if (!file->info.isEmpty()) update += "\n/Info " + file->info;
    update +=
        "\n/Prev " + QByteArray::number(file->xref) + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    pdf += update;
    return true;
}

}  // namespace quenth::pdf
