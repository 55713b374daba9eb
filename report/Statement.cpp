#include "report/Statement.h"

#include "archive/Billing.h"
#include "report/ReportPages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quenth {
namespace {

constexpr double kLeft = pages::kMargin, kRight = pages::kWidth - pages::kMargin;
constexpr double kTableBottom = 2720;  // everything ends above the footer
constexpr double kFirstTableTop = 450, kNextTableTop = 240;
constexpr double kHeadHeight = 66, kRowHeight = 58, kTwoLineRowHeight = 96;
constexpr double kPadding = 14;
constexpr int kCellFont = 32, kSmallestFont = 18;
// More than two lines of the widest cell hold: the rest of a long text is
// never measured.
constexpr qsizetype kLongestCellText = 400;

// The closing block under the last row: totals row, the gap, the amounts'
// box, the gap and the lines to sign (plus a line on money paid in advance).
constexpr double kSummaryGap = 40, kSummaryHeight = 72, kCreditNoteHeight = 56;
constexpr double kSignatureGap = 90, kSignatureRow = 90;

enum Column { kDate, kFieldName, kPlace, kWorkType, kArea, kPrice, kAmount, kColumnCount };
struct ColumnSpec {
    const char* title;
    double width;
    bool number;
};
constexpr ColumnSpec kColumns[kColumnCount] = {
    {"日期", 230, false}, {"地块名称", 370, false},   {"地点", 330, false},    {"作业类型", 230, false},
    {"亩", 190, true},    {"单价(元/亩)", 220, true}, {"金额(元)", 230, true},
};

double ColumnLeft(int column) {
    double x = kLeft;
    for (int c = 0; c < column; ++c) x += kColumns[c].width;
    return x;
}

QRectF Cell(int column, double top, double height) {
    return QRectF(ColumnLeft(column), top, kColumns[column].width, height);
}

QFont CellFont(bool bold = false) { return ReportFont(kCellFont, bold); }

// Text typed by users, as one line that stays where it is drawn: controls
// and line breaks become blanks and direction overrides go (they would move
// the text of one cell over another), cut where no cell would show more.
QString OneLine(const QString& text) {
    QString line;
    line.reserve(std::min(text.size(), kLongestCellText));
    for (qsizetype i = 0; i < text.size() && line.size() < kLongestCellText; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        const bool blank = c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029;
        line += blank ? QChar(u' ') : c;
    }
    if (!line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);  // never half a character
    return line.simplified();
}

QString Elided(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).elidedText(OneLine(text), Qt::ElideRight, width);
}

// A text cell's lines: one, or two when it is too long for one (the second
// elided).
struct CellLines {
    QString first, second;
};

CellLines Wrapped(const QString& typed, double width) {
    const QFont font = CellFont();
    const QFontMetricsF metrics(font);
    const QString text = OneLine(typed);
    if (metrics.horizontalAdvance(text) <= width) return {text, {}};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    const qsizetype end = std::max(1, line.textStart() + line.textLength());
    return {metrics.elidedText(text.left(end).trimmed(), Qt::ElideRight, width),
            metrics.elidedText(text.mid(end).trimmed(), Qt::ElideRight, width)};
}

double TextWidth(int column) { return kColumns[column].width - 2 * kPadding; }

// A statement line's texts as the table shows them.
struct Row {
    CellLines cells[kColumnCount];
    double height = kRowHeight;
};

// Amounts and their sums kept within what a field takes: the archive's are,
// a caller's need not be, and a sum must not wrap round.
Fen Bounded(Fen fen) { return std::clamp(fen, -kMaxFen, kMaxFen); }
Fen Plus(Fen a, Fen b) { return Bounded(Bounded(a) + Bounded(b)); }

// Hundredths of a mu, rounded as the ledger and the amounts due round them.
Fen MuCents(double areaMu) {
    if (!std::isfinite(areaMu)) return 0;
    return std::llround(std::clamp(areaMu * 100.0, -double(kMaxFen), double(kMaxFen)));
}
// Two decimals, as YuanText writes fen.
QString HundredthsText(Fen hundredths) { return YuanText(hundredths); }

Row RowOf(const StatementLine& line) {
    Row row;
    row.cells[kDate].first = line.date.isValid() ? line.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    row.cells[kFieldName] = Wrapped(line.fieldName, TextWidth(kFieldName));
    row.cells[kPlace] = Wrapped(line.place, TextWidth(kPlace));
    row.cells[kWorkType] = Wrapped(line.workType, TextWidth(kWorkType));
    row.cells[kArea].first =
        std::isfinite(line.areaMu) && !line.uncounted ? HundredthsText(MuCents(line.areaMu)) : QStringLiteral("—");
    row.cells[kPrice].first = line.pricePerMu ? YuanText(*line.pricePerMu) : QStringLiteral("—");
    row.cells[kAmount].first = line.uncounted ? QString::fromUtf8(kValuesAnomalous) : YuanText(line.amount);
    for (const CellLines& cell : row.cells)
        if (!cell.second.isEmpty()) row.height = kTwoLineRowHeight;
    return row;
}

