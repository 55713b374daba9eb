/*
 * Lays out a payment receipt and paints it page by page. The payment is first turned into table
 * rows and closing remarks, and their counts decide how the pages are split before anything is
 * drawn. Planning and drawing must therefore advance by the same heights: a block added to the
 * drawing has to be added to the height reckoned for it. Helpers that change the pen set it back
 * to black, which the next one relies on. Writing a PDF runs the same painting through a callback,
 * so there is one layout for both.
 */
#include "report/Receipt.h"

#include "report/ReportPages.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace quenth {
namespace {

// Page units: tenths of a millimetre.  Both papers are 210 mm wide, so the
// layout is one; A4 only gives the table more rows per page.
constexpr double kWidth = 2100, kMargin = 110, kLeft = kMargin, kRight = kWidth - kMargin;
double PageHeight(ReceiptPage page) { return page == ReceiptPage::A4Portrait ? 2970 : 1480; }
// 1390 on A5 and 2880 on A4.
double FooterTop(ReceiptPage page) { return PageHeight(page) - 90; }

constexpr double kTitleTop = 90, kTitleHeight = 110;
constexpr double kLineHeight = 60;
// The first table starts below the framed amount, which ends at 500; later pages carry only the
// title above the table, and it ends at 200.
constexpr double kFirstTableTop = 560, kNextTableTop = 230;
constexpr double kHeadHeight = 56, kRowHeight = 50;
constexpr double kPadding = 14;
constexpr int kTextFont = 34, kCellFont = 30, kSmallestFont = 18;
constexpr qsizetype kLongestText = 400;  // more than a line holds

enum Column { kDate, kFieldName, kAmount, kColumnCount };
// Together 1880, the width between kLeft and kRight. A change to one column has to be made up in
// another, or the amounts no longer meet the frame.
constexpr double kColumnWidth[kColumnCount] = {330, 1240, 310};
// Only marked for translation here; DrawHead looks the titles up each time it draws.
constexpr const char* kColumnTitle[kColumnCount] = {QT_TRANSLATE_NOOP("quenth::Receipt", "日期"),
                                                    QT_TRANSLATE_NOOP("quenth::Receipt", "地块名称"),
                                                    QT_TRANSLATE_NOOP("quenth::Receipt", "金额(元)")};

// Adds up the columns before this one: the amount column starts at 110 + 330 + 1240 = 1680.
double ColumnLeft(int column) {
    double x = kLeft;
    for (int c = 0; c < column; ++c) x += kColumnWidth[c];
    return x;
}
QRectF Cell(int column, double top, double height = kRowHeight) {
    return QRectF(ColumnLeft(column), top, kColumnWidth[column], height);
}

// Text typed by users as one line that stays where it is drawn: controls and
// line breaks become blanks and direction overrides go (they would carry the
// text over its neighbours), cut where no line would show more.
QString OneLine(const QString& text) {
    QString line;
    line.reserve(std::min(text.size(), kLongestText));
    // The limit counts what was kept, not what was read, so dropped marks do not shorten the line.
    for (qsizetype i = 0; i < text.size() && line.size() < kLongestText; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // These are the embeddings, overrides and isolates, and the two direction marks.
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F) continue;
        // The line and paragraph separators are tested by code because they are not in the control
        // category.
        const bool blank = c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029;
        line += blank ? QChar(u' ') : c;
    }
    if (!line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);  // never half a character
    return line.simplified();
}

// A label can fill its box and leave less than nothing for the value; that counts as zero width.
QString Elided(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(OneLine(text), Qt::ElideRight, std::max(0.0, width));
}

