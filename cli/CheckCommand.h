#pragma once
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth::cli {

// quenth-cli check RECORD_FILE: the instrument's area and perimeter (or
// track length) beside the geodesic ones on WGS84, and the difference.
// The options and arguments check accepts.
CommandLineSpec CheckSpec();
QString CheckUsage();  // after "usage: quenth-cli "
int RunCheck(const QStringList& args);

}  // namespace quenth::cli