bool PaidInAdvance(const CustomerStatement& s) { return Bounded(s.paid) > Bounded(s.due); }
// What is left to pay, or (paid in advance) the credit.
Fen Balance(const CustomerStatement& s) {
    return PaidInAdvance(s) ? Plus(s.paid, -Bounded(s.due)) : Plus(s.due, -Bounded(s.paid));
}

double ClosingHeight(const CustomerStatement& s) {
    return kRowHeight + kSummaryGap + kSummaryHeight + (PaidInAdvance(s) ? kCreditNoteHeight : 0) + kSignatureGap +
           2 * kSignatureRow;
}

// A customer's statement as its pages show it.
struct Sheet {
    const CustomerStatement* statement = nullptr;
    std::vector<Row> rows;
};

// What one page holds: a run of rows under the table's head, and on the
// last page of a customer the totals and the lines to sign.
struct PagePlan {
    const Sheet* sheet = nullptr;
    bool first = false;
    size_t firstRow = 0, rowCount = 0;
    bool closing = false;
    int number = 0, count = 0;  // within the customer's pages
};

std::vector<PagePlan> PlanPages(const std::vector<Sheet>& sheets) {
    std::vector<PagePlan> plans;
    for (const Sheet& sheet : sheets) {
        const size_t start = plans.size();
        const size_t rows = sheet.rows.size();
        size_t next = 0;
        for (bool first = true;; first = false) {
            PagePlan page;
            page.sheet = &sheet;
            page.first = first;
            page.firstRow = next;
            // A customer without lines gets one row saying so.
            double y = (first ? kFirstTableTop : kNextTableTop) + kHeadHeight + (rows == 0 ? kRowHeight : 0);
            while (next < rows && (y + sheet.rows[next].height <= kTableBottom || next == page.firstRow)) {
                y += sheet.rows[next].height;
                ++next;
            }
            page.closing = next == rows && y + ClosingHeight(*sheet.statement) <= kTableBottom;
            // The totals do not stand alone: the last row goes over with them.
            if (next == rows && !page.closing && next - page.firstRow > 1) --next;
            page.rowCount = next - page.firstRow;
            plans.push_back(page);
            if (page.closing) break;
        }
        const int count = int(plans.size() - start);
        for (int n = 0; n < count; ++n) {
            plans[start + size_t(n)].number = n + 1;
            plans[start + size_t(n)].count = count;
        }
    }
    return plans;
}

