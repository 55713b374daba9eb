/*
 * Turns records into report pages, drawn through a QPainter. Each record becomes a Sheet holding
 * its shown points, the count of numbered vertices and its geodesic figures; PlanPages then splits
 * the sheets into PagePlans, and PaintReport draws plan by plan. Planning and drawing ask the same
 * functions for rows and tops, so a change to a block's height has to show up in both. Plans point
 * into the sheets and sheets point into the caller's records and billings, so all of these must
 * stay in place until painting ends. WriteReportPdf wraps the same painting in a PdfDocument, and
 * the remaining functions decide whether a record can be reported at all.
 */
#include "report/ParcelReport.h"

#include "core/Messages.h"
#include "core/Money.h"
#include "core/OutputFiles.h"
#include "geo/EllipsoidOffsets.h"
#include "report/ReportPages.h"

#include <QCoreApplication>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quenth {
namespace {

constexpr double kPageWidth = pages::kWidth, kMargin = pages::kMargin;
constexpr double kContentRight = kPageWidth - kMargin;
constexpr double kTableBottom = 2720;  // last row ends above the footer
constexpr double kRowHeight = 52;
// Room PlanPages keeps for the lines to sign; DrawSignatures reaches 120 below its top, so the
// rest is slack.
constexpr double kSignatureHeight = 200;

// The time line without its line end and outer blanks: "2024-05-01,10:15:30".
QString TimeText(const Record& r) {
    QString t = r.timeLine;
    if (t.endsWith(QLatin1Char('\r'))) t.chop(1);
    return t.trimmed();
}

// The points a report shows: an outline, or a WGS84 point's position (not
// drawn); a plane-coordinate point has none.
const std::vector<PointPair>& ShownPoints(const Record& r) {
    // The empty list is static because the function returns a reference, which must outlive the
    // call.
    static const std::vector<PointPair> none;
    return r.IsPlanePoint() ? none : r.vertices;
}

// A record as its pages show it, its geodesic figures worked out once.
struct Sheet {
    const Record* record = nullptr;
    // Either the record's own vertices or the shared empty list, so it is not null once SheetOf
    // has filled the sheet.
    const std::vector<PointPair>* points = nullptr;
    int numbered = 0;  // ReportVertexCount: the points numbered in the drawing and rows of the vertex table
    // Empty when GeodesicFiguresOf gives none; ValueRows then leaves out the ellipsoid rows and
    // the value table gets shorter.
    std::optional<GeodesicFigures> geodesic;
    const Billing* billing = nullptr;  // a ledger row's, shown in the 收费 block
};

// The sheet keeps the addresses of r and billing, so neither may be a temporary that ends before
// the sheet does.
Sheet SheetOf(const Record& r, const Billing* billing = nullptr) {
    Sheet sheet{&r, &ShownPoints(r), ReportVertexCount(r), std::nullopt, billing};
    sheet.geodesic = GeodesicFiguresOf(r.kind, *sheet.points);
    return sheet;
}

QFont Font(int tenthsOfMillimetre, bool bold = false) { return ReportFont(tenthsOfMillimetre, bold); }

QString KindTitle(RecordKind kind) {
    return kind == kAreaRecord   ? QCoreApplication::translate("quenth::Report", "地块测量报告")
           : kind == kLineRecord ? QCoreApplication::translate("quenth::Report", "线路测量报告")
                                 : QCoreApplication::translate("quenth::Report", "测点记录单");
}

// A mode without a name is printed as its number, so a code of 3 reads "3" and is not left blank.
QString SystemName(int mode) {
    switch (mode) {
    case 1: return QStringLiteral("WGS84");
    case 2: return QCoreApplication::translate("quenth::Report", "北京54");
    case 4: return QCoreApplication::translate("quenth::Report", "西安80");
    case 8: return QCoreApplication::translate("quenth::Report", "国家2000");
    }
    return QString::number(mode);
}

// What one page of a record holds: the first page has the header, the
// drawing and the values; every page may hold a run of vertex rows; the
// last one the lines to sign.
struct PagePlan {
    // Points into the vector given to PlanPages; adding sheets after planning could move them and
    // leave this dangling.
    const Sheet* sheet = nullptr;
    bool first = false;
    // Index into the points, counted from 0 over the whole record and not per page; a count of 0
    // means the page has no table, not even its head.
    int firstVertex = 0, vertexCount = 0;
    double tableTop = 0;  // where the vertex table's head goes
    bool signatures = false;
    double signatureTop = 0;
};

// Declared ahead because the layout below needs the number of rows, which varies with the record's
// kind and its geodesic figures.
std::vector<std::pair<QString, QString>> ValueRows(const Sheet& sheet);

// Outlines and lines leave space for the drawing, whose box PaintReport puts from 340 to 1380; a
// point has no drawing and starts right under the header.
double ValuesTop(const Sheet& sheet) { return sheet.record->kind == kPointRecord ? 420 : 1420; }

// The 收费 block goes under the value table: its title row, then its rows.
double BillingTop(const Sheet& sheet) { return ValuesTop(sheet) + double(ValueRows(sheet).size()) * kRowHeight + 40; }
// The extra row is the title. With the seven rows of ReportBillingRows this is 8 × 52 + 40 = 456;
// without billing the block takes no room.
double BillingHeight(const Sheet& sheet) {
    return sheet.billing ? double(ReportBillingRows(*sheet.billing).size() + 1) * kRowHeight + 40 : 0;
}

// An area with twelve value rows gets 1420 + 12 × 52 + 60 = 2104, and with a billing block 2560.
// BillingHeight already includes the 40 that BillingTop leaves above the block, so the gap before
// the vertex table is 60 either way.
double FirstPageTableTop(const Sheet& sheet) {
    return ValuesTop(sheet) + double(ValueRows(sheet).size()) * kRowHeight + 60 + BillingHeight(sheet);
}

// Fills pages greedily: as many vertex rows as fit, then a fresh page, until the record's vertices
// are used up. Every record starts a page of its own and ends with exactly one page that has the
// signature lines, even when it has no vertices.
std::vector<PagePlan> PlanPages(const std::vector<Sheet>& sheets) {
    std::vector<PagePlan> pages;
    for (const Sheet& sheet : sheets) {
        const int vertices = sheet.numbered;
        PagePlan page;
        page.sheet = &sheet;
        page.first = true;
        page.tableTop = FirstPageTableTop(sheet);
        int next = 0;
        for (;;) {
            // The table's head takes a row, but only when there are vertices to list.
            const double rowsTop = page.tableTop + (vertices > 0 ? kRowHeight : 0);
            // With the table at 2104 the rows start at 2156, and (2720 - 2156) / 52 leaves 10
            // whole rows. A long billing block can push the table so low that the result would be
            // negative; 0 then sends all vertices to the next page.
            const int fit = std::max(0, int((kTableBottom - rowsTop) / kRowHeight));
            page.firstVertex = next;
            page.vertexCount = std::min(fit, vertices - next);
            next += page.vertexCount;
            if (next >= vertices) {
                const double end = rowsTop + page.vertexCount * kRowHeight + 40;
                // The signature lines must fit whole under the last row. From 2156, six rows end
                // at 2508 with the gap and the signatures at 2708, which fits; seven would need
                // 2760.
                if (end + kSignatureHeight <= kTableBottom) {
                    page.signatures = true;
                    page.signatureTop = end;
                    pages.push_back(page);
                } else {
                    pages.push_back(page);
                    // No room is left for the signatures, so they get a page without vertices. As
                    // first stays false, PaintReport gives it the continuation title.
                    PagePlan last;
                    last.sheet = &sheet;
                    last.firstVertex = vertices;
                    last.signatures = true;
                    last.signatureTop = kMargin + 100;
                    pages.push_back(last);
                }
                break;
            }
            pages.push_back(page);
            // Starting from a blank plan clears first, so the header, drawing and values are not
            // repeated; only the sheet and a table top below the continuation title are set again.
            page = PagePlan();
            page.sheet = &sheet;
            page.tableTop = kMargin + 100;
        }
    }
    return pages;
}

// The tip is at (x, y) and the notch at the base makes it an arrowhead. The outline and the letter
// use the pen the caller left, which is black after DrawOutline has marked its vertices.
void DrawNorthArrow(QPainter& p, double x, double y) {
    QPolygonF arrow;
    arrow << QPointF(x, y) << QPointF(x - 35, y + 110) << QPointF(x, y + 80) << QPointF(x + 35, y + 110);
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    // The brush outlives this call, so it is cleared to keep later shapes from being filled black.
    p.setBrush(Qt::NoBrush);
    p.setFont(Font(40, true));
    p.drawText(QRectF(x - 60, y + 115, 120, 50), Qt::AlignCenter, QCoreApplication::translate("quenth::Report", "北"));
}

// Draws a bar of a round length no longer than about maxUnits. With 450 units of room at 2 units
// per metre, 225 m is available, RoundScaleLength picks 200 m, and the bar is 400 units long.
void DrawScaleBar(QPainter& p, double x, double y, double unitsPerMetre, double maxUnits) {
    // Guards the division below.
    if (unitsPerMetre <= 0) return;
    const double metres = RoundScaleLength(maxUnits / unitsPerMetre);
    const double length = metres * unitsPerMetre;
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(QPointF(x, y), QPointF(x + length, y));
    p.drawLine(QPointF(x, y - 20), QPointF(x, y + 20));
    p.drawLine(QPointF(x + length, y - 20), QPointF(x + length, y + 20));
    p.setFont(Font(32));
    const QString label = metres >= 1000 ? QCoreApplication::translate("quenth::Report", "%1 千米").arg(metres / 1000)
                                         : QCoreApplication::translate("quenth::Report", "%1 米").arg(metres);
    // The label's box is at least 300 wide, so that the text still has room over a very short bar.
    p.drawText(QRectF(x, y - 70, std::max(length, 300.0), 45), Qt::AlignLeft | Qt::AlignBottom, label);
}

// The outline in the box: to scale, north up, vertices numbered.
void DrawOutline(QPainter& p, const Sheet& sheet, const QRectF& box) {
    p.setPen(QPen(Qt::gray, 3));
    p.drawRect(box);
    // A record without points keeps its empty frame, but gets no arrow or scale bar, since there
    // is no scale to state.
    if (sheet.points->empty()) return;
    const OutlinePlacement placed = PlaceOutline(*sheet.points, box.width(), box.height(), 120);
    QPolygonF line;
    for (const auto& [x, y] : placed.positions) line << QPointF(box.left() + x, box.top() + y);
    p.setPen(QPen(QColor(0, 90, 160), 6));
    // An area is closed and tinted, drawPolygon joining the last point to the first; a line stays
    // open. The brush is cleared again so that the vertex circles below are not filled.
    if (sheet.record->kind == kAreaRecord) {
        p.setBrush(QColor(0, 90, 160, 40));
        p.drawPolygon(line);
        p.setBrush(Qt::NoBrush);
    } else {
        p.drawPolyline(line);
    }
    const int n = sheet.numbered;
    // Rounds n / 40 up, so that at most 40 numbers are drawn: 40 vertices are all numbered, 41 get
    // every second number, and 100 get every third (1, 4, 7 and so on). The circles are drawn for
    // all of them.
    const int every = std::max(1, (n + 39) / 40);
    p.setFont(Font(26));
    for (int i = 0; i < n; ++i) {
        p.setPen(QPen(Qt::black, 3));
        // The positions run parallel to the points, and the numbered count leaves out at most the
        // last one, so i is a valid index here.
        p.drawEllipse(line[i], 7, 7);
        if (i % every != 0) continue;
        p.drawText(QRectF(line[i].x() + 10, line[i].y() - 40, 120, 36), Qt::AlignLeft | Qt::AlignBottom,
                   QString::number(i + 1));
    }
    DrawNorthArrow(p, box.right() - 80, box.top() + 30);
    DrawScaleBar(p, box.left() + 60, box.bottom() - 50, placed.unitsPerMetre, box.width() / 4);
}

// Each row takes kRowHeight with its rule along the lower edge, which is the height BillingTop and
// FirstPageTableTop count on.
void DrawValueTable(QPainter& p, const Sheet& sheet, double top) {
    p.setFont(Font(36));
    p.setPen(QPen(Qt::black, 2));
    double y = top;
    for (const auto& [label, value] : ValueRows(sheet)) {
        p.drawLine(QPointF(kMargin, y + kRowHeight), QPointF(kContentRight, y + kRowHeight));
        p.drawText(QRectF(kMargin + 20, y, 700, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(QRectF(kMargin + 720, y, 1000, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += kRowHeight;
    }
}

void DrawBillingTable(QPainter& p, const Sheet& sheet) {
    if (!sheet.billing) return;
    double y = BillingTop(sheet);
    p.setFont(Font(38, true));
    p.setPen(QPen(Qt::black, 2));
    p.drawText(QRectF(kMargin + 20, y, 700, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("quenth::Report", "收费"));
    p.drawLine(QPointF(kMargin, y + kRowHeight), QPointF(kContentRight, y + kRowHeight));
    // The title uses up one row, the one BillingHeight adds to the row count.
    y += kRowHeight;
    p.setFont(Font(36));
    for (const auto& [label, value] : ReportBillingRows(*sheet.billing)) {
        p.drawLine(QPointF(kMargin, y + kRowHeight), QPointF(kContentRight, y + kRowHeight));
        p.drawText(QRectF(kMargin + 20, y, 700, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.drawText(QRectF(kMargin + 720, y, 1000, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += kRowHeight;
    }
}

void DrawVertexRows(QPainter& p, const Sheet& sheet, const PagePlan& page) {
    // Also covers a first page whose table had no room, which would otherwise show a head without
    // rows.
    if (page.vertexCount <= 0) return;
    const double columns[] = {kMargin + 20, kMargin + 400, kMargin + 1000};
    double y = page.tableTop;
    p.setFont(Font(36, true));
    const QString heads[] = {QCoreApplication::translate("quenth::Report", "序号"),
                             QCoreApplication::translate("quenth::Report", "经度"),
                             QCoreApplication::translate("quenth::Report", "纬度")};
    for (int c = 0; c < 3; ++c)
        p.drawText(QRectF(columns[c], y, 560, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, heads[c]);
    p.drawLine(QPointF(kMargin, y + kRowHeight), QPointF(kContentRight, y + kRowHeight));
    y += kRowHeight;
    p.setFont(Font(34));
    // Numbers run on across pages and match those in the drawing: a page with firstVertex 10
    // begins with row 11.
    for (int i = page.firstVertex; i < page.firstVertex + page.vertexCount; ++i) {
        const PointPair& pt = (*sheet.points)[size_t(i)];
        const QString cells[] = {QString::number(i + 1), QString::number(pt.lon, 'f', 6),
                                 QString::number(pt.lat, 'f', 6)};
        for (int c = 0; c < 3; ++c)
            p.drawText(QRectF(columns[c], y, 560, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
        y += kRowHeight;
    }
}

// Three fields side by side, 610 apart, each a label with a line from 190 to 560 after its start.
void DrawSignatures(QPainter& p, double top) {
    p.setFont(Font(38));
    p.setPen(QPen(Qt::black, 3));
    const QString labels[] = {QCoreApplication::translate("quenth::Report", "测量人："),
                              QCoreApplication::translate("quenth::Report", "委托人："),
                              QCoreApplication::translate("quenth::Report", "日期：")};
    for (int i = 0; i < 3; ++i) {
        const double x = kMargin + i * 610.0;
        p.drawText(QRectF(x, top + 60, 200, 60), Qt::AlignLeft | Qt::AlignBottom, labels[i]);
        p.drawLine(QPointF(x + 190, top + 118), QPointF(x + 560, top + 118));
    }
}

void DrawHeader(QPainter& p, const Record& r) {
    p.setPen(Qt::black);
    p.setFont(Font(70, true));
    p.drawText(QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, 100), Qt::AlignHCenter | Qt::AlignVCenter,
               KindTitle(r.kind));
    p.setFont(Font(38));
    // The time and the record number share one rectangle, aligned left and right, so they stand on
    // the same line.
    p.drawText(QRectF(kMargin, kMargin + 120, kPageWidth - 2 * kMargin, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("quenth::Report", "测量时间：%1").arg(r.MeasureTime()));
    p.drawText(QRectF(kMargin, kMargin + 120, kPageWidth - 2 * kMargin, 60), Qt::AlignRight | Qt::AlignVCenter,
               QCoreApplication::translate("quenth::Report", "记录号：%1").arg(r.Number()));
}

// Builds the rows for layout, painting and the PDF's text list alike, so a row added here moves
// the blocks below it without further changes. The switch has no default: a kind not listed gives
// no rows.
std::vector<std::pair<QString, QString>> ValueRows(const Sheet& sheet) {
    const Record& r = *sheet.record;
    using F = RecordField;
    std::vector<std::pair<QString, QString>> rows;
    // Labels come in as plain literals marked with QT_TRANSLATE_NOOP, which lets Qt's tools find
    // them, and are translated here when the row is built.
    const auto add = [&rows](const char* label, const QString& value) {
        rows.emplace_back(QCoreApplication::translate("quenth::Report", label), value);
    };
    switch (r.kind) {
    case kAreaRecord:
        add(QT_TRANSLATE_NOOP("quenth::Report", "面积(平方米)"), r.Value(F::AreaSquareMetres));
        add(QT_TRANSLATE_NOOP("quenth::Report", "面积(亩)"), r.Value(F::AreaMu));
        add(QT_TRANSLATE_NOOP("quenth::Report", "面积(大亩)"), r.Value(F::AreaBigMu));
        add(QT_TRANSLATE_NOOP("quenth::Report", "面积(公顷)"), r.Value(F::AreaHectares));
        add(QT_TRANSLATE_NOOP("quenth::Report", "周长(米)"), r.Value(F::Perimeter));
        add(QT_TRANSLATE_NOOP("quenth::Report", "坡度"), r.Value(F::Slope));
        add(QT_TRANSLATE_NOOP("quenth::Report", "单位"), r.Value(F::UnitName));
        add(QT_TRANSLATE_NOOP("quenth::Report", "单价"), r.Value(F::UnitPrice));
        add(QT_TRANSLATE_NOOP("quenth::Report", "总价"), r.Value(F::TotalPrice));
        // Counts the stored points, a closing one included: a four-cornered field stored as five
        // points shows 5 here and has four rows in the vertex table.
        add(QT_TRANSLATE_NOOP("quenth::Report", "采点个数"), QString::number(sheet.points->size()));
        // A self-crossing outline has no usable area, so the row says so and the difference row is
        // left out.
        if (sheet.geodesic && sheet.geodesic->selfCrossing) {
            add(QT_TRANSLATE_NOOP("quenth::Report", "椭球面积(平方米)"),
                QCoreApplication::translate("quenth::Report", "轮廓自相交，无法计算"));
        } else if (sheet.geodesic) {
            add(QT_TRANSLATE_NOOP("quenth::Report", "椭球面积(平方米)"),
                QString::number(sheet.geodesic->areaSquareMetres, 'f', 1));
            // Compares the instrument's printed area with the ellipsoid's; the row is omitted when
            // no percentage can be given. The second % in the pattern is printed as it stands, so
            // 1.5 reads "1.500%".
            if (auto d = PercentDifference(r.Value(F::AreaSquareMetres).toDouble(), sheet.geodesic->areaSquareMetres))
                add(QT_TRANSLATE_NOOP("quenth::Report", "面积差"), QStringLiteral("%1%").arg(*d, 0, 'f', 3));
        }
        break;
    case kLineRecord:
        add(QT_TRANSLATE_NOOP("quenth::Report", "轨迹长度(米)"), r.Value(F::TrackLength));
        add(QT_TRANSLATE_NOOP("quenth::Report", "直线距离(米)"), r.Value(F::StraightDistance));
        add(QT_TRANSLATE_NOOP("quenth::Report", "采点个数"), QString::number(sheet.points->size()));
        if (sheet.geodesic)
            add(QT_TRANSLATE_NOOP("quenth::Report", "椭球长度(米)"),
                QString::number(sheet.geodesic->lengthMetres, 'f', 1));
        break;
    case kPointRecord:
        add(QT_TRANSLATE_NOOP("quenth::Report", "坐标系"), SystemName(r.modeCode));
        // The label has to follow the mode, because the same two fields hold longitude and
        // latitude for WGS84 and plane Y and X otherwise.
        add(r.modeCode == static_cast<int>(kWgs84) ? QT_TRANSLATE_NOOP("quenth::Report", "经度") : "Y",
            r.Value(F::LongitudeOrY));
        add(r.modeCode == static_cast<int>(kWgs84) ? QT_TRANSLATE_NOOP("quenth::Report", "纬度") : "X",
            r.Value(F::LatitudeOrX));
        add(QT_TRANSLATE_NOOP("quenth::Report", "高程(米)"), r.Value(F::Altitude));
        break;
    }
    return rows;
}

}  // namespace

int ReportVertexCount(const Record& record) {
    if (record.kind == kPointRecord) return 0;
    const std::vector<PointPair>& points = ShownPoints(record);
    // The closing point is recognised by exact equality, so an end that differs in the slightest
    // stays a vertex of its own. The size test keeps a single point, which equals itself, from
    // being counted as 0.
    const bool closed = record.kind == kAreaRecord && points.size() > 1 && points.front().lat == points.back().lat &&
                        points.front().lon == points.back().lon;
    return int(points.size()) - (closed ? 1 : 0);
}

bool IsReportable(const Record& record) {
    const QString time = TimeText(record);
    // The length is tested first, which makes the two index reads valid. 19 is ten characters of
    // date, a comma and eight of clock; the digits themselves are not looked at.
    return time.size() == 19 && time[4] == QLatin1Char('-') && time[10] == QLatin1Char(',');
}

QString WhyNotReportable(const Record& record, const QString& path) {
    // The form is checked before the vertices, so a file of another sort is named by its path and
    // not blamed for a bad vertex.
    if (!IsReportable(record)) return QCoreApplication::translate("quenth::Report", "%1 不是记录文件").arg(path);
    return UnmeasurableReportMessage({record});
}

std::optional<Record> ReadRecordForReport(const QString& path, QString* error) {
    // The kind comes from the file name, and a name that tells none is read as an area. On failure
    // the message is left to the reader.
    std::optional<Record> r = ReadRecordFile(path, KindOfRecordFile(path).value_or(kAreaRecord), error);
    if (!r) return std::nullopt;
    if (const QString refused = WhyNotReportable(*r, path); !refused.isEmpty()) {
        if (error) *error = refused;
        return std::nullopt;
    }
    return r;
}

QString UnmeasurableReportMessage(const std::vector<Record>& records) {
    for (const Record& r : records) {
        // Uses the shown points, so the coordinates of a plane point are not tested as degrees.
        const std::optional<UnmeasurableVertex> bad = FirstUnmeasurableVertex(ShownPoints(r));
        if (!bad) continue;
        // A record from the archive is numbered by its time.
        const QString number = r.Number();
        // "A1" matches and is passed on; a number made of a time does not, and an empty one is
        // passed in its place.
        const bool numbered = number.contains(QRegularExpression(QStringLiteral("^[ALP][0-9]+$")));
        return UnmeasurableVertexMessage(r.kind, numbered ? number : QString(), r.MeasureTime(), *bad);
    }
    return {};
}

// Works the geodesic figures out afresh on each call, which costs time for a long outline. The
// billing is not needed, as ValueRows does not read it.
std::vector<std::pair<QString, QString>> ReportValueRows(const Record& record) { return ValueRows(SheetOf(record)); }

std::vector<std::pair<QString, QString>> ReportBillingRows(const Billing& billing) {
    // Text of blanks alone counts as empty; other text is returned untrimmed.
    const auto text = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral("—") : t; };
    // The ledger's titles, with the unit, so that neither is read as the instrument's 单价/总价.
    return {
        {QCoreApplication::translate("quenth::Report", "客户"), text(billing.customer)},
        {QCoreApplication::translate("quenth::Report", "地块名称"), text(billing.fieldName)},
        {QCoreApplication::translate("quenth::Report", "地点"), text(billing.place)},
        {QCoreApplication::translate("quenth::Report", "作业类型"), text(billing.workType)},
        {QCoreApplication::translate("quenth::Report", "收费单价(元/亩)"),
         billing.pricePerMu ? YuanText(*billing.pricePerMu)
                            : QCoreApplication::translate("quenth::Report", "按仪器单价")},
        {QCoreApplication::translate("quenth::Report", "应收(元)"),
         billing.dueUncounted ? QCoreApplication::translate("quenth::Billing", kValuesAnomalous)
                              : YuanText(billing.due)},
        {QCoreApplication::translate("quenth::Report", "已收(元)"), YuanText(billing.paid)},
    };
}

// Measures each point in metres from the first one, scales by the tighter axis and centres the
// result. For a 1000 × 600 box with margin 100 and an outline spanning x -50 to 150 and y 0 to 50,
// the room is 800 × 400, the scale min(4, 8) = 4, and the points land at x 100 to 900 and y 200 to
// 400.
OutlinePlacement PlaceOutline(const std::vector<PointPair>& outline, double w, double h, double margin) {
    OutlinePlacement placed;
    if (outline.empty()) return placed;
    // Across the 180° meridian the outline stays in one piece.
    const std::vector<PointPair> points = UnwrappedLongitudes(outline);
    const PointPair& o = points.front();
    std::vector<std::pair<double, double>> metres;
    metres.reserve(points.size());
    // Starting at 0 is right because the first point is the origin and so lies at (0, 0).
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const PointPair& p : points) {
        const double x = ParallelOffset(o.lat, o.lon, p.lat, p.lon);
        // Painter coordinates grow downward too, so north comes out on top without a flip.
        const double y = MeridianOffset(o.lat, o.lon, p.lat, p.lon);  // grows southward
        metres.emplace_back(x, y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double spanX = maxX - minX, spanY = maxY - minY;
    // At least 1 unit of room, so that a margin wider than the box cannot make the scale zero or
    // negative.
    const double roomX = std::max(w - 2 * margin, 1.0), roomY = std::max(h - 2 * margin, 1.0);
    // Stays 1 when all points coincide, which puts them in the middle of the box. An outline with
    // no extent along one axis is scaled by the other, avoiding a division by zero.
    double scale = 1.0;
    if (spanX > 0 && spanY > 0)
        scale = std::min(roomX / spanX, roomY / spanY);
    else if (spanX > 0)
        scale = roomX / spanX;
    else if (spanY > 0)
        scale = roomY / spanY;
    placed.unitsPerMetre = scale;
    // Subtracting minX * scale moves the left edge to the start of the centred span: in the
    // example above (1000 - 800) / 2 + 200 = 300, and x = -50 lands at 100.
    const double offsetX = (w - spanX * scale) / 2 - minX * scale;
    const double offsetY = (h - spanY * scale) / 2 - minY * scale;
    for (const auto& [x, y] : metres) placed.positions.emplace_back(offsetX + x * scale, offsetY + y * scale);
    return placed;
}

double RoundScaleLength(double maxMetres) {
    // Written as a negated comparison so that NaN is caught as well; zero, negative and infinite
    // lengths also give 1, as they have no usable logarithm.
    if (!(maxMetres > 0) || !std::isfinite(maxMetres)) return 1;
    // The power of ten at or below the length: 225 gives 100, of which 500 is too long and 200
    // fits; 0.7 gives 0.1 and so 0.5.
    const double decade = std::pow(10.0, std::floor(std::log10(maxMetres)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * decade <= maxMetres) return step * decade;
    // Reached when rounding in log10 or pow puts the decade a trace above maxMetres.
    return decade;
}

int PaintReport(QPainter& painter, QPagedPaintDevice& device, const std::vector<Record>& records,
                const std::vector<Billing>& billings) {
    std::vector<Sheet> sheets;
    sheets.reserve(records.size());
    // Billings are matched to records by position; a record past the end of that list gets no
    // block.
    for (size_t i = 0; i < records.size(); ++i)
        sheets.push_back(SheetOf(records[i], i < billings.size() ? &billings[i] : nullptr));
    // All pages are planned before the first is painted, because each page prints the total. From
    // here on sheets must not change, since the plans point into it.
    const std::vector<PagePlan> pages = PlanPages(sheets);
    const int total = int(pages.size());
    for (int n = 0; n < total; ++n) {
        // The device already has its first page when painting begins, so a new one is asked for
        // only from the second on.
        if (n > 0) device.newPage();
        const PagePlan& page = pages[size_t(n)];
        const Sheet& sheet = *page.sheet;
        const Record& r = *sheet.record;
        // Made anew after newPage and kept to the end of the pass, so it covers all drawing on
        // this page.
        const PageInUnits units(painter, device);
        if (page.first) {
            DrawHeader(painter, r);
            if (r.kind != kPointRecord)
                DrawOutline(painter, sheet, QRectF(kMargin, 340, kPageWidth - 2 * kMargin, 1040));
            DrawValueTable(painter, sheet, ValuesTop(sheet));
            DrawBillingTable(painter, sheet);
        } else {
            painter.setFont(Font(36));
            painter.drawText(
                QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, 60), Qt::AlignLeft | Qt::AlignVCenter,
                QCoreApplication::translate("quenth::Report", "%1 %2（续）").arg(KindTitle(r.kind), r.Number()));
        }
        DrawVertexRows(painter, sheet, page);
        if (page.signatures) DrawSignatures(painter, page.signatureTop);
        DrawPageNumber(painter, n + 1, total);
    }
    return total;
}

bool WriteReportPdf(const std::vector<Record>& records, const QString& path, QString* error, QString* writtenPath,
                    const QStringList& inputs, const std::vector<Billing>& billings) {
    PdfDocument document;
    document.kind = QCoreApplication::translate("quenth::Report", "报告");
    // The first record names the whole document; front() must not be called on an empty list.
    document.title = records.empty() ? QString() : KindTitle(records.front().kind);
    if (records.empty()) document.nothingToDo = QCoreApplication::translate("quenth::Report", "没有可写的记录");
    document.inputs = inputs;
    // Collects the values that will be printed, without their labels, from the same row builders
    // the painting uses.
    for (const Record& r : records)
        for (const auto& row : ReportValueRows(r)) document.texts << row.second;
    for (const Billing& b : billings)
        for (const auto& row : ReportBillingRows(b)) document.texts << row.second;
    // Holds references to the caller's lists, so the function is valid only until WriteReportPdf
    // returns.
    document.paint = [&records, &billings](QPainter& painter, QPagedPaintDevice& device) {
        PaintReport(painter, device, records, billings);
    };
    return WriteA4Pdf(document, path, error, writtenPath);
}

}  // namespace quenth
