/*
 * Gives the report's documents a font, a page measured in tenths of a millimetre, a footer and a
 * PDF writer. WriteA4Pdf checks that it may write, runs the document's paint callback over a
 * writer that fills memory, completes the bytes and only then hands them to the file. It sets no
 * page units itself, so the callback has to do that with PageInUnits for each page.
 */
#include "report/ReportPages.h"

#include "core/OutputFiles.h"
#include "report/PdfTextBeyondBmp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace quenth {

namespace {
// One per thread, so a preview on one thread does not change the fonts of a PDF written on
// another.
thread_local bool printingBoldFaces = false;
}  // namespace

// The earlier value is kept so that nested guards undo in turn and the flag goes off only with the
// outermost.
BoldFacesForPrinting::BoldFacesForPrinting() : before_(printingBoldFaces) { printingBoldFaces = true; }

BoldFacesForPrinting::~BoldFacesForPrinting() { printingBoldFaces = before_; }

QFont ReportFont(int tenthsOfMillimetre, bool bold) {
    // What the first lacks the next has: the sans-serif CJK font the
    // characters of the extension blocks that names use (𠮷), the last one
    // those of Extension B that no sans-serif font here has (𠀀).
    QFont font;
    if (bold && printingBoldFaces)
        font.setFamilies(
            {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("HanaMinB")});
    else
        font.setFamilies(
            {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("HanaMinB")});
    font.setPixelSize(tenthsOfMillimetre);
    font.setBold(bold);
    return font;
}

PageInUnits::PageInUnits(QPainter& painter, const QPagedPaintDevice& device)
    : PageInUnits(painter, device, QSizeF(pages::kWidth, pages::kHeight)) {}

PageInUnits::PageInUnits(QPainter& painter, const QPagedPaintDevice& device, QSizeF units) : painter_(painter) {
    painter.save();
    // Maps the window onto the whole device: an A4 page at 600 dpi is about 4960 pixels wide, so
    // 2100 units get some 2.36 pixels each.
    painter.setWindow(0, 0, qRound(units.width()), qRound(units.height()));
    painter.setViewport(0, 0, device.width(), device.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
}

PageInUnits::~PageInUnits() { painter_.restore(); }

void DrawPageNumber(QPainter& painter, int page, int total) {
    painter.setFont(ReportFont(32));
    painter.drawText(QRectF(0, pages::kFooterY, pages::kWidth, 60), Qt::AlignHCenter | Qt::AlignVCenter,
                     QCoreApplication::translate("quenth::Report", "第 %1 页 / 共 %2 页").arg(page).arg(total));
}

bool WriteA4Pdf(const PdfDocument& document, const QString& requestedPath, QString* error, QString* writtenPath) {
    const QString path = WithExtension(requestedPath, QStringLiteral("pdf"));
    const auto fail = [&](const QString& what) {
        if (error)
            *error = QCoreApplication::translate("quenth::Report", "无法生成%1 %2：%3").arg(document.kind, path, what);
        return false;
    };
    if (!document.nothingToDo.isEmpty()) return fail(document.nothingToDo);
    if (const std::optional<QString> refused = OutputRefusal(path, document.inputs)) {
        // The refusal is passed on as it stands, without the prefix that fail adds.
        if (error) *error = *refused;
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists())
        return fail(QCoreApplication::translate("quenth::Report", "文件夹不存在"));
    const std::vector<char32_t> beyondBmp = pdf::CharactersBeyondBmp(document.texts);
    const std::vector<QFont> fonts{ReportFont(40), ReportFont(40, true)};
    const bool written = WriteFileAtomically(
        path,
        [&](QFile& file) {
            // Held in memory because CompleteToUnicode works on the finished bytes before anything
            // reaches the file.
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(document.pageSize);
            writer.setPageOrientation(document.orientation);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(600);
            writer.setTitle(document.title);
            writer.setCreator(QStringLiteral("Quenth"));
            QPainter painter;
            if (!painter.begin(&writer)) return false;
            // Drawn ahead of the document with the same characters and fonts whose count
            // CompleteToUnicode gets below; the two calls must stay in step.
            pdf::DrawCharacterProbe(painter, beyondBmp, fonts);
            document.paint(painter, writer);
            // Ending the painter finishes the PDF, so buffer holds the whole file only after this.
            if (!painter.end()) return false;
            QByteArray bytes = buffer.data();
            // A file not as expected keeps its tables: it prints all the same.
            (void)pdf::CompleteToUnicode(bytes, beyondBmp, fonts.size());
            return !bytes.isEmpty() && file.write(bytes) == bytes.size() && file.flush() &&
                   file.error() == QFileDevice::NoError;
        },
        error);
    if (written && writtenPath) *writtenPath = path;
    return written;
}

}  // namespace quenth