// "12,345.67", "-500.00": the figures with thousands separators.
QString GroupedYuan(Fen fen) {
    QString text = YuanText(fen);
    // The sign comes off first: with it in place, "-500.00" would get a comma right after the
    // minus.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    // Goes leftwards from the point, so a comma put in does not shift the places still to come.
    // "1234567.89" has its point at 7 and gets commas at 4 and 1, giving "1,234,567.89"; "500.00"
    // starts at 0 and gets none.
    for (qsizetype at = text.indexOf(QLatin1Char('.')) - 3; at > 0; at -= 3) text.insert(at, QLatin1Char(','));
    return negative ? QLatin1Char('-') + text : text;
}
// "¥12,345.67", "-¥500.00".
QString FiguresText(Fen fen) {
    const QString grouped = GroupedYuan(fen);
    return grouped.startsWith(QLatin1Char('-')) ? QStringLiteral("-¥") + grouped.mid(1) : QStringLiteral("¥") + grouped;
}

QString DateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }
// A field's date as the ledger shows its measure time: the day of it.
QString FieldDate(const QString& time) { return OneLine(time).left(10); }

// A payment that refers to another receipt counts as a correction even when its amount is not
// negative.
bool IsCorrection(const Payment& p) { return p.amount < 0 || p.corrects.has_value(); }
QString Title(const Payment& p) {
    return IsCorrection(p) ? QCoreApplication::translate("quenth::Receipt", "收款更正")
                           : QCoreApplication::translate("quenth::Receipt", "收据");
}
QString NumberText(std::int64_t number) { return QStringLiteral("No. ") + PaymentNumberText(number); }
// An empty payer stands for the customer, and blanks at the ends make no difference.
bool PayerDiffers(const Payment& p) {
    return !p.payer.trimmed().isEmpty() && p.payer.trimmed() != p.customer.trimmed();
}

// label and value on one line in box, the value elided to what is left.
void DrawField(QPainter& p, const QRectF& box, const QString& label, const QString& value, int size = kTextFont,
               bool bold = false) {
    // The label is drawn whole and the value gives way: in a box of 700 with a label 170 wide, the
    // value gets 700 - 170 - 10 = 520. Measuring and drawing must use the same font for this to
    // hold.
    const QFont font = ReportFont(size, bold);
    p.setFont(font);
    const double labelWidth = QFontMetricsF(font).horizontalAdvance(label);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label + Elided(value, font, box.width() - labelWidth - 10));
}

// text right-aligned in the cell, made smaller until it fits: a figure is never cut.
void DrawNumber(QPainter& p, const QRectF& cell, const QString& text, bool bold = false) {
    // In the amount column this leaves 310 - 7 - 14 = 289, and a text wider than 289 - 14 = 275 is
    // made smaller.
    const QRectF box = cell.adjusted(kPadding / 2, 0, -kPadding, 0);
    QFont font = ReportFont(kCellFont, bold);
    // kSmallestFont ends the loop however long the text is.
    while (font.pixelSize() > kSmallestFont && QFontMetricsF(font).horizontalAdvance(text) > box.width() - kPadding)
        font.setPixelSize(font.pixelSize() - 2);
    p.setFont(font);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
}

// The lines the receipt closes with, each one line high: credit, the
// correction's reason, the note, the balance after it.
struct Remark {
    QString label, text;
};

// Gives at least one line, the balance, and at most four. DrawField elides a long text instead of
// wrapping it, so the number of remarks is all that ClosingHeight needs to know.
std::vector<Remark> Remarks(const ReceiptPaper& paper) {
    const Payment& pay = paper.payment;
    std::vector<Remark> remarks;
    if (pay.corrects)
        remarks.push_back({QCoreApplication::translate("quenth::Receipt", "更正的收据："), NumberText(*pay.corrects)});
    // A correction gets this line even when no reason was entered; any other payment gets it only
    // with one.
    if (IsCorrection(pay) || !pay.reason.trimmed().isEmpty())
        remarks.push_back({QCoreApplication::translate("quenth::Receipt", "更正原因："), pay.reason});
    if (!pay.note.trimmed().isEmpty())
        remarks.push_back({QCoreApplication::translate("quenth::Receipt", "备注："), pay.note});
    // Zero is worded as owed. A credit is negated because the wording already says on which side
    // the money is.
    const Fen after = paper.customerBalanceAfter;
    remarks.push_back(
        after < 0 ? Remark{QCoreApplication::translate("quenth::Receipt", "本次收款后："),
                           QCoreApplication::translate("quenth::Receipt", "预收 %1 元（下次结算时抵扣）")
                               .arg(GroupedYuan(-after))}
                  : Remark{QCoreApplication::translate("quenth::Receipt", "本次收款后："),
                           QCoreApplication::translate("quenth::Receipt", "未收 %1 元").arg(GroupedYuan(after))});
    return remarks;
}

