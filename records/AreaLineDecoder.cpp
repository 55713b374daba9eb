/*
 * Decodes the area or line records of a store image into three text files each and a list of
 * records for the rest of the program. The directory is checked first, then all headers are copied
 * into the image's tables, and only then are files created. For each record a PointStream yields
 * the outline point by point, and OutlineWriter sends every point to the three files and the
 * vertex list. A file that cannot be created ends the run, but the records finished before it are
 * handed back.
 */
#include "records/AreaLineDecoder.h"

#include "records/FileSink.h"
#include "records/GbkTextFile.h"
#include "records/RecordLines.h"
#include "records/RecordPaths.h"
#include "records/RecordText.h"
#include "records/StoreImage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace quenth {
namespace {

// Writes one outline point to the record, point and track files; each line
// is made in a buffer of its own, so a point costs no allocation.
class OutlineWriter {
public:
    // The files and the vertex list are held by reference, so they must outlive the writer.
    OutlineWriter(GbkTextFile& record, GbkTextFile& points, GbkTextFile& track, const RecordTime& date,
                  std::vector<PointPair>& vertices)
        : record_(record), points_(points), track_(track), vertices_(vertices) {
        // The date is the same for all points of a record, so its text is made once.
        AppendDate(datePrefix_, date.year, date.month, date.day);
        datePrefix_.push_back(',');
    }

    void Point(std::uint32_t lat, std::uint32_t lon, std::int64_t k, int hour, int minute, int second) {
        // Positions are whole millionths of a degree: 30123456 becomes 30.123456.
        vertices_.push_back({double(lat) / 1e6, double(lon) / 1e6});
        // "lon,lat" ends the record line and starts the point line.
        char line[kLineRoom];
        char* p = PutDegrees(line, lon);
        *p++ = ',';
        p = PutDegrees(p, lat);
        // Marks the end of "lon,lat", so the point line can keep that text and overwrite only the
        // line ending.
        char* const pair = p;
        p = std::copy(kRecordEol.begin(), kRecordEol.end(), p);
        record_.WriteBytes(std::string_view(line, std::size_t(p - line)));

        p = pair;
        *p++ = ',';
        p = PutInt(p, k);
        *p++ = ',';
        // The point's number is written twice: the third point's line ends in ",3,3".
        p = PutInt(p, k);
        *p++ = '\n';
        points_.WriteBytes(std::string_view(line, std::size_t(p - line)));

        // The track line is built from the start of the buffer, with latitude before longitude,
        // the reverse of the other two files.
        p = std::copy(datePrefix_.begin(), datePrefix_.end(), line);
        p = PutClock(p, hour, minute, second);
        *p++ = ',';
        p = PutDegrees(p, lat);
        *p++ = ',';
        p = PutDegrees(p, lon);
        *p++ = '\n';
        track_.WriteBytes(std::string_view(line, std::size_t(p - line)));
    }

    void Point(std::uint32_t lat, std::uint32_t lon, std::int64_t k, int trackTime) {
        // The time counted back from the record's own can fall below zero shortly after midnight,
        // so it is normalised before it is split. 35992 gives 9, 59 and 52.
        const int t = NormaliseTrackTime(trackTime);
        Point(lat, lon, k, t / 3600, t % 3600 / 60, t % 60);
    }

private:
    // The longest line: a date and a clock of any field values, two
    // positions and two counts, with separators.
    static constexpr int kLineRoom = 8 * kMaxNumberText;

    GbkTextFile& record_;
    GbkTextFile& points_;
    GbkTextFile& track_;
    std::vector<PointPair>& vertices_;
    std::string datePrefix_;
};

}  // namespace

