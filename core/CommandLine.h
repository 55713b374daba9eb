#pragma once
// Strict parsing of a program's or command's arguments: every option must be
// known and every plain argument expected, so that a mistyped line is
// refused rather than half understood.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quenth {

struct CommandLineSpec {
    QStringList valueOptions;    // "--workdir DIR" (also "--workdir=DIR")
    QStringList flags;           // "--txt": no value
    QStringList optionalValues;  // "--simulator" or "--simulator=STORE"
    int maxPlainArguments = 0;   // arguments that are not options
};

struct CommandLine {
    QHash<QString, QString> options;  // option name → value ("" for a flag)
    QStringList plainArguments;
    bool Has(const QString& name) const { return options.contains(name); }
    QString Value(const QString& name) const { return options.value(name); }
};

// The arguments read by spec, or nothing and a one-line error that names the
// argument at fault (unknown option, missing value, option given twice,
// unexpected argument).  "--" ends the options; a lone "-" is plain.
[[nodiscard]] std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, const CommandLineSpec& spec,
                                                          QString* error);

}  // namespace quenth
