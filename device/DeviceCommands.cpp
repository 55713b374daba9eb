/*
 * Runs single exchanges with the instrument and prints their progress to standard output. Each
 * command creates its own CHidCmd, opens it, packs one frame into the report buffer and writes it;
 * block reads and the test command then collect the reply through that same buffer. Destroying the
 * CHidCmd closes the link, so no handle is kept from one command to the next. The test and point
 * commands take their guard words from the settings, while block reads pass none.
 */
#include "device/DeviceCommands.h"

#include "app/Prompts.h"
#include "device/Clock.h"
#include "device/CommandFrame.h"
#include "device/HidCmd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

// Diagnostic lines go out at once: they are the only trace of an exchange.
void Line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Found and really open: an instrument whose node refuses us (no udev rule)
// is as good as absent.
bool Opened(IHidTransport& io) { return io.OpenInstrument() == 1 && !io.Refusal(); }

// Steps 1-3 of every exchange: open, and say so.
bool OpenForCommand(CHidCmd& cmd) {
    if (!Opened(*cmd.io)) {
        Line("Can't Open HID Device\n");
        return false;
    }
    std::printf("USB HID Device VID[%04x] PID[%04x] Open Success.\n", kInstrumentVendorId, kInstrumentProductId);
    std::fflush(stdout);
    return true;
}

// Byte 0 is the report id and the frame starts at byte 1, so kFrameSize must fit the 64 data
// bytes. Whatever the buffer held before is overwritten.
bool SendFrame(CHidCmd& cmd, const CommandFrame& frame) {
    cmd.report[0] = 0;
    std::memcpy(cmd.report + 1, frame.data(), kFrameSize);
    return cmd.io->WriteReport(cmd.report);
}

}  // namespace

std::int32_t ReadBlocks(std::uint8_t* destination, std::uint32_t firstBlock, std::uint32_t blockCount,
                        const std::atomic<bool>* stop) {
    // Both the result and the next write offset. It stays 0 when opening or sending fails.
    std::int64_t copied = 0;
    {
        CHidCmd cmd;
        if (OpenForCommand(cmd)) {
            std::printf(">>> Read pages: %d - %d\n", static_cast<int>(firstBlock),
                        static_cast<int>(firstBlock + blockCount - 1));
            std::fflush(stdout);
            if (!SendFrame(cmd, BuildReadFrame(firstBlock, blockCount))) {
                Line("ERROR: Send read command error!\n");
            } else {
                const std::int64_t wanted = std::int64_t{blockCount} * kBlockSize;
                // Take each report as soon as it is there: hidraw keeps only a
                // few dozen per handle and drops what comes on top.
                while (copied < wanted) {
                    if (stop && stop->load(std::memory_order_relaxed)) break;
                    const int received = cmd.io->ReadReport(cmd.report);
                    if (received < 0) {
                        Line("ERROR: Read fail!\n");
                        break;
                    }
                    // Never past the room the caller gave, whatever the instrument sends.
                    const std::int64_t n = std::min<std::int64_t>(std::max(received - 1, 0), wanted - copied);
                    // A full report returns 65, so 64 bytes are copied from behind the id; with
                    // only 40 still wanted, 40 are copied and the loop ends.
                    std::memcpy(destination + copied, cmd.report + 1, static_cast<std::size_t>(n));
                    copied += n;
                }
            }
        }
        cmd.io->CloseInstrument();
    }
    // Reached on failures too, and only after the handle is closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadPauseMs));
    return static_cast<std::int32_t>(copied);
}

void TestCommand() {
    CHidCmd cmd;
    if (!OpenForCommand(cmd)) return;
    Line(">>> Test command\n");
    if (!SendFrame(cmd, BuildTestFrame(GuardWordsFromSettings()))) return;
    int received = 0;
    // Only the amount of data counts: each report overwrites the last and its contents are
    // dropped.
    while (received < kFrameSize) {
        const int n = cmd.io->ReadReport(cmd.report);
        if (n < 0) {
            Line("ERROR: Read fail!\n");
            // Closed here rather than left to the destructor, so the handle isn't held while the
            // message is shown.
            cmd.io->CloseInstrument();
            ShowMessage(QStringLiteral("ERROR: Read fail!"), QStringLiteral("提示"), PromptOwner::None);
            return;
        }
        // A report without data would never end the loop otherwise.
        received += std::max(n - 1, 1);
    }
    Line("read end\n");
}

int AddPoiCommand(std::uint32_t longitude, std::uint32_t latitude) {
    CHidCmd cmd;
    if (!OpenForCommand(cmd)) return -1;
    // The builder takes latitude before longitude, the reverse of this function's parameters; both
    // are uint32_t, so a swap would compile unnoticed. Returning 0 means the write succeeded; no
    // reply is read.
    if (!SendFrame(cmd, BuildAddPoiFrame(GuardWordsFromSettings(), CurrentLocalTime(), latitude, longitude))) {
        Line("ERROR: Add point poi command error!\n");
        return -1;
    }
    return 0;
}

int DelPoiCommand(std::uint16_t pointIndex) {
    CHidCmd cmd;
    if (!OpenForCommand(cmd)) return -1;
    if (!SendFrame(cmd, BuildDelPoiFrame(GuardWordsFromSettings(), pointIndex))) {
        Line("ERROR: Del point poi command error!\n");
        return -1;
    }
    return 0;
}

int ProbeInstrument() {
    CHidCmd cmd;
    // Refusal() has a meaning only after a return of 1, so this test comes first.
    if (cmd.io->OpenInstrument() != 1) return -1;
    if (const std::optional<OpenRefusal> refusal = cmd.io->Refusal()) {
        std::fprintf(stderr, "%s\n", RefusalText(*refusal).c_str());
        std::fflush(stderr);
        return -1;
    }
    return 0;
}

std::string RefusalText(const OpenRefusal& refusal) {
    // Only missing rights get the udev advice; other errors, such as EIO, get the system's text.
    if (refusal.error == EACCES || refusal.error == EPERM)
        return "设备 " + refusal.deviceNode +
               " 已找到，但没有读写权限：请安装 packaging/70-quenth-instrument.rules"
               "（sudo cmake --install build --prefix /usr，或复制到 /etc/udev/rules.d/），"
               "再运行 sudo udevadm control --reload && sudo udevadm trigger，然后重新插入设备";
    return "设备 " + refusal.deviceNode + " 已找到，但无法打开：" + std::strerror(refusal.error);
}

}  // namespace quenth
