/*
 * Pairs every command word with the spec that its parser uses, by calling the spec functions of
 * the command sources, and flattens a spec into plain option names.
 */
#include "cli/CommandTable.h"

#include "cli/ArchiveCommand.h"
#include "cli/CheckCommand.h"
#include "cli/DecodeCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ReadCommands.h"
#include "cli/ReportCommand.h"

namespace quenth::cli {

std::vector<CommandOptions> CommandTable() {
    // help and version carry an empty spec, so OptionNames gives an empty list for them.
    return {
        {QStringLiteral("read"), ReadSpec()},
        {QStringLiteral("store"), StoreSpec()},
        {QStringLiteral("decode"), DecodeSpec()},
        {QStringLiteral("export"), ExportSpec()},
        {QStringLiteral("report"), ReportSpec()},
        {QStringLiteral("check"), CheckSpec()},
        {QStringLiteral("archive"), ArchiveSpec()},
        {QStringLiteral("help"), {}},
        {QStringLiteral("version"), {}},
    };
}

QStringList OptionNames(const CommandLineSpec& spec) { return spec.valueOptions + spec.flags + spec.optionalValues; }

}  // namespace quenth::cli
