#pragma once
#include <QStringList>

namespace quenth::cli {

// quenth-cli check RECORD_FILE: the instrument's area and perimeter (or
// track length) beside the geodesic ones on WGS84, and the difference.
int RunCheck(const QStringList& args);

}  // namespace quenth::cli