DecodeResult DecodeMeasureRecords(StoreImage& data, const QString& folder, RecordKind kind, FileSink& sink) {
    const bool area = kind == kAreaRecord;
    const ImageView image = data.View();
    const MeasureDirectory dir{image, area ? kAreaDirectory : kLineDirectory};
    (area ? data.areaDirectory : data.lineDirectory) = data.Image() + dir.layout.offset;
    // The directory pointer above is stored even when this check fails; the count and the tables
    // are then left as they were.
    if (!dir.Valid()) {
        return DecodeResult::Failed(DecodeError::InvalidDirectory);
    }
    // A count above the room of the tables is cut to the room.
    const int count = std::min(dir.Count(), dir.layout.room);
    // These tables belong to data, so the headers and start positions remain there after the call.
    MeasureHeader* headers = area ? data.areaHeaders : data.lineHeaders;
    std::uint32_t* startLat = area ? data.areaStartLat : data.lineStartLat;
    std::uint32_t* startLon = area ? data.areaStartLon : data.lineStartLon;
    (area ? data.areaCount : data.lineCount) = std::uint8_t(count);
    (area ? data.areaEntries : data.lineEntries) = data.Image() + dir.layout.offset + dir.layout.entries;
    // An empty directory is a success: the count is stored as 0 and no file is made.
    if (count == 0) return DecodeResult::Decoded(0);
    std::vector<Record> records;
    records.reserve(std::size_t(count));

    // All headers are read before the first file is created, so the tables are complete even if a
    // later record fails.
    for (int i = 0; i < count; ++i) {
        headers[i] = MeasureHeader::Read(image, PageOffset(dir.HeaderPage(i)));
        startLat[i] = headers[i].startLat;
        startLon[i] = headers[i].startLon;
    }

    for (int i = 0; i < count; ++i) {
        const int r = i + 1;
        const MeasureHeader& h = headers[i];
        // n steps from the start point make n + 1 points; an area adds one more to close its
        // outline.
        const std::uint32_t n = dir.DeltaCount(i);
        const QString recordPath = RecordFilePath(folder, kind, r);

        GbkTextFile record;
        if (!sink.Create(record, recordPath)) {
            // This record is not among those returned, since it is added only once its three files
            // exist.
            return DecodeResult::Failed(DecodeError::RecordFileNotCreated, recordPath, std::move(records));
        }
        GbkTextFile points;
        GbkTextFile track;
        if (!sink.Create(points, PointFilePath(folder, kind, r)) ||
            !sink.Create(track, TrackFilePath(folder, kind, r, h.time))) {
            record.Close();
            return DecodeResult::Failed(DecodeError::PointFileNotCreated, recordPath, std::move(records));
        }

        // Room for the longest lines each file can hold, so a long outline
        // is written without the files growing as it goes.
        const std::size_t outline = std::size_t(n) + 2;
        // The outline count of n + 2 covers an area's closing point; a line uses one fewer.
        record.Reserve(1024 + outline * 26);
        points.Reserve(outline * 40);
        track.Reserve(512 + outline * 56);
        const RecordHeadValues head = MeasureHeadValues(h, n, kind);
        record.WriteBytes(RecordHeadText(head));
        // The reference stays valid while the points are added, because nothing else joins the
        // list until the next record.
        Record& decoded = records.emplace_back(RecordOfHead(head, r));
        decoded.vertices.reserve(outline);
        OutlineWriter out(record, points, track, h.time, decoded.vertices);
        // Times are counted back from the record's own, two seconds a point. For n = 3 at 10:00:00
        // the start is 09:59:52, the next points are :54, :56 and :58, and an area closes at
        // 10:00:00.
        int t = h.time.SecondsOfDay() - 2 * (int(n) + 1);
        out.Point(startLat[i], startLon[i], 1, t);
        // The stream begins at the start point, which is already written, so Next comes before
        // each reading of the position.
        PointStream stream(image, PageOffset(dir.StreamPage(i)), startLat[i], startLon[i]);
        for (std::uint32_t j = 1; j <= n; ++j) {
            stream.Next();
            t += 2;
            // The start point is number 1, so step j leads to point j + 1.
            out.Point(stream.Lat(), stream.Lon(), std::int64_t(j) + 1, t);
        }
        if (area) {
            // The outline closes on the start point, stamped with the record's own time.
            out.Point(startLat[i], startLon[i], std::int64_t(n) + 2, h.time.hour, h.time.minute, h.time.second);
            track.WriteBytes(AreaTrackSummary(h));
        } else {
            track.WriteBytes(LineTrackSummary(h));
        }
        record.Close();
        points.Close();
        track.Close();
    }
    // Decoded makes a result without records, so the list is moved in afterwards.
    DecodeResult result = DecodeResult::Decoded(count);
    result.records = std::move(records);
    return result;
}

}  // namespace quenth
