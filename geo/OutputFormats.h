#pragma once
// The formats of the files the program writes through GDAL/OGR: the GIS
// files of records, the archive's exports and the ledger's tables.  The
// menus, the ledger's buttons, the save dialogs, the CLI flags and the
// writers all take their lists from kOutputFormats.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quenth {

enum class OutputFormat { Kml, GeoJson, Shapefile, GeoPackage, Csv, Xlsx };

struct OutputFormatSpec {
    OutputFormat format;
    const char* name;       // as menus and buttons show it: "导出到KML…"
    const char* driver;     // the GDAL/OGR driver
    const char* extension;  // without the dot
    const char* cliFlag;
    const char* fileType;  // the save dialog's words for the file (UTF-8, translated where shown)
    bool fileSet;          // written as a set of files (.shp with .shx, .dbf, .prj, .cpg)
    bool records;          // records as GIS features (WriteGisFile)
    bool archive;          // rows of the archive (ParcelArchive::Export)
    bool ledgerTable;      // of those, a table of the ledger's columns
};

inline constexpr OutputFormatSpec kOutputFormats[] = {
    {OutputFormat::Kml, "KML", "KML", "kml", "--kml", QT_TRANSLATE_NOOP("quenth::OutputFormats", "KML 文件"), false,
     true, false, false},
    {OutputFormat::GeoJson, "GeoJSON", "GeoJSON", "geojson", "--geojson",
     QT_TRANSLATE_NOOP("quenth::OutputFormats", "GeoJSON 文件"), false, true, false, false},
    {OutputFormat::Shapefile, "Shapefile", "ESRI Shapefile", "shp", "--shp",
     QT_TRANSLATE_NOOP("quenth::OutputFormats", "Shapefile 文件"), true, true, false, false},
    {OutputFormat::GeoPackage, "GeoPackage", "GPKG", "gpkg", "--gpkg",
     QT_TRANSLATE_NOOP("quenth::OutputFormats", "GeoPackage 文件"), false, true, true, false},
    {OutputFormat::Csv, "CSV", "CSV", "csv", "--csv", QT_TRANSLATE_NOOP("quenth::OutputFormats", "CSV 文件"), false,
     false, true, true},
    {OutputFormat::Xlsx, "XLSX", "XLSX", "xlsx", "--xlsx", QT_TRANSLATE_NOOP("quenth::OutputFormats", "Excel 工作簿"),
     false, false, true, true},
};

const OutputFormatSpec& SpecOf(OutputFormat format);

// A part of the table: the formats whose flag use is set, in table order.
using OutputUse = bool OutputFormatSpec::*;
std::vector<OutputFormat> FormatsFor(OutputUse use);

QString OutputName(OutputFormat format);
QString OutputExtension(OutputFormat format);
QString OutputCliFlag(OutputFormat format);
// The save dialog's filter: "KML 文件(*.kml)|*.kml||".
QString OutputFileFilter(OutputFormat format);

// The CLI flags of the formats for use, and the format of one of them.
QStringList CliFlags(OutputUse use);
std::optional<OutputFormat> FormatOfCliFlag(const QString& flag, OutputUse use);

}  // namespace quenth