// The table's rows: the fields, then what went to credit.
struct Row {
    QString date, fieldName;
    Fen amount = 0;
};

std::vector<Row> Rows(const Payment& pay) {
    std::vector<Row> rows;
    rows.reserve(pay.allocations.size() + 1);
    for (const PaymentAllocation& a : pay.allocations) rows.push_back({FieldDate(a.time), a.fieldName, a.amount});
    // The amount keeps its sign: above zero the payment adds to the credit, below zero it draws on
    // it. The date stays empty, as no field belongs to this row.
    if (pay.credit != 0)
        rows.push_back({QString(),
                        pay.credit > 0 ? QCoreApplication::translate("quenth::Receipt", "转入预收")
                                       : QCoreApplication::translate("quenth::Receipt", "冲减预收"),
                        pay.credit});
    return rows;
}

// Under the table's last row: the totals row, the remarks, the sender and
// the lines to sign.
constexpr double kSenderLines = 2, kSignatureHeight = 100, kGap = 24;
// The fixed parts come to 50 + 24 + 24 + 120 + 24 + 100 = 342, so one remark gives 402 and four
// give 582. The terms follow the order in which PaintReceipt draws the blocks.
double ClosingHeight(size_t remarks) {
    return kRowHeight + kGap + double(remarks) * kLineHeight + kGap + kSenderLines * kLineHeight + kGap +
           kSignatureHeight;
}

// firstRow is an index into the whole list of rows. A receipt of one page has both first and
// closing set.
struct PagePlan {
    size_t firstRow = 0, rowCount = 0;
    bool first = false, closing = false;
};

// Fills a page with rows, then tests whether the closing block fits beneath them. On A5 with one
// remark, the rows start at 616 and the limit is 1380: seven rows end at 966, and 966 + 402 = 1368
// fits. Eight rows would need 1418, so the first page keeps seven and the eighth moves to a second
// page with the closing block.
std::vector<PagePlan> PlanPages(size_t rows, double closingHeight, double bottom) {
    std::vector<PagePlan> plans;
    size_t next = 0;
    for (bool first = true;; first = false) {
        PagePlan page{next, 0, first, false};
        // An empty list still takes up one row, for the notice PaintReceipt prints in its place.
        double y = (first ? kFirstTableTop : kNextTableTop) + kHeadHeight + (rows == 0 ? kRowHeight : 0);
        while (next < rows && y + kRowHeight <= bottom) {
            y += kRowHeight;
            ++next;
        }
        page.closing = next == rows && y + closingHeight <= bottom;
        // The totals do not stand alone: the last row goes over with them.
        if (next == rows && !page.closing && next - page.firstRow > 1) --next;
        // Counted after the step back, so a moved row belongs to the next page only. A page's sole
        // row is not moved, so a page that takes rows keeps at least one.
        page.rowCount = next - page.firstRow;
        plans.push_back(page);
        // The only way out of the loop, so the closing block must fit on a later page under a
        // single row. On A5 with four remarks that is 286 + 50 + 582 = 918 of 1380; keep such room
        // when changing the heights.
        if (page.closing) break;
    }
    return plans;
}

