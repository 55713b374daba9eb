// quenth-cli: the headless tool over the program's core.
// The commands of the read-out run here; those of the GIS side in the
// module (cli/GisModule.h), loaded only for them.  Which is which, and each
// command's handler, is the command table's (cli/CommandTable.h).
#include "archive/location/ArchiveLocation.h"
#include "cli/CommandTable.h"
#include "cli/GisModule.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"
#include "core/Translation.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace quenth::cli;
    if (argc > 1)
        if (const Command* command = FindCommand(ProgramCommands(), QString::fromLocal8Bit(argv[1]));
            command && command->side == CommandSide::GisModule)
            return RunInGisModule(argc, argv);
    QCoreApplication app(argc, argv);
    quenth::InstallTranslations(app);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintUsage(stdout);
        return 1;
    }
    const Command* command = FindCommand(ProgramCommands(), args[0]);
    if (command && command->side == CommandSide::Bare) return command->run(args.mid(1));
    quenth::LoadProgramSettings();
    // No output of any command may replace the archive.
    if (const QString archive = quenth::ConfiguredArchiveLocation(quenth::CurrentSettings());
        !archive.isEmpty() && !quenth::IsDatabaseLocation(archive))
        quenth::ProtectFromOutput(archive, QCoreApplication::translate("quenth::cli", "作业档案"));
    if (command) return command->run(args.mid(1));
    std::fprintf(stderr, "quenth-cli: %s\n\n",
                 QCoreApplication::translate("quenth::cli", "未知的命令“%1”").arg(args[0]).toLocal8Bit().constData());
    PrintUsage(stderr);
    return 1;
}
