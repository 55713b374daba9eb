#pragma once
// The programs' modules (quenth-gui-ext.so, quenth-cli-gis.so) are loaded
// only when they are of the program's own build: a module left from another
// build or version would run against settings, records and archive code it
// was not built with.  Each module exports a function that returns its
// build id, and the program compares it with its own before it uses any
// other entry point.
#include <QString>
#include <QStringList>

#include <initializer_list>

class QLibrary;

namespace quenth {

// Where a program looks for its module: the folder named by the
// environment variable envVar alone when it is set, else beside the
// program and in ../lib/quenth from it.
QStringList ModuleFolders(const char* envVar);

// Loads file from the first of folders that holds it and checks it: a
// library, its buildIdEntry (const char* (*)()) returning buildId, and
// every one of entries there.  The library stays loaded for the rest of the
// run; nullptr and the one message that names the file when any of this
// fails.
[[nodiscard]] QLibrary* LoadModuleOfThisBuild(const QString& file, const QStringList& folders, const char* buildIdEntry,
                                              const char* buildId, std::initializer_list<const char*> entries,
                                              QString* error);

}  // namespace quenth
