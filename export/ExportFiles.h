#pragma once
// File copies of the text and all-points exports.
#include <QString>

namespace quenth {

// Copies source to target byte for byte, replacing target's content.  The
// target is left untouched when the source cannot be read, and a file copied
// onto itself stays as it is.  false when nothing (or not all) was copied.
[[nodiscard]] bool CopyFileReplacing(const QString& source, const QString& target);

// Where the text copy of the all-points export goes: the chosen path with
// every ".gpx" turned into ".txt" (a name without ".gpx" stays as it is, so
// the text copy then replaces the GPX copy).
QString AllPointsTextTarget(const QString& gpxTarget);

// Copies workingFolder/tmp/all_points.gpx to gpxTarget, then
// workingFolder/tmp/all_points.txt to AllPointsTextTarget(gpxTarget).
// true when both copies were made.
[[nodiscard]] bool CopyAllPointsFiles(const QString& workingFolder, const QString& gpxTarget);

}  // namespace quenth
