/*
 * Converts amounts between text and whole Fen, hundredths of a yuan, in integers throughout, so
 * nothing is rounded. ParseYuan first normalises the characters, then checks the shape, and only
 * then adds up the digits, which lets its sums rely on that shape. YuanText and ChineseCapitalYuan
 * write an amount out, in decimal digits or in capital numerals, and AddFen adds two amounts.
 */
#include "core/Money.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace quenth {

// Messages quote the text as typed, while the checks work on the normalised copy s. "１，２３４．５"
// becomes "1,234.5", then 1234 yuan and 50 fen, so 123450.
std::optional<Fen> ParseYuan(const QString& text, QString* error, YuanSign sign) {
    const QString shown = text.trimmed();
    auto refuse = [&](const QString& why) -> std::optional<Fen> {
        if (error) *error = why;
        return std::nullopt;
    };
    auto malformed = [&] {
        return refuse(QCoreApplication::translate("quenth::Money", "金额格式不对（%1）").arg(shown));
    };
    // Full-width digits, point, comma and signs as their ASCII selves; any blank as ' '.
    QString s;
    s.reserve(shown.size());
    for (QChar c : shown) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            s += QChar(char16_t(u'0' + (u - u'０')));
        else if (u == u'．')
            s += QLatin1Char('.');
        else if (u == u'，')
            s += QLatin1Char(',');
        else if (u == u'＋')
            s += QLatin1Char('+');
        else if (u == u'－')
            s += QLatin1Char('-');
        else if (c.isSpace())
            s += QLatin1Char(' ');
        else
            s += c;
    }
    if (s.isEmpty()) return refuse(QCoreApplication::translate("quenth::Money", "请输入金额。"));
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    for (QChar c : s)
        if (!isDigit(c) && !QStringLiteral(".,+- ").contains(c))
            return refuse(QCoreApplication::translate("quenth::Money", "不是金额：%1").arg(shown));
    // Only a leading sign is taken off. One further in stays in the text and fails the digit
    // checks, so "1-2" is malformed.
    const QChar signChar = s.front();
    const bool signed_ = signChar == QLatin1Char('+') || signChar == QLatin1Char('-');
    if (signed_) s.remove(0, 1);
    // Splits at the first point; a second one lands in fraction and is refused. Either side may be
    // empty, but not both: ".5" is 50 fen and "5." is 500.
    const qsizetype point = s.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? s : s.left(point);
    const QString fraction = point < 0 ? QString() : s.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return malformed();
    if (!std::all_of(fraction.begin(), fraction.end(), isDigit)) return malformed();
    // Separators only between groups of three, one kind throughout: "1,234", "1 234 567".
    const bool comma = whole.contains(QLatin1Char(','));
    if (comma || whole.contains(QLatin1Char(' '))) {
        // The first group has one to three digits, the others exactly three, so "12,34" is
        // refused. With both kinds present the comma splits and the blank then fails the digit
        // check.
        const QStringList groups = whole.split(comma ? QLatin1Char(',') : QLatin1Char(' '));
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QString& g = groups[i];
            if ((i == 0 ? g.isEmpty() || g.size() > 3 : g.size() != 3) || !std::all_of(g.begin(), g.end(), isDigit))
                return malformed();
        }
    } else if (!std::all_of(whole.begin(), whole.end(), isDigit)) {
        return malformed();
    }
    // Comes after the shape checks, so "-1,2" is reported as malformed and not as negative. "-0"
    // is refused here too.
    if (signed_ && sign == YuanSign::None)
        return signChar == QLatin1Char('-')
                   ? refuse(QCoreApplication::translate("quenth::Money", "金额不能为负数：%1").arg(shown))
                   : malformed();
    if (fraction.size() > 2)
        return refuse(QCoreApplication::translate("quenth::Money", "金额最多两位小数：%1").arg(shown));
    Fen yuan = 0;
    for (QChar c : whole) {
        if (!isDigit(c)) continue;
        yuan = yuan * 10 + (c.unicode() - u'0');
        // Checked after every digit, so yuan is at most kMaxFen / 100 before it is next multiplied
        // by ten, however long the input.
        if (yuan > kMaxFen / 100)
            return refuse(QCoreApplication::translate("quenth::Money", "金额过大：%1").arg(shown));
    }
    Fen fen = 0;
    // Missing places count as zero: "5" gives 50, "05" gives 5 and an empty fraction 0.
    for (int i = 0; i < 2; ++i) fen = fen * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    // Needed besides the check in the loop: yuan may sit exactly at its limit and the fen still
    // take the sum over.
    if (yuan * 100 + fen > kMaxFen)
        return refuse(QCoreApplication::translate("quenth::Money", "金额过大：%1").arg(shown));
    return signChar == QLatin1Char('-') ? -(yuan * 100 + fen) : yuan * 100 + fen;
}

