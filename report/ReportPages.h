#pragma once
// What the report's documents share: A4 pages measured in tenths of a
// millimetre, the CJK font, the page number in the footer, and the PDF
// written atomically beside its target.
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace quenth {

// Page units: tenths of a millimetre on an A4 page.
namespace pages {
inline constexpr double kWidth = 2100, kHeight = 2970, kMargin = 150;
inline constexpr double kFooterY = 2860;
}  // namespace pages

// The documents' font at a size in page units.  Its ideographs do not share
// glyphs with the radical blocks, so the text read back from a PDF is the
// text written; characters it lacks come from CJK fonts that have them.
QFont ReportFont(int tenthsOfMillimetre, bool bold = false);

// While one lives, the bold ReportFont of this thread is a face drawn bold
// (Noto Sans CJK SC Bold), for pages that go to the print preview or the
// printer: the regular face emboldened by Qt smears when the preview shrinks
// the page.  PDF files keep the font above: in that bold face ideographs
// share glyphs with the radical blocks (金 is read back as ⾦) and Latin
// digits are shaped to glyphs Qt's writer maps to no text, so pdftotext would
// no longer find what the file shows.
class BoldFacesForPrinting {
public:
    BoldFacesForPrinting();
    ~BoldFacesForPrinting();
    BoldFacesForPrinting(const BoldFacesForPrinting&) = delete;
    BoldFacesForPrinting& operator=(const BoldFacesForPrinting&) = delete;

private:
    bool before_;
};

// While it lives, the painter draws one page in page units (black pen,
// antialiased); the painter's state is restored when it goes.
class PageInUnits {
public:
    PageInUnits(QPainter& painter, const QPagedPaintDevice& device);
    // A page of another size: units, in tenths of a millimetre, fill the device.
    PageInUnits(QPainter& painter, const QPagedPaintDevice& device, QSizeF units);
    ~PageInUnits();
    PageInUnits(const PageInUnits&) = delete;
    PageInUnits& operator=(const PageInUnits&) = delete;

private:
    QPainter& painter_;
};

// "第 page 页 / 共 total 页" centred in the footer.
void DrawPageNumber(QPainter& painter, int page, int total);

// A document for WriteA4Pdf.
struct PdfDocument {
    QString kind;         // as messages name it: "报告", "结算单"
    QString title;        // the PDF's title
    QString nothingToDo;  // why nothing would be written (no pages); empty when there is something
    QStringList inputs;   // files the PDF must not replace, besides the protected ones
    // The texts typed by users that it prints (names, places): their
    // characters beyond the BMP are made to read back as themselves.
    QStringList texts;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::function<void(QPainter&, QPagedPaintDevice&)> paint;
};

// Writes the document as a PDF (A4 unless it says otherwise) (600 dpi, no margins, fonts embedded) at
// path, ".pdf" appended unless it ends with it; the file appears only once
// complete and never replaces the archive or an input.  false and a message
// naming the path otherwise; writtenPath the file written.
[[nodiscard]] bool WriteA4Pdf(const PdfDocument& document, const QString& path, QString* error, QString* writtenPath);

}  // namespace quenth
