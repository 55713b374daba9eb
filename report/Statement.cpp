/*
 * Lays out customer statements, draws them on a paged device and writes them as a PDF. Each
 * statement first becomes a Sheet, a flat list of units of fixed height; PlanPages cuts those
 * lists into pages; DrawPage then walks a page's units down one y coordinate. Measuring and
 * drawing are separate passes that must agree: a height that planning assumes has to be the
 * distance drawing advances, or tables run into the footer. Plans point into the sheets and the
 * sheets at the caller's statements, so both must stay in place until the last page is drawn.
 */
#include "report/Statement.h"

#include "archive/Billing.h"
#include "archive/Payments.h"
#include "geo/GeodesicCheck.h"
#include "report/ParcelReport.h"
#include "report/ReportPages.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <span>

namespace quenth {
namespace {

constexpr double kLeft = pages::kMargin, kRight = pages::kWidth - pages::kMargin;
constexpr double kTableBottom = 2720;  // everything ends above the footer
constexpr double kFirstTableTop = 450, kNextTableTop = 240;
constexpr double kHeadHeight = 66, kRowHeight = 58, kTwoLineRowHeight = 96;
// A row with the field's drawing: 15 mm, enough to see its shape.
constexpr double kFigureRowHeight = 150;
constexpr double kPadding = 14;
constexpr int kCellFont = 32, kSmallestFont = 18;
// More than two lines of the widest cell hold: the rest of a long text is
// never measured.
constexpr qsizetype kLongestCellText = 400;

// The sender's lines over the customer's, and the gap under them.
constexpr double kSenderTop = 280, kSenderLine = 50, kSenderGap = 24;
// The payments' title over their table.
constexpr double kPaymentsTitleHeight = 96;

// The closing block: the gap, the amounts' box, the amounts in capital
// numerals, a line on money paid in advance, the gap and the lines to sign.
constexpr double kSummaryGap = 40, kSummaryHeight = 72, kCapitalsLine = 56, kCreditNoteHeight = 56;
constexpr double kSignatureGap = 90, kSignatureRow = 90;

// The title is kept untranslated and looked up by DrawHead, because these arrays are built at
// compile time, before a translator can be installed. number selects DrawNumber, which shrinks its
// text, over DrawText, which shows wrapped lines.
struct ColumnSpec {
    const char* title;
    double width;
    bool number;
};
using Columns = std::span<const ColumnSpec>;

// The enumerators index kFieldColumns and Row::cells alike, so a new column needs its place in
// both enum and array. The widths must still total the 1800 units between kLeft and kRight (200 +
// 320 + 280 + 200 + 230 + 170 + 190 + 210), or the last column misses the frame. The payment
// columns follow the same rule.
enum FieldColumn { kDate, kFieldName, kPlace, kWorkType, kFigure, kArea, kPrice, kAmount, kFieldColumnCount };
constexpr ColumnSpec kFieldColumns[kFieldColumnCount] = {
    {QT_TRANSLATE_NOOP("quenth::Statement", "日期"), 200, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "地块名称"), 320, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "地点"), 280, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "作业类型"), 200, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "图形"), 230, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "亩"), 170, true},
    {QT_TRANSLATE_NOOP("quenth::Statement", "单价(元/亩)"), 190, true},
    {QT_TRANSLATE_NOOP("quenth::Statement", "金额(元)"), 210, true},
};
enum PaymentColumn { kPayNumber, kPayDate, kPayMethod, kPayAmount, kPayRemark, kPaymentColumnCount };
constexpr ColumnSpec kPaymentColumns[kPaymentColumnCount] = {
    {QT_TRANSLATE_NOOP("quenth::Statement", "收款单号"), 260, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "日期"), 230, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "方式"), 230, false},
    {QT_TRANSLATE_NOOP("quenth::Statement", "金额(元)"), 260, true},
    {QT_TRANSLATE_NOOP("quenth::Statement", "说明"), 820, false},
};

double ColumnLeft(Columns columns, int column) {
    double x = kLeft;
    for (int c = 0; c < column; ++c) x += columns[size_t(c)].width;
    return x;
}

QRectF Cell(Columns columns, int column, double top, double height) {
    return QRectF(ColumnLeft(columns, column), top, columns[size_t(column)].width, height);
}

QFont CellFont(bool bold = false) { return ReportFont(kCellFont, bold); }

// Text typed by users, as one line that stays where it is drawn: controls
// and line breaks become blanks and direction overrides go (they would move
// the text of one cell over another), cut where no cell would show more.
QString OneLine(const QString& text) {
    QString line;
    line.reserve(std::min(text.size(), kLongestCellText));
    // The limit counts characters kept, not read, so dropped direction marks do not use it up.
    for (qsizetype i = 0; i < text.size() && line.size() < kLongestCellText; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        // Line and paragraph separators are not in the control category, so they are tested by
        // value; the category catches tabs and newlines.
        const bool blank = c.category() == QChar::Other_Control || u == 0x2028 || u == 0x2029;
        line += blank ? QChar(u' ') : c;
    }
    if (!line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);  // never half a character
    // Runs of blanks shrink to one and the ends are trimmed, so a text of nothing but blanks and
    // controls comes back empty; SenderLines tests for that.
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

// Breaks at most once. Only the first line is laid out; all the text after it goes to second,
// elided to the same width. A text that fits leaves second empty, which the row builders and
// DrawText read as a single line.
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
    // At least one character goes to the first line even if the layout placed none, so the second
    // never repeats the whole text.
    const qsizetype end = std::max(1, line.textStart() + line.textLength());
    return {metrics.elidedText(text.left(end).trimmed(), Qt::ElideRight, width),
            metrics.elidedText(text.mid(end).trimmed(), Qt::ElideRight, width)};
}

