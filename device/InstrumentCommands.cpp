/*
 * Turns each instrument command into one short exchange: open the device, send a single frame as a
 * report, read the reply where one is expected, and close when the Exchange leaves scope. The
 * helpers at the top hold the shared steps, and early returns still close the device through the
 * destructor. Block reads and the test command wait for reports, the waypoint commands finish once
 * their frame is sent, and the probe only opens. The pause after block reads is the one setting
 * kept here between calls.
 */
#include "device/InstrumentCommands.h"

#include "core/Log.h"
#include "device/Clock.h"
#include "device/CommandFrame.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

// One exchange with the instrument: a report buffer and the transport it
// owns, closed when the exchange ends.
struct Exchange {
    Exchange() : io(MakeHidTransport()) {}
    ~Exchange() { io->CloseInstrument(); }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    std::uint8_t report[kReportSize]{};
    std::unique_ptr<IHidTransport> io;
};

void Line(const char* text) { LogLine(text); }

// Atomic, because the pause may be set on one thread while a block read on another loads it.
std::atomic<int>& ReadPauseMs() {
    static std::atomic<int> pause{kReadPauseMs};
    return pause;
}

// The format must take exactly two int conversions; text beyond 95 characters is cut off.
std::string Formatted(const char* format, int a, int b) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

// Found and really open: an instrument whose node refuses us (no udev rule)
// is as good as absent.
bool Opened(IHidTransport& io) { return io.OpenInstrument() == 1 && !io.Refusal(); }

// Steps 1-3 of every exchange: open, and say so.
bool OpenForCommand(Exchange& cmd) {
    if (!Opened(*cmd.io)) {
        Line("Can't Open HID Device\n");
        return false;
    }
    LogLine(Formatted("USB HID Device VID[%04x] PID[%04x] Open Success.\n", kInstrumentVendorId, kInstrumentProductId));
    return true;
}

// The transport expects the report id in byte 0, so the frame starts at byte 1.
bool SendFrame(Exchange& cmd, const CommandFrame& frame) {
    cmd.report[0] = 0;
    std::memcpy(cmd.report + 1, frame.data(), kFrameSize);
    return cmd.io->WriteReport(cmd.report);
}

}  // namespace

std::int32_t ReadBlocks(std::uint8_t* destination, std::uint32_t firstBlock, std::uint32_t blockCount,
                        const std::atomic<bool>* stop) {
    std::int64_t copied = 0;
    {
        Exchange cmd;
        if (OpenForCommand(cmd)) {
            // The last page is inclusive: first block 10 with a count of 4 logs 10 - 13.
            LogLine(Formatted(">>> Read pages: %d - %d\n", static_cast<int>(firstBlock),
                              static_cast<int>(firstBlock + blockCount - 1)));
            if (!SendFrame(cmd, BuildReadFrame(firstBlock, blockCount))) {
                Line("ERROR: Send read command error!\n");
            } else {
                // Widened before multiplying, since a 32-bit product would wrap from 0x01000000
                // blocks on.
                const std::int64_t wanted = std::int64_t{blockCount} * kBlockSize;
                // Take each report as soon as it is there: hidraw keeps only a
                // few dozen per handle and drops what comes on top.
                while (copied < wanted) {
                    // Relaxed order is enough, as the flag publishes no other data. A transfer
                    // already waiting finishes first, so a stop takes effect between reports.
                    if (stop && stop->load(std::memory_order_relaxed)) break;
                    const int received = cmd.io->ReadReport(cmd.report);
                    if (received < 0) {
                        Line("ERROR: Read fail!\n");
                        break;
                    }
                    // Never past the room the caller gave, whatever the instrument sends.
                    const std::int64_t n = std::min<std::int64_t>(std::max(received - 1, 0), wanted - copied);
                    // Skips the report id. A full 65-byte report yields 64 bytes, so one 256-byte
                    // block takes four of them.
                    std::memcpy(destination + copied, cmd.report + 1, static_cast<std::size_t>(n));
                    copied += n;
                }
            }
        }
        // Closes before the pause, so the device is not held open while sleeping; the destructor's
        // second close then does nothing.
        cmd.io->CloseInstrument();
    }
    // Reached on every path, even when the open or the send failed.
    std::this_thread::sleep_for(std::chrono::milliseconds(ReadPauseMs().load()));
    return static_cast<std::int32_t>(copied);
}

