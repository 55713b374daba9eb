#pragma once
#include <QStringList>

namespace quenth {

// quenth-cli export RECORD_FILE (--txt|--gpx|--dxf) OUT.  Returns the exit
// status: 0 when OUT was written, 1 otherwise (with a message on stderr).
int RunExportCommand(const QStringList& args);

}  // namespace quenth