// Padding comes off both sides: 320 - 28 = 292 for the field's name. DrawText insets its box by
// only 14 and 7, leaving 299, so a line measured here has a little room to spare when drawn.
double TextWidth(Columns columns, int column) { return columns[size_t(column)].width - 2 * kPadding; }

// Amounts and their sums kept within what a field takes: the archive's are,
// a caller's need not be, and a sum must not wrap round.
Fen Bounded(Fen fen) { return std::clamp(fen, -kMaxFen, kMaxFen); }
// Both operands are clamped before the addition and the sum after it, so the addition sees at most
// twice kMaxFen whatever the caller passed. At the limit the result sticks there instead of
// changing sign.
Fen Plus(Fen a, Fen b) { return Bounded(Bounded(a) + Bounded(b)); }

// Hundredths of a mu, rounded as the ledger and the amounts due round them.
Fen MuCents(double areaMu) {
    // Rounding a NaN or an infinity to an integer gives no usable result, so such an area counts
    // as 0; finite values are clamped before they are rounded. 3.256 mu becomes 325.6 and then
    // 326.
    if (!std::isfinite(areaMu)) return 0;
    return std::llround(std::clamp(areaMu * 100.0, -double(kMaxFen), double(kMaxFen)));
}
// Two decimals, as YuanText writes fen.
QString HundredthsText(Fen hundredths) { return YuanText(hundredths); }

// What is left after the period; below zero paid in advance.
Fen Closing(const CustomerStatement& s) { return Plus(Plus(s.opening, s.due), -Bounded(s.paid)); }

// The field's drawing: its points in the figure cell's drawing box, drawn
// at 1:scale (0: no extent, a mark at the middle).
struct Figure {
    bool drawn = false;
    RecordKind kind = kAreaRecord;
    std::vector<QPointF> points;  // within the drawing box
    std::int64_t scale = 0;
};

// The figure cell's parts: the drawing, the north arrow beside it, the
// scale under it.
constexpr double kFigurePadding = 10, kNorthWidth = 34, kScaleTextHeight = 26;
// That is 230 - 20 - 34 = 176 wide and 150 - 20 - 26 = 104 high. FigureOf fits points to this box
// and DrawFigure arranges the arrow and scale around it, so both take the size from here.
QSizeF DrawingSize() {
    return {kFieldColumns[kFigure].width - 2 * kFigurePadding - kNorthWidth,
            kFigureRowHeight - 2 * kFigurePadding - kScaleTextHeight};
}

// The smallest round scale not below denominator: 1, 1.2, 1.5, 2, 2.5, 3,
// 4, 5, 6, 8 × 10^k, so that a field keeps most of its room.
std::int64_t RoundScaleUp(double denominator) {
    // Written as !(denominator > 0) so that NaN is refused too. The upper limit guarantees that
    // the open-ended loop below ends and its result fits 64 bits; 0 tells the caller there is no
    // scale.
    if (!(denominator > 0) || !std::isfinite(denominator) || denominator > 1e15) return 0;
    // For 2,127.7 the steps up to 2,000 are too small and 2,500 is taken. The factor just below
    // one keeps a denominator that floating-point error lifted a hair over 2,000 from jumping to
    // 2,500.
    for (double decade = 1;; decade *= 10)
        for (double step : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0})
            if (step * decade >= denominator * (1 - 1e-9)) return std::llround(step * decade);
}

Figure FigureOf(const StatementLine& line) {
    Figure figure;
    figure.kind = line.kind;
    // An empty outline, or one in which FirstUnmeasurableVertex finds something, leaves drawn
    // false; RowOf then keeps the row at its text height.
    if (line.outline.empty() || FirstUnmeasurableVertex(line.outline)) return figure;
    figure.drawn = true;
    const QSizeF size = DrawingSize();
    constexpr double margin = 6;
    const OutlinePlacement placed = PlaceOutline(line.outline, size.width(), size.height(), margin);
    // Fitted to the box, then made a scale one can read off: 1 m is 10,000
    // page units at 1:1.
    double factor = 1;
    // Points that all lie within a millionth of a unit of the first have no size to scale by:
    // scale stays 0 and the figure becomes a mark at the centre.
    bool extent = false;
    for (const auto& [x, y] : placed.positions)
        extent = extent || std::abs(x - placed.positions.front().first) > 1e-6 ||
                 std::abs(y - placed.positions.front().second) > 1e-6;
    if (extent && placed.unitsPerMetre > 0) {
        // At 4.7 units per metre the fitted outline is at 10,000 / 4.7, about 1:2,128, which
        // rounds up to 1:2,500. There a metre is 4 units, so factor is 4 / 4.7, about 0.85:
        // rounding the denominator up shrinks the outline.
        figure.scale = RoundScaleUp(10000 / placed.unitsPerMetre);
        if (figure.scale > 0) factor = 10000 / double(figure.scale) / placed.unitsPerMetre;
    }
    const QPointF centre(size.width() / 2, size.height() / 2);
    for (const auto& [x, y] : placed.positions)
        figure.points.push_back(extent ? centre + (QPointF(x, y) - centre) * factor : centre);
    // A point record gets one mark in the middle, whatever positions were placed. DrawFigure
    // relies on at least one point being there.
    if (line.kind == kPointRecord || !extent) figure.points = {centre};
    return figure;
}

