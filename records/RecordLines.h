#pragma once
// The lines of the record files, as one description that the decoders write
// from and the reader reads by: the heads of area, line and point record
// files (a fixed text, the header, the time, a value or the point count on
// each line), the track summaries and a point record's whole text.  Every
// record-file line ends "\r\n" (stored CR CR LF); point, track and GPX lines
// end "\n".
#include "records/ImageLayout.h"
#include "records/Record.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quenth {

inline constexpr std::string_view kRecordEol = "\r\n";

// What one line of a record file's head holds.
enum class HeadLineRole : std::uint8_t { Header, Time, Label, Value, PointCount };
struct HeadLine {
    HeadLineRole role;
    const char16_t* label = nullptr;         // a Label line's text
    RecordField field = RecordField::Slope;  // a Value line's field
    const char16_t* planeLabel = nullptr;    // a point's label in plane coordinates, where it differs
};
// The head of a record file of kind, line 1 first; the outline's points
// follow it, one "lon,lat" line each.
std::span<const HeadLine> RecordHeadLines(RecordKind kind);

// The mode (area, line) or coordinate system code (point) a first line names
// as a text-mode read gives it back (with its CR); 2 when it names none.
int ModeOfHeaderLine(RecordKind kind, const QString& line);

// The texts a record file's head is written from: GBK bytes without line end.
struct RecordHeadValues {
    RecordKind kind = kAreaRecord;
    bool planePoint = false;
    std::string header, time;
    std::array<std::string, kRecordFieldCount> values;
    std::int64_t pointCount = 0;
};
RecordHeadValues MeasureHeadValues(const MeasureHeader& h, std::uint32_t n, RecordKind kind);
RecordHeadValues PointHeadValues(const PointRecord& p);
// The head's lines, each ending kRecordEol.
std::string RecordHeadText(const RecordHeadValues& values);
// A record whose texts are those a reader gets back from the head: each
// value with its CR, " " where the kind has no line.  No vertices.
Record RecordOfHead(const RecordHeadValues& values, int number);

// Lines 1 to 33 of an area record file with n delta words.
std::string AreaRecordHead(const MeasureHeader& h, std::uint32_t n);
// Lines 1 to 11 of a line record file with n delta words.
std::string LineRecordHead(const MeasureHeader& h, std::uint32_t n);
// The lines that end the track file of an area and of a line.
std::string AreaTrackSummary(const MeasureHeader& h);
std::string LineTrackSummary(const MeasureHeader& h);
// The whole record file of a point record, appended to s.
void PointRecordText(std::string& s, const PointRecord& p);

}  // namespace quenth
