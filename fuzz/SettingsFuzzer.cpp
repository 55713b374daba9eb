// Arbitrary bytes as a settings file, through the one parser every reader of
// settings uses.  Checks: one problem at most per line, each "origin:line:
// what" on one line and naming a line of the text; the problems list changes
// nothing of what is read; every key is "group/key" and every value one line;
// a well-formed group after the text is read whatever came before it; and
// what was read, merged over other settings, replaces their values.
#include "core/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace quenth;

namespace {

const QString kOrigin = QStringLiteral("/fuzz/settings.ini");

bool SameValues(const Settings& a, const Settings& b) {
    QStringList keys = a.Keys();
    QStringList otherKeys = b.Keys();
    keys.sort();
    otherKeys.sort();
    if (keys != otherKeys) return false;
    for (const QString& key : keys)
        if (a.Value(key) != b.Value(key) || a.IsUnreadable(key) != b.IsUnreadable(key)) return false;
    return true;
}

// "origin:N: what" with N a line of a text of lineCount lines.
bool WellFormedProblem(const QString& problem, qsizetype lineCount) {
    if (!problem.startsWith(kOrigin + QLatin1Char(':'))) return false;
    if (problem.contains(QLatin1Char('\n'))) return false;
    const qsizetype from = kOrigin.size() + 1;
    const qsizetype colon = problem.indexOf(QLatin1Char(':'), from);
    if (colon < 0) return false;
    bool ok = false;
    const qsizetype line = problem.mid(from, colon - from).toLongLong(&ok);
    return ok && line >= 1 && line <= lineCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineCount = text.count('\n') + 1;

    QStringList problems;
    const Settings settings = Settings::Parse(text, kOrigin, &problems);
    if (problems.size() > lineCount) __builtin_trap();
    for (const QString& problem : problems)
        if (!WellFormedProblem(problem, lineCount)) __builtin_trap();
    if (!SameValues(settings, Settings::Parse(text, kOrigin))) __builtin_trap();
    for (const QString& key : settings.Keys()) {
        if (!key.contains(QLatin1Char('/'))) __builtin_trap();
        if (settings.Value(key).contains(QLatin1Char('\n'))) __builtin_trap();
        (void)settings.PathValue(key);
    }

    // A broken line spoils nothing after it: a group that follows is read,
    // and the problems of the text stay as they were.
    QStringList problemsAfter;
    const Settings followed =
        Settings::Parse(text + QByteArray("\n[fuzz-probe]\nkey = value\n"), kOrigin, &problemsAfter);
    if (followed.Value(QStringLiteral("fuzz-probe/key")) != QLatin1String("value")) __builtin_trap();
    if (followed.IsUnreadable(QStringLiteral("fuzz-probe/key"))) __builtin_trap();
    if (problemsAfter != problems) __builtin_trap();

    // Over the shipped kind of settings, every value read wins, and a key
    // whose line could not be read is unreadable afterwards too.
    static const Settings shipped = Settings::Parse(
        "[map]\nhost=127.0.0.1:8080\nkey=0123456789abcdef\n[device]\nguard1=0x0416A316\nguard2=0x5AA55AA5\n"
        "[converter]\nprogram=gpsbabel\n",
        QStringLiteral("/fuzz/shipped.ini"));
    Settings merged = shipped;
    merged.Merge(settings);
    for (const QString& key : settings.Keys())
        if (merged.Value(key) != settings.Value(key)) __builtin_trap();
    for (const QString& key : shipped.Keys())
        if (settings.IsUnreadable(key) && !merged.IsUnreadable(key)) __builtin_trap();
    return 0;
}
