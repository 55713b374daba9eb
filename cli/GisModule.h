#pragma once
// The GIS side of quenth-cli (the archive, the geodesic check, the exports
// and the report, over GDAL, GEOS, PROJ and Qt GUI) is a module that the
// program loads only when a command needs it, so that reading the
// instrument, decoding a store image and writing the demo store start as
// fast as a bare Qt program.  These are its entry points.
#include "core/CommandLine.h"
#include "records/Record.h"

#include <vector>

namespace quenth::cli {

// The module's file: beside the program (the build's bin/) or in
// ../lib/quenth from it (an installed program); in $QUENTH_CLI_MODULE_DIR
// alone when that is set.
inline constexpr char kGisModuleFile[] = "quenth-cli-gis.so";

// Runs one of its commands as main() would, the application made inside:
// archive, check, export and report.
using GisMain = int (*)(int argc, char** argv);
inline constexpr char kGisMainName[] = "QuenthCliGisMain";

// Keeps a read-out's records in the parcel archive, as `read` does after a
// read-out unless --no-archive: the archive of line's --archive or of the
// settings; what happened on standard error; false when they were not kept.
using ArchiveReadOutEntry = bool (*)(const std::vector<Record>* records, const CommandLine* line);
inline constexpr char kArchiveReadOutName[] = "QuenthCliArchiveReadOut";

// Returns the id of the build the module was made in (a const char* (*)()),
// which the program compares with its own before it calls anything else.
inline constexpr char kGisBuildIdName[] = "QuenthCliGisBuildId";

// The same in-process (ArchiveCommand.cpp).
bool ArchiveReadOutRecords(const std::vector<Record>& records, const CommandLine& line);

// In the program (GisModuleLoader.cpp), the module taken only when it is of
// this build with every entry point: runs a command of the module as main()
// would, 1 when the module cannot be loaded (one line on standard error
// naming the file).
int RunInGisModule(int argc, char** argv);
// Keeps a read-out's records through the module's entry; false, and the
// same line told as the archive's failure, when it cannot be loaded.
bool ArchiveReadOutInModule(const std::vector<Record>& records, const CommandLine& line);

}  // namespace quenth::cli
