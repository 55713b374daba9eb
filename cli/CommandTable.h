#pragma once
// quenth-cli's command words and the options each accepts, in one table, so
// that the help and the manual page can be held to what the parsers take.
#include "core/CommandLine.h"

#include <QString>

#include <vector>

namespace quenth::cli {

struct CommandOptions {
    QString command;       // "read", "archive", ...
    CommandLineSpec spec;  // what its arguments may hold
};

// Every command, help and version included (they take nothing).
std::vector<CommandOptions> CommandTable();

// Every option of spec, by name ("--workdir").
QStringList OptionNames(const CommandLineSpec& spec);

}  // namespace quenth::cli
