#pragma once
// Records as GIS files through GDAL/OGR: KML, GeoJSON (RFC 7946), ESRI
// Shapefile and GeoPackage.  Areas are closed polygons, lines line strings,
// WGS84 points points, all in EPSG:4326, each with its values and the
// geodesic figures of its outline.
#include "geo/GeodesicCheck.h"
#include "geo/OutputFormats.h"
#include "geo/PlaneCoordinates.h"
#include "records/RecordDetail.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quenth {

// One of FormatsFor(&OutputFormatSpec::records): KML, GeoJSON, Shapefile, GeoPackage.
using GisFormat = OutputFormat;

// "kml", "geojson", "shp", "gpkg".
inline QString GisFormatExtension(GisFormat format) { return OutputExtension(format); }
// The save dialog's filter: "KML 文件(*.kml)|*.kml||", ...
inline QString GisFileFilter(GisFormat format) { return OutputFileFilter(format); }

// One record as the GIS files carry it.
struct GisRecord {
    RecordKind kind = kAreaRecord;
    QString time;  // "2024-04-18 08:12:30"
    double areaSquareMetres = 0, areaMu = 0, areaHectares = 0, perimeter = 0, trackLength = 0;
    double unitPrice = 0, totalPrice = 0;
    QString unit, slope;
    int pointCount = 0;
    std::vector<PointPair> points;            // empty: no geometry (a plane point that cannot be placed)
    std::optional<GeodesicFigures> geodesic;  // areas: area and perimeter; lines: length
    QString placementNote;                    // a plane point without geometry: why
    QString number;                           // "A1" when the caller knows it, for messages
};

// UnmeasurableVertexMessage of the record's first vertex that cannot be
// measured; empty when every vertex can.
QString UnmeasurableRecordMessage(const GisRecord& record);

// The record in a record file's bytes, with its geodesic figures.  A
// plane-coordinate point is placed as plane allows, or has no geometry.
GisRecord GisRecordFromBytes(const QByteArray& bytes, RecordKind kind, const PlaneSettings& plane = {});

// Writes the records to path in the format; the file (or, for a
// Shapefile, its set of files) replaces what was there only once complete.
// A Shapefile of more than one kind is one set of files per kind, named
// <name>_areas.shp, <name>_lines.shp, <name>_points.shp.  false and a
// message naming the path when it cannot be written.  A record with a
// vertex that cannot be measured refuses the whole write, with its
// UnmeasurableRecordMessage.  path gets the
// format's extension unless it ends with it ("地块 2024.05" as Shapefile is
// "地块 2024.05.shp"); written gets the files written.  No output replaces
// the archive or one of inputs (the record files exported).
bool WriteGisFile(const std::vector<GisRecord>& records, GisFormat format, const QString& path, QString* error,
                  QStringList* written = nullptr, const QStringList& inputs = {});

}  // namespace quenth
