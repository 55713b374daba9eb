/*
 * Fills the fixed-size holder from a Record, whether it came from a file or from bytes. Both
 * loaders end in Assign, which overwrites every text, the mode, the cursor and the count.
 */
#include "records/RecordDetail.h"

#include <algorithm>

namespace quenth {

void RecordDetail::Assign(const Record& r) {
    using F = RecordField;
    const std::pair<QString*, F> texts[] = {
        {&slope, F::Slope},         {&perimeter, F::Perimeter},
        {&unitPrice, F::UnitPrice}, {&areaSquareMetres, F::AreaSquareMetres},
        {&areaMu, F::AreaMu},       {&totalPrice, F::TotalPrice},
        {&areaBigMu, F::AreaBigMu}, {&areaHectares, F::AreaHectares},
        {&unitName, F::UnitName},   {&trackLength, F::TrackLength},
        {&lonOrY, F::LongitudeOrY}, {&latOrX, F::LatitudeOrX},
        {&altitude, F::Altitude},   {&longSide, F::LongSide},
        {&shortSide, F::ShortSide},
    };
    for (const auto& [text, field] : texts) *text = r.Text(field);
    mode = r.modeCode;
    cursor = 0;
    // A record of 12,000 vertices gives a count of 10,000, so the copy stays inside the array.
    // Slots past pointCount keep an earlier record's points.
    pointCount = std::min(int(r.vertices.size()), kMaxRecordPoints);
    std::copy_n(r.vertices.begin(), pointCount, points);
}

bool RecordDetail::LoadRecordFile(const QString& path, RecordKind kind) {
    // Has to come before the read: on a failed open nothing else would remove the previous record.
    Clear();
    const std::optional<Record> record = ReadRecordFile(path, kind);
    if (!record) return false;
    Assign(*record);
    return true;
}

void RecordDetail::LoadRecordBytes(const QByteArray& bytes, RecordKind kind) { Assign(ReadRecordBytes(bytes, kind)); }

// The points array is left as it is; only the count drops to 0.
void RecordDetail::Clear() {
    cursor = 0;
    pointCount = 0;
    QString* const strings[] = {&slope,      &perimeter, &unitPrice,    &areaSquareMetres, &areaMu,
                                &totalPrice, &areaBigMu, &areaHectares, &unitName,         &trackLength,
                                &lonOrY,     &latOrX,    &altitude,     &longSide,         &shortSide};
    for (QString* s : strings) *s = QStringLiteral(" ");
    mode = kAreaAutoTrack;
}

}  // namespace quenth
