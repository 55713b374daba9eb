#pragma once
// The arguments of one quenth-cli command, read strictly: a fault prints one
// line naming it and the command's usage on standard error.
#include "core/CommandLine.h"

#include <optional>

namespace quenth::cli {

inline constexpr int kUsageExitCode = 2;

// Prints "quenth-cli COMMAND: TEXT" and "usage: quenth-cli USAGE" on standard
// error; returns kUsageExitCode.
int UsageError(const QString& command, const QString& usage, const QString& text);

// The parsed arguments, or nothing after UsageError.
[[nodiscard]] std::optional<CommandLine> ParseCommandArguments(const QString& command, const QString& usage,
                                                               const QStringList& arguments,
                                                               const CommandLineSpec& spec);

}  // namespace quenth::cli
