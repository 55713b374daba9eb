// The program's half of the command table (cli/CommandTable.h): every
// command's word and where it runs, the read-out's commands whole, and the
// forms `help` shows.
#include "cli/CommandTable.h"
#include "cli/DecodeCommand.h"
#include "cli/GisModule.h"
#include "cli/ReadCommands.h"

#include <QCoreApplication>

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
        {QStringLiteral("read"), QT_TRANSLATE_NOOP("quenth::cli",
                                                   "  read --workdir DIR [--simulator[=STORE]]\n"
                                                   "             读取采集仪到 DIR（tmp/、nmea/）\n")},
        {QStringLiteral("store"), QT_TRANSLATE_NOOP("quenth::cli",
                                                    "  store --demo FILE\n"
                                                    "             写出模拟采集仪的演示记录存储\n")},
        {QStringLiteral("decode"), QT_TRANSLATE_NOOP("quenth::cli",
                                                     "  decode IMAGE --workdir DIR\n"
                                                     "             把原始数据镜像文件解码到 DIR/tmp 和 DIR/nmea\n")},
        {QStringLiteral("read"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  read --workdir DIR --simulator ... [--archive URL | --no-archive]\n"
                           "             （读取结果存入作业档案，除非给出 --no-archive）\n")},
        {QStringLiteral("export"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  export RECORD_FILE (--txt|--gpx|--dxf|--kml|--geojson|--shp|--gpkg) OUT\n"
                           "             把一个记录文件导出为文本、GPX、DXF 或 GIS 文件\n")},
        {QStringLiteral("export"), QT_TRANSLATE_NOOP("quenth::cli",
                                                     "  export --all --workdir DIR (--kml|--geojson|--shp|--gpkg) OUT\n"
                                                     "             把一次读取的全部记录导出为一个 GIS 文件\n")},
        {QStringLiteral("report"), QT_TRANSLATE_NOOP("quenth::cli",
                                                     "  report (RECORD_FILE | --all --workdir DIR) OUT.pdf\n"
                                                     "             A4 地块报告（--all：全部面记录）\n")},
        {QStringLiteral("check"), QT_TRANSLATE_NOOP("quenth::cli",
                                                    "  check RECORD_FILE\n"
                                                    "             对照采集仪的面积、周长与椭球面上算得的数值\n")},
        {QStringLiteral("archive"), QT_TRANSLATE_NOOP("quenth::cli",
                                                      "  archive import --workdir DIR [--archive URL]\n"
                                                      "             把一次读取的记录文件存入作业档案\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP(
             "quenth::cli",
             "  archive import-fields FILE... [--datum auto|wgs84|gcj02|bd09] [--crs auto|EPSG:N]\n"
             "               [--encoding auto|utf-8|gbk] [--zone N] [--map SRC=FIELD,...] [--archive URL]\n"
             "             把 GIS 文件中的地块存入作业档案（KML、KMZ、GPX、GeoJSON、Shapefile、\n"
             "             GeoPackage、CSV、DXF）\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP(
             "quenth::cli",
             "  archive (list [--csv] | totals [--by customer|work|month] [--csv]) [筛选] [--archive URL]\n"
             "             列出或汇总档案中的记录；筛选：--from DATE --to DATE --kind K\n"
             "             --customer T --work T --unpaid\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T]\n"
                           "               [--price-per-mu N] [--paid N|full] [--note T] [--archive URL]\n"
                           "             设置一条记录的收费信息（KEY：list --csv 的第一列）\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive statement --customer T OUT.pdf [--from DATE] [--to DATE] [--archive URL]\n"
                           "             客户的结算单，A4 PDF\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive customer (list [--csv] | add NAME [--phone P] [--place T] | rename OLD NEW\n"
                           "               | merge FROM INTO | set-phone NAME PHONE) [--archive URL]\n"
                           "             客户：列出、添加、改名、把两种写法合并为一个、设置电话\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive pay --customer T (AMOUNT|full) [--date D] [--method M] [--payer T]\n"
                           "               [--fields KEY,...] [--note T] [--reason T] [--corrects NO] [--archive URL]\n"
                           "             登记收款，依次付给最早的未收地块或 --fields 所列地块；\n"
                           "             负的金额 AMOUNT 是更正，需要 --reason\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive payments [--customer T] [--from DATE] [--to DATE] [--csv] [--archive URL]\n"
                           "             已登记的收款，按编号\n")},
        {QStringLiteral("archive"), QT_TRANSLATE_NOOP("quenth::cli",
                                                      "  archive receipt NO OUT.pdf [--archive URL]\n"
                                                      "             收款 NO 的收据，PDF\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP(
             "quenth::cli",
             "  archive export (--gpkg|--csv|--xlsx|--geojson|--kml|--shp|--kmz) OUT [--max-vertices N] [筛选]\n"
             "             [--archive URL]\n"
             "             把档案中的记录写成 GeoPackage、CSV、XLSX 或 GIS 文件；KMZ 的每块地\n"
             "             简化到至多 N 个顶点（默认 255）\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive overlaps [--min-percent P] [--min-m2 A] [--csv] [--archive URL]\n"
                           "             重叠超过较小者 P% 或 A 平方米的面记录对\n"
                           "             （默认：[overlaps] min_percent、min_m2）\n")},
        {QStringLiteral("archive"),
         QT_TRANSLATE_NOOP("quenth::cli",
                           "  archive grant ROLE (--member|--viewer) [--archive URL]\n"
                           "             在团队数据库上（由其所有者）：让 ROLE 存档、修改和删除记录\n"
                           "             （--member），或只能读取（--viewer）\n")},
        {QStringLiteral("help"), QT_TRANSLATE_NOOP("quenth::cli", "  help       显示本说明\n")},
        {QStringLiteral("version"), QT_TRANSLATE_NOOP("quenth::cli", "  version    显示版本\n")},
    };
    return forms;
}

void PrintUsage(std::FILE* out) {
    QString text = QCoreApplication::translate("quenth::cli", "用法：quenth-cli 命令 [参数]\n\n命令：\n");
    for (const HelpForm& form : HelpForms()) text += QCoreApplication::translate("quenth::cli", form.lines);
    text += QCoreApplication::translate("quenth::cli", "\n全部命令和选项：man quenth-cli\n");
    std::fputs(text.toLocal8Bit().constData(), out);
}

QStringList OptionNames(const CommandLineSpec& spec) { return spec.valueOptions + spec.flags + spec.optionalValues; }

}  // namespace quenth::cli
