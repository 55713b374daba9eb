#pragma once
// One measurement as the program carries it: decoded once from the store
// image (or read once from its record file), then handed to the list, the
// value panel, the graph, the map, every export, the archive and the report.
//
// The value texts are the lines of the record file as a text-mode read gives
// them back (the text and the one CR left of its stored line end; empty past
// the file's end), because that is what the value panel shows and what a
// decoded record's file is written from.  The numbers in them are read once,
// when a text is set, and the typed accessors hand those back.
#include "records/ImageLayout.h"
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quenth {

struct PointPair {
    double lat = 0.0;
    double lon = 0.0;
};

// The reader keeps at most this many outline points of a record.
inline constexpr int kMaxRecordPoints = 10'000;

// How an area or a line was measured (from the record file's first line).
enum class MeasuringMode : std::uint8_t {
    AreaAutoTrack = kAreaAutoTrack,
    AreaOnboardEqualWidth = kAreaOnboardEqualWidth,
    AreaOnboardEnclosed = kAreaOnboardEnclosed,
    AreaLengthWidth = kAreaLengthWidth,
    AreaManualPoints = kAreaManualPoints,
    LineAutoTrack = kLineAutoTrack,
    LineManualPoints = kLineManualPoints,
};

// The coordinate system of a point record.
enum class PointSystem : std::uint32_t {
    Wgs84 = kWgs84,
    Beijing54 = kBeijing54,
    Xian80 = kXian80,
    Cgcs2000 = kCgcs2000,
};

// The unit an area's price is per, from its unit line.
enum class PriceUnit { SquareMetres, Mu, BigMu, Hectares, Unknown };

// The value lines of a record file, by what they hold.
enum class RecordField : int {
    Slope,
    UnitName,
    UnitPrice,
    Perimeter,
    TrackLength,
    StraightDistance,
    LongSide,
    ShortSide,
    AreaSquareMetres,
    AreaMu,
    AreaBigMu,
    AreaHectares,
    TotalPrice,
    Altitude,
    LongitudeOrY,
    LatitudeOrX,
};
inline constexpr int kRecordFieldCount = int(RecordField::LatitudeOrX) + 1;

struct Record {
    RecordKind kind = kAreaRecord;
    int number = 0;    // within its kind, from 1; 0 when not known
    QString fileName;  // its record file: "A1.tmp"
    // The first two lines: kind with mode or system, and the measure time
    // ("2024-05-01,10:15:30" and CR).
    QString headerLine, timeLine;
    // An area's or a line's measuring mode, or a point's coordinate system
    // code, as the first line names it (mode 2 when it names none).
    int modeCode = kAreaAutoTrack;
    // The outline of an area (closed on its start point) or a line, or the
    // position of a WGS84 point.  A plane-coordinate point has no position
    // in latitude and longitude: its one vertex is whatever its file's last
    // line gives (nothing, as the decoder writes it), and means nothing.
    std::vector<PointPair> vertices;
    // The record file's bytes when the record was read from one; empty when
    // it was decoded (RecordFileBytes writes them).
    QByteArray fileBytes;

    // A value line's text; empty until set, " " for lines the kind does not have.
    const QString& Text(RecordField field) const { return texts_[std::size_t(field)]; }
    const std::array<QString, kRecordFieldCount>& Texts() const { return texts_; }
    // Sets a value line's text and reads its numbers from it.
    void SetText(RecordField field, QString text);
    // Every value line one space, as the reader leaves the lines a kind does not have.
    void SetBlankTexts();
    // A value's text without the line end and outer blanks.
    QString Value(RecordField field) const;

    // "A1", "L2", "P3".
    QString Number() const;
    // "2024-05-01 10:15:30".
    QString MeasureTime() const;

    MeasuringMode Mode() const { return static_cast<MeasuringMode>(modeCode); }
    PointSystem System() const { return static_cast<PointSystem>(modeCode); }
    PriceUnit Unit() const { return unit_; }
    bool IsLengthWidthArea() const { return kind == kAreaRecord && modeCode == kAreaLengthWidth; }
    bool IsWgs84Point() const { return kind == kPointRecord && modeCode == int(kWgs84); }
    bool IsPlanePoint() const { return kind == kPointRecord && !IsWgs84Point(); }

    // Each value as TextToDouble reads its text.
    double AreaSquareMetres() const { return NumberOf(RecordField::AreaSquareMetres); }
    double AreaMu() const { return NumberOf(RecordField::AreaMu); }
    double AreaBigMu() const { return NumberOf(RecordField::AreaBigMu); }
    double AreaHectares() const { return NumberOf(RecordField::AreaHectares); }
    double PerimeterMetres() const { return NumberOf(RecordField::Perimeter); }
    double TrackLengthMetres() const { return NumberOf(RecordField::TrackLength); }
    double StraightDistanceMetres() const { return NumberOf(RecordField::StraightDistance); }
    double LongSideMetres() const { return NumberOf(RecordField::LongSide); }
    double ShortSideMetres() const { return NumberOf(RecordField::ShortSide); }
    double UnitPriceYuan() const { return NumberOf(RecordField::UnitPrice); }
    double TotalPriceYuan() const { return NumberOf(RecordField::TotalPrice); }
    double AltitudeMetres() const { return NumberOf(RecordField::Altitude); }
    // A plane point's Y (easting) and X (northing), when the whole text,
    // blanks aside, is one number; the map and the exports place nothing else.
    std::optional<double> PlaneYMetres() const { return planeY_; }
    std::optional<double> PlaneXMetres() const { return planeX_; }

    // The points the outline graph, the map and the DXF drawing take: the
    // vertices, at most kMaxRecordPoints of them, as many as a reader of the
    // record's file would keep.
    std::span<const PointPair> BrowsedPoints() const {
        return std::span<const PointPair>(vertices).first(std::min(vertices.size(), std::size_t(kMaxRecordPoints)));
    }

private:
    double NumberOf(RecordField field) const { return numbers_[std::size_t(field)]; }

    std::array<QString, kRecordFieldCount> texts_;
    std::array<double, kRecordFieldCount> numbers_{};
    PriceUnit unit_ = PriceUnit::Unknown;
    std::optional<double> planeY_, planeX_;
};

// The whole record file of a record read from one, or as the decoder writes
// it for a decoded one.
QByteArray RecordFileBytes(const Record& record);

// The record in a record file's bytes, read by line position as the value
// panel reads it; fileName names it.
Record ReadRecordBytes(const QByteArray& bytes, RecordKind kind, const QString& fileName = {});
// The record file at path; nothing and "<path> 打开失败！" when it cannot be
// opened.
[[nodiscard]] std::optional<Record> ReadRecordFile(const QString& path, RecordKind kind, QString* error = nullptr);
// The kind a record file's name gives by its first letter: A1.tmp, L2.tmp, P3.tmp.
std::optional<RecordKind> KindOfRecordFile(const QString& path);

// Every record file of a working folder's tmp/ (A1.tmp, A2.tmp, ... until
// the first missing number, then L and P); a file that cannot be read adds
// its message to errors.
std::vector<Record> ReadWorkingFolderRecords(const QString& folder, QStringList* errors = nullptr);

// Number conversions of the reader: leading white space skipped, the longest
// valid prefix converted, 0 when there is none; integers clamp to int.
int TextToInt(const QString& text);
double TextToDouble(const QString& text);

}  // namespace quenth
