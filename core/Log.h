#pragma once
// The device link's diagnostic lines ("Can't Open HID Device", ">>> Read
// pages: ...") go through one sink.  By default it writes them to standard
// output at once; a program or a test may put another in.
#include <functional>
#include <string>

namespace quenth {

using LogSink = std::function<void(const std::string& line)>;

// Hands one line (with its own line feed) to the sink in force.  May be
// called from any thread; lines are never interleaved.
void LogLine(const std::string& line);

// Installs sink for all later lines and returns the previous one; an empty
// sink restores standard output.
LogSink SetLogSink(LogSink sink);

// A line that tells the user what is wrong with the set-up (an instrument
// the user may not open): always on standard error.
void LogError(const std::string& line);

}  // namespace quenth
