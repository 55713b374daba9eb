// quenth-cli: the headless tool over the program's core.
#include "archive/ArchiveLocation.h"
#include "archive/ParcelArchive.h"
#include "cli/ArchiveCommand.h"
#include "cli/CheckCommand.h"
#include "cli/DecodeCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ReadCommands.h"
#include "cli/ReportCommand.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: quenth-cli COMMAND [ARGS]\n"
                 "\n"
                 "Commands:\n"
                 "  read --workdir DIR [--simulator[=STORE]]\n"
                 "             read the instrument into DIR (tmp/, nmea/)\n"
                 "  store --demo FILE\n"
                 "             write the simulator's demo record store\n"
                 "  decode IMAGE --workdir DIR\n"
                 "             decode a raw data image file into DIR/tmp and DIR/nmea\n"
                 "  read --workdir DIR --simulator ... [--archive URL | --no-archive]\n"
                 "             (a read-out goes into the parcel archive unless --no-archive)\n"
                 "  export RECORD_FILE (--txt|--gpx|--dxf|--kml|--geojson|--shp|--gpkg) OUT\n"
                 "             export one record file as text, GPX, DXF or a GIS file\n"
                 "  export --all --workdir DIR (--kml|--geojson|--shp|--gpkg) OUT\n"
                 "             export every record of a read-out as one GIS file\n"
                 "  report (RECORD_FILE | --all --workdir DIR) OUT.pdf\n"
                 "             an A4 parcel report (every area with --all)\n"
                 "  check RECORD_FILE\n"
                 "             the instrument's area and perimeter beside the geodesic ones\n"
                 "  archive import --workdir DIR [--archive URL]\n"
                 "             keep the record files of a read-out in the parcel archive\n"
                 "  archive (list [--csv] | totals [--by customer|work|month] [--csv]) [filters] [--archive URL]\n"
                 "             list or sum the archived records; filters: --from DATE --to DATE --kind K\n"
                 "             --customer T --work T --unpaid\n"
                 "  archive edit KEY [--customer T] [--phone T] [--field T] [--place T] [--work T]\n"
                 "               [--price-per-mu N] [--paid N|full] [--note T] [--archive URL]\n"
                 "             set a record's billing fields (KEY: the first column of list --csv)\n"
                 "  archive statement --customer T OUT.pdf [--from DATE] [--to DATE] [--archive URL]\n"
                 "             the customer's statement (结算单) as an A4 PDF\n"
                 "  archive export (--gpkg|--csv|--xlsx) OUT [filters] [--archive URL]\n"
                 "             write the archived records to a GeoPackage, CSV or XLSX file\n"
                 "  archive overlaps [--min-percent P] [--min-m2 A] [--csv] [--archive URL]\n"
                 "             pairs of areas overlapping by more than P per cent of the smaller one\n"
                 "             or A m² (defaults: [overlaps] min_percent, min_m2)\n"
                 "  help       show this text\n"
                 "  version    show the version\n"
                 "\n"
                 "Every command and option: man quenth-cli\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The report paints text, which needs the fonts of a GUI application;
    // it runs on the offscreen platform unless another is asked for.
    const bool painting =
        argc > 1 && (std::strcmp(argv[1], "report") == 0 ||
                     (std::strcmp(argv[1], "archive") == 0 && argc > 2 && std::strcmp(argv[2], "statement") == 0));
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        painting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("help") || args[0] == QLatin1String("--help") ||
        args[0] == QLatin1String("-h")) {
        PrintUsage(stdout);
        return args.isEmpty() ? 1 : 0;
    }
    if (args[0] == QLatin1String("version") || args[0] == QLatin1String("--version")) {
        std::printf("quenth-cli %s\n", QUENTH_VERSION);
        return 0;
    }
    quenth::LoadProgramSettings();
    // No output of any command may replace the archive.
    if (const QString archive = quenth::ParcelArchive::ConfiguredLocation(quenth::CurrentSettings());
        !archive.isEmpty() && !quenth::IsDatabaseLocation(archive))
        quenth::ProtectFromOutput(archive, QStringLiteral("作业档案"));
    if (args[0] == QLatin1String("archive")) return quenth::cli::RunArchive(args.mid(1));
    if (args[0] == QLatin1String("check")) return quenth::cli::RunCheck(args.mid(1));
    if (args[0] == QLatin1String("decode")) return quenth::cli::RunDecode(args.mid(1));
    if (args[0] == QLatin1String("export")) return quenth::RunExportCommand(args.mid(1));
    if (args[0] == QLatin1String("report")) return quenth::cli::RunReport(args.mid(1));
    if (args[0] == QLatin1String("read")) return quenth::cli::RunRead(args.mid(1));
    if (args[0] == QLatin1String("store")) return quenth::cli::RunStore(args.mid(1));
    std::fprintf(stderr, "quenth-cli: unknown command '%s'\n\n", args[0].toLocal8Bit().constData());
    PrintUsage(stderr);
    return 1;
}