TestCommandResult SendTestCommand(GuardWords guards) {
    Exchange cmd;
    if (!OpenForCommand(cmd)) return TestCommandResult::NotSent;
    Line(">>> Test command\n");
    if (!SendFrame(cmd, BuildTestFrame(guards))) return TestCommandResult::NotSent;
    int received = 0;
    // Counts data bytes without the report id until a frame's worth has come; their content is not
    // looked at.
    while (received < kFrameSize) {
        const int n = cmd.io->ReadReport(cmd.report);
        if (n < 0) {
            Line("ERROR: Read fail!\n");
            return TestCommandResult::ReplyMissing;
        }
        // A report without data would never end the loop otherwise.
        received += std::max(n - 1, 1);
    }
    Line("read end\n");
    return TestCommandResult::Answered;
}

int SendAddWaypoint(GuardWords guards, std::uint32_t longitude, std::uint32_t latitude) {
    Exchange cmd;
    if (!OpenForCommand(cmd)) return -1;
    // The frame builder takes latitude before longitude, the reverse of this function's
    // parameters. Both are plain 32-bit integers, so the compiler would not notice a swap.
    if (!SendFrame(cmd, BuildAddWaypointFrame(guards, CurrentLocalTime(), latitude, longitude))) {
        Line("ERROR: Add point poi command error!\n");
        return -1;
    }
    return 0;
}

// No reply is read, so 0 means the report went out, not that the instrument deleted the point.
int SendDeleteWaypoint(GuardWords guards, std::uint16_t pointIndex) {
    Exchange cmd;
    if (!OpenForCommand(cmd)) return -1;
    if (!SendFrame(cmd, BuildDeleteWaypointFrame(guards, pointIndex))) {
        Line("ERROR: Del point poi command error!\n");
        return -1;
    }
    return 0;
}

void SetReadPause(std::chrono::milliseconds pause) { ReadPauseMs().store(static_cast<int>(pause.count())); }

int ProbeInstrument() {
    Exchange cmd;
    // Calls OpenInstrument directly instead of Opened, which would merge a refused device with an
    // absent one and lose the reason to log.
    if (cmd.io->OpenInstrument() != 1) return -1;
    if (const std::optional<OpenRefusal> refusal = cmd.io->Refusal()) {
        LogError(RefusalText(*refusal) + "\n");
        return -1;
    }
    return 0;
}

std::string RefusalText(const OpenRefusal& refusal) {
    const QString node = QString::fromStdString(refusal.deviceNode);
    // Both codes mean missing permission, which the udev rule cures; other errors get the system's
    // own text below.
    if (refusal.error == EACCES || refusal.error == EPERM)
        return QCoreApplication::translate(
                   "quenth::Device",
                   "设备 %1 已找到，但没有读写权限：请安装 packaging/70-quenth-instrument.rules"
                   "（sudo cmake --install build --prefix /usr，或复制到 /etc/udev/rules.d/），"
                   "再运行 sudo udevadm control --reload && sudo udevadm trigger，然后重新插入设备")
            .arg(node)
            .toStdString();
    // strerror returns text in the locale's encoding, hence fromLocal8Bit.
    return QCoreApplication::translate("quenth::Device", "设备 %1 已找到，但无法打开：%2")
        .arg(node, QString::fromLocal8Bit(std::strerror(refusal.error)))
        .toStdString();
}

}  // namespace quenth
