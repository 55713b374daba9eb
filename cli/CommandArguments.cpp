/*
 * Parses one command's arguments and reports a fault in the same form for each command that uses
 * it, in the console's local encoding.
 */
#include "cli/CommandArguments.h"

#include <cstdio>

namespace quenth::cli {

int UsageError(const QString& command, const QString& usage, const QString& text) {
    std::fprintf(stderr, "quenth-cli %s: %s\nusage: quenth-cli %s\n", command.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData(), usage.toLocal8Bit().constData());
    return kUsageExitCode;
}

std::optional<CommandLine> ParseCommandArguments(const QString& command, const QString& usage,
                                                 const QStringList& arguments, const CommandLineSpec& spec) {
    QString error;
    std::optional<CommandLine> line = ParseCommandLine(arguments, spec, &error);
    // The exit code is dropped here; a caller that gets nothing back must return kUsageExitCode
    // itself.
    if (!line) UsageError(command, usage, error);
    return line;
}

}  // namespace quenth::cli