// "1:2,000".
QString ScaleText(std::int64_t denominator) {
    QString digits = QString::number(denominator);
    // Commas go in from the right, so each insertion leaves the positions still to come unchanged:
    // 1200000 turns into 1200,000 and then 1,200,000.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return QStringLiteral("1:") + digits;
}

// A statement line's texts as the table shows them, and its drawing.
struct Row {
    CellLines cells[kFieldColumnCount];
    Figure figure;
    double height = kRowHeight;
};

Row RowOf(const StatementLine& line) {
    Row row;
    const Columns columns(kFieldColumns);
    row.cells[kDate].first = line.date.isValid() ? line.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    row.cells[kFieldName] = Wrapped(line.fieldName, TextWidth(columns, kFieldName));
    row.cells[kPlace] = Wrapped(line.place, TextWidth(columns, kPlace));
    row.cells[kWorkType] = Wrapped(line.workType, TextWidth(columns, kWorkType));
    // An uncounted area shows a dash, as does one that is not finite; DrawTotalsRow adds nothing
    // for either.
    row.cells[kArea].first =
        std::isfinite(line.areaMu) && !line.uncounted ? HundredthsText(MuCents(line.areaMu)) : QStringLiteral("—");
    row.cells[kPrice].first = line.pricePerMu ? YuanText(*line.pricePerMu) : QStringLiteral("—");
    row.cells[kAmount].first =
        line.uncounted ? QCoreApplication::translate("quenth::Billing", kValuesAnomalous) : YuanText(line.amount);
    for (const CellLines& cell : row.cells)
        if (!cell.second.isEmpty()) row.height = kTwoLineRowHeight;
    row.figure = FigureOf(line);
    // Set after the two-line height because the larger value must win: 150 units hold two lines of
    // text, but 96 would not hold the drawing.
    if (row.figure.drawn) row.height = kFigureRowHeight;
    return row;
}

// A payment's 说明: what it corrects and why, who paid it when another
// than the customer, the note.
QString RemarkOf(const StatementPayment& payment, const QString& customer) {
    QStringList parts;
    // Either a number or a reason is enough for the correction part. With only a reason, the plain
    // heading stands before it.
    if (payment.corrects || !payment.reason.isEmpty())
        parts << (payment.corrects ? QCoreApplication::translate("quenth::Statement", "更正第 %1 号")
                                         .arg(PaymentNumberText(*payment.corrects))
                                   : QCoreApplication::translate("quenth::Statement", "更正")) +
                     (payment.reason.isEmpty()
                          ? QString()
                          : QCoreApplication::translate("quenth::Statement", "：") + payment.reason);
    if (!payment.payer.isEmpty() && payment.payer != customer)
        parts << QCoreApplication::translate("quenth::Statement", "交款人：") + payment.payer;
    if (!payment.note.isEmpty()) parts << payment.note;
    return parts.join(QCoreApplication::translate("quenth::Statement", "；"));
}

struct PaymentRow {
    CellLines cells[kPaymentColumnCount];
    double height = kRowHeight;
};

PaymentRow PaymentRowOf(const StatementPayment& payment, const QString& customer) {
    PaymentRow row;
    row.cells[kPayNumber].first = PaymentNumberText(payment.number);
    row.cells[kPayDate].first =
        payment.date.isValid() ? payment.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    row.cells[kPayMethod] = Wrapped(payment.method, TextWidth(kPaymentColumns, kPayMethod));
    row.cells[kPayAmount].first = YuanText(Bounded(payment.amount));
    row.cells[kPayRemark] = Wrapped(RemarkOf(payment, customer), TextWidth(kPaymentColumns, kPayRemark));
    for (const CellLines& cell : row.cells)
        if (!cell.second.isEmpty()) row.height = kTwoLineRowHeight;
    return row;
}

// The sender's lines, each of (label, value) pairs: name and phone, the
// address, the account; only what is set.
using SenderLine = std::vector<std::pair<QString, QString>>;
// SenderHeight counts these lines and DrawFirstHeader draws them, so the room reserved matches
// what is printed. Emptiness is tested on what OneLine returns, because that is what will show: a
// name of blanks alone gets neither label nor line.
std::vector<SenderLine> SenderLines(const Sender& sender) {
    std::vector<SenderLine> lines;
    SenderLine first;
    if (!OneLine(sender.name).isEmpty())
        first.emplace_back(QCoreApplication::translate("quenth::Statement", "结算单位："), sender.name);
    if (!OneLine(sender.phone).isEmpty())
        first.emplace_back(QCoreApplication::translate("quenth::Statement", "电话："), sender.phone);
    if (!first.empty()) lines.push_back(first);
    if (!OneLine(sender.address).isEmpty())
        lines.push_back({{QCoreApplication::translate("quenth::Statement", "地址："), sender.address}});
    if (!OneLine(sender.account).isEmpty())
        lines.push_back({{QCoreApplication::translate("quenth::Statement", "收款账户："), sender.account}});
    return lines;
}
double SenderHeight(const Sender& sender) {
    const size_t lines = SenderLines(sender).size();
    // Three lines take 3 × 50 + 24 = 174 units. With none the gap goes too, and the customer's
    // lines move up.
    return lines == 0 ? 0 : double(lines) * kSenderLine + kSenderGap;
}

// Has to add up exactly the steps DrawClosing and DrawAmounts take: 40 + 72 + 112 + 90 + 180 = 494
// units, or 550 with the note on money in advance. A change to the block's drawing needs the same
// change here, or the signatures may land below kTableBottom.
double ClosingHeight(const CustomerStatement& s) {
    return kSummaryGap + kSummaryHeight + 2 * kCapitalsLine + (Closing(s) < 0 ? kCreditNoteHeight : 0) + kSignatureGap +
           2 * kSignatureRow;
}

