#include "map/ScriptText.h"

namespace quenth {

QString JsStringLiteral(const QString& text) {
    static constexpr char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = u >= 0x20 && u < 0x7f && u != u'"' && u != u'\\' && u != u'<' && u != u'>' &&
                           u != u'&' && u != u'\'';
        if (plain) {
            out += c;
        } else {
            out += QLatin1String("\\u");
            out += QLatin1Char(hex[(u >> 12) & 0xf]);
            out += QLatin1Char(hex[(u >> 8) & 0xf]);
            out += QLatin1Char(hex[(u >> 4) & 0xf]);
            out += QLatin1Char(hex[u & 0xf]);
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString BatchedCallScript(const QList<ScriptCall>& calls) {
    // Global function declarations are properties of window, which is where
    // the page's script object resolves names too.
    QString script = QStringLiteral(
        "(function(c){for(var i=0;i<c.length;i++){var f=window[c[i][0]];"
        "if(typeof f!=='function')return i;try{f.apply(window,c[i][1]);}catch(e){return i;}}"
        "return c.length;})([");
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (i) script += QLatin1Char(',');
        script += QLatin1Char('[');
        script += JsStringLiteral(calls[i].name);
        script += QLatin1String(",[");
        for (qsizetype a = 0; a < calls[i].arguments.size(); ++a) {
            if (a) script += QLatin1Char(',');
            script += JsStringLiteral(calls[i].arguments[a]);
        }
        script += QLatin1String("]]");
    }
    script += QLatin1String("])");
    return script;
}

}  // namespace quenth
