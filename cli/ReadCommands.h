#pragma once
// quenth-cli's device commands: read (a read-out without a window) and store
// (writes the demo store).
#include "core/CommandLine.h"

#include <QStringList>

namespace quenth::cli {

// The options and arguments read and store accept.
CommandLineSpec ReadSpec();
CommandLineSpec StoreSpec();
// read --workdir DIR [--simulator[=STORE]]; exit 0 success, 1 instrument
// missing or read-out failed, 2 bad arguments.
int RunRead(const QStringList& args);
// store --demo FILE; exit 0, or 2 on bad arguments or a file that cannot be written.
int RunStore(const QStringList& args);

}  // namespace quenth::cli