// What the pages of a customer show, one after the other: the fields'
// table, the payments' and the closing block.  A unit kept with the next
// goes over to the next page with it.
struct Unit {
    enum Type { FieldRow, NoFields, FieldTotals, PaymentsTitle, PaymentRow, NoPayments, PaymentTotals, Closing };
    Type type = FieldRow;
    size_t index = 0;  // a row's, in its table
    double height = 0;
    bool keepWithNext = false;
};
enum class Table { None, Fields, Payments };
// Decides which frame a unit is drawn in. The payments' title counts as part of its table because
// DrawPage draws the head directly under it; the line saying there were no payments and the
// closing block stand outside any frame.
Table TableOf(Unit::Type type) {
    switch (type) {
    case Unit::FieldRow:
    case Unit::NoFields:
    case Unit::FieldTotals: return Table::Fields;
    case Unit::PaymentsTitle:
    case Unit::PaymentRow:
    case Unit::PaymentTotals: return Table::Payments;
    case Unit::NoPayments:
    case Unit::Closing: break;
    }
    return Table::None;
}
// The head a page starting with the unit draws over it.
double HeadBefore(const Unit& unit) {
    // The title is left out since its own height already includes the head (96 + 66 = 162);
    // counting it here as well would reserve it twice.
    return TableOf(unit.type) != Table::None && unit.type != Unit::PaymentsTitle ? kHeadHeight : 0;
}

// A customer's statement as its pages show it.
struct Sheet {
    const CustomerStatement* statement = nullptr;
    std::vector<Row> rows;
    std::vector<PaymentRow> payments;
    std::vector<Unit> units;
};

// Flattens a statement into reading order. Payments appear only when paymentsListed is set, and
// then an empty list still yields a line saying so. The closing block is added in every case, so
// even a statement without fields or payments gets a page.
Sheet SheetOf(const CustomerStatement& s) {
    Sheet sheet{&s, {}, {}, {}};
    sheet.rows.reserve(s.lines.size());
    for (const StatementLine& line : s.lines) sheet.rows.push_back(RowOf(line));
    std::vector<Unit>& units = sheet.units;
    if (sheet.rows.empty()) units.push_back({Unit::NoFields, 0, kRowHeight, true});
    // The last row is tied to the totals so that, where the page allows it, a sum does not open a
    // page without a row above it. Earlier rows may end a page.
    for (size_t i = 0; i < sheet.rows.size(); ++i)
        units.push_back({Unit::FieldRow, i, sheet.rows[i].height, i + 1 == sheet.rows.size()});
    units.push_back({Unit::FieldTotals, 0, kRowHeight, true});
    if (s.paymentsListed && s.payments.empty()) units.push_back({Unit::NoPayments, 0, kPaymentsTitleHeight, true});
    if (s.paymentsListed && !s.payments.empty()) {
        units.push_back({Unit::PaymentsTitle, 0, kPaymentsTitleHeight + kHeadHeight, true});
        for (size_t i = 0; i < s.payments.size(); ++i) {
            sheet.payments.push_back(PaymentRowOf(s.payments[i], s.customer));
            units.push_back({Unit::PaymentRow, i, sheet.payments[i].height, i + 1 == s.payments.size()});
        }
        units.push_back({Unit::PaymentTotals, 0, kRowHeight, true});
    }
    units.push_back({Unit::Closing, 0, ClosingHeight(s), false});
    return sheet;
}

// What one page holds: a run of units under the page's header.
struct PagePlan {
    const Sheet* sheet = nullptr;
    bool first = false;
    size_t firstUnit = 0, unitCount = 0;
    int number = 0, count = 0;  // within the customer's pages
};

double FirstTableTop(const CustomerStatement& s) { return kFirstTableTop + SenderHeight(s.sender); }

// Fills each page greedily, then moves the break back to a permitted place. Every statement starts
// a new page, and the plans of a sheet cover its units once and in order.
std::vector<PagePlan> PlanPages(const std::vector<Sheet>& sheets) {
    std::vector<PagePlan> plans;
    for (const Sheet& sheet : sheets) {
        const size_t start = plans.size();
        const std::vector<Unit>& units = sheet.units;
        size_t next = 0;
        for (bool first = true; next < units.size(); first = false) {
            PagePlan page;
            page.sheet = &sheet;
            page.first = first;
            page.firstUnit = next;
            // A page may begin in the middle of a table, where DrawPage repeats the head; its 66
            // units are reserved before any row.
            double y = (first ? FirstTableTop(*sheet.statement) : kNextTableTop) + HeadBefore(units[next]);
            size_t end = next;
            // end == next accepts the first unit whatever its height, so each page takes at least
            // one and the outer loop must come to an end.
            while (end < units.size() && (y + units[end].height <= kTableBottom || end == next)) {
                y += units[end].height;
                ++end;
            }
            // Break where it may: before a unit that need not stay with the one before.
            if (end < units.size()) {
                // Suppose units up to 9 fit, and 8 (the last row) and 9 (the totals) are both kept
                // with the next. end is 10, and cut steps back to 9 and then 8, where unit 7 may
                // end the page; 8 and 9 go over together.
                size_t cut = end;
                while (cut > next + 1 && units[cut - 1].keepWithNext) --cut;
                // If every unit on the page is tied to its successor there is no permitted break,
                // and the page is cut where it was full.
                if (!units[cut - 1].keepWithNext) end = cut;
            }
            page.unitCount = end - next;
            next = end;
            plans.push_back(page);
        }
        // The count is known only once the customer's last page is planned, so numbers are filled
        // in afterwards, starting at 1 for each customer.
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
        // A date that is set but invalid is treated like one that is not set, so it leaves no
        // blank in the period.
        return d && d->isValid() ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    const QString from = text(s.from), to = text(s.to);
    if (!from.isEmpty() && !to.isEmpty())
        return QCoreApplication::translate("quenth::Statement", "%1 至 %2").arg(from, to);
    if (!from.isEmpty()) return QCoreApplication::translate("quenth::Statement", "%1 起").arg(from);
    if (!to.isEmpty()) return QCoreApplication::translate("quenth::Statement", "截至 %1").arg(to);
    return QCoreApplication::translate("quenth::Statement", "全部");
}

// label followed by the typed value, elided to the box.
void DrawField(QPainter& p, const QRectF& box, const QString& label, const QString& value, int size = 36) {
    // The label is drawn whole and only the value is shortened, to the box's width less the
    // label's and 10 units of slack. Elided passes the value through OneLine, so typed line breaks
    // cannot spill into the next field.
    const QFont font = ReportFont(size);
    p.setFont(font);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
               label + Elided(value, font, box.width() - QFontMetricsF(font).horizontalAdvance(label) - 10));
}

