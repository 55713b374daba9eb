#pragma once
// The instrument's commands.  Each opens the instrument, exchanges its reports
// and closes it again before returning; each writes its fixed diagnostic lines
// through the log sink (core/Log.h).  Two of them must never run at the same
// time.  None of them shows anything to the user: they return what happened.
#include "device/CommandFrame.h"
#include "device/HidTransport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace quenth {

inline constexpr int kBlockSize = 256;
inline constexpr int kReadPauseMs = 20;  // after every ReadBlocks, so reads stay apart

// The pause after every ReadBlocks (kReadPauseMs unless changed).  Only a
// simulated instrument, in the fuzzers, goes without it.
void SetReadPause(std::chrono::milliseconds pause);

// Copies blockCount blocks from firstBlock to destination, which must hold
// blockCount * 256 bytes.  A report that did not arrive, or stop raised
// between two reports, cuts the copy short.
// Returns the bytes copied: blockCount * 256 when whole, fewer when cut short, 0 when nothing was sent.
[[nodiscard]] std::int32_t ReadBlocks(std::uint8_t* destination, std::uint32_t firstBlock, std::uint32_t blockCount,
                                      const std::atomic<bool>* stop = nullptr);
enum class TestCommandResult {
    Answered,      // the answer arrived (and was dropped)
    NotSent,       // no instrument, or the frame did not go out
    ReplyMissing,  // sent, but no answer came: the caller shows messages::TestReplyMissing
};
// Sends the test command with guards and drops its answer.
// Returns Answered, NotSent (nothing went out) or ReplyMissing (no answer came).
[[nodiscard]] TestCommandResult SendTestCommand(GuardWords guards);
// Adds a waypoint at (longitude, latitude), millionths of a degree, stamped
// with the local time.
// Returns 0 when sent, -1 when not.
[[nodiscard]] int SendAddWaypoint(GuardWords guards, std::uint32_t longitude, std::uint32_t latitude);
// Deletes the point record at pointIndex (row of the point list).
// Returns 0 when sent, -1 when not.
[[nodiscard]] int SendDeleteWaypoint(GuardWords guards, std::uint16_t pointIndex);
// Looks for the instrument.  Silent when it is missing; one found but
// refused (no read/write permission on its node) is told on standard error
// with RefusalText.
// Returns 0 when the instrument can be found and opened, -1 when not.
[[nodiscard]] int ProbeInstrument();
// Returns one line: which node refused the open, and how to mend it.
std::string RefusalText(const OpenRefusal& refusal);

}  // namespace quenth
