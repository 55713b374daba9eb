/*
 * Gathers the point records into a GPX file and then a plain text file. Both passes walk the same
 * array and skip plane-coordinate points. Each file's text is collected in one string and written
 * in a single call. The GPX file is closed before the text file is created, so a failure at the
 * second leaves the first complete.
 */
#include "records/AllPointsWriter.h"

#include "records/FileSink.h"
#include "records/GbkTextFile.h"
#include "records/RecordLines.h"
#include "records/RecordPaths.h"
#include "records/RecordText.h"

#include <string>

namespace quenth {

DecodeResult WriteAllPointsFiles(const PointRecord* pointRecords, int count, const QString& folder, FileSink& sink) {
    // The all-points failures name the last record file written.
    const QString lastRecordPath = RecordFilePath(folder, kPointRecord, count);
    GbkTextFile gpx;
    if (!sink.Create(gpx, AllPointsGpxPath(folder))) {
        return DecodeResult::Failed(DecodeError::AllPointsGpxNotCreated, lastRecordPath);
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>\n"
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"Kiru\">\n"
        "\t<metadata>\n"
        "\t\t<name>GPX</name>\n"
        "\t</metadata>\n";
    for (int i = 0; i < count; ++i) {
        const PointRecord& p = pointRecords[i];
        if (IsPlaneSystem(p.system)) continue;
        text.append("<wpt lat=\"");
        AppendDegrees(text, p.lat);
        text.append("\" lon=\"");
        AppendDegrees(text, p.lon);
        text.append("\">\n\t\t<name>P");
        // The number is the record's place in the array, not a count of the points written: if the
        // second of three is a plane point, the names are P1 and P3.
        AppendInt(text, i + 1);
        text.append("</name>\n\t\t<cmt>");
        AppendInt(text, i + 1);
        text.append("</cmt>\n\t\t<desc>");
        AppendDate(text, p.time.year, p.time.month, p.time.day);
        text.push_back(',');
        AppendClock(text, p.time.hour, p.time.minute, p.time.second);
        text.append("</desc>\n</wpt>\n");
    }
    text.append("</gpx>\n");
    gpx.WriteBytes(text);
    gpx.Close();

    GbkTextFile txt;
    if (!sink.Create(txt, AllPointsTxtPath(folder))) {
        return DecodeResult::Failed(DecodeError::AllPointsTxtNotCreated, lastRecordPath);
    }
    // Clearing the string lets the second pass reuse it.
    text.clear();
    for (int i = 0; i < count; ++i) {
        const PointRecord& p = pointRecords[i];
        if (IsPlaneSystem(p.system)) continue;
        AppendDate(text, p.time.year, p.time.month, p.time.day);
        text.append(", ");
        AppendClock(text, p.time.hour, p.time.minute, p.time.second);
        text.append(", ");
        // Longitude comes first here, while the GPX attributes above start with latitude.
        AppendDegrees(text, p.lon);
        text.append(", ");
        AppendDegrees(text, p.lat);
        text.append(kRecordEol);
    }
    txt.WriteBytes(text);
    txt.Close();
    // The count includes the plane points that both files leave out.
    return DecodeResult::Decoded(count);
}

}  // namespace quenth
