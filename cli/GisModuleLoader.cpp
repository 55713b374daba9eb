// The program's side of the GIS module: found beside the program or in
// ../lib/quenth, loaded once, and its entry points called.
#include "cli/GisModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstdio>

namespace quenth::cli {
namespace {

// The GIS module, loaded once; nullptr (and a message) when it cannot be.
QLibrary* GisModule() {
    static QLibrary* module = [] {
        const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
        QStringList places = {program, program + QStringLiteral("/../lib/quenth")};
        if (const QString dir = qEnvironmentVariable("QUENTH_CLI_MODULE_DIR"); !dir.isEmpty()) places.prepend(dir);
        QString why;
        for (const QString& place : places) {
            const QString path = QDir(place).absoluteFilePath(QString::fromLatin1(kGisModuleFile));
            if (!QFileInfo::exists(path)) continue;
            auto* library = new QLibrary(path);
            if (library->load()) return library;
            why = library->errorString();
            delete library;
        }
        std::fprintf(
            stderr, "quenth-cli: cannot load %s (%s)\n", kGisModuleFile,
            why.isEmpty() ? "not found beside the program or in ../lib/quenth" : why.toLocal8Bit().constData());
        return static_cast<QLibrary*>(nullptr);
    }();
    return module;
}

}  // namespace

int RunInGisModule(int argc, char** argv) {
    QLibrary* module = GisModule();
    const auto run = module ? reinterpret_cast<GisMain>(module->resolve(kGisMainName)) : nullptr;
    return run ? run(argc, argv) : 1;
}

void ArchiveReadOutInModule(const std::vector<Record>& records, const CommandLine& line) {
    QLibrary* module = GisModule();
    const auto archive = module ? reinterpret_cast<ArchiveReadOutEntry>(module->resolve(kArchiveReadOutName)) : nullptr;
    if (archive) archive(&records, &line);
}

}  // namespace quenth::cli
