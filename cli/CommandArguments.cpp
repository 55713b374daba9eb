/*
 * Gives the commands one way to report bad arguments.
 */
#include "cli/CommandArguments.h"

#include <QCoreApplication>

#include <cstdio>

namespace quenth::cli {

int UsageError(const QString& command, const QString& usage, const QString& text) {
    // The usage is filled into its own template before the two are joined, so a "%1" inside text
    // cannot take its place.
    const QString told = QStringLiteral("quenth-cli %1: %2\n").arg(command, text) +
                         QCoreApplication::translate("quenth::cli", "用法：quenth-cli %1").arg(usage);
    std::fprintf(stderr, "%s\n", told.toLocal8Bit().constData());
    return kUsageExitCode;
}

std::optional<CommandLine> ParseCommandArguments(const QString& command, const QString& usage,
                                                 const QStringList& arguments, const CommandLineSpec& spec) {
    QString error;
    std::optional<CommandLine> line = ParseCommandLine(arguments, spec, &error);
    // The returned code is dropped here; callers see the empty result and return kUsageExitCode
    // themselves.
    if (!line) UsageError(command, usage, error);
    return line;
}

}  // namespace quenth::cli