// Title and number share one rectangle, the number at its right edge. It is repeated on every
// page, so loose sheets can be matched.
void DrawTitle(QPainter& p, const Payment& pay, bool first) {
    p.setFont(ReportFont(first ? 76 : 46, true));
    const QString title = first ? Title(pay) : Title(pay) + QCoreApplication::translate("quenth::Receipt", "（续）");
    const Qt::Alignment align = first ? Qt::Alignment(Qt::AlignCenter) : Qt::AlignLeft | Qt::AlignVCenter;
    p.drawText(QRectF(kLeft, kTitleTop, kRight - kLeft, kTitleHeight), int(align.toInt()), title);
    p.setFont(ReportFont(38, true));
    p.setPen(QColor(170, 0, 0));
    p.drawText(QRectF(kLeft, kTitleTop, kRight - kLeft, kTitleHeight), Qt::AlignRight | Qt::AlignVCenter,
               NumberText(pay.number));
    p.setPen(Qt::black);
}

void DrawParticulars(QPainter& p, const Payment& pay) {
    constexpr double split = kLeft + 1180;
    // The two lines start at 220 and 280 and the frame runs from 360 to 500, 60 above the table.
    // kFirstTableTop does not follow from these numbers, so another line here means raising it
    // too.
    double y = kTitleTop + kTitleHeight + 20;
    DrawField(p, QRectF(kLeft, y, split - kLeft - 30, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "交款人："), PayerDiffers(pay) ? pay.payer : pay.customer);
    DrawField(p, QRectF(split, y, kRight - split, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "日期："), DateText(pay.date));
    y += kLineHeight;
    // If someone else pays, the line above names the payer and this one the customer. Otherwise
    // the place stays blank and y moves on all the same, so the frame does not shift.
    if (PayerDiffers(pay))
        DrawField(p, QRectF(kLeft, y, split - kLeft - 30, kLineHeight),
                  QCoreApplication::translate("quenth::Receipt", "客户："), pay.customer);
    DrawField(p, QRectF(split, y, kRight - split, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "收款方式："), PaymentMethodTitle(pay.method));
    y += kLineHeight + 20;
    // The amount, in figures and in capitals, framed as a receipt frames it.
    const QRectF box(kLeft, y, kRight - kLeft, 2 * kLineHeight + 20);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(box);
    p.setPen(Qt::black);
    DrawField(p, QRectF(kLeft + kPadding, y + 10, box.width() - 2 * kPadding, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "金额（小写）："), FiguresText(pay.amount), 36, true);
    DrawField(p, QRectF(kLeft + kPadding, y + 10 + kLineHeight, box.width() - 2 * kPadding, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "金额（大写）："),
              // The legal form of the amount: Chinese under every language.
              QStringLiteral("人民币（大写）") + ChineseCapitalYuan(pay.amount), 36, true);
}

// Draws the inner lines only, hence the start at column 1; the outer edges come from DrawRules.
void DrawColumnLines(QPainter& p, double top, double height) {
    p.setPen(QPen(Qt::black, 2));
    for (int c = 1; c < kColumnCount; ++c)
        p.drawLine(QPointF(ColumnLeft(c), top), QPointF(ColumnLeft(c), top + height));
    p.setPen(Qt::black);
}

void DrawHead(QPainter& p, double top) {
    // The fill comes first, or it would cover the titles and the lines.
    p.fillRect(QRectF(kLeft, top, kRight - kLeft, kHeadHeight), QColor(232, 232, 232));
    p.setFont(ReportFont(kCellFont, true));
    for (int c = 0; c < kColumnCount; ++c)
        p.drawText(Cell(c, top, kHeadHeight), Qt::AlignCenter,
                   QCoreApplication::translate("quenth::Receipt", kColumnTitle[c]));
    DrawColumnLines(p, top, kHeadHeight);
}

