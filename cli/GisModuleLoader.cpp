// The program's side of the GIS module: found beside the program or in
// ../lib/quenth, loaded once, checked to be of this build, and its entry
// points called.
#include "cli/GisModule.h"

#include "core/Messages.h"
#include "core/ModuleLibrary.h"

#include <QLibrary>

#include <cstdio>

namespace quenth::cli {
namespace {

struct LoadedModule {
    QLibrary* library = nullptr;
    QString error;  // the one message when library is null
};

// The GIS module, loaded once.
const LoadedModule& GisModule() {
    static const LoadedModule module = [] {
        LoadedModule loaded;
        loaded.library =
            LoadModuleOfThisBuild(QString::fromLatin1(kGisModuleFile), ModuleFolders("QUENTH_CLI_MODULE_DIR"),
                                  kGisBuildIdName, QUENTH_BUILD_ID, {kGisMainName, kArchiveReadOutName}, &loaded.error);
        return loaded;
    }();
    return module;
}

void Err(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

int RunInGisModule(int argc, char** argv) {
    const LoadedModule& module = GisModule();
    if (!module.library) {
        Err(QStringLiteral("quenth-cli: ") + module.error);
        return 1;
    }
    return reinterpret_cast<GisMain>(module.library->resolve(kGisMainName))(argc, argv);
}

bool ArchiveReadOutInModule(const std::vector<Record>& records, const CommandLine& line) {
    const LoadedModule& module = GisModule();
    if (!module.library) {
        // As the window would say it in a box: "<caption>: <text>".
        Err(messages::Caption() + QStringLiteral(": ") + messages::ArchiveFailed(module.error).trimmed());
        return false;
    }
    return reinterpret_cast<ArchiveReadOutEntry>(module.library->resolve(kArchiveReadOutName))(&records, &line);
}

}  // namespace quenth::cli
