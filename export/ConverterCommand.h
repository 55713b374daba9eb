#pragma once
// The external GPX converter (GPSBabel's command-line syntax): its argument
// list and how it is run.  Paths travel as whole arguments of a process, never
// through a shell, so no character of a path can change what is run.
#include "records/RecordPaths.h"

#include <QString>
#include <QStringList>

namespace quenth {

class Settings;

// The record file's point file: every ".tmp" of the path becomes ".poi".
QString PointFileOf(const QString& recordPath);

// Arguments for a record of the given kind: areas and lines become one GPX
// track, a point a waypoint.
QStringList ConverterArguments(RecordKind kind, const QString& pointFile, const QString& gpxFile);

// programFolder/res/zh when that file exists, otherwise [converter] program
// of the settings (gpsbabel by default, found on the search path).
QString ConverterProgram(const QString& programFolder, const Settings& settings);

// Runs the converter and waits for it to end.  Returns its exit status, or
// -1 when it could not be started or crashed; a start failure also puts one
// line on standard error.
[[nodiscard]] int RunConverter(const QString& program, const QStringList& arguments);

}  // namespace quenth
