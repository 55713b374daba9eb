#include "device/CommandFrame.h"

#include "core/Settings.h"
#include "core/SettingsTable.h"

namespace quenth {
namespace {

// Frame offsets are small and never negative.
std::size_t At(int offset) { return static_cast<std::size_t>(offset); }

// Low byte first: 0x3CD2 is stored as D2 3C.
void PutU16(CommandFrame& f, int offset, std::uint16_t v) {
    f[At(offset)] = static_cast<std::uint8_t>(v);
    f[At(offset + 1)] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(CommandFrame& f, int offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[At(offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

CommandFrame NewFrame(std::uint16_t code) {
    // Zeroed, so bytes that no argument fills are defined and add nothing to the checksum.
    CommandFrame f{};
    PutU16(f, 0, code);
    return f;
}

// Signature and checksum go in last, over the finished arguments.
CommandFrame Seal(CommandFrame f) {
    // The signature lies within the summed bytes 0..59, so it must be in place before the checksum
    // is taken.
    PutU32(f, 56, kFrameSignature);
    PutU32(f, 60, FrameChecksum(f));
    return f;
}

void PutGuards(CommandFrame& f, GuardWords guards) {
    PutU32(f, 2, guards.first);
    PutU32(f, 6, guards.second);
}

}  // namespace

GuardWords DefaultGuardWords() {
    return {ParseGuardWord(setting::kDeviceGuard1.Default()).value_or(0),
            ParseGuardWord(setting::kDeviceGuard2.Default()).value_or(0)};
}

GuardWords GuardWordsOf(const Settings& settings) {
    GuardWords g = DefaultGuardWords();
    if (auto v = ParseGuardWord(settings.Value(setting::kDeviceGuard1.Key()))) g.first = *v;
    if (auto v = ParseGuardWord(settings.Value(setting::kDeviceGuard2.Key()))) g.second = *v;
    return g;
}

// At most 60 * 255 = 15300, so the sum cannot overflow. A test frame with the default guards sums
// to 64 + 211 + 510 + 280 = 1065, stored as 29 04 00 00.
std::uint32_t FrameChecksum(const CommandFrame& frame) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 60; ++i) sum += frame[i];
    return sum;
}

CommandFrame BuildReadFrame(std::uint32_t firstBlock, std::uint32_t blockCount) {
    CommandFrame f = NewFrame(kReadCode);
    // The read command carries its block range in the bytes where other commands carry the guards.
    PutU32(f, 2, firstBlock);
    PutU32(f, 6, blockCount);
    return Seal(f);
}

CommandFrame BuildTestFrame(GuardWords guards) {
    CommandFrame f = NewFrame(kTestCode);
    PutGuards(f, guards);
    return Seal(f);
}

CommandFrame BuildAddWaypointFrame(GuardWords guards, const std::optional<LocalTime>& time, std::uint32_t latitude,
                                   std::uint32_t longitude) {
    CommandFrame f = NewFrame(kAddWaypointCode);
    PutGuards(f, guards);
    if (time) {
        // The instrument keeps two-digit years; outside its century it gets 17.
        f[12] = static_cast<std::uint8_t>(time->year >= 2001 && time->year <= 2099 ? time->year - 2000 : 17);
        f[13] = static_cast<std::uint8_t>(time->month);
        f[14] = static_cast<std::uint8_t>(time->day);
        f[15] = static_cast<std::uint8_t>(time->hour);
        f[16] = static_cast<std::uint8_t>(time->minute);
        f[17] = static_cast<std::uint8_t>(time->second);
    } else {
        f[12] = 17;
        // Without a time, the hour, minute and second are 0xFF, while month and day stay 0.
        f[15] = f[16] = f[17] = 0xFF;
    }
    PutU32(f, 20, latitude);
    PutU32(f, 24, longitude);
    return Seal(f);
}

CommandFrame BuildDeleteWaypointFrame(GuardWords guards, std::uint16_t pointIndex) {
    CommandFrame f = NewFrame(kDeleteWaypointCode);
    PutGuards(f, guards);
    PutU16(f, 10, pointIndex);
    return Seal(f);
}

std::uint16_t FrameU16(const CommandFrame& frame, int offset) {
    return static_cast<std::uint16_t>(frame[At(offset)] | frame[At(offset + 1)] << 8);
}

std::uint32_t FrameU32(const CommandFrame& frame, int offset) {
    std::uint32_t v = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one.
    for (int i = 3; i >= 0; --i) v = v << 8 | frame[At(offset + i)];
    return v;
}

bool FrameIsSound(const CommandFrame& frame) {
    return FrameU32(frame, 56) == kFrameSignature && FrameU32(frame, 60) == FrameChecksum(frame);
}

}  // namespace quenth
