#pragma once
// New and delete waypoint on the instrument.  Both change the instrument's
// stored points, then read the whole store again and list the points.
#include "core/Settings.h"

#include <QObject>

#include <cstdint>

namespace quenth {

class BrowsingController;
class DialogArea;
class ReadOutController;

class WaypointController : public QObject {
    Q_OBJECT
public:
    WaypointController(DialogArea& window, ReadOutController& readOut, BrowsingController& browsing,
                       const Settings& settings, QObject* parent = nullptr);

    // The last position typed, in millionths of a degree (valid or not).
    std::uint32_t newPointLon() const { return newPointLon_; }
    std::uint32_t newPointLat() const { return newPointLat_; }

public slots:
    void NewWaypoint();
    void DeleteWaypoint();

private:
    void ListPointsUnlessClosing();

    DialogArea& window_;
    ReadOutController& readOut_;
    BrowsingController& browsing_;
    const Settings settings_;
    std::uint32_t newPointLon_ = 0;
    std::uint32_t newPointLat_ = 0;
};

}  // namespace quenth
