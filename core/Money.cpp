#include "core/Money.h"

namespace quenth {

std::optional<Fen> ParseYuan(const QString& text, QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<Fen> {
        if (error) *error = why;
        return std::nullopt;
    };
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            s += QChar(u'0' + (u - u'０'));
        else if (u == u'．')
            s += QLatin1Char('.');
        else if (c.isSpace() || u == u',' || u == u'，')
            continue;
        else
            s += c;
    }
    if (s.isEmpty()) return refuse(QStringLiteral("请输入金额。"));
    if (s.startsWith(QLatin1Char('-'))) return refuse(QStringLiteral("金额不能为负数：%1").arg(text.trimmed()));
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? s : s.left(point);
    const QString fraction = point < 0 ? QString() : s.mid(point + 1);
    auto digitsOnly = [](const QString& d) {
        for (QChar c : d)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        return true;
    };
    if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction) ||
        (point >= 0 && fraction.isEmpty() && whole.isEmpty()))
        return refuse(QStringLiteral("不是金额：%1").arg(text.trimmed()));
    if (fraction.size() > 2) return refuse(QStringLiteral("金额最多两位小数：%1").arg(text.trimmed()));
    Fen yuan = 0;
    for (QChar c : whole) {
        yuan = yuan * 10 + (c.unicode() - u'0');
        if (yuan > kMaxFen / 100) return refuse(QStringLiteral("金额过大：%1").arg(text.trimmed()));
    }
    Fen fen = 0;
    for (int i = 0; i < 2; ++i) fen = fen * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    if (yuan * 100 + fen > kMaxFen) return refuse(QStringLiteral("金额过大：%1").arg(text.trimmed()));
    return yuan * 100 + fen;
}

QString YuanText(Fen fen) {
    const bool negative = fen < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(fen) : std::uint64_t(fen);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

std::optional<Fen> AddFen(Fen a, Fen b) {
    Fen sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

}  // namespace quenth
