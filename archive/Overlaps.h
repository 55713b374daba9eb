#pragma once
// Fields measured twice: areas of the archive whose outlines overlap.
// Candidate pairs come from the archive's spatial index only (the
// GeoPackage's R-tree, PostGIS's GiST index), never from all pairs; each
// outline is made valid first (a self-crossing outline counts by the parts
// it encloses), and the shared part is measured on the WGS84 ellipsoid as
// the geodesic check measures an outline.  ParcelArchive::Overlaps is the
// front; this is the part that does the work.
#include "core/Settings.h"
#include "core/SettingsTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class GDALDataset;

namespace quenth {

// When a pair counts: its overlap is more than minSquareMetres, OR more than
// minPercent per cent of the smaller of the two areas.  Either is enough; an
// overlap of nothing (outlines that only touch along an edge or at a corner)
// never counts, whatever the figures.
struct OverlapThreshold {
    double minPercent = setting::kOverlapsMinPercent.defaultNumber;
    double minSquareMetres = setting::kOverlapsMinM2.defaultNumber;
};

// True when an overlap of these figures counts under threshold.
bool OverlapCounts(const OverlapThreshold& threshold, double overlapSquareMetres, double areaA, double areaB);

// [overlaps] min_percent and [overlaps] min_m2; a value that is not a number
// of 0 or more, or a per cent above 100, keeps its default, and problem says
// which and why.
OverlapThreshold OverlapThresholdOf(const Settings& settings, QString* problem);

// One pair of areas, listed once: keyA < keyB.  Areas in m² on the ellipsoid
// (of the outline made valid); the overlap as a per cent of each.
struct AreaOverlap {
    QString keyA, keyB;
    double areaA = 0, areaB = 0;
    double overlapSquareMetres = 0;
    double percentOfA = 0, percentOfB = 0;
};

// For each key the other keys it overlaps, in the order of overlaps.
QHash<QString, QStringList> OverlappingKeys(const std::vector<AreaOverlap>& overlaps);

// Outlines held once for many intersections: read from WKB in longitude and
// latitude, made valid, each area measured once.  One per thread.
class OutlineSet {
public:
    OutlineSet();
    ~OutlineSet();
    OutlineSet(const OutlineSet&) = delete;
    OutlineSet& operator=(const OutlineSet&) = delete;

    // The outline's index, or nothing when the WKB cannot be read.
    std::optional<std::size_t> Add(const unsigned char* wkb, std::size_t size);
    std::size_t Size() const;
    // Its area in m², the polygonal parts only.
    double Area(std::size_t index) const;
    // The area in m² that two outlines share; 0 when they are apart or only touch.
    double SharedArea(std::size_t a, std::size_t b) const;
    // The outline's box in degrees as it is intersected: across the 180°
    // meridian east may pass 180; round a pole it reaches the pole.
    struct Box {
        double west, south, east, north;
    };
    std::optional<Box> BoxOf(std::size_t index) const;
    // The area in m² of the polygonal parts of a geometry given as WKB (an
    // intersection the database made); nothing when it cannot be read.
    std::optional<double> AreaOfWkb(const unsigned char* wkb, std::size_t size) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The overlapping pairs of the archive's areas that count under threshold,
// by overlap, largest first.  postgres: the dataset is a PostGIS database
// (the intersections are made there).  nullopt and what when the archive
// cannot answer.
std::optional<std::vector<AreaOverlap>> FindAreaOverlaps(GDALDataset& dataset, bool postgres,
                                                         const OverlapThreshold& threshold, QString* what);

}  // namespace quenth
