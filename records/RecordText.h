#pragma once
// Number formats of the record files, appended to byte strings or written
// into a caller's buffer.  They give exactly the bytes of the C conversions
// named beside each one, without depending on the process locale, and fast
// enough for large outlines.
#include <cstdint>
#include <string>

namespace quenth {

// Each Put* writes at p and returns the end of what it wrote; one number
// takes at most kMaxNumberText bytes (a date or a clock three of them, plus
// separators).
inline constexpr int kMaxNumberText = 24;

// "%d"
char* PutInt(char* p, std::int64_t value);
// "%0<width>d" for width 2 or 3
char* PutPadded(char* p, std::int64_t value, int width);
// "%.6f" of value / 1,000,000: a position in degrees
char* PutDegrees(char* p, std::uint32_t millionths);
// "20%02d-%02d-%02d"
char* PutDate(char* p, int year, int month, int day);
// "%02d:%02d:%02d"
char* PutClock(char* p, int hour, int minute, int second);

void AppendInt(std::string& out, std::int64_t value);
void AppendPadded(std::string& out, std::int64_t value, int width);
void AppendDegrees(std::string& out, std::uint32_t millionths);
// "%d.%d" of value / 10 and value % 10 (unsigned)
void AppendTenths(std::string& out, std::uint32_t tenths);
// "%.2f"
void AppendFixed2(std::string& out, double value);
// "20%02d-%02d-%02d" and "%02d:%02d:%02d"
void AppendDate(std::string& out, int year, int month, int day);
void AppendClock(std::string& out, int hour, int minute, int second);

// A track time in seconds of the day: times before midnight (negative) are
// taken from the day before, so no field is ever printed negative.
int NormaliseTrackTime(int seconds);

}  // namespace quenth
