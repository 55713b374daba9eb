#include "report/ReportPages.h"

#include "core/OutputFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <optional>

namespace quenth {

QFont ReportFont(int tenthsOfMillimetre, bool bold) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(tenthsOfMillimetre);
    font.setBold(bold);
    return font;
}

PageInUnits::PageInUnits(QPainter& painter, const QPagedPaintDevice& device)
    : PageInUnits(painter, device, QSizeF(pages::kWidth, pages::kHeight)) {}

PageInUnits::PageInUnits(QPainter& painter, const QPagedPaintDevice& device, QSizeF units) : painter_(painter) {
    painter.save();
    painter.setWindow(0, 0, qRound(units.width()), qRound(units.height()));
    painter.setViewport(0, 0, device.width(), device.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
}

PageInUnits::~PageInUnits() { painter_.restore(); }

void DrawPageNumber(QPainter& painter, int page, int total) {
    painter.setFont(ReportFont(32));
    painter.drawText(QRectF(0, pages::kFooterY, pages::kWidth, 60), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(total));
}

bool WriteA4Pdf(const PdfDocument& document, const QString& requestedPath, QString* error, QString* writtenPath) {
    const QString path = WithExtension(requestedPath, QStringLiteral("pdf"));
    const auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("无法生成%1 %2：%3").arg(document.kind, path, what);
        return false;
    };
    if (!document.nothingToDo.isEmpty()) return fail(document.nothingToDo);
    if (const std::optional<QString> refused = OutputRefusal(path, document.inputs)) {
        if (error) *error = *refused;
        return false;
    }
    if (!QFileInfo(path).absoluteDir().exists()) return fail(QStringLiteral("文件夹不存在"));
    const bool written = WriteFileAtomically(
        path,
        [&](QFile& file) {
            QPdfWriter writer(&file);
            writer.setPageSize(document.pageSize);
            writer.setPageOrientation(document.orientation);
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(600);
            writer.setTitle(document.title);
            writer.setCreator(QStringLiteral("Quenth"));
            QPainter painter;
            if (!painter.begin(&writer)) return false;
            document.paint(painter, writer);
            return painter.end() && file.error() == QFileDevice::NoError && file.size() > 0;
        },
        error);
    if (written && writtenPath) *writtenPath = path;
    return written;
}

}  // namespace quenth
