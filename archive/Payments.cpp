/*
 * Turns payment methods and payment numbers into text and back. One switch holds the source
 * titles, and both the translation and the reading back draw on it, so a title shown is a title
 * understood. Stored names come from a second switch and do not depend on the language. Payment
 * numbers are padded for print and read back with or without the padding.
 */
#include "archive/Payments.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quenth {

namespace {

// QT_TRANSLATE_NOOP just marks the text; the lookup happens in PaymentMethodTitle, so the context
// string must be the same in both.
const char* MethodTitleSource(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::Cash: return QT_TRANSLATE_NOOP("quenth::Payments", "现金");
    case PaymentMethod::WeChat: return QT_TRANSLATE_NOOP("quenth::Payments", "微信");
    case PaymentMethod::Alipay: return QT_TRANSLATE_NOOP("quenth::Payments", "支付宝");
    case PaymentMethod::BankTransfer: return QT_TRANSLATE_NOOP("quenth::Payments", "银行转账");
    case PaymentMethod::Other: break;
    }
    return QT_TRANSLATE_NOOP("quenth::Payments", "其他");
}

}  // namespace

QString PaymentMethodTitle(PaymentMethod method) {
    return QCoreApplication::translate("quenth::Payments", MethodTitleSource(method));
}

const char* PaymentMethodName(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::Cash: return "cash";
    case PaymentMethod::WeChat: return "wechat";
    case PaymentMethod::Alipay: return "alipay";
    case PaymentMethod::BankTransfer: return "bank";
    case PaymentMethod::Other: return "other";
    }
    return "other";
}

std::optional<PaymentMethod> PaymentMethodNamed(const QString& text) {
    const QString t = text.trimmed();
    for (PaymentMethod method : kPaymentMethods)
        // The Chinese title is taken under every language, as the stored name is.
        if (t == PaymentMethodTitle(method) || t == QString::fromUtf8(MethodTitleSource(method)) ||
            t.compare(QLatin1String(PaymentMethodName(method)), Qt::CaseInsensitive) == 0)
            return method;
    return std::nullopt;
}

// Six is a minimum width: 123 becomes "000123", while 1234567 keeps its seven digits.
QString PaymentNumberText(std::int64_t number) { return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')); }

std::optional<std::int64_t> ParsePaymentNumber(const QString& text) {
    // Leading zeros are taken outside the capture, so "No.000123" captures "123". For "000" the
    // match backs up and captures one "0", which the n <= 0 test refuses.
    static const QRegularExpression form(QStringLiteral("^(?:[Nn][Oo]\\.?\\s*)?0*([0-9]{1,15})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong n = m.captured(1).toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

}  // namespace quenth
