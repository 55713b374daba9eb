#pragma once
// What the new-waypoint dialog's two fields turn into: degrees (parsed with
// TextToDouble, the strtod-like reader of records/Record.h), then
// millionths of a degree for the add command, with the range the instrument
// stores (east and north only).
#include <cstdint>

namespace quenth {

inline constexpr std::uint32_t kMaxLongitudeMillionths = 180'000'000;
inline constexpr std::uint32_t kMaxLatitudeMillionths = 90'000'000;

// Decided on the double, so huge values, infinities and NaN are simply out of range.
// Returns true when degrees × 1,000,000, truncated toward zero, lies in 0..maxMillionths, false otherwise.
bool MillionthsInRange(double degrees, std::uint32_t maxMillionths);

// Exact inside the range; outside it the value is only kept for the record
// (wrapped modulo 2^32, 0 for NaN), never sent.
// Returns degrees × 1,000,000 truncated toward zero, as the 32-bit value the add command carries.
std::uint32_t TruncatedMillionths(double degrees);

}  // namespace quenth