constexpr double kHeaderSplit = kLeft + 1150;

void DrawFirstHeader(QPainter& p, const CustomerStatement& s, const QDate& made) {
    p.setFont(ReportFont(84, true));
    p.drawText(QRectF(kLeft, pages::kMargin, kRight - kLeft, 120), Qt::AlignCenter,
               QCoreApplication::translate("quenth::Statement", "结算单"));
    const std::vector<SenderLine> sender = SenderLines(s.sender);
    double y = kSenderTop;
    for (const SenderLine& line : sender) {
        for (size_t i = 0; i < line.size(); ++i) {
            // The first pair starts at the left margin and, if another follows, ends 40 units
            // before the split; alone it has the full width. A phone without a name is therefore
            // printed on the left.
            const double left = i == 0 ? kLeft : kHeaderSplit;
            const double right = i + 1 < line.size() ? kHeaderSplit - 40 : kRight;
            DrawField(p, QRectF(left, y, right - left, kSenderLine), line[i].first, line[i].second, 32);
        }
        y += kSenderLine;
    }
    if (!sender.empty()) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(kLeft, y + kSenderGap / 2), QPointF(kRight, y + kSenderGap / 2));
        p.setPen(Qt::black);
    }
    // Without a sender the two rows end at 300 + 60 + 56 = 416, clear of the table at 450.
    // FirstTableTop adds the same sender height, so the distance holds for any sender.
    const double top = 300 + SenderHeight(s.sender);
    DrawField(p, QRectF(kLeft, top, kHeaderSplit - kLeft - 40, 56),
              QCoreApplication::translate("quenth::Statement", "客户："), s.customer);
    DrawField(p, QRectF(kHeaderSplit, top, kRight - kHeaderSplit, 56),
              QCoreApplication::translate("quenth::Statement", "电话："), s.phone);
    DrawField(p, QRectF(kLeft, top + 60, kHeaderSplit - kLeft - 40, 56),
              QCoreApplication::translate("quenth::Statement", "结算期间："), PeriodText(s));
    DrawField(p, QRectF(kHeaderSplit, top + 60, kRight - kHeaderSplit, 56),
              QCoreApplication::translate("quenth::Statement", "制表日期："),
              made.toString(QStringLiteral("yyyy-MM-dd")));
}

void DrawNextHeader(QPainter& p, const CustomerStatement& s) {
    DrawField(p, QRectF(kLeft, pages::kMargin, kRight - kLeft, 60),
              QCoreApplication::translate("quenth::Statement", "结算单（续）　客户："), s.customer);
}

// text in the cell's box, made smaller until it fits: a number is never cut.
void DrawNumber(QPainter& p, const QRectF& cell, const QString& text, bool bold = false) {
    const QRectF box = cell.adjusted(kPadding / 2, 0, -kPadding, 0);
    QFont font = CellFont(bold);
    // Shrinks in steps of 2 from 32 down to 18. In the area column, 170 wide, the box is 149 and
    // the text has to fit 135. The lower limit makes the loop end for any text.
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
    // Two lines share the row in halves: at 96 high each gets 42 units, with 6 left free above the
    // first and below the second.
    const double half = box.height() / 2;
    p.drawText(QRectF(box.left(), box.top() + 6, box.width(), half - 6), flags, lines.first);
    p.drawText(QRectF(box.left(), box.top() + half, box.width(), half - 6), flags, lines.second);
}

// The lines between the cells of a row from column `from` on (the cells
// before it are one).
void DrawColumnLines(QPainter& p, Columns columns, double top, double height, int from = 1) {
    p.setPen(QPen(Qt::black, 2));
    // Column 0 gets no line because its left edge belongs to the frame that DrawRules draws.
    for (int c = std::max(from, 1); c < int(columns.size()); ++c)
        p.drawLine(QPointF(ColumnLeft(columns, c), top), QPointF(ColumnLeft(columns, c), top + height));
    p.setPen(Qt::black);
}

