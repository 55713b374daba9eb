#pragma once
// Where the program keeps its files: tmp/ (record and point files), nmea/
// (track files) and res/ (shipped resources) under the working folder.
#include <QString>

namespace quenth {

// Folder of the program file, without a trailing separator ("" when the
// path holds no separator).  res/ is always looked up here.
QString ProgramFolder();

// The working folder: the program's folder when it is writable and the
// program is not installed (a bin/ with share/quenth beside it); otherwise
// the per-user data folder ~/.local/share/quenth (XDG_DATA_HOME respected),
// created when missing.
QString WorkingFolder();

// Overrides the working folder (tests, the headless tool's --folder).  An
// empty text restores the default.
void SetWorkingFolderOverride(const QString& folder);

// True only when path names an existing folder (a file gives false).
bool FolderExists(const QString& path);

// Deletes folder/tmp/*.tmp, then folder/tmp/*.poi.  Folders that match stay;
// failed deletions are skipped silently.
void CleanTempFiles(const QString& folder);

}  // namespace quenth
