#pragma once
// Number formats of the record files, appended to byte strings.  They give
// exactly the bytes of the C conversions named beside each one, without
// depending on the process locale, and fast enough for large outlines.
#include <cstdint>
#include <string>

namespace quenth {

// "%d"
void AppendInt(std::string& out, std::int64_t value);
// "%0<width>d" for width 2 or 3
void AppendPadded(std::string& out, std::int64_t value, int width);
// "%.6f" of value / 1,000,000: a position in degrees
void AppendDegrees(std::string& out, std::uint32_t millionths);
// "%d.%d" of value / 10 and value % 10 (unsigned)
void AppendTenths(std::string& out, std::uint32_t tenths);
// "%.2f"
void AppendFixed2(std::string& out, double value);
// "20%02d-%02d-%02d" and "%02d:%02d:%02d" (with the given separator)
void AppendDate(std::string& out, int year, int month, int day);
void AppendClock(std::string& out, int hour, int minute, int second);

// A track time in seconds of the day: times before midnight (negative) are
// taken from the day before, so no field is ever printed negative.
int NormaliseTrackTime(int seconds);

}  // namespace quenth
