#include "archive/Payments.h"

#include <QRegularExpression>

namespace quenth {

QString PaymentMethodTitle(PaymentMethod method) {
    switch (method) {
    case PaymentMethod::Cash: return QStringLiteral("现金");
    case PaymentMethod::WeChat: return QStringLiteral("微信");
    case PaymentMethod::Alipay: return QStringLiteral("支付宝");
    case PaymentMethod::BankTransfer: return QStringLiteral("银行转账");
    case PaymentMethod::Other: return QStringLiteral("其他");
    }
    return QStringLiteral("其他");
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
        if (t == PaymentMethodTitle(method) ||
            t.compare(QLatin1String(PaymentMethodName(method)), Qt::CaseInsensitive) == 0)
            return method;
    return std::nullopt;
}

QString PaymentNumberText(std::int64_t number) { return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')); }

std::optional<std::int64_t> ParsePaymentNumber(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^(?:[Nn][Oo]\\.?\\s*)?0*([0-9]{1,15})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong n = m.captured(1).toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

}  // namespace quenth
