// The GIS side of quenth-cli as the module the program loads: its own
// application object, settings and protected files, since the module holds
// its own copy of the layers below it.
#include "cli/GisModule.h"

#include "archive/location/ArchiveLocation.h"
#include "cli/CommandTable.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"
#include "core/Translation.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// No output of any command may replace the archive.
void ProtectTheArchive() {
    if (const QString archive = quenth::ConfiguredArchiveLocation(quenth::CurrentSettings());
        !archive.isEmpty() && !quenth::IsDatabaseLocation(archive))
        quenth::ProtectFromOutput(archive, QCoreApplication::translate("quenth::cli", "作业档案"));
}

}  // namespace

extern "C" Q_DECL_EXPORT int QuenthCliGisMain(int argc, char** argv) {
    // The report, a statement and a receipt paint text, which needs the
    // fonts of a GUI application; it runs on the offscreen platform unless
    // another is asked for.  An archive action may follow its options.
    bool painting = argc > 1 && std::strcmp(argv[1], "report") == 0;
    for (int i = 2; !painting && argc > 1 && std::strcmp(argv[1], "archive") == 0 && i < argc; ++i)
        painting = std::strcmp(argv[i], "statement") == 0 || std::strcmp(argv[i], "receipt") == 0;
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        painting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    quenth::InstallTranslations(*app);
    const QStringList args = QCoreApplication::arguments().mid(1);
    quenth::LoadProgramSettings();
    ProtectTheArchive();
    if (args.isEmpty()) return 1;
    if (const quenth::cli::Command* command = quenth::cli::FindCommand(quenth::cli::GisCommands(), args[0]))
        return command->run(args.mid(1));
    std::fprintf(
        stderr, "quenth-cli: %s\n",
        QCoreApplication::translate("quenth::cli", "“%1”不是 GIS 模块的命令").arg(args[0]).toLocal8Bit().constData());
    return 1;
}

extern "C" Q_DECL_EXPORT bool QuenthCliArchiveReadOut(const std::vector<quenth::Record>* records,
                                                      const quenth::CommandLine* line) {
    // The program's application object serves; the settings are read again
    // into this module's copy of them.
    quenth::LoadProgramSettings();
    ProtectTheArchive();
    return quenth::cli::ArchiveReadOutRecords(*records, *line);
}

// The id of the build this module was made in (QUENTH_BUILD_ID, set by the
// build for this file alone).
extern "C" Q_DECL_EXPORT const char* QuenthCliGisBuildId() { return QUENTH_BUILD_ID; }
