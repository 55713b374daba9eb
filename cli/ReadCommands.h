#pragma once
// quenth-cli's device commands: read (a read-out without a window) and store
// (writes the demo store).
#include "core/CommandLine.h"

#include "records/Record.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace quenth::cli {

// The options and arguments read and store accept.
CommandLineSpec ReadSpec();
CommandLineSpec StoreSpec();
// Their usage lines (after "usage: quenth-cli ").
QString ReadUsage();
QString StoreUsage();
// read --workdir DIR [--simulator[=STORE]]; exit 0 success, 1 instrument
// missing, read-out failed or its records not archived (its files kept), 2
// bad arguments.
// After a read-out that decoded, archive(records, line) keeps its records
// unless --no-archive was given (ArchiveReadOutRecords, or the module's);
// false when it could not.
using ReadOutArchiver = std::function<bool(const std::vector<Record>& records, const CommandLine& line)>;
int RunRead(const QStringList& args, const ReadOutArchiver& archive);
// store --demo FILE; exit 0, or 2 on bad arguments or a file that cannot be written.
int RunStore(const QStringList& args);

}  // namespace quenth::cli
