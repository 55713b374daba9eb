#pragma once
// The 64-byte command frames of the instrument: code, arguments, the
// signature "HIDC" and a byte-sum checksum, all little-endian.
#include <array>
#include <cstdint>
#include <optional>

namespace quenth {

class Settings;

inline constexpr int kFrameSize = 64;
using CommandFrame = std::array<std::uint8_t, kFrameSize>;

inline constexpr std::uint16_t kReadCode = 0x3CD2;
inline constexpr std::uint16_t kTestCode = 0x3C04;
inline constexpr std::uint16_t kAddWaypointCode = 0x3C01;
inline constexpr std::uint16_t kDeleteWaypointCode = 0x3C02;
inline constexpr std::uint32_t kFrameSignature = 0x43444948;  // "HIDC"

// The pair of words that guards the test, add and delete commands.
struct GuardWords {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    friend bool operator==(const GuardWords&, const GuardWords&) = default;
};

// Returns the pair shipped in res/settings.ini.
GuardWords DefaultGuardWords();
// [device] guard1 / guard2 of settings, decimal or 0x-hex.
// Returns that pair, the shipped one for a key that is missing or unreadable.
GuardWords GuardWordsOf(const Settings& settings);

// The PC's local time as the add frame carries it.
struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Returns the sum of bytes 0..59 as an unsigned 32-bit value.
std::uint32_t FrameChecksum(const CommandFrame& frame);

// Each returns the whole frame of its command, signature and checksum in.
CommandFrame BuildReadFrame(std::uint32_t firstBlock, std::uint32_t blockCount);
CommandFrame BuildTestFrame(GuardWords guards);
// time: nothing when the local time cannot be determined.
CommandFrame BuildAddWaypointFrame(GuardWords guards, const std::optional<LocalTime>& time, std::uint32_t latitude,
                                   std::uint32_t longitude);
CommandFrame BuildDeleteWaypointFrame(GuardWords guards, std::uint16_t pointIndex);

// Returns the little-endian 16-bit or 32-bit field at offset.
std::uint16_t FrameU16(const CommandFrame& frame, int offset);
std::uint32_t FrameU32(const CommandFrame& frame, int offset);

// Returns true when the signature and the checksum are right, false otherwise.
bool FrameIsSound(const CommandFrame& frame);

}  // namespace quenth
