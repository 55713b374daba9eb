#pragma once
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth {

// quenth-cli export RECORD_FILE (--txt|--gpx|--dxf) OUT.  Returns the exit
// status: 0 when OUT was written, 1 otherwise (with a message on stderr).
// The options and arguments export accepts.
CommandLineSpec ExportSpec();
QString ExportUsage();  // after "usage: quenth-cli "
int RunExportCommand(const QStringList& args);

}  // namespace quenth
