/*
 * Reads the arguments from left to right in one pass and sorts each into options or plain
 * arguments by the lists in the spec. The first argument that doesn't fit ends the parse with an
 * error, so a caller gets a complete result or none.
 */
#include "core/CommandLine.h"

namespace quenth {

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, const CommandLineSpec& spec, QString* error) {
    auto fail = [error](const QString& text) -> std::optional<CommandLine> {
        if (error) *error = text;
        return std::nullopt;
    };
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool isOption = !optionsEnded && a.size() > 1 && a.startsWith(QLatin1Char('-'));
        if (!isOption) {
            if (line.plainArguments.size() >= spec.maxPlainArguments)
                return fail(QStringLiteral("unexpected argument '%1'").arg(a));
            line.plainArguments << a;
            continue;
        }
        // Only the first "--" is dropped: after it isOption is false, so a second one counts as a
        // plain argument.
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // The first equals sign splits, so "--workdir=a=b" gives the name "--workdir" and the
        // value "a=b".
        const qsizetype equals = a.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? a : a.left(equals);
        if (line.options.contains(name)) return fail(QStringLiteral("option '%1' given twice").arg(name));
        if (spec.valueOptions.contains(name)) {
            if (equals >= 0) {
                line.options.insert(name, a.mid(equals + 1));
            } else {
                if (i + 1 >= arguments.size()) return fail(QStringLiteral("option '%1' needs a value").arg(name));
                // The next argument is taken as the value even when it starts with a dash.
                line.options.insert(name, arguments[++i]);
            }
        } else if (spec.flags.contains(name)) {
            if (equals >= 0) return fail(QStringLiteral("option '%1' takes no value").arg(name));
            line.options.insert(name, QString());
        } else if (spec.optionalValues.contains(name)) {
            // A value must be joined with "=": in "--simulator STORE" the second word is a plain
            // argument.
            line.options.insert(name, equals < 0 ? QString() : a.mid(equals + 1));
        } else {
            return fail(QStringLiteral("unknown option '%1'").arg(a));
        }
    }
    return line;
}

}  // namespace quenth
