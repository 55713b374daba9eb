/*
 * Supplies the local time from the system, or from a replacement clock when one is set.
 */
#include "device/Clock.h"

#include <ctime>

namespace quenth {
namespace {

LocalClock& Override() {
    static LocalClock clock;
    return clock;
}

std::optional<LocalTime> SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &tm)) return std::nullopt;
    // tm counts years from 1900 and months from 0.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace

// A replacement that returns nothing is believed; the system clock is not asked.
std::optional<LocalTime> CurrentLocalTime() { return Override() ? Override()() : SystemLocalTime(); }

LocalClock SetLocalClock(LocalClock clock) {
    LocalClock previous = std::move(Override());
    Override() = std::move(clock);
    return previous;
}

}  // namespace quenth
