// quenth-cli: the headless tool over the program's core.
// The commands of the read-out run here; those of the GIS side in the
// module (cli/GisModule.h), loaded only for them.
#include "archive/location/ArchiveLocation.h"
#include "cli/DecodeCommand.h"
#include "cli/GisModule.h"
#include "cli/ReadCommands.h"
#include "core/OutputFiles.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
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

// The GIS module, loaded once; nullptr (and a message) when it cannot be.
QLibrary* GisModule() {
    static QLibrary* module = [] {
        const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
        QStringList places = {program, program + QStringLiteral("/../lib/quenth")};
        if (const QString dir = qEnvironmentVariable("QUENTH_CLI_MODULE_DIR"); !dir.isEmpty()) places.prepend(dir);
        QString why;
        for (const QString& place : places) {
            const QString path = QDir(place).absoluteFilePath(QString::fromLatin1(quenth::cli::kGisModuleFile));
            if (!QFileInfo::exists(path)) continue;
            auto* library = new QLibrary(path);
            if (library->load()) return library;
            why = library->errorString();
            delete library;
        }
        std::fprintf(
            stderr, "quenth-cli: cannot load %s (%s)\n", quenth::cli::kGisModuleFile,
            why.isEmpty() ? "not found beside the program or in ../lib/quenth" : why.toLocal8Bit().constData());
        return static_cast<QLibrary*>(nullptr);
    }();
    return module;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && quenth::cli::IsGisCommand(argv[1])) {
        QLibrary* module = GisModule();
        const auto run =
            module ? reinterpret_cast<quenth::cli::GisMain>(module->resolve(quenth::cli::kGisMainName)) : nullptr;
        return run ? run(argc, argv) : 1;
    }
    QCoreApplication app(argc, argv);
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
    if (const QString archive = quenth::ConfiguredArchiveLocation(quenth::CurrentSettings());
        !archive.isEmpty() && !quenth::IsDatabaseLocation(archive))
        quenth::ProtectFromOutput(archive, QStringLiteral("作业档案"));
    if (args[0] == QLatin1String("decode")) return quenth::cli::RunDecode(args.mid(1));
    if (args[0] == QLatin1String("read"))
        return quenth::cli::RunRead(
            args.mid(1), [](const std::vector<quenth::Record>& records, const quenth::CommandLine& line) {
                QLibrary* module = GisModule();
                const auto archive = module ? reinterpret_cast<quenth::cli::ArchiveReadOutEntry>(
                                                  module->resolve(quenth::cli::kArchiveReadOutName))
                                            : nullptr;
                if (archive) archive(&records, &line);
            });
    if (args[0] == QLatin1String("store")) return quenth::cli::RunStore(args.mid(1));
    std::fprintf(stderr, "quenth-cli: unknown command '%s'\n\n", args[0].toLocal8Bit().constData());
    PrintUsage(stderr);
    return 1;
}
