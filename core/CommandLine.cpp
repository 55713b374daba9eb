/*
 * Goes through the arguments once, left to right, and sorts each into plain arguments or options
 * by the spec. The first misfit ends the parse: the partly filled line is dropped and the text is
 * stored only if error is not null.
 */
#include "core/CommandLine.h"

#include <QCoreApplication>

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
        // A plain argument such as "-5" counts as an option here, so it has to follow "--".
        const bool isOption = !optionsEnded && a.size() > 1 && a.startsWith(QLatin1Char('-'));
        if (!isOption) {
            if (line.plainArguments.size() >= spec.maxPlainArguments)
                return fail(QCoreApplication::translate("quenth::CommandLine", "多余的参数“%1”").arg(a));
            line.plainArguments << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits: "--workdir=a=b" gives the value "a=b".
        const qsizetype equals = a.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? a : a.left(equals);
        if (line.options.contains(name))
            return fail(QCoreApplication::translate("quenth::CommandLine", "选项“%1”给出了两次").arg(name));
        if (spec.valueOptions.contains(name)) {
            if (equals >= 0) {
                line.options.insert(name, a.mid(equals + 1));
            } else {
                // The next argument is taken whatever it looks like: "--workdir --all" makes
                // "--all" the folder.
                if (i + 1 >= arguments.size())
                    return fail(QCoreApplication::translate("quenth::CommandLine", "选项“%1”需要一个值").arg(name));
                line.options.insert(name, arguments[++i]);
            }
        } else if (spec.flags.contains(name)) {
            if (equals >= 0)
                return fail(QCoreApplication::translate("quenth::CommandLine", "选项“%1”不带值").arg(name));
            line.options.insert(name, QString());
        } else if (spec.optionalValues.contains(name)) {
            // A value counts only after '='; in "--simulator STORE" the word STORE is a plain
            // argument.
            line.options.insert(name, equals < 0 ? QString() : a.mid(equals + 1));
        } else {
            return fail(QCoreApplication::translate("quenth::CommandLine", "未知的选项“%1”").arg(a));
        }
    }
    return line;
}

}  // namespace quenth