QString PeriodText(const CustomerStatement& s) {
    const auto text = [](const std::optional<QDate>& d) {
        return d && d->isValid() ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    const QString from = text(s.from), to = text(s.to);
    if (!from.isEmpty() && !to.isEmpty()) return QStringLiteral("%1 至 %2").arg(from, to);
    if (!from.isEmpty()) return QStringLiteral("%1 起").arg(from);
    if (!to.isEmpty()) return QStringLiteral("截至 %1").arg(to);
    return QStringLiteral("全部");
}

// label followed by the typed value, elided to the box.
void DrawField(QPainter& p, const QRectF& box, const QString& label, const QString& value) {
    const QFont font = ReportFont(36);
    p.setFont(font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               label + Elided(value, font, box.width() - QFontMetricsF(font).horizontalAdvance(label) - 10));
}

void DrawFirstHeader(QPainter& p, const CustomerStatement& s, const QDate& made) {
    p.setFont(ReportFont(84, true));
    p.drawText(QRectF(kLeft, pages::kMargin, kRight - kLeft, 120), Qt::AlignCenter, QStringLiteral("结算单"));
    constexpr double split = kLeft + 1150;
    DrawField(p, QRectF(kLeft, 300, split - kLeft - 40, 56), QStringLiteral("客户："), s.customer);
    DrawField(p, QRectF(split, 300, kRight - split, 56), QStringLiteral("电话："), s.phone);
    DrawField(p, QRectF(kLeft, 360, split - kLeft - 40, 56), QStringLiteral("结算期间："), PeriodText(s));
    DrawField(p, QRectF(split, 360, kRight - split, 56), QStringLiteral("制表日期："),
              made.toString(QStringLiteral("yyyy-MM-dd")));
}

void DrawNextHeader(QPainter& p, const CustomerStatement& s) {
    DrawField(p, QRectF(kLeft, pages::kMargin, kRight - kLeft, 60), QStringLiteral("结算单（续）　客户："), s.customer);
}

// text in the cell's box, made smaller until it fits: a number is never cut.
void DrawNumber(QPainter& p, const QRectF& cell, const QString& text, bool bold = false) {
    const QRectF box = cell.adjusted(kPadding / 2, 0, -kPadding, 0);
    QFont font = CellFont(bold);
    while (font.pixelSize() > kSmallestFont && QFontMetricsF(font).horizontalAdvance(text) > box.width() - kPadding)
        font.setPixelSize(font.pixelSize() - 2);
    p.setFont(font);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
}

void DrawText(QPainter& p, const QRectF& cell, const CellLines& lines, Qt::Alignment horizontal) {
    p.setFont(CellFont());
    const QRectF box = cell.adjusted(kPadding, 0, -kPadding / 2, 0);
    const int flags = int((horizontal | Qt::AlignVCenter).toInt());
    if (lines.second.isEmpty()) {
        p.drawText(box, flags, lines.first);
        return;
    }
    const double half = box.height() / 2;
    p.drawText(QRectF(box.left(), box.top() + 6, box.width(), half - 6), flags, lines.first);
    p.drawText(QRectF(box.left(), box.top() + half, box.width(), half - 6), flags, lines.second);
}

// The lines between the cells of a row from column `from` on (the cells
// before it are one).
void DrawColumnLines(QPainter& p, double top, double height, int from = 1) {
    p.setPen(QPen(Qt::black, 2));
    for (int c = std::max(from, 1); c < kColumnCount; ++c)
        p.drawLine(QPointF(ColumnLeft(c), top), QPointF(ColumnLeft(c), top + height));
    p.setPen(Qt::black);
}

void DrawHead(QPainter& p, double top) {
    p.fillRect(QRectF(kLeft, top, kRight - kLeft, kHeadHeight), QColor(232, 232, 232));
    p.setFont(CellFont(true));
    for (int c = 0; c < kColumnCount; ++c)
        p.drawText(Cell(c, top, kHeadHeight), Qt::AlignCenter, QString::fromUtf8(kColumns[c].title));
    DrawColumnLines(p, top, kHeadHeight);
}

void DrawRow(QPainter& p, const Row& row, double top) {
    for (int c = 0; c < kColumnCount; ++c) {
        const QRectF cell = Cell(c, top, row.height);
        if (kColumns[c].number)
            DrawNumber(p, cell, row.cells[c].first);
        else
            DrawText(p, cell, row.cells[c], c == kDate ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    DrawColumnLines(p, top, row.height);
}

void DrawTotalsRow(QPainter& p, const CustomerStatement& s, double top) {
    Fen muCents = 0, amount = 0;
    for (const StatementLine& line : s.lines) {
        if (line.uncounted) continue;
        muCents = Plus(muCents, MuCents(line.areaMu));
        amount = Plus(amount, line.amount);
    }
    p.setFont(CellFont(true));
    const QRectF label(kLeft, top, ColumnLeft(kArea) - kLeft, kRowHeight);
    p.drawText(label, Qt::AlignCenter, QStringLiteral("合计（%1 块）").arg(s.lines.size()));
    DrawNumber(p, Cell(kArea, top, kRowHeight), HundredthsText(muCents), true);
    DrawNumber(p, Cell(kAmount, top, kRowHeight), YuanText(amount), true);
    DrawColumnLines(p, top, kRowHeight, kArea);
}

// The lines under the rows, a heavier one over the totals (when there are
// any, from totalsTop) and the frame.
void DrawRules(QPainter& p, double top, const std::vector<double>& rowLines, double totalsTop, double bottom) {
    p.setPen(QPen(Qt::black, 2));
    for (double y : rowLines) p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
    if (totalsTop < bottom) {
        p.setPen(QPen(Qt::black, 4));
        p.drawLine(QPointF(kLeft, totalsTop), QPointF(kRight, totalsTop));
        p.setPen(QPen(Qt::black, 2));
    }
    p.setPen(QPen(Qt::black, 5));
    p.drawRect(QRectF(kLeft, top, kRight - kLeft, bottom - top));
    p.setPen(Qt::black);
}

void DrawAmounts(QPainter& p, const CustomerStatement& s, double top) {
    const bool advance = PaidInAdvance(s);
    const std::pair<QString, Fen> boxes[] = {
        {QStringLiteral("应收(元)"), Bounded(s.due)},
        {QStringLiteral("已收(元)"), Bounded(s.paid)},
        {advance ? QStringLiteral("预收(元)") : QStringLiteral("未收(元)"), Balance(s)},
    };
    const double width = (kRight - kLeft) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF box(kLeft + i * width, top, width, kSummaryHeight);
        p.setFont(ReportFont(34, i == 2));
        p.drawText(box.adjusted(kPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, boxes[i].first);
        DrawNumber(p, box.adjusted(200, 0, 0, 0), YuanText(boxes[i].second), i == 2);
    }
    p.setPen(QPen(Qt::black, 2));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(kLeft + i * width, top), QPointF(kLeft + i * width, top + kSummaryHeight));
    p.setPen(QPen(Qt::black, 5));
    p.drawRect(QRectF(kLeft, top, kRight - kLeft, kSummaryHeight));
    p.setPen(Qt::black);
    if (advance) {
        p.setFont(ReportFont(32));
        p.drawText(QRectF(kLeft, top + kSummaryHeight, kRight - kLeft, kCreditNoteHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("已收多于应收，多出的 %1 元为预收款，下次结算时抵扣。").arg(YuanText(Balance(s))));
    }
}

void DrawSignatures(QPainter& p, double top) {
    p.setFont(ReportFont(36));
    p.setPen(QPen(Qt::black, 3));
    const double columns[] = {kLeft, kLeft + 930};
    const QString labels[2][2] = {{QStringLiteral("结算人："), QStringLiteral("客户签字：")},
                                  {QStringLiteral("日期："), QStringLiteral("日期：")}};
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 2; ++c) {
            const double x = columns[c], y = top + row * kSignatureRow;
            p.drawText(QRectF(x, y, 220, kSignatureRow - 14), Qt::AlignLeft | Qt::AlignBottom, labels[row][c]);
            p.drawLine(QPointF(x + 200, y + kSignatureRow - 16), QPointF(x + 800, y + kSignatureRow - 16));
        }
    p.setPen(Qt::black);
}

void DrawPage(QPainter& p, const PagePlan& page, const QDate& made) {
    const Sheet& sheet = *page.sheet;
    const CustomerStatement& s = *sheet.statement;
    if (page.first)
        DrawFirstHeader(p, s, made);
    else
        DrawNextHeader(p, s);
    const double top = page.first ? kFirstTableTop : kNextTableTop;
    DrawHead(p, top);
    double y = top + kHeadHeight;
    std::vector<double> rowLines{y};
    if (page.first && sheet.rows.empty()) {
        p.setFont(CellFont());
        p.drawText(QRectF(kLeft, y, kRight - kLeft, kRowHeight), Qt::AlignCenter, QStringLiteral("本期没有作业"));
        y += kRowHeight;
        rowLines.push_back(y);
    }
    for (size_t i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
        DrawRow(p, sheet.rows[i], y);
        y += sheet.rows[i].height;
        rowLines.push_back(y);
    }
    const double totalsTop = y;
    if (page.closing) {
        DrawTotalsRow(p, s, y);
        y += kRowHeight;
    }
    DrawRules(p, top, rowLines, totalsTop, y);
    if (!page.closing) return;
    DrawAmounts(p, s, y + kSummaryGap);
    y += kSummaryGap + kSummaryHeight + (PaidInAdvance(s) ? kCreditNoteHeight : 0);
    DrawSignatures(p, y + kSignatureGap);
}

}  // namespace

int PaintStatements(QPainter& painter, QPagedPaintDevice& device, const std::vector<CustomerStatement>& statements) {
    std::vector<Sheet> sheets;
    sheets.reserve(statements.size());
    for (const CustomerStatement& s : statements) {
        Sheet sheet{&s, {}};
        sheet.rows.reserve(s.lines.size());
        for (const StatementLine& line : s.lines) sheet.rows.push_back(RowOf(line));
        sheets.push_back(std::move(sheet));
    }
    const std::vector<PagePlan> plans = PlanPages(sheets);
    const QDate made = QDate::currentDate();
    for (size_t n = 0; n < plans.size(); ++n) {
        if (n > 0) device.newPage();
        const PageInUnits units(painter, device);
        DrawPage(painter, plans[n], made);
        DrawPageNumber(painter, plans[n].number, plans[n].count);
    }
    return int(plans.size());
}

bool WriteStatementPdf(const std::vector<CustomerStatement>& statements, const QString& path, QString* error,
                       QString* writtenPath) {
    PdfDocument document;
    document.kind = QStringLiteral("结算单");
    document.title = QStringLiteral("结算单");
    if (statements.empty()) document.nothingToDo = QStringLiteral("没有要结算的客户");
    for (const CustomerStatement& s : statements) {
        document.texts << s.customer << s.phone;
        for (const StatementLine& line : s.lines) document.texts << line.fieldName << line.place << line.workType;
    }
    document.paint = [&statements](QPainter& painter, QPagedPaintDevice& device) {
        PaintStatements(painter, device, statements);
    };
    return WriteA4Pdf(document, path, error, writtenPath);
}

}  // namespace quenth
