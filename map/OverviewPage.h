#pragma once
// The overview map's page: every archived field that passes the ledger's
// filter on one Leaflet map (from the system's package, never from the
// network), drawn on a canvas so that a season of a large cooperative stays
// smooth.  The program sends the fields in batches of script calls, then
// asks for the colouring, a fit, the outlines of overlapping fields; the
// page tells clicks (by the field's index), box selections and "all drawn" back as console lines
// of kOverviewMessagePrefix followed by a JSON object.
#include "records/RecordPaths.h"

#include <QString>
#include <QUrl>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quenth {

// A field as the map shows it.
struct OverviewFeature {
    RecordKind kind = kAreaRecord;
    QString key;
    // Longitude, latitude pairs of every vertex, and the first vertex of
    // each ring or line in them (a point: one line of one vertex).
    std::vector<double> xy;
    std::vector<int> parts;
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

// The whole page (map/pages/overview.*, given its base map as its one JSON
// object); load it with OverviewBaseUrl() as its base, which lets it read
// Leaflet's files.
QString OverviewPageHtml(const OverviewBase& base);
QUrl OverviewBaseUrl();

// overview.add(values, vertices): what the page draws and sums of the
// features as the text of a JSON object of columns (k kind, c/w an index
// into ct customers/wt work types, l label, mu, due, paid), and their
// vertices in whole millionths of a degree packed as base64 (see the page's
// add), so that a batch costs the page two string literals and no parsing
// of numbers.  The page knows a field by its index: firstIndex for the
// first feature, counting on through the batches; it tells clicks by it.
QString OverviewAddScript(std::span<const OverviewFeature> features, int firstIndex);
// After the last batch: legend, labels, then "drawn" once the canvas showed it all.
QString OverviewFinishScript(bool fit);
QString OverviewColouringScript(OverviewColouring colouring);
QString OverviewFitScript();
QString OverviewBoxModeScript(bool on);
// Outlines the fields of these indexes in red.
QString OverviewOverlapScript(std::span<const int> indexes);
// The sums of the fields wholly inside the box, told as a "box" message.
QString OverviewSelectBoxScript(double south, double west, double north, double east);

}  // namespace quenth
