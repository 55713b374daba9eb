#pragma once
// The overview map's page: every archived field that passes the ledger's
// filter on one Leaflet map (from the system's package, never from the
// network), drawn on a canvas so that a season of a large cooperative stays
// smooth.  The program sends the fields in batches of script calls, then
// asks for the colouring, a fit, the outlines of overlapping fields; the
// page tells clicks, box selections and "all drawn" back as console lines
// of kOverviewMessagePrefix followed by a JSON object.
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>
#include <span>

namespace quenth {

// A field as the map shows it.
struct OverviewFeature {
    RecordKind kind = kAreaRecord;
    QString key;
    QByteArray geometry;  // a GeoJSON geometry object, UTF-8
    QString customer, workType, fieldName, time;
    double areaMu = 0;
    qint64 due = 0, paid = 0;  // fen
};

// What lies under the fields: tiles of an XYZ address template (an MBTiles
// file through the program's own scheme, or a service), or with no template
// a plain grid of lines and degrees.
struct OverviewBase {
    QString tileUrlTemplate;  // "quenth-tile://base/{z}/{x}/{y}"; empty: the grid
    QString attribution;
    int minZoom = 0, maxZoom = 19;
    // west, south, east, north in degrees: where the tiles are; unset: everywhere.
    std::optional<std::array<double, 4>> bounds;
};

enum class OverviewColouring { Customer, Payment, WorkType };

// From this zoom on the fields in view carry labels (name or time, and 亩).
inline constexpr int kOverviewLabelZoom = 15;
// The fields one script call adds.
inline constexpr int kOverviewBatch = 5000;
inline constexpr char kOverviewMessagePrefix[] = "quenth-overview:";

// The whole page; load it with OverviewBaseUrl() as its base, which lets it
// read Leaflet's files.
QString OverviewPageHtml(const OverviewBase& base);
QUrl OverviewBaseUrl();

// overview.add([...]): the features as GeoJSON features whose properties the
// page reads (k kind, id key, c customer, w work type, n field name, t time,
// mu, due, paid).
QString OverviewAddScript(std::span<const OverviewFeature> features);
// After the last batch: legend, labels, then "drawn" once the canvas showed it all.
QString OverviewFinishScript(bool fit);
QString OverviewColouringScript(OverviewColouring colouring);
QString OverviewFitScript();
QString OverviewBoxModeScript(bool on);
// Outlines these records' fields in red (keys of any kind).
QString OverviewOverlapScript(const QStringList& keys);
// The sums of the fields wholly inside the box, told as a "box" message.
QString OverviewSelectBoxScript(double south, double west, double north, double east);

}  // namespace quenth
