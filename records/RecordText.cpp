/*
 * Turns integers, degrees, dates and clocks into text. The Put functions write without a
 * terminator or a bounds check and return the new end, so calls chain along one buffer that the
 * caller has sized. The Append functions run them on a stack buffer and add the bytes to a string.
 */
#include "records/RecordText.h"

#include <charconv>

namespace quenth {

char* PutInt(char* p, std::int64_t value) { return std::to_chars(p, p + kMaxNumberText, value).ptr; }

char* PutPadded(char* p, std::int64_t value, int width) {
    if (value >= 0 && value < 100 && width == 2) {  // the fields of dates and clocks
        p[0] = char('0' + value / 10);
        p[1] = char('0' + value % 10);
        return p + 2;
    }
    // Unsigned, so that the negation below also works for the smallest int64. With width 3, -5
    // becomes '-' and then "05".
    std::uint64_t magnitude = std::uint64_t(value);
    if (value < 0) {
        *p++ = '-';
        --width;  // the sign counts towards the width, as with printf
        magnitude = 0 - magnitude;
    }
    char digits[kMaxNumberText];
    const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    for (auto n = end - digits; n < width; ++n) *p++ = '0';
    for (const char* d = digits; d != end; ++d) *p++ = *d;
    return p;
}

char* PutDegrees(char* p, std::uint32_t millionths) {
    // The double nearest to v / 1e6 always prints back as v's own digits.
    p = std::to_chars(p, p + 8, millionths / 1'000'000).ptr;
    // Digits are filled in from the right, which keeps leading zeros: 5000012 leaves 12 here and
    // gives "5.000012".
    std::uint32_t fraction = millionths % 1'000'000;
    *p = '.';
    for (int i = 6; i >= 1; --i) {
        p[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    return p + 7;
}

char* PutDate(char* p, int year, int month, int day) {
    *p++ = '2';
    *p++ = '0';
    // year counts within the century: 21 gives "2021", while 2021 would give "202021".
    p = PutPadded(p, year, 2);
    *p++ = '-';
    p = PutPadded(p, month, 2);
    *p++ = '-';
    return PutPadded(p, day, 2);
}

char* PutClock(char* p, int hour, int minute, int second) {
    p = PutPadded(p, hour, 2);
    *p++ = ':';
    p = PutPadded(p, minute, 2);
    *p++ = ':';
    return PutPadded(p, second, 2);
}

void AppendInt(std::string& out, std::int64_t value) {
    char buf[kMaxNumberText];
    out.append(buf, PutInt(buf, value));
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buf[kMaxNumberText];
    out.append(buf, PutPadded(buf, value, width));
}

void AppendDegrees(std::string& out, std::uint32_t millionths) {
    char buf[kMaxNumberText];
    out.append(buf, PutDegrees(buf, millionths));
}

void AppendTenths(std::string& out, std::uint32_t tenths) {
    AppendInt(out, tenths / 10);
    out.push_back('.');
    AppendInt(out, tenths % 10);
}

void AppendFixed2(std::string& out, double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    out.append(buf, r.ptr);
}

void AppendDate(std::string& out, int year, int month, int day) {
    // Three numbers plus "20" and two dashes.
    char buf[3 * kMaxNumberText + 4];
    out.append(buf, PutDate(buf, year, month, day));
}

void AppendClock(std::string& out, int hour, int minute, int second) {
    char buf[3 * kMaxNumberText + 2];
    out.append(buf, PutClock(buf, hour, minute, second));
}

int NormaliseTrackTime(int seconds) {
    constexpr int kDay = 86'400;
    // The outer % brings whole days back to 0: -1 gives 86399, -86400 gives 0. Times past the
    // day's end stay as they are.
    return seconds < 0 ? (seconds % kDay + kDay) % kDay : seconds;
}

}  // namespace quenth