void DrawRow(QPainter& p, const Row& row, double top) {
    const QFont font = ReportFont(kCellFont);
    p.setFont(font);
    p.drawText(Cell(kDate, top), Qt::AlignCenter, row.date);
    // The name is elided to the same inset width it is drawn in, so a long one ends before the
    // column line.
    const QRectF name = Cell(kFieldName, top).adjusted(kPadding, 0, -kPadding, 0);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, Elided(row.fieldName, font, name.width()));
    DrawNumber(p, Cell(kAmount, top), GroupedYuan(row.amount));
    DrawColumnLines(p, top, kRowHeight);
}

// The total is the payment's own amount, not a sum of the rows. fields counts allocations, so a
// credit row is not counted as a field.
void DrawTotals(QPainter& p, const Payment& pay, size_t fields, double top) {
    p.setFont(ReportFont(kCellFont, true));
    p.drawText(QRectF(kLeft, top, ColumnLeft(kAmount) - kLeft, kRowHeight), Qt::AlignCenter,
               QCoreApplication::translate("quenth::Receipt", "合计（%1 块地）").arg(fields));
    DrawNumber(p, Cell(kAmount, top), GroupedYuan(pay.amount), true);
    // The label spans the first two columns, so only the line before the amount is drawn;
    // DrawColumnLines would cut through the label.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(ColumnLeft(kAmount), top), QPointF(ColumnLeft(kAmount), top + kRowHeight));
    p.setPen(Qt::black);
}

// Comes after the rows because the bottom is known only then. The wider frame is drawn last, over
// the ends of the row lines.
void DrawRules(QPainter& p, double top, const std::vector<double>& rowLines, double bottom) {
    p.setPen(QPen(Qt::black, 2));
    for (double y : rowLines) p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(QRectF(kLeft, top, kRight - kLeft, bottom - top));
    p.setPen(Qt::black);
}

// Takes two lines, which kSenderLines must match, and returns the y below them.
double DrawSender(QPainter& p, const Sender& sender, double y) {
    constexpr double split = kLeft + 1180;
    DrawField(p, QRectF(kLeft, y, split - kLeft - 30, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "收款单位："), sender.name);
    DrawField(p, QRectF(split, y, kRight - split, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "电话："), sender.phone);
    y += kLineHeight;
    DrawField(p, QRectF(kLeft, y, split - kLeft - 30, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "地址："), sender.address);
    DrawField(p, QRectF(split, y, kRight - split, kLineHeight),
              QCoreApplication::translate("quenth::Receipt", "账户："), sender.account);
    return y + kLineHeight;
}

void DrawSignatures(QPainter& p, double top) {
    p.setFont(ReportFont(kTextFont));
    p.setPen(QPen(Qt::black, 3));
    // The second signature line runs from 1290 to 1890, short of kRight at 1990.
    const double columns[] = {kLeft, kLeft + 1000};
    const QString labels[] = {QCoreApplication::translate("quenth::Receipt", "收款人："),
                              QCoreApplication::translate("quenth::Receipt", "交款人：")};
    for (int c = 0; c < 2; ++c) {
        const double x = columns[c];
        p.drawText(QRectF(x, top, 200, kSignatureHeight - 14), Qt::AlignLeft | Qt::AlignBottom, labels[c]);
        p.drawLine(QPointF(x + 180, top + kSignatureHeight - 16), QPointF(x + 780, top + kSignatureHeight - 16));
    }
    p.setPen(Qt::black);
}

void DrawFooter(QPainter& p, ReceiptPage page, int number, int count) {
    // A receipt of one page carries no page number.
    if (count < 2) return;
    p.setFont(ReportFont(28));
    p.drawText(QRectF(0, FooterTop(page), kWidth, 50), Qt::AlignCenter,
               QCoreApplication::translate("quenth::Receipt", "第 %1 页 / 共 %2 页").arg(number).arg(count));
}

}  // namespace

