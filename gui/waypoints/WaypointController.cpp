/*
 * Adds a waypoint to the instrument or deletes the selected one, then refreshes the program's view
 * of it. Each operation checks its input first, then probes the instrument, then sends the
 * command, and stops with a message at the first failure. Only after a successful command is the
 * store read again and the point list refilled, unless the read-out has put the window into
 * closing.
 */
#include "gui/waypoints/WaypointController.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "device/CommandFrame.h"
#include "device/InstrumentCommands.h"
#include "device/WaypointInput.h"
#include "gui/browsing/BrowsingController.h"
#include "gui/browsing/RecordListView.h"
#include "gui/readout/ReadOutController.h"
#include "gui/shell/DialogArea.h"
#include "records/Record.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quenth {
namespace {

// The program file's name without its extension: the caption of the two
// command failures.
QString ApplicationName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

}  // namespace

// The window, read-out and browsing objects are held by reference and must outlive the controller.
WaypointController::WaypointController(DialogArea& window, ReadOutController& readOut, BrowsingController& browsing,
                                       const Settings& settings, QObject* parent)
    : QObject(parent), window_(window), readOut_(readOut), browsing_(browsing), settings_(settings) {}

void WaypointController::ListPointsUnlessClosing() {
    // A failed or abandoned read-out has ended the window: nothing may be
    // listed, nor a box shown, behind a window that is gone.
    if (window_.IsClosing()) return;
    browsing_.FillRecordList(kPointRecord);
}

void WaypointController::NewWaypoint() {
    const std::optional<WaypointInput> input = Prompts().AskWaypoint();
    if (!input) return;
    const double longitude = TextToDouble(input->longitudeText);
    const double latitude = TextToDouble(input->latitudeText);
    // Kept before the range check, so the accessors report a refused position too. An input of
    // 22.5 degrees is 22500000 millionths.
    newPointLon_ = TruncatedMillionths(longitude);
    newPointLat_ = TruncatedMillionths(latitude);
    // The check uses the parsed doubles, as the stored values are unsigned and already truncated.
    if (!MillionthsInRange(longitude, kMaxLongitudeMillionths) ||
        !MillionthsInRange(latitude, kMaxLatitudeMillionths)) {
        ShowMessage(messages::InvalidCoordinates());
        return;
    }
    if (ProbeInstrument() != 0) {
        ShowMessage(messages::NoInstrument());
        return;
    }
    // Any result but 0 is a failure; returning here skips the read-out and leaves the list as it
    // was.
    if (SendAddWaypoint(GuardWordsOf(settings_), newPointLon_, newPointLat_) != 0) {
        ShowMessage(messages::AddWaypointFailed(), ApplicationName());
        return;
    }
    readOut_.RunReadOut();
    ListPointsUnlessClosing();
}

void WaypointController::DeleteWaypoint() {
    // The selected row is a point index only while points are listed. A count of 0 means none, a
    // negative one a failed decode.
    if (browsing_.currentKind() != kPointRecord || browsing_.counts().points <= 0) {
        ShowMessage(messages::ChoosePointRecord());
        return;
    }
    const int row = window_.recordList()->SelectedIndex();
    if (row < 0) {
        ShowMessage(messages::ChoosePointRecord());
        return;
    }
    if (ProbeInstrument() != 0) {
        ShowMessage(messages::NoInstrument());
        return;
    }
    // Row i lists point record i + 1; the instrument counts from 0.
    if (SendDeleteWaypoint(GuardWordsOf(settings_), static_cast<std::uint16_t>(row)) != 0) {
        ShowMessage(messages::DeleteWaypointFailed(), ApplicationName());
        return;
    }
    readOut_.RunReadOut();
    ListPointsUnlessClosing();
}

}  // namespace quenth
