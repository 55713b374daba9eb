/*
 * Reads the customer, pay, payments and receipt commands into an AccountRequest and carries such a
 * request out on the archive. Reading only checks the words and options: a mistake gives no
 * request and a text in usageError, before the archive is involved. Running dispatches on the
 * request's action, prints results to stdout and errors to stderr, and returns 0 or 1 as the
 * outcome. The runners index the request's arguments without checking them again, so they depend
 * on the reading step having counted them. NegativeAmountsAsPlain works on the raw arguments and
 * belongs before they are parsed into a CommandLine.
 */
#include "cli/ArchiveAccounts.h"

#include "archive/ParcelArchive.h"
#include "cli/ArchiveCommand.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "report/Receipt.h"
#include "report/Sender.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace quenth::cli {
namespace {

// The line is passed as an argument and not as the format, so a percent sign in a customer's name
// or a note is printed as it stands.
void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }
void Err(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

struct CustomerVerb {
    const char* word;
    AccountAction action;
    // An exact count: ReadCustomer refuses both more and fewer, and RunCustomer indexes its
    // arguments on the strength of that.
    int arguments;      // after the verb
    const char* named;  // how they are told when missing
};
constexpr CustomerVerb kCustomerVerbs[] = {
    {"list", AccountAction::CustomerList, 0, ""},
    {"add", AccountAction::CustomerAdd, 1, "NAME"},
    {"rename", AccountAction::CustomerRename, 2, "OLD NEW"},
    {"merge", AccountAction::CustomerMerge, 2, "FROM INTO"},
    {"set-phone", AccountAction::CustomerSetPhone, 2, "NAME PHONE"},
};

QString Quoted(const QString& name) { return QCoreApplication::translate("quenth::cli", "“%1”").arg(name); }

// Stores the text and returns the empty result in one expression, so a check can end its reader
// with a single return. usageError must not be null.
std::optional<AccountRequest> Fail(QString* usageError, const QString& text) {
    *usageError = text;
    return std::nullopt;
}

std::optional<AccountRequest> ReadCustomer(const CommandLine& line, QString* usageError) {
    // The plain arguments are the word customer, the verb, then what the verb takes. A missing
    // verb reads as an empty string, matches no row of the table and ends in the message that
    // lists the verbs.
    const QString verb = line.plainArguments.value(1);
    const CustomerVerb* found = nullptr;
    for (const CustomerVerb& v : kCustomerVerbs)
        if (verb == QLatin1String(v.word)) found = &v;
    if (!found)
        return Fail(usageError,
                    QCoreApplication::translate("quenth::cli", "customer 需要 list、add、rename、merge 或 set-phone"));
    const QString words = QStringLiteral("customer ") + verb;
    const QStringList arguments = line.plainArguments.mid(2);
    // The surplus is tested first, so the index is within the list: rename with A, B and C has
    // three arguments for two places, and arguments[2], C, is named as the one too many.
    if (arguments.size() > found->arguments)
        return Fail(usageError,
                    QCoreApplication::translate("quenth::cli", "多余的参数“%1”").arg(arguments[found->arguments]));
    if (arguments.size() < found->arguments)
        return Fail(
            usageError,
            QCoreApplication::translate("quenth::cli", "%1 需要 %2").arg(words, QString::fromLatin1(found->named)));
    // --csv is list's, --phone and --place are add's.
    if (found->action != AccountAction::CustomerList && line.Has(QStringLiteral("--csv")))
        return Fail(usageError, QCoreApplication::translate("quenth::cli", "--csv 是 customer list 的选项"));
    for (const QString& option : {QStringLiteral("--phone"), QStringLiteral("--place")})
        if (found->action != AccountAction::CustomerAdd && line.Has(option))
            return Fail(usageError,
                        QCoreApplication::translate("quenth::cli", "%1 是 customer add 的选项").arg(option));
    // A name is what the customer is found by: never blank.
    const QStringList names = found->action == AccountAction::CustomerSetPhone ? arguments.mid(0, 1) : arguments;
    for (const QString& name : names)
        if (name.trimmed().isEmpty())
            return Fail(usageError, QCoreApplication::translate("quenth::cli", "客户名称不能为空"));
    if (found->action == AccountAction::CustomerMerge && arguments[0] == arguments[1])
        return Fail(usageError, QCoreApplication::translate("quenth::cli", "merge 需要两个不同的客户"));

    AccountRequest request;
    request.action = found->action;
    request.arguments = arguments;
    request.csv = line.Has(QStringLiteral("--csv"));
    // Phone and place stay unset unless their option was given. RunCustomer tells an absent option
    // from an empty value by this and adds a change only for those that are set.
    if (line.Has(QStringLiteral("--phone"))) request.phone = line.Value(QStringLiteral("--phone"));
    if (line.Has(QStringLiteral("--place"))) request.place = line.Value(QStringLiteral("--place"));
    return request;
}

// Lists the titles and then, in brackets, the words in the same order, for the message about a
// wrong --method. Both come from kPaymentMethods, so a method added there shows up here.
QString MethodChoices() {
    QStringList titles, names;
    for (const PaymentMethod m : kPaymentMethods) {
        titles << PaymentMethodTitle(m);
        names << QString::fromLatin1(PaymentMethodName(m));
    }
    return QStringLiteral("%1 (%2)").arg(titles.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")));
}

// Fills the payment entry from the options and stops at the first one that is wrong. The field
// keys are only collected here; RunPay looks them up, since that needs the archive.
std::optional<AccountRequest> ReadPay(const CommandLine& line, QString* usageError) {
    AccountRequest request;
    request.action = AccountAction::Pay;
    PaymentEntry& entry = request.entry;
    entry.customer = line.Value(QStringLiteral("--customer"));
    const QString amount = line.plainArguments.value(1);
    // In full: what the fields owe, as the archive's transaction finds it.
    if (amount != QLatin1String("full")) {
        QString why;
        const std::optional<Fen> fen = ParseYuan(amount, &why, YuanSign::Allowed);
        if (!fen) return Fail(usageError, QCoreApplication::translate("quenth::cli", "AMOUNT 金额：%1").arg(why));
        entry.amount = *fen;
    }
    // Only a given amount below zero is a correction. Neither zero nor full is one, so --reason
    // and --corrects are refused with them.
    const bool correction = entry.amount && *entry.amount < 0;
    entry.reason = line.Value(QStringLiteral("--reason"));
    if (correction && entry.reason.trimmed().isEmpty())
        return Fail(usageError, QCoreApplication::translate("quenth::cli", "负的金额 AMOUNT 是更正，需要 --reason T"));
    if (!correction && (line.Has(QStringLiteral("--reason")) || line.Has(QStringLiteral("--corrects"))))
        return Fail(usageError,
                    QCoreApplication::translate("quenth::cli", "--reason 和 --corrects 只用于更正（负的金额 AMOUNT）"));
    // Naming the corrected payment is optional: a negative amount with a reason but no --corrects
    // is accepted. If the option is there, its value has to be a payment number.
    if (line.Has(QStringLiteral("--corrects"))) {
        entry.corrects = ParsePaymentNumber(line.Value(QStringLiteral("--corrects")));
        if (!entry.corrects)
            return Fail(usageError, QCoreApplication::translate("quenth::cli", "--corrects 应为收款编号，而不是“%1”")
                                        .arg(line.Value(QStringLiteral("--corrects"))));
    }
    // Today by the local clock, unless --date replaces it. A date that does not exist, such as the
    // 30th of February, parses as invalid and is refused instead of falling back to today.
    entry.date = QDate::currentDate();
    if (line.Has(QStringLiteral("--date"))) {
        entry.date = QDate::fromString(line.Value(QStringLiteral("--date")), Qt::ISODate);
        if (!entry.date.isValid())
            return Fail(usageError, QCoreApplication::translate("quenth::cli", "“%1”不是日期（YYYY-MM-DD）")
                                        .arg(line.Value(QStringLiteral("--date"))));
    }
    if (line.Has(QStringLiteral("--method"))) {
        const QString method = line.Value(QStringLiteral("--method"));
        const std::optional<PaymentMethod> m = PaymentMethodNamed(method);
        if (!m)
            return Fail(usageError, QCoreApplication::translate("quenth::cli", "--method 应为 %1，而不是“%2”")
                                        .arg(MethodChoices(), method));
        entry.method = *m;
    }
    entry.payer = line.Value(QStringLiteral("--payer"));
    entry.note = line.Value(QStringLiteral("--note"));
    if (line.Has(QStringLiteral("--fields"))) {
        // Empty parts are kept by the split, so a doubled or trailing comma, or an empty value, is
        // reported as a usage error and not skipped.
        for (const QString& key : line.Value(QStringLiteral("--fields")).split(QLatin1Char(','))) {
            if (key.trimmed().isEmpty())
                return Fail(usageError, QCoreApplication::translate(
                                            "quenth::cli", "--fields 应为以逗号分隔的记录键（list --csv 的第一列）"));
            request.fieldKeys << key.trimmed();
        }
        // Done after trimming, so that "K1, K2,K1" becomes K1 and K2 in that order and one field
        // is not entered twice in the payment.
        request.fieldKeys.removeDuplicates();
    }
    return request;
}

// A record's kind, by its key: each layer's keys are its own.
std::optional<FieldRef> FieldOf(ParcelArchive& archive, const QString& key, QString* error) {
    // Tries the three kinds in turn and takes the first that has billing under this key.
    for (const RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        const std::optional<Billing> billing = archive.BillingOf(kind, key, error);
        // An archive error ends the search at once, so that it is not reported as a missing
        // record. The test reads the caller's string, which therefore has to be empty on entry.
        if (!error->isEmpty()) return std::nullopt;
        if (billing) return FieldRef{kind, key};
    }
    *error = QCoreApplication::translate("quenth::cli", "档案中没有记录 %1").arg(key);
    return std::nullopt;
}

// Looks a customer up by name and prints the reason itself when there is none, so callers just
// return 1. An empty error text means the lookup worked but found nobody.
std::optional<Customer> CustomerOf(ParcelArchive& archive, const QString& name) {
    QString error;
    std::optional<Customer> customer = archive.CustomerNamed(name, &error);
    if (!customer)
        Err(error.isEmpty() ? QCoreApplication::translate("quenth::cli", "档案中没有客户%1").arg(Quoted(name)) : error);
    return customer;
}

// Turns an edit's outcome into the exit code: anything but Saved prints the archive's message and
// gives 1. The number of rewritten records is added only when it is above zero.
int Told(const CustomerEditResult& result, const QString& done) {
    if (result.outcome != CustomerEditResult::Outcome::Saved) {
        Err(result.message);
        return 1;
    }
    Out(result.recordsChanged > 0
            ? QCoreApplication::translate("quenth::cli", "%1（改写 %2 条记录）").arg(done).arg(result.recordsChanged)
            : done);
    return 0;
}

// Handles the customer verbs. The unchecked a[0] and a[1] rest on ReadCustomer having matched the
// argument count to the verb.
int RunCustomer(ParcelArchive& archive, const AccountRequest& request) {
    const QStringList& a = request.arguments;
    switch (request.action) {
    case AccountAction::CustomerList: {
        QString error;
        const std::optional<std::vector<Customer>> customers = archive.Customers(&error);
        if (!customers) {
            Err(error);
            return 1;
        }
        const QString separator = request.csv ? QStringLiteral(",") : QStringLiteral("\t");
        // Free text goes through ArchiveListField with the separator in use, since a name or note
        // may itself contain a comma or a tab. The record count is digits only and needs no such
        // treatment.
        const auto text = [&](const QString& t) { return ArchiveListField(t, separator); };
        Out(QStringList{QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("place"),
                        QStringLiteral("note"), QStringLiteral("records")}
                .join(separator));
        for (const Customer& c : *customers)
            Out(QStringList{text(c.name), text(c.phone), text(c.place), text(c.note), QString::number(c.records)}.join(
                separator));
        return 0;
    }
    case AccountAction::CustomerAdd: {
        // A new customer is an edit with no id set and empty strings as the old values.
        CustomerEdit edit;
        edit.changes.push_back({CustomerChange::Field::Name, QString(), a[0]});
        if (request.phone) edit.changes.push_back({CustomerChange::Field::Phone, QString(), *request.phone});
        if (request.place) edit.changes.push_back({CustomerChange::Field::Place, QString(), *request.place});
        return Told(archive.EditCustomer(edit),
                    QCoreApplication::translate("quenth::cli", "已添加客户%1").arg(Quoted(a[0])));
    }
    case AccountAction::CustomerRename: {
        const std::optional<Customer> c = CustomerOf(archive, a[0]);
        if (!c) return 1;
        // The edit goes by the id just found and carries the stored name as the old value beside
        // the new one. Setting the phone below follows the same pattern.
        return Told(archive.EditCustomer({c->id, {{CustomerChange::Field::Name, c->name, a[1]}}}),
                    QCoreApplication::translate("quenth::cli", "客户%1已改名为%2").arg(Quoted(a[0]), Quoted(a[1])));
    }
    case AccountAction::CustomerMerge: {
        // Both names are resolved before anything is merged, so an unknown one ends the command
        // with the archive unchanged. If both are unknown, only the first is reported.
        const std::optional<Customer> from = CustomerOf(archive, a[0]);
        if (!from) return 1;
        const std::optional<Customer> into = CustomerOf(archive, a[1]);
        if (!into) return 1;
        return Told(archive.MergeCustomers(from->id, into->id),
                    QCoreApplication::translate("quenth::cli", "客户%1已并入%2").arg(Quoted(a[0]), Quoted(a[1])));
    }
    case AccountAction::CustomerSetPhone: {
        const std::optional<Customer> c = CustomerOf(archive, a[0]);
        if (!c) return 1;
        return Told(archive.EditCustomer({c->id, {{CustomerChange::Field::Phone, c->phone, a[1]}}}),
                    QCoreApplication::translate("quenth::cli", "客户%1的电话已改为 %2").arg(Quoted(a[0]), a[1]));
    }
    // RunAccountRequest sends whatever it does not handle itself here, so an action without a case
    // fails with 1 and no message.
    default: return 1;
    }
}

// "KEY 1000.00; KEY 200.00; 预收 50.00": where a payment went.
QString AllocationText(const Payment& p) {
    QStringList parts;
    for (const PaymentAllocation& a : p.allocations) parts << QStringLiteral("%1 %2").arg(a.key, YuanText(a.amount));
    // Tested against zero and not for being positive, so a correction that takes credit back is
    // listed too.
    if (p.credit != 0) parts << QStringLiteral("预收 %1").arg(YuanText(p.credit));
    return parts.join(QStringLiteral("; "));
}

QString PayerOf(const Payment& p) { return p.payer.isEmpty() ? p.customer : p.payer; }

int RunPay(ParcelArchive& archive, const AccountRequest& request) {
    // A copy, because the request is const and the resolved fields have to be added to the entry.
    PaymentEntry entry = request.entry;
    // All keys are resolved before Pay is called, so one unknown key ends the command without
    // booking a payment for the others.
    for (const QString& key : request.fieldKeys) {
        QString error;
        const std::optional<FieldRef> field = FieldOf(archive, key, &error);
        if (!field) {
            Err(error);
            return 1;
        }
        entry.fields.push_back(*field);
    }
    const PaymentResult result = archive.Pay(entry);
    if (result.outcome != PaymentResult::Outcome::Saved) {
        Err(result.message);
        return 1;
    }
    // What is printed comes from the saved payment and not from the entry: the number exists only
    // there, and for full so does the amount.
    const Payment& p = result.payment;
    Out(QCoreApplication::translate("quenth::cli", "%1 %2：%3 元（%4，%5，交款人 %6）")
            .arg(p.amount < 0 ? QCoreApplication::translate("quenth::cli", "收款更正")
                              : QCoreApplication::translate("quenth::cli", "收款"),
                 PaymentNumberText(p.number), YuanText(p.amount), PaymentMethodTitle(p.method),
                 p.date.toString(Qt::ISODate), PayerOf(p)));
    for (const PaymentAllocation& a : p.allocations)
        Out(QCoreApplication::translate("quenth::cli", "  地块 %1（%2%3）：%4 元")
                .arg(a.key, a.time, a.fieldName.isEmpty() ? QString() : QStringLiteral(" ") + a.fieldName,
                     YuanText(a.amount)));
    if (p.credit != 0) Out(QCoreApplication::translate("quenth::cli", "  预收：%1 元").arg(YuanText(p.credit)));
    return 0;
}

int RunPayments(ParcelArchive& archive, const AccountRequest& request) {
    QString error;
    const std::optional<std::vector<Payment>> payments = archive.Payments(request.filter, &error);
    if (!payments) {
        Err(error);
        return 1;
    }
    const QString separator = request.csv ? QStringLiteral(",") : QStringLiteral("\t");
    const auto text = [&](const QString& t) { return ArchiveListField(t, separator); };
    // The eleven headings stand in the same order as the values in the loop below. A column added
    // to one has to be added to the other at the same place.
    Out(QStringList{QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("customer"),
                    QStringLiteral("payer"), QStringLiteral("method"), QStringLiteral("amount"),
                    QStringLiteral("fields"), QStringLiteral("note"), QStringLiteral("reason"),
                    QStringLiteral("entered_by"), QStringLiteral("entered_at")}
            .join(separator));
    // The payment's date is printed as stored, while the time of entry is converted to UTC, so the
    // two can show different days for one payment.
    for (const Payment& p : *payments)
        Out(QStringList{PaymentNumberText(p.number), p.date.toString(Qt::ISODate), text(p.customer), text(PayerOf(p)),
                        PaymentMethodTitle(p.method), YuanText(p.amount), text(AllocationText(p)), text(p.note),
                        text(p.reason), text(p.enteredBy), p.enteredAt.toUTC().toString(Qt::ISODate)}
                .join(separator));
    return 0;
}

int RunReceipt(ParcelArchive& archive, const AccountRequest& request) {
    QString error;
    const std::optional<Payment> payment = archive.PaymentNumbered(request.number, &error);
    if (!payment) {
        Err(error.isEmpty() ? QCoreApplication::translate("quenth::cli", "档案中没有收款 No. %1")
                                  .arg(PaymentNumberText(request.number))
                            : error);
        return 1;
    }
    ReceiptPaper paper;
    paper.payment = *payment;
    paper.sender = SenderFromSettings(CurrentSettings());
    // What the customer owed at the end of the payment's day.
    if (!payment->customer.isEmpty()) {
        // The day after the payment is passed as the bound, so that the whole of the payment's day
        // counts: a payment on the 3rd asks with the 4th. Without a customer on the payment the
        // balance stays unset.
        const std::optional<CustomerBalance> balance =
            archive.BalanceOf(payment->customer, payment->date.addDays(1), &error);
        if (!balance) {
            Err(error);
            return 1;
        }
        paper.customerBalanceAfter = balance->Balance();
    }
    QString written;
    // A relative path is taken from the current folder. The line printed is the path the writer
    // reports back and not the one asked for.
    if (!WriteReceiptPdf(paper, QDir().absoluteFilePath(request.arguments.value(0)), &error, &written)) {
        Err(error);
        return 1;
    }
    Out(written);
    return 0;
}

}  // namespace

// The first plain argument picks the command. The range from and to reaches only the payments
// filter; the other commands ignore it.
std::optional<AccountRequest> ReadAccountRequest(const CommandLine& line, std::optional<QDate> from,
                                                 std::optional<QDate> to, QString* usageError) {
    const QString word = line.plainArguments.value(0);
    if (word == QLatin1String("customer")) return ReadCustomer(line, usageError);
    if (word == QLatin1String("pay")) return ReadPay(line, usageError);
    AccountRequest request;
    request.csv = line.Has(QStringLiteral("--csv"));
    if (word == QLatin1String("payments")) {
        request.action = AccountAction::Payments;
        // Set only when the option is given, so that no customer filter differs from a filter on
        // an empty name.
        if (line.Has(QStringLiteral("--customer"))) request.filter.customer = line.Value(QStringLiteral("--customer"));
        request.filter.from = from;
        request.filter.to = to;
        return request;
    }
    if (word == QLatin1String("receipt")) {
        request.action = AccountAction::Receipt;
        const std::optional<std::int64_t> number = ParsePaymentNumber(line.plainArguments.value(1));
        if (!number)
            return Fail(usageError,
                        QCoreApplication::translate("quenth::cli", "“%1”不是收款编号（即收据的 No.，如 000123）")
                            .arg(line.plainArguments.value(1)));
        request.number = *number;
        // What follows the number is passed on as it is; RunReceipt uses the first of these as the
        // file to write.
        request.arguments = line.plainArguments.mid(2);
        return request;
    }
    return Fail(usageError, QCoreApplication::translate("quenth::cli", "未知的动作“%1”").arg(word));
}

// Lists the actions that change the archive. A new one that writes must be added here, because the
// default answers false.
bool AccountRequestWrites(const AccountRequest& request) {
    switch (request.action) {
    case AccountAction::CustomerAdd:
    case AccountAction::CustomerRename:
    case AccountAction::CustomerMerge:
    case AccountAction::CustomerSetPhone:
    case AccountAction::Pay: return true;
    default: return false;
    }
}

int RunAccountRequest(ParcelArchive& archive, const AccountRequest& request) {
    switch (request.action) {
    case AccountAction::Pay: return RunPay(archive, request);
    case AccountAction::Payments: return RunPayments(archive, request);
    case AccountAction::Receipt: return RunReceipt(archive, request);
    default: return RunCustomer(archive, request);
    }
}

// Moves negative amounts behind a "--" at the end, so that the parser takes them as plain
// arguments and not as options: pay -200 --reason T becomes pay --reason T -- -200. The amount is
// then still the plain argument right after pay.
QStringList NegativeAmountsAsPlain(const QStringList& arguments, const CommandLineSpec& spec) {
    // A minus sign followed by a digit or a point, either of them also in full width: -5 and -.5
    // match, --customer and -h do not.
    static const QRegularExpression negative(QStringLiteral("^-[0-9０-９.．]"));
    // A "--" already present means the plain arguments have been set apart by hand, so nothing is
    // moved.
    if (!arguments.contains(QStringLiteral("pay")) || arguments.contains(QStringLiteral("--"))) return arguments;
    QStringList others, amounts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (spec.valueOptions.contains(a)) {  // the option and its value, whatever it looks like
            others << a;
            // Takes the value along with its option and steps over it, so that --note -5 keeps -5
            // as the note. An option at the very end has no value to take and is passed on alone.
            if (i + 1 < arguments.size()) others << arguments[++i];
            continue;
        }
        (negative.match(a).hasMatch() ? amounts : others) << a;
    }
    if (amounts.isEmpty()) return arguments;
    return others << QStringLiteral("--") << amounts;
}

}  // namespace quenth::cli