int PaintReceipt(QPainter& painter, QPagedPaintDevice& device, const ReceiptPaper& paper) {
    const Payment& pay = paper.payment;
    const std::vector<Row> rows = Rows(pay);
    const std::vector<Remark> remarks = Remarks(paper);
    // 1380 on A5 and 2870 on A4, 10 units above the footer.
    const double bottom = FooterTop(paper.page) - 10;
    const std::vector<PagePlan> plans = PlanPages(rows.size(), ClosingHeight(remarks.size()), bottom);
    for (size_t n = 0; n < plans.size(); ++n) {
        // The first page is already open when painting starts. units is made after the new page
        // and ends with this pass of the loop, so each page has its own.
        if (n > 0) device.newPage();
        const PageInUnits units(painter, device, QSizeF(kWidth, PageHeight(paper.page)));
        const PagePlan& page = plans[n];
        DrawTitle(painter, pay, page.first);
        if (page.first) DrawParticulars(painter, pay);
        const double top = page.first ? kFirstTableTop : kNextTableTop;
        DrawHead(painter, top);
        double y = top + kHeadHeight;
        // Begins with the line under the head, and each row adds its lower edge. The last of them
        // separates the rows from the totals.
        std::vector<double> rowLines{y};
        if (page.first && rows.empty()) {
            painter.setFont(ReportFont(kCellFont));
            painter.drawText(QRectF(kLeft, y, kRight - kLeft, kRowHeight), Qt::AlignCenter,
                             QCoreApplication::translate("quenth::Receipt", "未分配到地块"));
            y += kRowHeight;
            rowLines.push_back(y);
        }
        for (size_t i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
            DrawRow(painter, rows[i], y);
            y += kRowHeight;
            rowLines.push_back(y);
        }
        if (page.closing) {
            DrawTotals(painter, pay, pay.allocations.size(), y);
            y += kRowHeight;
        }
        // y is now below the totals on the closing page and below the last row on the others, so
        // the frame encloses just what was drawn.
        DrawRules(painter, top, rowLines, y);
        if (page.closing) {
            // From here on the steps must add up to what ClosingHeight reckoned, gaps included, or
            // the signatures run into the footer.
            y += kGap;
            for (const Remark& remark : remarks) {
                DrawField(painter, QRectF(kLeft, y, kRight - kLeft, kLineHeight), remark.label, remark.text);
                y += kLineHeight;
            }
            y = DrawSender(painter, paper.sender, y + kGap);
            DrawSignatures(painter, y + kGap);
        }
        DrawFooter(painter, paper.page, int(n + 1), int(plans.size()));
    }
    return int(plans.size());
}

bool WriteReceiptPdf(const ReceiptPaper& paper, const QString& path, QString* error, QString* writtenPath) {
    PdfDocument document;
    document.kind = QCoreApplication::translate("quenth::Receipt", "收据");
    document.title = Title(paper.payment) + QLatin1Char(' ') + NumberText(paper.payment.number);
    const Payment& pay = paper.payment;
    const Sender& s = paper.sender;
    // Free texts the pages print, which may hold rare characters. Another such text painted on the
    // receipt belongs in this list too.
    document.texts = {pay.customer, pay.payer, pay.note, pay.reason, s.name, s.phone, s.address, s.account};
    for (const PaymentAllocation& a : pay.allocations) document.texts << a.fieldName;
    if (paper.page == ReceiptPage::A4Portrait) {
        document.pageSize = QPageSize(QPageSize::A4);
    } else {
        // A5 is 148 by 210 mm upright, so landscape is needed to get the 210 mm that kWidth stands
        // for.
        document.pageSize = QPageSize(QPageSize::A5);
        document.orientation = QPageLayout::Landscape;
    }
    // paper is held by reference, so the callback must not be kept beyond this call.
    document.paint = [&paper](QPainter& painter, QPagedPaintDevice& device) { PaintReceipt(painter, device, paper); };
    // The page size comes from document, so this serves A5 as well.
    return WriteA4Pdf(document, path, error, writtenPath);
}

}  // namespace quenth
