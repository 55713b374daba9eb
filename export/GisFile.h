#pragma once
// Records as GIS files through GDAL/OGR: KML, GeoJSON (RFC 7946), ESRI
// Shapefile and GeoPackage.  Areas are closed polygons, lines line strings,
// WGS84 points points, all in EPSG:4326, each with its values and the
// geodesic figures of its outline.
#include "geo/GeodesicCheck.h"
#include "geo/OutlineSimplify.h"
#include "geo/OutputFormats.h"
#include "geo/PlaneCoordinates.h"
#include "records/Record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace quenth {

// One of FormatsFor(&OutputFormatSpec::records): KML, GeoJSON, Shapefile, GeoPackage.
using GisFormat = OutputFormat;

// "kml", "geojson", "shp", "gpkg".
inline QString GisFormatExtension(GisFormat format) { return OutputExtension(format); }
// The save dialog's filter: "KML 文件(*.kml)|*.kml||", ...
inline QString GisFileFilter(GisFormat format) { return OutputFileFilter(format); }

// A record's billing as the ledger shows it: the placemark's name and the
// ledger's values by column title (客户, 电话, 地块名称, 地点, 作业类型, 面积(亩),
// 单价(元/亩), 应收, 已收, 未收); a number as a double, an empty cell as a null.
struct GisBilling {
    QString name;
    std::vector<std::pair<QString, QVariant>> values;
};

// UnmeasurableVertexMessage of the record's first vertex that cannot be
// measured (named by Number() and MeasureTime()); empty when every vertex
// can.  A plane-coordinate point has no vertex to measure: it is placed.
QString UnmeasurableRecordMessage(const Record& record);

// Writes the records to path in the format, each with its values and the
// geodesic figures of its outline; a plane-coordinate point is placed as
// plane allows, or has no geometry.  The file (or, for a Shapefile, its set
// of files) replaces what was there only once complete.
// A Shapefile of more than one kind is one set of files per kind, named
// <name>_areas.shp, <name>_lines.shp, <name>_points.shp.  false and a
// message naming the path when it cannot be written.  A record with a
// vertex that cannot be measured refuses the whole write, with its
// UnmeasurableRecordMessage.  path gets the
// format's extension unless it ends with it ("地块 2024.05" as Shapefile is
// "地块 2024.05.shp"); written gets the files written.  No output replaces
// the archive or one of inputs (the record files exported).  progress
// hears (records done, records) as the work goes on; its false cancels the
// export before anything is written ("导出已取消。").  billing, one for each
// record, adds the ledger's fields; a KML then names each placemark by its
// billing's name, in folders 面/线/点.
[[nodiscard]] bool WriteGisFile(const std::vector<Record>& records, GisFormat format, const QString& path,
                                QString* error, QStringList* written = nullptr, const QStringList& inputs = {},
                                const PlaneSettings& plane = {}, const std::function<bool(int, int)>& progress = {},
                                const std::vector<GisBilling>* billing = nullptr);

// The ledger's KML (WriteGisFile with billing) zipped as doc.kml in a KMZ
// file, for drone planners and partners; path gets ".kmz" unless it ends
// with it.  Each area's outline is thinned by SimplifyOutline within bounds
// (its values stay the archived ones); summary gets the largest area change
// and vertex shift, and names each field the bounds kept above
// bounds.maxVertices.
[[nodiscard]] bool WriteKmzFile(const std::vector<Record>& records, const std::vector<GisBilling>& billing,
                                const QString& path, QString* error, QStringList* written = nullptr,
                                const PlaneSettings& plane = {}, const OutlineBounds& bounds = {},
                                QString* summary = nullptr);

}  // namespace quenth
