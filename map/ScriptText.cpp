#include "map/ScriptText.h"

#include <QHash>

namespace quenth {

namespace {

// Appends text's characters for a double-quoted literal (without the
// quotes).  backslash is what starts an escape: "\\" normally, "\\\\" when
// the literal itself sits inside another single-quoted literal.
void AppendEscaped(QString& out, QStringView text, QLatin1StringView backslash) {
    static constexpr char hex[] = "0123456789abcdef";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain =
            u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\' && u != u'<' && u != u'>' && u != u'&' && u != u'\'';
        if (plain) {
            out += c;
        } else {
            out += backslash;
            const char escape[5] = {'u', hex[(u >> 12) & 0xf], hex[(u >> 8) & 0xf], hex[(u >> 4) & 0xf], hex[u & 0xf]};
            out += QLatin1StringView(escape, 5);
        }
    }
}

}  // namespace

QString BatchedCallScript(const QList<ScriptCall>& calls) {
    // Large runs are dominated by moving and compiling the script text, so
    // the calls travel compactly: one JSON text [names, flat] inside one
    // single-quoted literal, which the engine scans and JSON.parse()s far
    // faster than it compiles an array literal.  names lists each function
    // name once; flat holds per call its name's index, its argument count
    // and its arguments.  Every text is escaped to ASCII without quotes, so
    // in the outer literal only the escapes' backslashes need doubling.
    // Global function declarations are properties of window, which is where
    // the page's script object resolves names too.
    static const QLatin1StringView head(
        "(function(d){var n=d[0],c=d[1],k=0,done=0;while(k<c.length){"
        "var f=window[n[c[k]]],m=c[k+1],a=c.slice(k+2,k+2+m);k+=2+m;"
        "if(typeof f!=='function')return done;try{f.apply(window,a);}catch(e){return done;}done++;}"
        "return done;})(JSON.parse('");
    const QLatin1StringView bs("\\\\");

    QHash<QString, int> nameIndex;
    QStringList names;
    qsizetype textSize = 0;
    for (const ScriptCall& call : calls) {
        if (!nameIndex.contains(call.name)) {
            nameIndex.insert(call.name, int(names.size()));
            names.append(call.name);
        }
        for (const QString& a : call.arguments) textSize += a.size() + 3;
        textSize += 12;
    }

    QString script;
    script.reserve(head.size() + textSize + 64 * names.size() + 16);
    script += head;
    script += QLatin1String("[[");
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i) script += QLatin1Char(',');
        script += QLatin1Char('"');
        AppendEscaped(script, names[i], bs);
        script += QLatin1Char('"');
    }
    script += QLatin1String("],[");
    bool first = true;
    for (const ScriptCall& call : calls) {
        if (!first) script += QLatin1Char(',');
        first = false;
        script += QString::number(nameIndex.value(call.name));
        script += QLatin1Char(',');
        script += QString::number(call.arguments.size());
        for (const QString& a : call.arguments) {
            script += QLatin1String(",\"");
            AppendEscaped(script, a, bs);
            script += QLatin1Char('"');
        }
    }
    script += QLatin1String("]]'))");
    return script;
}

}  // namespace quenth
