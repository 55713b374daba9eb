#pragma once
// The statement (结算单) an operator hands a customer: who bills, per
// customer and period what was owed before it, the fields worked with their
// area, price, amount and outline drawn to scale (the answer to "my field
// isn't that large"), the payments of the period, what is left (or paid in
// advance) in figures and in capital numerals, and lines to sign.  Every
// line checks with a calculator: 亩 × 单价 = 金额, 合计 the sum of the lines,
// closing = opening + 合计 − payments.  A4 pages painted with QPainter, so
// the same pages go to a PDF file or to a printer; a long table goes on over
// pages with its head repeated.
#include "core/Money.h"
#include "records/Record.h"
#include "report/Sender.h"

#include <QDate>
#include <QString>

#include <cstdint>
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
    // The field as measured (WGS84): an area's outline or a line's track,
    // drawn to scale; a point gets a mark; none, nothing drawn.
    RecordKind kind = kAreaRecord;
    std::vector<PointPair> outline;
};

// A payment of the period as the statement lists it.
struct StatementPayment {
    std::int64_t number = 0;
    QDate date;
    QString method;                        // 现金, 微信 …
    Fen amount = 0;                        // negative for a correction
    std::optional<std::int64_t> corrects;  // the entry a correction corrects
    QString reason, payer, note;           // payer: when another than the customer
};

struct CustomerStatement {
    QString customer, phone;
    std::optional<QDate> from, to;  // the period; an open end is left out
    std::vector<StatementLine> lines;
    // 本期应收 (the lines' sum) and 本期已收 (the payments' sum, when they are
    // listed); what is left is opening + due − paid, below zero 预收.
    Fen due = 0, paid = 0;
    Fen opening = 0;  // owed before the period; below zero paid in advance
    std::vector<StatementPayment> payments;
    // Whether the payments are listed (the archive keeps them as entries):
    // then paid is their sum and a period without one says so; else paid is
    // the fields' 已收 and only the sum is shown.
    bool paymentsListed = false;
    Sender sender;  // empty: no sender block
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
