#pragma once
// Script text for calls into a page: the batched call wrapper and the
// escaping of texts into JavaScript string literals.  Arguments only ever
// enter a script as string literals, so their content cannot change what runs.
#include <QList>
#include <QString>
#include <QStringList>

namespace quenth {

// One call of a global script function of the page with text arguments.
struct ScriptCall {
    QString name;
    QStringList arguments;
};

// A script expression that runs calls in order, stopping at the first call
// whose function the page does not define or that throws.  It evaluates to
// the number of calls that succeeded.  Return values are discarded.  Every
// name and argument is written as JSON string text escaped to printable
// ASCII (anything else, and " \ ' < > &, as \uXXXX of its UTF-16 units), so
// no text can end its literal early.
QString BatchedCallScript(const QList<ScriptCall>& calls);

}  // namespace quenth
