// The program's half of the command table (cli/CommandTable.h): every
// command's word and where it runs, the read-out's commands whole, and the
// forms `help` shows.
#include "cli/CommandTable.h"
#include "cli/DecodeCommand.h"
#include "cli/GisModule.h"
#include "cli/ReadCommands.h"

namespace quenth::cli {
namespace {

int Help(const QStringList&) {
    PrintUsage(stdout);
    return 0;
}

int Version(const QStringList&) {
    std::printf("quenth-cli %s\n", QUENTH_VERSION);
    return 0;
}

int Read(const QStringList& arguments) { return RunRead(arguments, ArchiveReadOutInModule); }

Command InModule(const char* word) {
    Command command;
    command.word = QString::fromLatin1(word);
    command.side = CommandSide::GisModule;
    return command;
}

}  // namespace

const std::vector<Command>& ProgramCommands() {
    static const std::vector<Command> commands = {
        {QStringLiteral("read"), {}, CommandSide::Program, ReadUsage(), ReadSpec(), Read},
        {QStringLiteral("store"), {}, CommandSide::Program, StoreUsage(), StoreSpec(), RunStore},
        {QStringLiteral("decode"), {}, CommandSide::Program, DecodeUsage(), DecodeSpec(), RunDecode},
        InModule("export"),
        InModule("report"),
        InModule("check"),
        InModule("archive"),
        {QStringLiteral("help"), {QStringLiteral("--help"), QStringLiteral("-h")}, CommandSide::Bare, {}, {}, Help},
        {QStringLiteral("version"), {QStringLiteral("--version")}, CommandSide::Bare, {}, {}, Version},
    };
    return commands;
}

const Command* FindCommand(const std::vector<Command>& table, const QString& word) {
    for (const Command& command : table)
        if (command.word == word || command.aliases.contains(word)) return &command;
    return nullptr;
}

const std::vector<HelpForm>& HelpForms() {
    static const std::vector<HelpForm> forms = {
        {QStringLiteral("read"),
         "  read --workdir DIR [--simulator[=STORE]]\n"
         "             read the instrument into DIR (tmp/, nmea/)\n"},
        {QStringLiteral("store"),
         "  store --demo FILE\n"
         "             write the simulator's demo record store\n"},
        {QStringLiteral("decode"),
         "  decode IMAGE --workdir DIR\n"
         "             decode a raw data image file into DIR/tmp and DIR/nmea\n"},
        {QStringLiteral("read"),
         "  read --workdir DIR --simulator ... [--archive URL | --no-archive]\n"
         "             (a read-out goes into the parcel archive unless --no-archive)\n"},
        {QStringLiteral("export"),
         "  export RECORD_FILE (--txt|--gpx|--dxf|--kml|--geojson|--shp|--gpkg) OUT\n"
         "             export one record file as text, GPX, DXF or a GIS file\n"},
        {QStringLiteral("export"),
         "  export --all --workdir DIR (--kml|--geojson|--shp|--gpkg) OUT\n"
         "             export every record of a read-out as one GIS file\n"},
        {QStringLiteral("report"),
         "  report (RECORD_FILE | --all --workdir DIR) OUT.pdf\n"
         "             an A4 parcel report (every area with --all)\n"},
        {QStringLiteral("check"),
         "  check RECORD_FILE\n"
         "             the instrument's area and perimeter beside the geodesic ones\n"},
        {QStringLiteral("archive"),
         "  archive import --workdir DIR [--archive URL]\n"
         "             keep the record files of a read-out in the parcel archive\n"},
        {QStringLiteral("archive"),
         "  archive (list [--csv] | totals [--by customer|work|month] [--csv]) [filters] [--archive URL]\n"
         "             list or sum the archived records; filters: --from DATE --to DATE --kind K\n"
         "             --customer T --work T --unpaid\n"},
        {QStringLiteral("archive"),
         "  archive edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T]\n"
         "               [--price-per-mu N] [--paid N|full] [--note T] [--archive URL]\n"
         "             set a record's billing fields (KEY: the first column of list --csv)\n"},
        {QStringLiteral("archive"),
         "  archive statement --customer T OUT.pdf [--from DATE] [--to DATE] [--archive URL]\n"
         "             the customer's statement (结算单) as an A4 PDF\n"},
        {QStringLiteral("archive"),
         "  archive customer (list [--csv] | add NAME [--phone P] [--place T] | rename OLD NEW\n"
         "               | merge FROM INTO | set-phone NAME PHONE) [--archive URL]\n"
         "             the customers (客户): list, add, rename, make two spellings one, set the phone\n"},
        {QStringLiteral("archive"),
         "  archive pay --customer T (AMOUNT|full) [--date D] [--method M] [--payer T]\n"
         "               [--fields KEY,...] [--note T] [--reason T] [--corrects NO] [--archive URL]\n"
         "             enter a payment (收款), paid to the oldest unpaid fields or to --fields;\n"
         "             a negative AMOUNT is a correction and needs --reason\n"},
        {QStringLiteral("archive"),
         "  archive payments [--customer T] [--from DATE] [--to DATE] [--csv] [--archive URL]\n"
         "             the payments entered, by number\n"},
        {QStringLiteral("archive"),
         "  archive receipt NO OUT.pdf [--archive URL]\n"
         "             the receipt (收据) of payment NO as a PDF\n"},
        {QStringLiteral("archive"),
         "  archive export (--gpkg|--csv|--xlsx|--geojson|--kml|--shp|--kmz) OUT [filters] [--archive URL]\n"
         "             write the archived records to a GeoPackage, CSV or XLSX file\n"},
        {QStringLiteral("archive"),
         "  archive overlaps [--min-percent P] [--min-m2 A] [--csv] [--archive URL]\n"
         "             pairs of areas overlapping by more than P per cent of the smaller one\n"
         "             or A m² (defaults: [overlaps] min_percent, min_m2)\n"},
        {QStringLiteral("archive"),
         "  archive grant ROLE (--member|--viewer) [--archive URL]\n"
         "             on a team database (its owner): let ROLE archive, edit and remove\n"
         "             records (--member), or only read them (--viewer)\n"},
        {QStringLiteral("help"), "  help       show this text\n"},
        {QStringLiteral("version"), "  version    show the version\n"},
    };
    return forms;
}

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: quenth-cli COMMAND [ARGS]\n"
        "\n"
        "Commands:\n",
        out);
    for (const HelpForm& form : HelpForms()) std::fputs(form.lines, out);
    std::fputs(
        "\n"
        "Every command and option: man quenth-cli\n",
        out);
}

QStringList OptionNames(const CommandLineSpec& spec) { return spec.valueOptions + spec.flags + spec.optionalValues; }

}  // namespace quenth::cli