QString YuanText(Fen fen) {
    const bool negative = fen < 0;
    // Negated as unsigned, because the lowest Fen has no positive counterpart. The sign is written
    // separately, or -5 would lose it: 5 / 100 is 0, and the text is "-0.05".
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(fen) : std::uint64_t(fen);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Guards only the range of Fen itself; a sum above kMaxFen is still returned.
std::optional<Fen> AddFen(Fen a, Fen b) {
    Fen sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

}  // namespace quenth

namespace quenth {
namespace {

// Indexed by digit value; entry 0 also serves as the filler for gaps.
constexpr char16_t kCapitalDigits[] = u"零壹贰叁肆伍陆柒捌玖";

// A group of four digits (1..9999): zeros inside as one 零, none at the end.
QString CapitalGroup(int group) {
    static const char16_t* const places[] = {u"仟", u"佰", u"拾", u""};
    QString text;
    bool zeroPending = false;
    // From thousands down to units. 1005 gives 壹仟零伍, its two zeros merged into one; in 50 the
    // leading zeros add nothing, since text is still empty.
    for (int i = 0, divisor = 1000; i < 4; ++i, divisor /= 10) {
        const int digit = group / divisor % 10;
        if (digit == 0) {
            zeroPending = !text.isEmpty();
            continue;
        }
        if (zeroPending) text += kCapitalDigits[0];
        zeroPending = false;
        text += QChar(kCapitalDigits[digit]);
        text += QString::fromUtf16(places[i]);
    }
    return text;
}

// Whole yuan (0 < yuan): groups of four with 万, 亿 and 万亿.
QString CapitalWhole(Fen yuan) {
    // The fourth group counts 万 of 亿: 玖万玖仟亿 is 9,000,9000,0000,0000 / 10^4.
    static const char16_t* const units[] = {u"", u"万", u"亿", u"万"};
    int groups[4] = {};
    for (int i = 0; i < 4 && yuan > 0; ++i, yuan /= 10'000) groups[i] = static_cast<int>(yuan % 10'000);
    QString text;
    bool zeroPending = false;
    // Highest group first. 100050000 splits into 1, 5 and 0: 壹亿, then 零伍万 because 5 is below 1000,
    // and the empty last group adds nothing.
    for (int i = 3; i >= 0; --i) {
        if (groups[i] == 0) {
            // 亿 closes the 万 of 亿 even when its own group is empty.
            if (i == 2 && !text.isEmpty()) text += QStringLiteral("亿");
            zeroPending = !text.isEmpty();
            continue;
        }
        // A gap of zeros before this group, inside it or at its head: one 零.
        if (!text.isEmpty() && (zeroPending || groups[i] < 1000)) text += kCapitalDigits[0];
        zeroPending = false;
        text += CapitalGroup(groups[i]);
        text += QString::fromUtf16(units[i]);
    }
    return text;
}

}  // namespace

QString ChineseCapitalYuan(Fen fen) {
    QString text;
    // The magnitude without overflow at the lowest Fen.
    std::uint64_t magnitude =
        fen < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
    // A negative amount never has magnitude 0, so the early return for zero below cannot drop this
    // sign.
    if (fen < 0) text += QStringLiteral("负");
    const Fen yuan = static_cast<Fen>(magnitude / 100);
    const int jiao = static_cast<int>(magnitude / 10 % 10);
    const int fenDigit = static_cast<int>(magnitude % 10);
    if (yuan == 0 && jiao == 0 && fenDigit == 0) return QStringLiteral("零元整");
    if (yuan > 0) text += CapitalWhole(yuan) + QStringLiteral("元");
    if (jiao == 0 && fenDigit == 0) return text + QStringLiteral("整");
    // No jiao but some fen: 零 marks the gap only after a yuan part. 105 gives 壹元零伍分, 5 just 伍分.
    if (jiao == 0) {
        if (yuan > 0) text += kCapitalDigits[0];
    } else {
        // Yuan ending in 0 also take a 零 before the jiao: 1050 gives 壹拾元零伍角整.
        if (yuan > 0 && yuan % 10 == 0) text += kCapitalDigits[0];
        text += QChar(kCapitalDigits[jiao]);
        text += QStringLiteral("角");
    }
    if (fenDigit == 0) return text + QStringLiteral("整");
    text += QChar(kCapitalDigits[fenDigit]);
    return text + QStringLiteral("分");
}

}  // namespace quenth
