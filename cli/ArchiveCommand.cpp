/*
 * Parses the words of the archive command, runs the one action they ask for on an open archive,
 * and prints the result. RunArchive looks the action up in kActions, tests the other options
 * against the ActionOptions table, and turns what remains into a filter, an overlap threshold,
 * import options or an account request before it opens the archive. It then passes control to one
 * branch per action, with list as the last when no other has returned. Results go to standard
 * output; faults and notes go to standard error. The tables feed the parser, the usage text and
 * the messages alike, so an action or option added there must be consistent in all of them.
 */
#include "cli/ArchiveCommand.h"

#include "archive/LedgerGisValues.h"
#include "archive/LedgerTableExport.h"
#include "archive/ParcelArchive.h"
#include "archive/location/ArchiveLocation.h"
#include "cli/ArchiveAccounts.h"
#include "cli/CommandArguments.h"
#include "cli/GisModule.h"
#include "cli/ImportFieldsCommand.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "export/GisFile.h"
#include "records/AreaUnits.h"
#include "report/Sender.h"
#include "report/StatementRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace quenth::cli {
namespace {

// export's formats: the archive's own, and the GIS files of the ledger with
// its billing (KMZ: its KML zipped).
std::vector<OutputFormat> ExportFormats() {
    // The formats flagged archive come first and the GIS ones after. RunArchive tests that same
    // archive member again to choose between ParcelArchive::Export and the GIS writers.
    std::vector<OutputFormat> formats = FormatsFor(&OutputFormatSpec::archive);
    for (const OutputFormat f : {OutputFormat::GeoJson, OutputFormat::Kml, OutputFormat::Shapefile})
        formats.push_back(f);
    return formats;
}
// KMZ is not an OutputFormat of its own, so its flag is handled apart from ExportFormats:
// RunArchive sets the format to Kml and remembers kmz to pick the other writer.
const QString kKmzFlag = QStringLiteral("--kmz");
// The KMZ's outlines are thinned to at most this many vertices each.
const QString kMaxVerticesOption = QStringLiteral("--max-vertices");

// One source for the flags in the usage text, in the parser's spec and in the message asking for a
// format, so that a format added to ExportFormats appears in all three.
QStringList ExportFlags() {
    QStringList flags;
    for (const OutputFormat f : ExportFormats()) flags << OutputCliFlag(f);
    return flags << kKmzFlag;
}

// Filled in while the program starts, in the order of the definitions here: ExportFlags reads
// kKmzFlag, which therefore has to stay defined above this text. The single %1 takes the flags
// joined with "|".
const QString kUsage =
    QStringLiteral(
        "archive (import --workdir DIR | import-fields FILE... [--datum auto|wgs84|gcj02|bd09] [--crs auto|EPSG:N] "
        "[--encoding auto|utf-8|gbk] [--zone N] [--map SRC=FIELD,...] | list [--csv] | totals [--by "
        "customer|work|month] [--csv] | export (%1) OUT [--max-vertices N] | "
        "edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T] [--price-per-mu N] [--paid N|full] "
        "[--note T] | statement --customer T OUT.pdf | overlaps [--min-percent P] [--min-m2 A] [--csv] | "
        "grant ROLE (--member|--viewer) | customer (list [--csv] | add NAME [--phone P] [--place T] | rename OLD NEW | "
        "merge FROM INTO | set-phone NAME PHONE) | pay --customer T AMOUNT|full [--date D] [--method M] [--payer T] "
        "[--fields KEY,...] [--note T] [--reason T] [--corrects NO] | payments [--csv] | receipt NO OUT.pdf) "
        "[--from DATE] "
        "[--to DATE] [--kind area|line|point] [--customer T] [--work T] [--unpaid] [--archive URL]")
        .arg(ExportFlags().join(QLatin1Char('|')));

// Every digit a value holds and no exponent: 1999999 m² is not "2e+06".
QString FullNumber(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

// Always UTF-8, whatever the locale of the terminal, and one line break is added, so callers pass
// lines without one.
void Out(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }
void Err(const QString& line) { std::fprintf(stderr, "%s\n", line.toUtf8().constData()); }

// These are the same words that --kind takes in kKinds; a kind that is neither area nor line comes
// out as point.
const char* KindWord(RecordKind kind) { return kind == kAreaRecord ? "area" : kind == kLineRecord ? "line" : "point"; }

// A text field of a line: quoted when it holds the separator, a quote or a
// line break; in CSV also kept from running as a formula in a spreadsheet.
QString Field(const QString& given, const QString& separator) {
    // The guard against formulas comes before the quoting, so that the quotes enclose the text as
    // it is finally written. Tab-separated output keeps the text as stored.
    const QString text = separator == QLatin1String(",") ? SpreadsheetSafeText(given) : given;
    // Only the separator in use counts: "a,b" is quoted in CSV but stays bare between tabs.
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    // Quotes inside are doubled before the outer pair is added; the other way round, the outer
    // ones would be doubled too. The text a"b becomes "a""b".
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The options that edit a record and the field each sets (--customer and
// --work filter the other actions).
struct EditOption {
    // Spelled with its dashes, as the parser knows it.
    const char* option;
    BillingField field;
};
// Read in three places: ArchiveSpec makes each a value option, ActionOptions decides which actions
// take it, and Edit turns it into a change. A new row needs its actions settled in ActionOptions,
// or it belongs to edit alone.
constexpr EditOption kEditOptions[] = {
    {"--customer", BillingField::Customer}, {"--phone", BillingField::Phone},
    {"--field", BillingField::FieldName},   {"--place", BillingField::Place},
    {"--work", BillingField::WorkType},     {"--price-per-mu", BillingField::PricePerMu},
    {"--paid", BillingField::Paid},         {"--note", BillingField::Note},
};

// The tables hold plain ASCII literals so that they can be constexpr; this makes the QString the
// command line is asked with.
QString Option(const char* name) { return QString::fromLatin1(name); }

// Words to choose from, "a、b 或 c".
QString OneOf(QStringList words) {
    // The list is taken by value, so removing the last word leaves the caller's intact. It must
    // not be empty, and reads properly from two words on: area, line, point gives "area、line 或
    // point".
    const QString last = words.takeLast();
    return QCoreApplication::translate("quenth::cli", "%1 或 %2")
        .arg(words.join(QCoreApplication::translate("quenth::cli", "、")), last);
}

// The words of a table, "a、b 或 c".
template <typename Table>
QString Alternatives(const Table& table) {
    // Works for kActions as well as the Word tables, since it needs nothing but a member called
    // word in each entry.
    QStringList words;
    for (const auto& entry : table) words << QString::fromLatin1(entry.word);
    return OneOf(words);
}

// A word of the command line and the value it stands for. The same word is shown in messages
// through Alternatives, so what is told and what is accepted cannot differ.
template <typename T>
struct Word {
    const char* word;
    T value;
};

// The match is exact and minds case: "area" is found in kKinds, "Area" is not. Nothing is returned
// for an unknown word, and the caller tells the fault.
template <typename T, std::size_t N>
std::optional<T> WordOf(const Word<T> (&table)[N], const QString& word) {
    for (const Word<T>& entry : table)
        if (word == QLatin1String(entry.word)) return entry.value;
    return std::nullopt;
}

// The word given is also printed as the name of the first column of totals --by.
constexpr Word<LedgerGrouping> kGroupings[] = {
    {"customer", LedgerGrouping::Customer}, {"work", LedgerGrouping::WorkType}, {"month", LedgerGrouping::Month}};
constexpr Word<RecordKind> kKinds[] = {{"area", kAreaRecord}, {"line", kLineRecord}, {"point", kPointRecord}};

// The value of each action is its bit number in an Actions set, so there can be no more of them
// than an unsigned has bits. The order itself carries no meaning, as words are looked up in
// kActions.
enum class Action {
    Import,
    ImportFields,
    List,
    Totals,
    Export,
    Edit,
    Statement,
    Overlaps,
    Grant,
    Customer,
    Pay,
    Payments,
    Receipt
};

// The actions, the first plain argument: the second one each takes (with
// what is told when it is missing or an extra one is given), the option
// it cannot do without, and how many plain arguments it takes after its
// word when that is not one (a second argument) or none.  The texts are
// translated where they are told.
constexpr int kArgumentsOfItsOwn = -1;  // customer's: as its verb says
struct ActionSpec {
    const char* word;
    Action action;
    // Doubles as a count: when it is set and arguments is 0, the action takes exactly one plain
    // argument after its word.
    const char* secondArgument = nullptr;
    // Set together with withoutIt, which is the text told when this option is absent.
    const char* needs = nullptr;
    const char* withoutIt = nullptr;
    // 0 leaves the count to secondArgument; receipt sets 2, and kArgumentsOfItsOwn switches the
    // count check off.
    int arguments = 0;
};
// An action that takes arguments by a fixed count needs a secondArgument text, because RunArchive
// shows it when too few are given. The order is that of the words in the message for an unknown
// action.
constexpr ActionSpec kActions[] = {
    {"import", Action::Import},
    {"import-fields", Action::ImportFields, nullptr, nullptr, nullptr, kArgumentsOfItsOwn},
    {"list", Action::List},
    {"totals", Action::Totals},
    {"export", Action::Export, QT_TRANSLATE_NOOP("quenth::cli", "export 需要一个输出文件")},
    {"edit", Action::Edit, QT_TRANSLATE_NOOP("quenth::cli", "edit 需要记录的键（list --csv 的第一列）")},
    {"statement", Action::Statement, QT_TRANSLATE_NOOP("quenth::cli", "statement 需要一个输出文件"), "--customer",
     QT_TRANSLATE_NOOP("quenth::cli", "statement 需要 --customer T")},
    {"overlaps", Action::Overlaps},
    {"grant", Action::Grant, QT_TRANSLATE_NOOP("quenth::cli", "grant 需要数据库角色的名称")},
    {"customer", Action::Customer, nullptr, nullptr, nullptr, kArgumentsOfItsOwn},
    {"pay", Action::Pay, QT_TRANSLATE_NOOP("quenth::cli", "pay 需要一个金额 AMOUNT（或 full）"), "--customer",
     QT_TRANSLATE_NOOP("quenth::cli", "pay 需要 --customer T")},
    {"payments", Action::Payments},
    {"receipt", Action::Receipt, QT_TRANSLATE_NOOP("quenth::cli", "receipt 需要收款编号和一个输出文件"), nullptr,
     nullptr, 2},
};

// The pointer is into the constant table and stays valid for the whole run; null means that no
// action has this word.
const ActionSpec* FindAction(const QString& word) {
    for (const ActionSpec& a : kActions)
        if (word == QLatin1String(a.word)) return &a;
    return nullptr;
}

using Actions = unsigned;
// The options of pay alone.
constexpr const char* kPayOptions[] = {"--date", "--method", "--payer", "--fields", "--reason", "--corrects"};
// The options of import-fields alone.
constexpr const char* kImportFieldsOptions[] = {"--datum", "--crs", "--encoding", "--zone", "--map"};
// One bit per action: Totals is the fourth in the enum, so Of gives 1 << 3 = 8.
constexpr Actions Of(Action a) { return 1u << static_cast<unsigned>(a); }
// With kFiltering = 4 + 8 + 16 = 28, Takes is true for List (4) and false for Edit, since 28 & 32
// is 0.
constexpr bool Takes(Actions actions, Action a) { return (actions & Of(a)) != 0; }
// The actions that read the ledger through a LedgerFilter and so share its options.
constexpr Actions kFiltering = Of(Action::List) | Of(Action::Totals) | Of(Action::Export);
// The actions whose line is read by ReadAccountRequest and run by RunAccountRequest; the branches
// for the other actions never see them.
constexpr Actions kAccounts = Of(Action::Customer) | Of(Action::Pay) | Of(Action::Payments) | Of(Action::Receipt);

// The word of the first action of actions.
QString TakerWord(Actions actions) {
    // Meant for a set of one action. With several, it names just the one that stands first in
    // kActions.
    for (const ActionSpec& a : kActions)
        if (Takes(actions, a.action)) return QString::fromLatin1(a.word);
    return QString();
}

// An option only some actions take, and how it is told when given to
// another: "--phone is not an option of list", or, for an option of one
// action, "--by is an option of totals".
struct ActionOption {
    const char* option;
    // A set of Of bits; a complement such as ~Of(Action::Statement) means every action but that
    // one.
    Actions takenBy;
    // Set for options of a single action, where naming that action helps more than naming the one
    // that was given.
    bool namesTaker = false;
};

// In the order they are looked at: the first one given to an action that
// does not take it is told.
const std::vector<ActionOption>& ActionOptions() {
    // Built on the first call and kept. An option may have more than one entry, and an action has
    // to be in the set of each, since RunArchive stops at the first that lacks it.
    static const std::vector<ActionOption> options = [] {
        std::vector<ActionOption> all;
        // The billing fields are edit's; customer and work also filter.  A
        // customer is added with a phone and a place, paid for with a note.
        for (const EditOption& o : kEditOptions) {
            // These two are new values for edit but conditions for the reading actions, so they
            // are let through to both.
            const bool filters = o.field == BillingField::Customer || o.field == BillingField::WorkType;
            // Traced: --phone ends up with edit and customer, --note with edit and pay,
            // --price-per-mu with edit alone, and --customer with edit, list, totals, export,
            // statement, pay and payments.
            const Actions accounts = o.field == BillingField::Customer ? Of(Action::Pay) | Of(Action::Payments)
                                     : o.field == BillingField::Phone || o.field == BillingField::Place
                                         ? Of(Action::Customer)
                                     : o.field == BillingField::Note ? Of(Action::Pay)
                                                                     : 0u;
            all.push_back(
                {o.option, Of(Action::Edit) | (filters ? kFiltering | Of(Action::Statement) : 0u) | accounts});
        }
        // The dates reach payments as well, through the from and to handed to ReadAccountRequest;
        // --kind and --unpaid stay with the ledger's own three actions.
        const Actions dates = kFiltering | Of(Action::Statement) | Of(Action::Payments);
        all.insert(all.end(), {{"--from", dates}, {"--to", dates}, {"--kind", kFiltering}, {"--unpaid", kFiltering}});
        for (const char* option : kPayOptions) all.push_back({option, Of(Action::Pay), true});
        // The flag is also one of export's formats, so it is described by the two actions that
        // refuse it here rather than by those that use it.
        all.push_back({"--csv", ~(Of(Action::Pay) | Of(Action::Receipt))});
        // A statement is of its customer's every work: its --work is told
        // after the filters.
        all.push_back({"--work", ~Of(Action::Statement)});
        all.insert(all.end(), {{"--by", Of(Action::Totals), true},
                               {"--min-percent", Of(Action::Overlaps), true},
                               {"--min-m2", Of(Action::Overlaps), true},
                               {"--member", Of(Action::Grant), true},
                               {"--viewer", Of(Action::Grant), true},
                               {"--max-vertices", Of(Action::Export), true}});
        for (const char* option : kImportFieldsOptions) all.push_back({option, Of(Action::ImportFields), true});
        return all;
    }();
    return options;
}

// Reads the record's billing, collects one change per option given, and saves them together;
// --paid full follows as a second save. Returns 0 when saved, 1 when the archive refuses or the
// key is unknown, and the usage code for a faulty amount.
int Edit(ParcelArchive& archive, const QString& key, const CommandLine& line) {
    // The record's kind: the key is one layer's.
    QString error;
    // The billing as first read. Its values go along with each change as the "before", against
    // which a change made by somebody else in the meantime can be told.
    std::optional<Billing> seen;
    RecordKind kind = kAreaRecord;
    // The key does not say its kind, so the three are tried in turn. No billing without an error
    // only means "not this kind"; an error ends the search, or a failed read would be reported as
    // a missing record.
    for (RecordKind k : {kAreaRecord, kLineRecord, kPointRecord}) {
        seen = archive.BillingOf(k, key, &error);
        if (!error.isEmpty()) {
            Err(error);
            return 1;
        }
        if (seen) {
            kind = k;
            break;
        }
    }
    if (!seen) {
        Err(QCoreApplication::translate("quenth::cli", "档案中没有记录 %1").arg(key));
        return 1;
    }
    // The third member, the list of changes, starts empty and is filled from the options below.
    BillingEdit edit{kind, key, {}};
    bool paidInFull = false;
    for (const EditOption& o : kEditOptions) {
        if (!line.Has(Option(o.option))) continue;
        const QString value = line.Value(Option(o.option));
        QVariant after = value;
        // Only noted here: the amount depends on what is due, and another option on the same line,
        // such as --price-per-mu, may still change that.
        if (o.field == BillingField::Paid && value == QLatin1String("full")) {
            paidInFull = true;
            continue;
        }
        // Money is stored in fen as a whole number: 12.50 yuan is 1250. A text that is no amount
        // ends the command here, before any change is saved.
        if (IsMoneyField(o.field)) {
            // An empty price: the instrument's unit price applies again.
            if (o.field == BillingField::PricePerMu && value.trimmed().isEmpty()) {
                after = QVariant();
            } else {
                QString why;
                const std::optional<Fen> fen = ParseYuan(value, &why);
                if (!fen)
                    return UsageError(
                        QStringLiteral("archive"), kUsage,
                        QStringLiteral("%1 %2：%3").arg(Option(o.option), BillingFieldTitle(o.field), why));
                after = qlonglong(*fen);
            }
        }
        // Field, value as read, value wanted. Text values are passed on as given, so an empty one
        // replaces what was there.
        edit.changes.push_back({o.field, seen->Value(o.field), after});
    }
    // "--paid full" alone leaves the list empty, yet it is a change, hence the second condition.
    if (edit.changes.empty() && !paidInFull)
        return UsageError(QStringLiteral("archive"), kUsage,
                          QCoreApplication::translate("quenth::cli", "edit 需要至少一个要修改的字段"));
    // Tells a refused save and returns whether to go on. After a conflict, each field concerned is
    // printed with the value the archive holds now, so the user can decide whether to repeat the
    // edit.
    const auto report = [&](const BillingEditResult& result) {
        if (result.outcome == BillingEditResult::Outcome::Saved) return true;
        Err(result.message);
        if (result.outcome == BillingEditResult::Outcome::ChangedMeanwhile)
            for (BillingField f : result.conflicts) {
                // A money field may be null, as a price that was never set; it is shown as empty
                // rather than as an amount of 0.
                const QVariant now = result.current.Value(f);
                Err(QStringLiteral("%1: %2").arg(
                    BillingFieldTitle(f),
                    IsMoneyField(f) ? (now.isNull() ? QString() : YuanText(now.toLongLong())) : now.toString()));
            }
        return false;
    };
    // Started with the billing as read, so that "--paid full" without other changes finds its paid
    // and due here.
    BillingEditResult result;
    result.current = *seen;
    if (!edit.changes.empty()) {
        result = archive.EditBilling(edit);
        if (!report(result)) return 1;
    }
    // In full: what is due once the other changes are in.
    if (paidInFull) {
        // Both amounts come from the result of the first save. If a new price has just raised the
        // due from 100 to 300 yuan, paid is set to 30000 fen, not 10000. The two saves are
        // separate: when this one is refused, the first stays in the archive.
        result = archive.EditBilling(BillingEdit{
            kind, key, {{BillingField::Paid, qlonglong(result.current.paid), qlonglong(result.current.due)}}});
        if (!report(result)) return 1;
    }
    // The amounts printed are those after the last save, not the ones read at the start.
    const Billing& b = result.current;
    Out(QCoreApplication::translate("quenth::cli", "%1 已保存：应收 %2，已收 %3，未收 %4")
            .arg(key, YuanText(b.due), YuanText(b.paid), YuanText(b.Outstanding())));
    return 0;
}

// The pairs of areas measured twice, the threshold from the settings unless given.
int Overlaps(ParcelArchive& archive, const OverlapThreshold& threshold, bool csv) {
    // Filled by whichever of the two calls below runs; a result that is present but empty means
    // that no pair passes the threshold, and is a success that prints no pairs.
    QString error;
    // Kept in the archive for the ledger, unless it is read-only.
    const std::optional<std::vector<AreaOverlap>> overlaps = archive.ReadOnlyReason().isEmpty()
                                                                 ? archive.CheckOverlaps(threshold, &error)
                                                                 : archive.Overlaps(threshold, &error);
    if (!overlaps) {
        Err(error);
        return 1;
    }
    const QString separator = csv ? QStringLiteral(",") : QStringLiteral("\t");
    // Column names are for CSV only; the tab-separated output starts directly with the first pair,
    // unlike list, which always prints its header.
    if (csv)
        Out(QStringList{QStringLiteral("key_a"), QStringLiteral("key_b"), QStringLiteral("area_a_m2"),
                        QStringLiteral("area_b_m2"), QStringLiteral("overlap_m2"), QStringLiteral("percent_of_a"),
                        QStringLiteral("percent_of_b")}
                .join(separator));
    for (const AreaOverlap& o : *overlaps)
        Out(QStringList{o.keyA, o.keyB, QString::number(o.areaA, 'f', 1), QString::number(o.areaB, 'f', 1),
                        QString::number(o.overlapSquareMetres, 'f', 1), QString::number(o.percentOfA, 'f', 2),
                        QString::number(o.percentOfB, 'f', 2)}
                .join(separator));
    return 0;
}

}  // namespace

// Archives records that another command has just read out. It returns false, with the reason told,
// when there is no archive location or the saving fails.
bool ArchiveReadOutRecords(const std::vector<Record>& records, const CommandLine& line) {
    QString error;
    const QString location = CommandArchiveLocation(line, &error);
    if (location.isEmpty()) {
        Err(error);
        return false;
    }
    // Notes and counts all go to standard error, which leaves standard output to the calling
    // command's own results.
    if (const auto archived = ArchiveReadOut(records, location, &error, CurrentSettings())) {
        for (const QString& note : archived->notes) Err(note);
        Err(QCoreApplication::translate("quenth::cli", "已存入档案：新增 %1 条，%2 条原已在档案中")
                .arg(archived->added)
                .arg(archived->known));
        return true;
    }
    // As the window would say it in a box: "<caption>: <text>".
    Err(messages::Caption() + QStringLiteral(": ") + messages::ArchiveFailed(error).trimmed());
    return false;
}

// --archive takes precedence over the settings. An empty result means there is no archive to use;
// whyOff is passed on only when the settings are asked.
QString CommandArchiveLocation(const CommandLine& line, QString* whyOff) {
    if (!line.Has(QStringLiteral("--archive"))) return ParcelArchive::ConfiguredLocation(CurrentSettings(), whyOff);
    const QString given = line.Value(QStringLiteral("--archive"));
    // A warning, not a refusal: the command goes on with the location as given.
    if (LocationHasPassword(given))
        Err(QCoreApplication::translate("quenth::cli",
                                        "警告：--archive 中的密码可被本机其他用户在进程列表中看到；请改用 ~/.pgpass 或 "
                                        "pg_service.conf（见 README“你的数据和密码”）。"));
    return ArchiveLocationArgument(given);
}

// The options of all actions together, so the parser only rejects what no action knows. Whether
// the action at hand takes an option is decided later, by ActionOptions in RunArchive.
CommandLineSpec ArchiveSpec() {
    CommandLineSpec spec;
    spec.valueOptions = {QStringLiteral("--workdir"),     QStringLiteral("--from"),    QStringLiteral("--to"),
                         QStringLiteral("--kind"),        QStringLiteral("--archive"), QStringLiteral("--by"),
                         QStringLiteral("--min-percent"), QStringLiteral("--min-m2"),  kMaxVerticesOption};
    // Taken from the tables, like pay's and import-fields' below, so that an option added there is
    // also parsed as one with a value.
    for (const EditOption& o : kEditOptions) spec.valueOptions << Option(o.option);
    spec.flags = ExportFlags();  // --csv is also list's and totals'
    spec.flags << QStringLiteral("--unpaid") << QStringLiteral("--member") << QStringLiteral("--viewer");
    for (const char* option : kPayOptions) spec.valueOptions << Option(option);
    for (const char* option : kImportFieldsOptions) spec.valueOptions << Option(option);
    // customer rename OLD NEW; import-fields takes any number of files.
    spec.maxPlainArguments = std::numeric_limits<int>::max();
    return spec;
}

QString ArchiveUsage() { return kUsage; }

// Lends the quoting of list to code outside this file, so that its fields come out the same way.
QString ArchiveListField(const QString& text, const QString& separator) { return Field(text, separator); }

// Runs the command from its arguments to the exit code: 0 done, 1 when the work failed or was only
// partly done, the usage code when the line is at fault. The order of checks matters: the action
// first, as the others depend on it.
int RunArchive(const QStringList& args) {
    // The same spec serves both calls, so that the step that moves negative amounts and the parser
    // agree on which options take a value.
    const std::optional<CommandLine> line = ParseCommandArguments(
        QStringLiteral("archive"), kUsage, NegativeAmountsAsPlain(args, ArchiveSpec()), ArchiveSpec());
    if (!line) return kUsageExitCode;
    const auto usage = [](const QString& text) { return UsageError(QStringLiteral("archive"), kUsage, text); };
    // value(0) gives an empty string when there are no plain arguments; that matches no action and
    // so leads to the same message as an unknown word.
    const ActionSpec* spec = FindAction(line->plainArguments.value(0));
    if (!spec) return usage(QCoreApplication::translate("quenth::cli", "需要 %1").arg(Alternatives(kActions)));
    const Action action = spec->action;
    const QString actionWord = QString::fromLatin1(spec->word);
    // The action's own word is not counted: export gives 1, receipt 2, list 0.
    const qsizetype arguments = spec->arguments ? spec->arguments : spec->secondArgument ? 1 : 0;
    // The word itself is plainArguments[0], hence the + 1. "list x" has 2 where 1 is due, and "x"
    // is told as extra; "receipt 5" has 2 where 3 are due, and the text of secondArgument is told.
    // Actions without that text cannot fall short, as their word is already there.
    if (spec->arguments != kArgumentsOfItsOwn && line->plainArguments.size() != arguments + 1)
        return usage(
            line->plainArguments.size() > arguments + 1
                ? QCoreApplication::translate("quenth::cli", "多余的参数“%1”").arg(line->plainArguments[arguments + 1])
                : QCoreApplication::translate("quenth::cli", spec->secondArgument));
    if (spec->needs && !line->Has(Option(spec->needs)))
        return usage(QCoreApplication::translate("quenth::cli", spec->withoutIt));
    std::optional<ParcelArchive::ExportFormat> format;
    bool kmz = false;
    if (action == Action::Export) {
        // Goes through every format rather than stopping at the first flag, so that two flags are
        // refused instead of one being silently preferred.
        for (const ParcelArchive::ExportFormat f : ExportFormats()) {
            if (!line->Has(OutputCliFlag(f))) continue;
            if (format) return usage(QCoreApplication::translate("quenth::cli", "只能给出一种格式"));
            format = f;
        }
        if (line->Has(kKmzFlag)) {
            // --kmz counts as a format too: "--kml --kmz" is refused although both use Kml.
            if (format) return usage(QCoreApplication::translate("quenth::cli", "只能给出一种格式"));
            kmz = true;
            format = OutputFormat::Kml;
        }
        if (!format) return usage(QCoreApplication::translate("quenth::cli", "需要 %1").arg(OneOf(ExportFlags())));
    }
    // Keeps its default bounds unless --max-vertices is given; only the KMZ writer receives it.
    OutlineBounds outlineBounds;
    if (line->Has(kMaxVerticesOption)) {
        if (!kmz)
            return usage(QCoreApplication::translate("quenth::cli", "%1 只用于 %2").arg(kMaxVerticesOption, kKmzFlag));
        // Three vertices at least: an outline is a polygon.
        bool ok = false;
        const int n = line->Value(kMaxVerticesOption).trimmed().toInt(&ok);
        // "abc" fails in toInt and "2" fails the minimum; "3" is the smallest value taken.
        if (!ok || n < 3)
            return usage(QCoreApplication::translate("quenth::cli", "%1 应为不小于 3 的整数，而不是“%2”")
                             .arg(kMaxVerticesOption, line->Value(kMaxVerticesOption)));
        outlineBounds.maxVertices = n;
    }
    // Options of some actions only.
    for (const ActionOption& o : ActionOptions()) {
        const QString option = Option(o.option);
        if (!line->Has(option) || Takes(o.takenBy, action)) continue;
        return usage(
            o.namesTaker
                ? QCoreApplication::translate("quenth::cli", "%1 是 %2 的选项").arg(option, TakerWord(o.takenBy))
                : QCoreApplication::translate("quenth::cli", "%1 不是 %2 的选项").arg(option, actionWord));
    }
    // A threshold given is a number of 0 or more; the settings give the rest.
    QString settingsProblem;
    // A problem in the settings is kept here and told only if overlaps runs, since the other
    // actions do not use the threshold.
    OverlapThreshold threshold = OverlapThresholdOf(CurrentSettings(), &settingsProblem);
    // Each option overwrites its own half of the threshold, so one may come from the line and the
    // other from the settings.
    for (const auto& [option, target] : {std::pair{QStringLiteral("--min-percent"), &threshold.minPercent},
                                         std::pair{QStringLiteral("--min-m2"), &threshold.minSquareMetres}}) {
        if (!line->Has(option)) continue;
        bool ok = false;
        const double value = line->Value(option).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0)
            return usage(QCoreApplication::translate("quenth::cli", "%1 应为不小于 0 的数，而不是“%2”")
                             .arg(option, line->Value(option)));
        *target = value;
    }
    // Equal means both or neither; exactly one has to be given, and the grant below relies on it.
    if (action == Action::Grant && line->Has(QStringLiteral("--member")) == line->Has(QStringLiteral("--viewer")))
        return usage(QCoreApplication::translate("quenth::cli", "grant 需要 --member 或 --viewer"));
    // Stays empty without --by, which later separates the totals per group from the single sum.
    std::optional<LedgerGrouping> grouping;
    if (line->Has(QStringLiteral("--by"))) {
        const QString by = line->Value(QStringLiteral("--by"));
        grouping = WordOf(kGroupings, by);
        if (!grouping)
            return usage(QCoreApplication::translate("quenth::cli", "--by 应为 %1，而不是“%2”")
                             .arg(Alternatives(kGroupings), by));
    }

    LedgerFilter filter;
    for (const auto& [option, target] :
         {std::pair{QStringLiteral("--from"), &filter.from}, std::pair{QStringLiteral("--to"), &filter.to}}) {
        if (!line->Has(option)) continue;
        // The calendar is checked as well as the form: 2023-02-30 is not valid.
        const QDate date = QDate::fromString(line->Value(option), Qt::ISODate);
        if (!date.isValid())
            return usage(
                QCoreApplication::translate("quenth::cli", "“%1”不是日期（YYYY-MM-DD）").arg(line->Value(option)));
        *target = date;
    }
    if (line->Has(QStringLiteral("--kind"))) {
        const QString kind = line->Value(QStringLiteral("--kind"));
        filter.kind = WordOf(kKinds, kind);
        if (!filter.kind) return usage(QCoreApplication::translate("quenth::cli", "未知的记录种类“%1”").arg(kind));
    }
    // For edit, --customer and --work are values to store; taken as conditions they would say
    // something else, so its filter leaves them out.
    if (action != Action::Edit) {
        if (line->Has(QStringLiteral("--customer"))) filter.customer = line->Value(QStringLiteral("--customer"));
        if (line->Has(QStringLiteral("--work"))) filter.workType = line->Value(QStringLiteral("--work"));
        filter.unpaidOnly = line->Has(QStringLiteral("--unpaid"));
    }

    std::optional<FieldImportOptions> importOptions;
    if (action == Action::ImportFields) {
        // The action's word is the first plain argument, so a size below 2 means that no file was
        // named. The count check above does not cover import-fields.
        if (line->plainArguments.size() < 2)
            return usage(QCoreApplication::translate("quenth::cli", "import-fields 需要至少一个文件"));
        QString fault;
        importOptions = ReadFieldImportOptions(*line, &fault);
        if (!importOptions) return usage(fault);
    }

    // Set for the four account actions and for no other; the tests of accounts further down stand
    // in for a test of the action.
    std::optional<AccountRequest> accounts;
    if (Takes(kAccounts, action)) {
        QString fault;
        accounts = ReadAccountRequest(*line, filter.from, filter.to, &fault);
        if (!accounts) return usage(fault);
    }

    QString error;
    const QString location = CommandArchiveLocation(*line, &error);
    if (location.isEmpty()) {
        Err(error);
        return 1;
    }
    // A GeoPackage has no roles: told before anything is opened or made.
    if (action == Action::Grant && !IsDatabaseLocation(location)) {
        Err(QCoreApplication::translate(
                "quenth::cli", "无法授予权限（%1）：GeoPackage 档案没有角色；角色只在团队数据库（PostgreSQL）中授予")
                .arg(ArchiveDisplayName(location)));
        return 1;
    }
    // Only import, import-fields, edit, grant, pay and the customer's changes write: the other actions make no archive
    // where there is none, and read a read-only one.
    const bool writes = action == Action::Import || action == Action::ImportFields || action == Action::Edit ||
                        action == Action::Grant || (accounts && AccountRequestWrites(*accounts));
    ParcelArchive archive;
    if (!archive.Open(location, &error, CurrentSettings(),
                      writes ? ParcelArchive::Purpose::Writing : ParcelArchive::Purpose::Reading)) {
        Err(error);
        return 1;
    }

    if (action == Action::Import) {
        const QString workdir = line->Value(QStringLiteral("--workdir"));
        if (workdir.isEmpty()) return usage(QCoreApplication::translate("quenth::cli", "需要 --workdir DIR"));
        QStringList problems;
        // Folder problems do not stop the import: the records that were read are still archived,
        // and the exit code is 1 so that a script notices.
        const std::vector<Record> records = ReadWorkingFolderRecords(QDir(workdir).absolutePath(), &problems);
        for (const QString& p : problems) Err(p);
        const std::optional<ParcelArchive::ImportResult> result = archive.Import(records, &error);
        if (!result) {
            Err(error);
            return 1;
        }
        for (const QString& note : result->notes) Err(note);
        Out(QCoreApplication::translate("quenth::cli", "新增 %1 条，%2 条原已在档案中")
                .arg(result->added)
                .arg(result->known));
        // A record kept without its geometry is archived all the same.
        return problems.isEmpty() ? 0 : 1;
    }
    // mid(1) drops the action's word and leaves the files. importOptions is always set here, since
    // a fault in it has already ended the command.
    if (action == Action::ImportFields) return ImportFields(archive, line->plainArguments.mid(1), *importOptions);
    if (action == Action::Edit) return Edit(archive, line->plainArguments[1], *line);
    // Comes after the actions that are told apart by name; statement, list, totals and export have
    // no account request and pass by.
    if (accounts) return RunAccountRequest(archive, *accounts);
    if (action == Action::Grant) {
        const QString role = line->plainArguments[1];
        // One flag decides, as the check above has made sure that exactly one of the two is there.
        const bool member = line->Has(QStringLiteral("--member"));
        if (!archive.GrantTeamRole(role, member ? ParcelArchive::TeamRole::Member : ParcelArchive::TeamRole::Viewer,
                                   &error)) {
            Err(error);
            return 1;
        }
        Out(member
                ? QCoreApplication::translate("quenth::cli", "已授予角色“%1”成员的权限：存档、修改和删除记录").arg(role)
                : QCoreApplication::translate("quenth::cli", "已授予角色“%1”查看的权限：只能读取档案").arg(role));
        return 0;
    }
    if (action == Action::Overlaps) {
        // The fault in the settings is told, but the check still runs with the threshold as it
        // stands.
        if (!settingsProblem.isEmpty()) Err(settingsProblem);
        return Overlaps(archive, threshold, line->Has(QStringLiteral("--csv")));
    }
    if (action == Action::Statement) {
        // filter.customer may be read without a test: kActions makes --customer a need of
        // statement, and the filter takes it for every action but edit.
        const std::optional<std::vector<CustomerStatement>> statements = ArchiveStatements(
            archive, {*filter.customer}, filter.from, filter.to, &error, SenderFromSettings(CurrentSettings()));
        QString written;
        // The order of the two conditions matters: nothing is written when the statements could
        // not be read, and error then holds the reason of the step that failed.
        if (!statements ||
            !WriteStatementPdf(*statements, QDir().absoluteFilePath(line->plainArguments[1]), &error, &written)) {
            Err(error);
            return 1;
        }
        Out(written);
        return 0;
    }

    const QString separator = line->Has(QStringLiteral("--csv")) ? QStringLiteral(",") : QStringLiteral("\t");
    // Only totals gets here with a grouping, because ActionOptions refuses --by for the other
    // actions.
    if (grouping) {
        const std::optional<std::vector<LedgerGroup>> groups = archive.LedgerGroups(filter, *grouping, &error);
        if (!groups) {
            Err(error);
            return 1;
        }
        Out(QStringList{line->Value(QStringLiteral("--by")), QStringLiteral("records"), QStringLiteral("area_mu"),
                        QStringLiteral("due"), QStringLiteral("paid"), QStringLiteral("outstanding")}
                .join(separator));
        for (const LedgerGroup& g : *groups)
            Out(QStringList{Field(g.name, separator), QString::number(g.totals.records), MuText(g.totals.muCents),
                            YuanText(g.totals.due), YuanText(g.totals.paid), YuanText(g.totals.Outstanding())}
                    .join(separator));
        return 0;
    }

    if (action == Action::Totals) {
        // Summed by the database, not by reading every row.
        const std::optional<LedgerTotals> t = archive.LedgerSum(filter, &error);
        if (!t) {
            Err(error);
            return 1;
        }
        // One name and value per line, the same with and without --csv. Areas and prices are
        // rounded for display only; the sums were made before that.
        Out(QStringLiteral("records %1").arg(t->records));
        Out(QStringLiteral("area_m2 %1").arg(t->areaSquareMetres, 0, 'f', kCliAreaDecimals.squareMetres));
        Out(QStringLiteral("area_mu %1").arg(MuText(t->muCents)));
        Out(QStringLiteral("area_ha %1")
                .arg(SquareMetresToHectares(t->areaSquareMetres), 0, 'f', kCliAreaDecimals.hectares));
        Out(QStringLiteral("total_price %1").arg(t->instrumentTotalPrice, 0, 'f', 0));
        Out(QStringLiteral("due %1").arg(YuanText(t->due)));
        Out(QStringLiteral("paid %1").arg(YuanText(t->paid)));
        Out(QStringLiteral("outstanding %1").arg(YuanText(t->Outstanding())));
        return 0;
    }
    // Every row that passes, by time: what list prints and export writes.
    const std::optional<LedgerPage> page =
        archive.LedgerRows(filter, LedgerOrder{}, 0, std::numeric_limits<int>::max() - 1, &error);
    if (!page) {
        Err(error);
        return 1;
    }
    const std::vector<ArchiveRow>& rows = page->rows;
    if (action == Action::Export) {
        QString written, note;
        // The GIS files are built from the stored records with their geometry, whereas the
        // archive's own formats are written from the rows directly.
        if (!SpecOf(*format).archive) {
            // Each record with its billing as the ledger shows it.
            std::vector<Record> records;
            // Runs parallel to records: entry i is the billing of record i.
            std::vector<GisBilling> billing;
            for (const ArchiveRow& r : rows) {
                // A row whose stored record cannot be had is left out of both lists, which keeps
                // them in step. The number printed afterwards counts the records written, so it
                // may be below the number of rows.
                if (std::optional<Record> record = archive.StoredRecord(r.kind, r.key)) {
                    records.push_back(std::move(*record));
                    billing.push_back({LedgerPlacemarkName(r), LedgerBillingValues(r)});
                }
            }
            QStringList files;
            const PlaneSettings plane = PlaneSettings::FromSettings(CurrentSettings());
            const QString out = line->plainArguments[1];
            QString thinned;
            // Either writer returns false on failure, with the reason in error. The vertex bounds
            // and the remark on thinned outlines belong to the KMZ writer alone, so thinned stays
            // empty for the other formats.
            if (kmz ? !WriteKmzFile(records, billing, out, &error, &files, plane, outlineBounds, &thinned)
                    : !WriteGisFile(records, *format, out, &error, &files, {}, plane, {}, &billing)) {
                Err(error);
                return 1;
            }
            Out(QCoreApplication::translate("quenth::cli", "已导出 %1 条记录到 %2")
                    .arg(records.size())
                    .arg(files.join(QStringLiteral(", "))));
            if (!thinned.isEmpty()) Out(thinned);
            return 0;
        }
        if (!archive.Export(rows, *format, line->plainArguments[1], &error, &written, &note)) {
            Err(error);
            return 1;
        }
        // The note goes to standard error, so standard output holds just the line with the count
        // and the file.
        if (!note.isEmpty()) Err(note);
        Out(QCoreApplication::translate("quenth::cli", "已导出 %1 条记录到 %2").arg(rows.size()).arg(written));
        return 0;
    }
    // The names must stay in the same order and number as the fields of the rows below. Edit's
    // message for a missing key points to the first column, so key has to remain first.
    Out(QStringList{QStringLiteral("key"), QStringLiteral("time"), QStringLiteral("kind"), QStringLiteral("area_m2"),
                    QStringLiteral("area_mu"), QStringLiteral("perimeter_m"), QStringLiteral("unit"),
                    QStringLiteral("unit_price"), QStringLiteral("total_price"), QStringLiteral("customer"),
                    QStringLiteral("phone"), QStringLiteral("field_name"), QStringLiteral("place"),
                    QStringLiteral("work_type"), QStringLiteral("price_per_mu"), QStringLiteral("due"),
                    QStringLiteral("paid"), QStringLiteral("outstanding"), QStringLiteral("note")}
            .join(separator));
    for (const ArchiveRow& r : rows) {
        const Billing& b = r.billing;
        // Wraps the texts that may hold a separator or a line break; numbers and the kind's word
        // need no quoting.
        const auto text = [&](const QString& t) { return Field(t, separator); };
        // A price not set is printed empty, not as 0. Where the due is uncounted, due and
        // outstanding are both left empty, since the second depends on the first, while paid is
        // still shown.
        Out(QStringList{r.key, text(r.time), QString::fromLatin1(KindWord(r.kind)), FullNumber(r.areaSquareMetres),
                        QString::number(r.areaMu, 'f', kCliAreaDecimals.mu), QString::number(r.perimeter, 'f', 1),
                        text(r.unit), FullNumber(r.unitPrice), FullNumber(r.totalPrice), text(b.customer),
                        text(b.phone), text(b.fieldName), text(b.place), text(b.workType),
                        b.pricePerMu ? YuanText(*b.pricePerMu) : QString(),
                        b.dueUncounted ? QString() : YuanText(b.due), YuanText(b.paid),
                        b.dueUncounted ? QString() : YuanText(b.Outstanding()), text(b.note)}
                .join(separator));
    }
    return 0;
}

}  // namespace quenth::cli
