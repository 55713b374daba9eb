#pragma once
// The two files that gather every WGS84 point record: tmp/all_points.gpx and
// tmp/all_points.txt.
#include "records/DecodeResult.h"
#include "records/ImageLayout.h"

namespace quenth {

class FileSink;

// Writes both files for the first count point records; plane-coordinate
// points are left out.  The count on success, a failure naming the last
// record file otherwise.
DecodeResult WriteAllPointsFiles(const PointRecord* pointRecords, int count, const QString& folder, FileSink& sink);

}  // namespace quenth
