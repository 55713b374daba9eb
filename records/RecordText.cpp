#include "records/RecordText.h"

#include <charconv>

namespace quenth {

void AppendInt(std::string& out, std::int64_t value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    int digits = int(r.ptr - buf);
    if (value < 0) {
        out.push_back('-');
        --width;  // the sign counts towards the width, as with printf
    }
    for (; digits < width; ++digits) out.push_back('0');
    out.append(buf, r.ptr);
}

void AppendDegrees(std::string& out, std::uint32_t millionths) {
    // The double nearest to v / 1e6 always prints back as v's own digits.
    AppendInt(out, millionths / 1'000'000);
    out.push_back('.');
    AppendPadded(out, millionths % 1'000'000, 6);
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
    out.append("20");
    AppendPadded(out, year, 2);
    out.push_back('-');
    AppendPadded(out, month, 2);
    out.push_back('-');
    AppendPadded(out, day, 2);
}

void AppendClock(std::string& out, int hour, int minute, int second) {
    AppendPadded(out, hour, 2);
    out.push_back(':');
    AppendPadded(out, minute, 2);
    out.push_back(':');
    AppendPadded(out, second, 2);
}

int NormaliseTrackTime(int seconds) {
    constexpr int kDay = 86'400;
    return seconds < 0 ? (seconds % kDay + kDay) % kDay : seconds;
}

}  // namespace quenth
