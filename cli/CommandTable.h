#pragma once
// quenth-cli's commands in one table: each command's word, where it runs,
// its usage line, the options it accepts and its handler, and the lines of
// `help` that show it.  The program dispatches by it, the help is printed
// from it, and the manual page is held to it.
//
// The program runs the read-out's commands itself and the GIS side's in its
// module (cli/GisModule.h), which it loads only for them; so the program's
// table knows the module's commands by word alone, and the module holds
// their usage, options and handlers (GisCommands, in the module's library).
#include "core/CommandLine.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace quenth::cli {

enum class CommandSide {
    Bare,       // answered before the settings are read: help, version
    Program,    // run by quenth-cli itself
    GisModule,  // run by the module (quenth-cli-gis.so)
};

struct Command {
    QString word;         // "read", "archive", ...
    QStringList aliases;  // other words for it ("--help", "-h")
    CommandSide side = CommandSide::Program;
    QString usage;                                       // after "usage: quenth-cli " in an error
    CommandLineSpec spec;                                // what its arguments may hold
    int (*run)(const QStringList& arguments) = nullptr;  // the arguments after the word; the exit status
};

// One form of a command in `help`: its synopsis and what it does, each
// line as printed.
struct HelpForm {
    QString command;
    const char* lines;
};

// Every command as the program knows it: the module's without usage, spec
// or handler.
const std::vector<Command>& ProgramCommands();
// The module's commands, whole (archive, check, export, report).
const std::vector<Command>& GisCommands();
// Every command, whole: the program's with the module's filled in.
std::vector<Command> CommandTable();

// The command of word or an alias in table; nullptr when there is none.
const Command* FindCommand(const std::vector<Command>& table, const QString& word);

// The forms of every command, in the order `help` shows them.
const std::vector<HelpForm>& HelpForms();
// The text of `help` (and of a line without a command).
void PrintUsage(std::FILE* out);

// Every option of spec, by name ("--workdir").
QStringList OptionNames(const CommandLineSpec& spec);

}  // namespace quenth::cli