void DrawHead(QPainter& p, Columns columns, double top) {
    p.fillRect(QRectF(kLeft, top, kRight - kLeft, kHeadHeight), QColor(232, 232, 232));
    p.setFont(CellFont(true));
    for (int c = 0; c < int(columns.size()); ++c)
        p.drawText(Cell(columns, c, top, kHeadHeight), Qt::AlignCenter,
                   QCoreApplication::translate("quenth::Statement", columns[size_t(c)].title));
    DrawColumnLines(p, columns, top, kHeadHeight);
}

void DrawNorthArrow(QPainter& p, double x, double top) {
    p.setFont(ReportFont(20, true));
    p.drawText(QRectF(x - 20, top, 40, 24), Qt::AlignCenter, QCoreApplication::translate("quenth::Statement", "北"));
    QPolygonF arrow;
    arrow << QPointF(x, top + 26) << QPointF(x - 10, top + 60) << QPointF(x, top + 52) << QPointF(x + 10, top + 60);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
}

// The field as measured, to scale and north up, with the scale under it.
void DrawFigure(QPainter& p, const Figure& figure, const QRectF& cell) {
    if (!figure.drawn) return;
    // The points are relative to the drawing box, so a row can be measured before its place on a
    // page is known; the cell's corner is added only now.
    const QPointF origin(cell.left() + kFigurePadding, cell.top() + kFigurePadding);
    QPolygonF points;
    for (const QPointF& point : figure.points) points << origin + point;
    const QColor ink(0, 90, 160);
    p.save();
    // Clipping keeps strokes and marks out of the neighbouring cells. restore() must come before
    // the arrow and the scale text so that neither the clip nor the blue ink reaches them.
    p.setClipRect(cell);
    if (figure.scale == 0 || figure.kind == kPointRecord) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(points.front(), 8, 8);
    } else if (figure.kind == kAreaRecord) {
        p.setPen(QPen(ink, 3));
        p.setBrush(QColor(0, 90, 160, 60));
        p.drawPolygon(points);
    } else {
        p.setPen(QPen(ink, 3));
        p.drawPolyline(points);
    }
    p.restore();
    const QSizeF size = DrawingSize();
    DrawNorthArrow(p, origin.x() + size.width() + kNorthWidth / 2, origin.y());
    if (figure.scale > 0) {
        p.setFont(ReportFont(22));
        p.drawText(QRectF(origin.x(), origin.y() + size.height(), size.width() + kNorthWidth, kScaleTextHeight),
                   Qt::AlignCenter, ScaleText(figure.scale));
    }
}

void DrawRow(QPainter& p, const Row& row, double top) {
    const Columns columns(kFieldColumns);
    for (int c = 0; c < kFieldColumnCount; ++c) {
        const QRectF cell = Cell(columns, c, top, row.height);
        // Tested first because the figure column is not a number column and would otherwise go to
        // DrawText with its empty cell.
        if (c == kFigure)
            DrawFigure(p, row.figure, cell);
        else if (columns[size_t(c)].number)
            DrawNumber(p, cell, row.cells[c].first);
        else
            DrawText(p, cell, row.cells[c], c == kDate ? Qt::AlignHCenter : Qt::AlignLeft);
    }
    DrawColumnLines(p, columns, top, row.height);
}

