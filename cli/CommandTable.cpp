// The module's half of the command table (cli/CommandTable.h).
#include "cli/CommandTable.h"

#include "cli/ArchiveCommand.h"
#include "cli/CheckCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ReportCommand.h"

namespace quenth::cli {

const std::vector<Command>& GisCommands() {
    // Built once, on the first call; later calls return the same vector.
    static const std::vector<Command> commands = {
        {QStringLiteral("export"), {}, CommandSide::GisModule, ExportUsage(), ExportSpec(), RunExportCommand},
        {QStringLiteral("report"), {}, CommandSide::GisModule, ReportUsage(), ReportSpec(), RunReport},
        {QStringLiteral("check"), {}, CommandSide::GisModule, CheckUsage(), CheckSpec(), RunCheck},
        {QStringLiteral("archive"), {}, CommandSide::GisModule, ArchiveUsage(), ArchiveSpec(), RunArchive},
    };
    return commands;
}

// Works on a copy, so the table behind ProgramCommands stays as it was.
std::vector<Command> CommandTable() {
    std::vector<Command> table = ProgramCommands();
    // Entries are replaced in place, aliases included, which keeps the program's order. A word
    // that GisCommands lacks keeps its bare entry, and a command found only there is not added.
    for (Command& command : table)
        if (command.side == CommandSide::GisModule)
            if (const Command* whole = FindCommand(GisCommands(), command.word)) command = *whole;
    return table;
}

}  // namespace quenth::cli
