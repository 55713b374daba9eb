/*
 * The listed point records are first copied from the image into its table, then each gets a record
 * file and a point file, and the all-points files are written last from the same table. A Record
 * is built in memory alongside each record file. These are moved into the result on failure too,
 * so the caller still gets the ones built before the error.
 */
#include "records/PointDecoder.h"

#include "records/AllPointsWriter.h"
#include "records/FileSink.h"
#include "records/GbkTextFile.h"
#include "records/RecordLines.h"
#include "records/RecordPaths.h"
#include "records/RecordText.h"
#include "records/StoreImage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quenth {

DecodeResult DecodePointRecords(StoreImage& data, const QString& folder, FileSink& sink) {
    const ImageView image = data.View();
    const PointDirectory dir{image};
    data.pointDirectory = data.Image() + kPointDirectoryOffset;
    if (!dir.Valid()) {
        return DecodeResult::Failed(DecodeError::InvalidDirectory);
    }
    // The stored count has 16 bits and can reach 65535, while the table has room for 992; without
    // the cut the loop below would write past its end.
    const int count = std::min(dir.Count(), kMaxPointRecords);
    data.pointCount = std::uint16_t(count);
    if (count == 0) return DecodeResult::Decoded(0);

    // A slot number counts 256-byte blocks, so slot 40 is read at offset 10240. A slot outside the
    // image gives a record of zeros.
    for (int i = 0; i < count; ++i) data.pointRecords[i] = PointRecord::Read(image, SlotOffset(dir.Slot(i)));

    std::vector<Record> records;
    records.reserve(std::size_t(count));
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int r = i + 1;
        const PointRecord& p = data.pointRecords[i];
        const QString recordPath = RecordFilePath(folder, kPointRecord, r);
        GbkTextFile record;
        if (!sink.Create(record, recordPath)) {
            return DecodeResult::Failed(DecodeError::RecordFileNotCreated, recordPath, std::move(records));
        }
        GbkTextFile points;
        if (!sink.Create(points, PointFilePath(folder, kPointRecord, r))) {
            record.Close();
            return DecodeResult::Failed(DecodeError::PointFileNotCreated, recordPath, std::move(records));
        }
        const RecordHeadValues head = PointHeadValues(p);
        text = RecordHeadText(head);
        Record& decoded = records.emplace_back(RecordOfHead(head, r));
        // As a reader finds it: the position line, or for a plane point
        // nothing where that line would be.
        decoded.vertices.push_back(head.planePoint ? PointPair{} : PointPair{double(p.lat) / 1e6, double(p.lon) / 1e6});
        // Longitude comes first, although the record stores latitude first: lat 39123456 and lon
        // 116123456 give "116.123456,39.123456".
        if (!head.planePoint) {
            AppendDegrees(text, p.lon);
            text.push_back(',');
            AppendDegrees(text, p.lat);
            text.append(kRecordEol);
        }
        record.WriteBytes(text);
        // The point file's line ends with the record number twice, as in
        // "116.123456,39.123456,3,3" for record 3. For a plane system the file has been created
        // but gets no line.
        if (!IsPlaneSystem(p.system)) {
            text.clear();
            AppendDegrees(text, p.lon);
            text.push_back(',');
            AppendDegrees(text, p.lat);
            for (int k = 0; k < 2; ++k) {
                text.push_back(',');
                AppendInt(text, r);
            }
            text.push_back('\n');
            points.WriteBytes(text);
        }
    }

    if (DecodeResult all = WriteAllPointsFiles(data.pointRecords, count, folder, sink); !all.Ok()) {
        all.records = std::move(records);
        return all;
    }
    DecodeResult result = DecodeResult::Decoded(count);
    result.records = std::move(records);
    return result;
}

}  // namespace quenth
