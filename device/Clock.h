#pragma once
// The PC's local time for the add frame, behind a seam tests can freeze.
#include "device/CommandFrame.h"

#include <functional>
#include <optional>

namespace quenth {

using LocalClock = std::function<std::optional<LocalTime>()>;

// Returns the local time now, nothing when the platform cannot tell it.
std::optional<LocalTime> CurrentLocalTime();
// Replaces the clock (an empty one restores the system clock).
// Returns the previous clock.
LocalClock SetLocalClock(LocalClock clock);

}  // namespace quenth
