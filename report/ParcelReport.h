#pragma once
// The parcel report: an A4 document to hand over, one record per page and
// more pages when its vertex table is long.  Areas get the outline drawn to
// scale (north arrow, scale bar, numbered vertices), a value table with the
// geodesic check, the vertex table and lines to sign; lines the same with
// their lengths; points a short form.  Painted with QPainter, so the same
// pages go to a PDF file (QPdfWriter) or to a printer.
#include "archive/Billing.h"
#include "geo/GeodesicCheck.h"
#include "records/Record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace quenth {

// Whether a record can be in a report: its file starts with its header line
// and a time "YYYY-MM-DD,HH:MM:SS".
bool IsReportable(const Record& record);
// Reads the record file at path (A<n>.tmp, L<n>.tmp, P<n>.tmp; any other
// name as an area) for a report; nothing and the reader's message when it
// cannot be read, "<path> 不是记录文件" when it is not reportable, or
// UnmeasurableReportMessage when a vertex cannot be measured.
[[nodiscard]] std::optional<Record> ReadRecordForReport(const QString& path, QString* error);
// Why a record (read from path) cannot be reported: not a record file, or a
// vertex that cannot be measured; empty when it can.
QString WhyNotReportable(const Record& record, const QString& path);
// The UnmeasurableVertexMessage of the first record with a vertex (or a
// WGS84 point) that cannot be measured, which no report may show; empty
// when there is none.  A record is named by its Number() when that is a
// record file's ("A1"); one from the archive by its time alone.
QString UnmeasurableReportMessage(const std::vector<Record>& records);

// The vertices a report numbers in its drawing and lists in its vertex
// table: a line's every vertex; an area's but its closing one, which is the
// first again and would otherwise be numbered twice (drawn over "1", listed
// as a last row that repeats the first); none for a point.
int ReportVertexCount(const Record& record);

// The value table's rows: (label, value), as printed.
std::vector<std::pair<QString, QString>> ReportValueRows(const Record& record);

// The 收费 block a ledger row's report carries below the instrument's
// figures: (label, value), as printed.  Amounts in yuan with two decimals;
// no price per mu reads "按仪器单价", a due the archive cannot count
// "数值异常", an empty text "—".
std::vector<std::pair<QString, QString>> ReportBillingRows(const Billing& billing);

// Where each point of an outline lands in a box of w × h (any unit): one
// scale for both axes, north up, the outline centred and filling the box
// but for a margin.  Also the scale: box units per metre.
struct OutlinePlacement {
    std::vector<std::pair<double, double>> positions;
    double unitsPerMetre = 0;
};
OutlinePlacement PlaceOutline(const std::vector<PointPair>& points, double w, double h, double margin);

// A round length for a scale bar at most maxMetres long: 1, 2 or 5 × 10^k.
double RoundScaleLength(double maxMetres);

// Pages of the records on device, one record after the other; the number
// of pages painted.  The painter must be active on device.
// The page header's record number is the record's Number().
// billings: one for each record (the ledger's rows), each shown in a 收费
// block; empty for records without (the record list's), whose pages stay
// as they were.
int PaintReport(QPainter& painter, QPagedPaintDevice& device, const std::vector<Record>& records,
                const std::vector<Billing>& billings = {});

// Writes the report as an A4 PDF at path with the CJK font embedded; the
// file appears only once complete.  false and a message naming the path
// when it cannot be written.
// path gets ".pdf" unless it ends with it; writtenPath the file written.
// Neither the archive nor one of inputs (the record files) is replaced.
// billings as for PaintReport.
[[nodiscard]] bool WriteReportPdf(const std::vector<Record>& records, const QString& path, QString* error,
                                  QString* writtenPath = nullptr, const QStringList& inputs = {},
                                  const std::vector<Billing>& billings = {});

}  // namespace quenth
