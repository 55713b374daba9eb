#pragma once
// The statement (结算单) an operator hands a customer: per customer and
// period, the fields worked with their area, price and amount, the totals,
// what was paid and what is left (or paid in advance), and lines to sign.
// A4 pages painted with QPainter, so the same pages go to a PDF file or to a
// printer; a long table goes on over pages with its head repeated.
#include "core/Money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace quenth {

struct StatementLine {
    QDate date;
    QString fieldName, place, workType;
    double areaMu = 0;
    std::optional<Fen> pricePerMu;  // none: the instrument's price, shown as "—"
    Fen amount = 0;
    // 数值异常: the record's values are no amount; shown so, counted in no sum.
    bool uncounted = false;
};

struct CustomerStatement {
    QString customer, phone;
    std::optional<QDate> from, to;  // the period; an open end is left out
    std::vector<StatementLine> lines;
    Fen due = 0, paid = 0;  // 应收, 已收; paid above due is 预收
};

// Pages of the statements on device, one customer after the other, each
// starting on a new page; the number of pages painted.  The painter must be
// active on device.  Pages are numbered per customer.
int PaintStatements(QPainter& painter, QPagedPaintDevice& device, const std::vector<CustomerStatement>& statements);

// Writes the statements as an A4 PDF at path with the CJK font embedded; the
// file appears only once complete and never replaces the archive.  false
// and a message naming the path when it cannot be written (or there is no
// statement).  path gets ".pdf" unless it ends with it; writtenPath the file
// written.
[[nodiscard]] bool WriteStatementPdf(const std::vector<CustomerStatement>& statements, const QString& path,
                                     QString* error, QString* writtenPath = nullptr);

}  // namespace quenth