void DrawPaymentRow(QPainter& p, const PaymentRow& row, double top) {
    const Columns columns(kPaymentColumns);
    for (int c = 0; c < kPaymentColumnCount; ++c) {
        const QRectF cell = Cell(columns, c, top, row.height);
        if (columns[size_t(c)].number)
            DrawNumber(p, cell, row.cells[c].first);
        else
            DrawText(p, cell, row.cells[c], c == kPayRemark ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    DrawColumnLines(p, columns, top, row.height);
}

void DrawTotalsRow(QPainter& p, const CustomerStatement& s, double top) {
    Fen muCents = 0, amount = 0;
    // Each line is rounded before it is added, so the total is the sum of the figures printed
    // above it: three fields of 1.004 mu print as 1.00 and total 3.00, where adding first would
    // give 3.01. Uncounted lines add to neither sum but are included in the label's number of
    // fields.
    for (const StatementLine& line : s.lines) {
        if (line.uncounted) continue;
        muCents = Plus(muCents, MuCents(line.areaMu));
        amount = Plus(amount, line.amount);
    }
    const Columns columns(kFieldColumns);
    p.setFont(CellFont(true));
    // One cell spans the columns before the area, 1230 units wide, which is why the column lines
    // start at kArea. The price cell stays blank.
    const QRectF label(kLeft, top, ColumnLeft(columns, kArea) - kLeft, kRowHeight);
    p.drawText(label, Qt::AlignCenter,
               QCoreApplication::translate("quenth::Statement", "合计（%1 块）").arg(s.lines.size()));
    DrawNumber(p, Cell(columns, kArea, top, kRowHeight), HundredthsText(muCents), true);
    DrawNumber(p, Cell(columns, kAmount, top, kRowHeight), YuanText(amount), true);
    DrawColumnLines(p, columns, top, kRowHeight, kArea);
}

void DrawPaymentTotalsRow(QPainter& p, const CustomerStatement& s, double top) {
    Fen sum = 0;
    for (const StatementPayment& payment : s.payments) sum = Plus(sum, payment.amount);
    const Columns columns(kPaymentColumns);
    p.setFont(CellFont(true));
    const QRectF label(kLeft, top, ColumnLeft(columns, kPayAmount) - kLeft, kRowHeight);
    p.drawText(label, Qt::AlignCenter,
               QCoreApplication::translate("quenth::Statement", "收款合计（%1 笔）").arg(s.payments.size()));
    DrawNumber(p, Cell(columns, kPayAmount, top, kRowHeight), YuanText(sum), true);
    DrawColumnLines(p, columns, top, kRowHeight, kPayAmount);
}

void DrawPaymentsTitle(QPainter& p, double top, const QString& title) {
    p.setFont(ReportFont(36, true));
    p.drawText(QRectF(kLeft, top, kRight - kLeft, kPaymentsTitleHeight - 10), Qt::AlignLeft | Qt::AlignBottom, title);
}

// The lines under the rows, a heavier one over the totals (when there are
// any, from totalsTop) and the frame.
void DrawRules(QPainter& p, double top, const std::vector<double>& rowLines, double totalsTop, double bottom) {
    p.setPen(QPen(Qt::black, 2));
    // Drawn from light to heavy, so the frame covers the ends of the thinner lines, and also the
    // last row's line where a page ends within a table.
    for (double y : rowLines) p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
    // While no totals row is on the page, DrawPage passes a totalsTop greater than bottom, and
    // this test fails.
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
    // A negative balance is printed as a positive amount under another label: an opening of -5,000
    // fen reads as 50 yuan received in advance. Due and paid keep their sign.
    const Fen closing = Closing(s), opening = Bounded(s.opening);
    const std::pair<QString, Fen> boxes[] = {
        {opening < 0 ? QCoreApplication::translate("quenth::Statement", "上期预收(元)")
                     : QCoreApplication::translate("quenth::Statement", "上期结欠(元)"),
         Bounded(std::abs(opening))},
        {QCoreApplication::translate("quenth::Statement", "本期应收(元)"), Bounded(s.due)},
        {QCoreApplication::translate("quenth::Statement", "本期已收(元)"), Bounded(s.paid)},
        {closing < 0 ? QCoreApplication::translate("quenth::Statement", "期末预收(元)")
                     : QCoreApplication::translate("quenth::Statement", "期末未收(元)"),
         std::abs(closing)},
    };
    constexpr int count = int(std::size(boxes));
    // Four boxes of 1800 / 4 = 450 units: the number is confined to the right 250, where
    // DrawNumber shrinks it if need be.
    const double width = (kRight - kLeft) / count;
    for (int i = 0; i < count; ++i) {
        const QRectF box(kLeft + i * width, top, width, kSummaryHeight);
        const bool last = i == count - 1;
        p.setFont(ReportFont(30, last));
        p.drawText(box.adjusted(kPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, boxes[i].first);
        DrawNumber(p, box.adjusted(200, 0, 0, 0), YuanText(boxes[i].second), last);
    }
    p.setPen(QPen(Qt::black, 2));
    for (int i = 1; i < count; ++i)
        p.drawLine(QPointF(kLeft + i * width, top), QPointF(kLeft + i * width, top + kSummaryHeight));
    p.setPen(QPen(Qt::black, 5));
    p.drawRect(QRectF(kLeft, top, kRight - kLeft, kSummaryHeight));
    p.setPen(Qt::black);
    // The sums a bank or a receipt writes out, in capital numerals.
    double y = top + kSummaryHeight;
    const std::pair<QString, Fen> capitals[] = {
        {QCoreApplication::translate("quenth::Statement", "本期合计（大写）："), Bounded(s.due)},
        {closing < 0 ? QCoreApplication::translate("quenth::Statement", "期末预收（大写）：")
                     : QCoreApplication::translate("quenth::Statement", "期末未收（大写）："),
         std::abs(closing)},
    };
    for (const auto& [label, fen] : capitals) {
        DrawField(p, QRectF(kLeft + kPadding, y, kRight - kLeft - kPadding, kCapitalsLine), label,
                  // The legal form of the amount: Chinese under every language.
                  QStringLiteral("人民币") + ChineseCapitalYuan(fen), 32);
        y += kCapitalsLine;
    }
    // The same condition as in ClosingHeight, so the note is drawn just when its 56 units were set
    // aside.
    if (closing < 0) {
        p.setFont(ReportFont(32));
        p.drawText(
            QRectF(kLeft + kPadding, y, kRight - kLeft - kPadding, kCreditNoteHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QCoreApplication::translate("quenth::Statement", "已收多于应收，多出的 %1 元为预收款，下次结算时抵扣。")
                .arg(YuanText(-closing)));
    }
}

void DrawSignatures(QPainter& p, double top) {
    p.setFont(ReportFont(36));
    p.setPen(QPen(Qt::black, 3));
    // The second column's lines run from 150 + 930 + 200 = 1280 to 1880, short of the frame's edge
    // at 1950.
    const double columns[] = {kLeft, kLeft + 930};
    const QString labels[2][2] = {{QCoreApplication::translate("quenth::Statement", "结算人："),
                                   QCoreApplication::translate("quenth::Statement", "客户签字：")},
                                  {QCoreApplication::translate("quenth::Statement", "日期："),
                                   QCoreApplication::translate("quenth::Statement", "日期：")}};
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 2; ++c) {
            const double x = columns[c], y = top + row * kSignatureRow;
            p.drawText(QRectF(x, y, 220, kSignatureRow - 14), Qt::AlignLeft | Qt::AlignBottom, labels[row][c]);
            p.drawLine(QPointF(x + 200, y + kSignatureRow - 16), QPointF(x + 800, y + kSignatureRow - 16));
        }
    p.setPen(Qt::black);
}

void DrawClosing(QPainter& p, const CustomerStatement& s, double top) {
    DrawAmounts(p, s, top + kSummaryGap);
    DrawSignatures(p, top + kSummaryGap + kSummaryHeight + 2 * kCapitalsLine +
                          (Closing(s) < 0 ? kCreditNoteHeight : 0) + kSignatureGap);
}

// The page's units, each table framed, its head drawn where it starts on the page.
void DrawPage(QPainter& p, const PagePlan& page, const QDate& made) {
    const Sheet& sheet = *page.sheet;
    const CustomerStatement& s = *sheet.statement;
    if (page.first)
        DrawFirstHeader(p, s, made);
    else
        DrawNextHeader(p, s);
    // Must be the y PlanPages started from, otherwise the units no longer end where planned.
    double y = page.first ? FirstTableTop(s) : kNextTableTop;
    Table open = Table::None;
    double tableTop = 0, totalsTop = 0;
    std::vector<double> rowLines;
    // Frames the table drawn so far, down to the current y. It runs when the next unit belongs
    // elsewhere and once more after the loop, for a table that reaches the end of the page; with
    // no table open it draws nothing.
    const auto close = [&] {
        if (open != Table::None) DrawRules(p, tableTop, rowLines, totalsTop, y);
        open = Table::None;
    };
    for (size_t u = page.firstUnit; u < page.firstUnit + page.unitCount; ++u) {
        const Unit& unit = sheet.units[u];
        const Table table = TableOf(unit.type);
        // open starts as None on each page, so a table carried over from the page before also
        // counts as a change and gets its head again.
        if (table != open) {
            close();
            if (unit.type == Unit::PaymentsTitle) {
                DrawPaymentsTitle(p, y, QCoreApplication::translate("quenth::Statement", "本期收款"));
                y += kPaymentsTitleHeight;
            }
            if (table != Table::None) {
                DrawHead(p, table == Table::Fields ? Columns(kFieldColumns) : Columns(kPaymentColumns), y);
                tableTop = y;
                y += kHeadHeight;
                // The first line is the one under the head. totalsTop becomes 2720 + 66 = 2786,
                // beyond kTableBottom, so no heavier line appears on a page the totals do not
                // reach.
                rowLines = {y};
                totalsTop = kTableBottom + kHeadHeight;  // none yet
                open = table;
            }
            // Title and head have already moved y by 96 + 66 = 162, the unit's whole height; going
            // on would add it a second time.
            if (unit.type == Unit::PaymentsTitle) continue;
        }
        switch (unit.type) {
        case Unit::FieldRow: DrawRow(p, sheet.rows[unit.index], y); break;
        case Unit::NoFields:
            p.setFont(CellFont());
            p.drawText(QRectF(kLeft, y, kRight - kLeft, kRowHeight), Qt::AlignCenter,
                       QCoreApplication::translate("quenth::Statement", "本期没有作业"));
            break;
        case Unit::FieldTotals:
            totalsTop = y;
            DrawTotalsRow(p, s, y);
            break;
        case Unit::PaymentRow: DrawPaymentRow(p, sheet.payments[unit.index], y); break;
        case Unit::PaymentTotals:
            totalsTop = y;
            DrawPaymentTotalsRow(p, s, y);
            break;
        case Unit::NoPayments:
            DrawPaymentsTitle(p, y, QCoreApplication::translate("quenth::Statement", "本期收款：无"));
            break;
        case Unit::Closing: DrawClosing(p, s, y); break;
        case Unit::PaymentsTitle: break;
        }
        y += unit.height;
        // Totals get no line beneath them because the frame's lower edge falls there.
        if (open != Table::None && unit.type != Unit::FieldTotals && unit.type != Unit::PaymentTotals)
            rowLines.push_back(y);
    }
    close();
}

}  // namespace

int PaintStatements(QPainter& painter, QPagedPaintDevice& device, const std::vector<CustomerStatement>& statements) {
    std::vector<Sheet> sheets;
    sheets.reserve(statements.size());
    for (const CustomerStatement& s : statements) sheets.push_back(SheetOf(s));
    // Planned only after every sheet is in place, since each plan holds a pointer into sheets.
    const std::vector<PagePlan> plans = PlanPages(sheets);
    // Taken once, so that all statements carry the same date even if midnight passes while
    // drawing.
    const QDate made = QDate::currentDate();
    for (size_t n = 0; n < plans.size(); ++n) {
        // The device opens with its first page ready, so a new one is asked for only between
        // pages; with no statements nothing is drawn and 0 is returned.
        if (n > 0) device.newPage();
        // Lives for one page: its destructor restores the painter before the next newPage, and the
        // mapping is set afresh from the device each time.
        const PageInUnits units(painter, device);
        DrawPage(painter, plans[n], made);
        DrawPageNumber(painter, plans[n].number, plans[n].count);
    }
    return int(plans.size());
}

bool WriteStatementPdf(const std::vector<CustomerStatement>& statements, const QString& path, QString* error,
                       QString* writtenPath) {
    PdfDocument document;
    document.kind = QCoreApplication::translate("quenth::Statement", "结算单");
    document.title = QCoreApplication::translate("quenth::Statement", "结算单");
    if (statements.empty()) document.nothingToDo = QCoreApplication::translate("quenth::Statement", "没有要结算的客户");
    for (const CustomerStatement& s : statements) {
        document.texts << s.customer << s.phone;
        for (const StatementLine& line : s.lines) document.texts << line.fieldName << line.place << line.workType;
    }
    // Holding statements by reference is enough because the document is painted before WriteA4Pdf
    // returns.
    document.paint = [&statements](QPainter& painter, QPagedPaintDevice& device) {
        PaintStatements(painter, device, statements);
    };
    return WriteA4Pdf(document, path, error, writtenPath);
}

}  // namespace quenth
