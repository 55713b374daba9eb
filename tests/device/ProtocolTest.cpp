// Command frames byte for byte, and the five device commands against the
// simulated instrument and against hidapi with no instrument attached.
#include "core/Messages.h"
#include "device/Clock.h"
#include "device/CommandFrame.h"
#include "device/HidapiTransport.h"
#include "device/InstrumentCommands.h"
#include "simulator/SimulatedInstrument.h"
#include "support/HandStore.h"
#include "support/RecordingPrompts.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace quenth {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::uint8_t> Bytes(const CommandFrame& f) { return {f.begin(), f.end()}; }

// Starts from 64 zero bytes and lays each run over them at its offset. A run must end within the
// 64 bytes, as nothing checks it.
std::vector<std::uint8_t> Expected(std::initializer_list<std::pair<int, std::vector<std::uint8_t>>> runs) {
    std::vector<std::uint8_t> v(64, 0);
    for (const auto& [at, bytes] : runs) std::copy(bytes.begin(), bytes.end(), v.begin() + at);
    return v;
}

constexpr GuardWords kGuards{0x0416A316u, 0x5AA55AA5u};
// The two guard words as they travel, each with its low byte first: 0x0416A316 becomes 16 A3 16
// 04.
const std::vector<std::uint8_t> kGuardBytes{0x16, 0xA3, 0x16, 0x04, 0xA5, 0x5A, 0xA5, 0x5A};
const std::vector<std::uint8_t> kSignature{0x48, 0x49, 0x44, 0x43};

TEST(CommandFrame, ReadFrameMatchesTheDocumentedBytes) {
    // The start block 0x2540 goes low byte first as 40 25, and the count 4 stands at byte 6. The
    // first seven bytes add up to 0x177 and the signature to 0x118, together 0x28F, which is the
    // 8F 02 at byte 60.
    EXPECT_EQ(Bytes(BuildReadFrame(0x2540, 4)),
              Expected({{0, {0xD2, 0x3C, 0x40, 0x25, 0x00, 0x00, 0x04}}, {56, kSignature}, {60, {0x8F, 0x02, 0, 0}}}));
}

TEST(CommandFrame, GuardedFramesCarryCodeGuardsArgumentsAndChecksum) {
    const LocalTime t{2021, 3, 3, 9, 5, 7};
    // A case lists only the bytes that are its own; the loop adds guards, signature and checksum.
    // The year goes out as two digits in one byte, 2021 as 21 and 2099 as 99, while 2000 and 2100
    // are both sent as 17. An unknown time also has year 17, with month and day 0 and FF for the
    // clock. The latitude 22540691 is 0x0157F193, hence 93 F1 57 01.
    struct Case {
        const char* name;
        CommandFrame frame;
        std::vector<std::pair<int, std::vector<std::uint8_t>>> runs;
    } cases[] = {
        {"test", BuildTestFrame(kGuards), {{0, {0x04, 0x3C}}}},
        {"delete index 2", BuildDeleteWaypointFrame(kGuards, 2), {{0, {0x02, 0x3C}}, {10, {2, 0}}}},
        // 113.980986 / 22.540691 typed: the digits as one integer each, latitude first.
        {"add 2021",
         BuildAddWaypointFrame(kGuards, t, 22540691, 113980986),
         {{0, {0x01, 0x3C}},
          {12, {21, 3, 3, 9, 5, 7}},
          {20, {0x93, 0xF1, 0x57, 0x01}},
          {24, {0x3A, 0x36, 0xCB, 0x06}}}},
        {"add 2000",
         BuildAddWaypointFrame(kGuards, LocalTime{2000, 1, 1, 0, 0, 0}, 0, 0),
         {{0, {0x01, 0x3C}}, {12, {17, 1, 1}}}},
        {"add 2100",
         BuildAddWaypointFrame(kGuards, LocalTime{2100, 1, 1, 0, 0, 0}, 0, 0),
         {{0, {0x01, 0x3C}}, {12, {17, 1, 1}}}},
        {"add 2099",
         BuildAddWaypointFrame(kGuards, LocalTime{2099, 12, 31, 23, 59, 60}, 0, 0),
         {{0, {0x01, 0x3C}}, {12, {99, 12, 31, 23, 59, 60}}}},
        {"add unknown time",
         BuildAddWaypointFrame(kGuards, std::nullopt, 0, 0),
         {{0, {0x01, 0x3C}}, {12, {17, 0, 0, 0xFF, 0xFF, 0xFF}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> want(64, 0);
        for (const auto& [at, bytes] : c.runs) std::copy(bytes.begin(), bytes.end(), want.begin() + at);
        std::copy(kGuardBytes.begin(), kGuardBytes.end(), want.begin() + 2);
        std::copy(kSignature.begin(), kSignature.end(), want.begin() + 56);
        // Summed only once guards and signature are in place, since the checksum covers bytes 0 to
        // 59. It is worked out here by itself, so an error in the builder's own sum would show.
        std::uint32_t sum = 0;
        for (int i = 0; i < 60; ++i) sum += want[i];
        for (int i = 0; i < 4; ++i) want[60 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
        EXPECT_EQ(Bytes(c.frame), want);
        EXPECT_TRUE(FrameIsSound(c.frame));
    }
}

// ---------------------------------------------------------------------------

class DeviceCommands : public ::testing::Test {
protected:
    // Makes a simulated instrument the one that the commands reach, and returns it so that a test
    // can look at what it received. Without arguments it gets an empty QByteArray as store and
    // default options.
    std::shared_ptr<SimulatedInstrument> Attach(QByteArray store = {}, SimulatorOptions options = {}) {
        instrument_ = std::make_shared<SimulatedInstrument>(std::move(store), options);
        // emplace ends the scope of an earlier Attach before the new one begins, so a test may
        // attach several instruments in turn.
        scope_.emplace(instrument_);
        return instrument_;
    }
    std::shared_ptr<SimulatedInstrument> instrument_;
    // Declared after the instrument, so it is destroyed first and the scope ends while the
    // instrument is still held.
    std::optional<ScopedSimulatedInstrument> scope_;
};

TEST_F(DeviceCommands, ReadBlocksCopiesFourReportsPerBlock) {
    test::HandStore store;
    for (int i = 0; i < 1024; ++i) store.Put8(test::HandStore::kAreaDir + i, static_cast<std::uint8_t>(i * 7));
    auto sim = Attach(store.bytes);
    // The 16 spare bytes keep their 0xEE unless the read runs past the 1024 bytes asked for.
    std::vector<std::uint8_t> dest(1024 + 16, 0xEE);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadBlocks(dest.data(), 0x2540, 4), 1024);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "USB HID Device VID[0416] PID[a316] Open Success.\n>>> Read pages: 9536 - 9539\n");
    EXPECT_EQ(std::memcmp(dest.data(), store.bytes.constData() + test::HandStore::kAreaDir, 1024), 0);
    EXPECT_EQ(dest[1024], 0xEE);
    // 1024 bytes at 64 a report make 16 reports, four for each block, all answering a single
    // frame.
    EXPECT_EQ(sim->ReportsSent(), 16);
    ASSERT_EQ(sim->ReadFrames().size(), 1u);
    EXPECT_EQ(Bytes(sim->ReadFrames()[0].frame), Bytes(BuildReadFrame(0x2540, 4)));
}

TEST_F(DeviceCommands, ReadBlocksOfNothingSendsTheFrameAndCopiesNothing) {
    auto sim = Attach();
    std::uint8_t dest = 0xEE;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadBlocks(&dest, 7, 0), 0);
    // The last page printed is start plus count less one, so a count of 0 from page 7 shows 6.
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(">>> Read pages: 7 - 6\n"));
    EXPECT_EQ(sim->ReadFrames().size(), 1u);
    EXPECT_EQ(dest, 0xEE);
}

TEST_F(DeviceCommands, ReadBlocksStopsAtTheFirstMissingReport) {
    struct Case {
        const char* name;
        SimulatorFaults faults;
        std::int32_t copied;
    };
    // Reads and reports are counted from 0 in the faults, so truncateRead 0 means the first read.
    // Three reports of 64 bytes give the 192 expected.
    SimulatorFaults threeOfFour;
    threeOfFour.truncateRead = 0;
    threeOfFour.truncatedReports = 3;
    SimulatorFaults silent;
    silent.silent = true;
    SimulatorFaults dropSecond;
    // A lost report in the middle is not noticed as a gap: the later ones move up, and only the
    // wait for a fourth fails. The result is therefore 192, not 64, and the bytes after the first
    // 64 are not at their proper place.
    dropSecond.dropReport = 1;
    SimulatorFaults late;
    // A reply that comes after the wait is over counts as none, so nothing is copied.
    late.lateRead = 0;
    SimulatorFaults vanish;
    vanish.vanishAfterReports = 2;
    for (const Case& c : {Case{"3 of 4", threeOfFour, 192}, Case{"silent", silent, 0},
                          Case{"drop 2nd", dropSecond, 192}, Case{"late", late, 0}, Case{"vanish", vanish, 128}}) {
        SCOPED_TRACE(c.name);
        SimulatorOptions options;
        options.faults = c.faults;
        Attach({}, options);
        std::vector<std::uint8_t> dest(256);
        QElapsedTimer timer;
        timer.start();
        testing::internal::CaptureStdout();
        EXPECT_EQ(ReadBlocks(dest.data(), 0, 1), c.copied);
        EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("ERROR: Read fail!\n"));
        // One 100 ms wait and the 20 ms pause; never a hang.
        EXPECT_LT(timer.elapsed(), 400);
    }
}

TEST_F(DeviceCommands, ReadBlocksKeepsUpWithAPacedInstrument) {
    // 128 reports at 1 ms: more than a hidraw handle buffers, so a reader that
    // fell behind would lose some.
    test::HandStore store;
    // Unit 600 of 4096 bytes starts at block 600 * 16 = 9600, as 16 blocks of 256 bytes fill 4096.
    // The value changes every three bytes, so a lost report would shift the pattern.
    for (int i = 0; i < 32 * 256; ++i) store.Put8(std::size_t{600} * 4096 + i, static_cast<std::uint8_t>(i / 3));
    SimulatorOptions options;
    options.pacePerReport = std::chrono::milliseconds(1);
    auto sim = Attach(store.bytes, options);
    std::vector<std::uint8_t> dest(32 * 256);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadBlocks(dest.data(), 600 * 16, 32), 32 * 256);
    // The text does not matter here, but the capture has to be ended before another can begin.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::memcmp(dest.data(), store.bytes.constData() + 600 * 4096, dest.size()), 0);
}

TEST_F(DeviceCommands, SimulatorLosesReportsOfAHandleThatFallsBehind) {
    SimulatorOptions options;
    options.pacePerReport = std::chrono::microseconds(100);
    auto sim = Attach({}, options);
    SimulatedTransport io(sim);
    ASSERT_EQ(io.OpenInstrument(), 1);
    std::uint8_t report[kReportSize]{};
    const CommandFrame f = BuildReadFrame(0, 32);
    // Byte 0 of a report is the report number, left at 0; the 64 bytes of the frame follow it.
    std::memcpy(report + 1, f.data(), 64);
    ASSERT_TRUE(io.WriteReport(report));
    // 32 blocks are 128 reports, which take about 13 ms at 100 microseconds each. After 50 ms all
    // have been sent before the first is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int got = 0;
    while (io.ReadReport(report) > 0) ++got;
    // The handle held 64 of the 128 reports and the rest were lost, which is what a slow reader
    // would meet.
    EXPECT_EQ(got, 64);
}

TEST_F(DeviceCommands, NoInstrument) {
    SimulatorOptions options;
    options.faults.absent = true;
    Attach({}, options);
    std::uint8_t dest[256];
    test::RecordingPrompts prompts;
    testing::internal::CaptureStdout();
    // A read that cannot open the instrument reports 0 bytes, while the waypoint commands report
    // -1.
    EXPECT_EQ(ReadBlocks(dest, 0, 1), 0);
    EXPECT_EQ(SendAddWaypoint(DefaultGuardWords(), 1, 2), -1);
    EXPECT_EQ(SendDeleteWaypoint(DefaultGuardWords(), 0), -1);
    EXPECT_EQ(SendTestCommand(DefaultGuardWords()), TestCommandResult::NotSent);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Can't Open HID Device\nCan't Open HID Device\n"
              "Can't Open HID Device\nCan't Open HID Device\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeInstrument(), -1);
    // The probe prints nothing when it finds no instrument, unlike the four commands above, which
    // each print a line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST(HidApiTransport, NoInstrumentAttachedHere) {
    // The machines this runs on have no instrument: the real transport must
    // say so quietly, and a never-opened one must fail its transfers.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ProbeInstrument(), -1);
    std::uint8_t dest[256];
    EXPECT_EQ(ReadBlocks(dest, 0, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't Open HID Device\n");
    HidapiTransport io;
    std::uint8_t report[kReportSize]{};
    EXPECT_FALSE(io.WriteReport(report));
    EXPECT_EQ(io.ReadReport(report), -1);
    // Closing a transport that was never opened must do no harm.
    io.CloseInstrument();
}

TEST_F(DeviceCommands, TestCommandReadsOneReport) {
    auto sim = Attach();
    test::RecordingPrompts prompts;
    testing::internal::CaptureStdout();
    EXPECT_EQ(SendTestCommand(DefaultGuardWords()), TestCommandResult::Answered);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "USB HID Device VID[0416] PID[a316] Open Success.\n>>> Test command\nread end\n");
    // One report is the whole answer, unlike a block read, which takes four for each block.
    EXPECT_EQ(sim->ReportsSent(), 1);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(DeviceCommands, TestCommandWithWrongGuardsGetsNoAnswer) {
    SimulatorOptions options;
    // Any pair that differs from DefaultGuardWords will do: the frame is sent, but the instrument
    // does not answer it.
    options.guards = {1, 2};
    Attach({}, options);
    test::RecordingPrompts prompts;
    testing::internal::CaptureStdout();
    // The command shows nothing itself; its caller words the result.
    EXPECT_EQ(SendTestCommand(DefaultGuardWords()), TestCommandResult::ReplyMissing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "USB HID Device VID[0416] PID[a316] Open Success.\n>>> Test command\nERROR: Read fail!\n");
    EXPECT_TRUE(prompts.messages.isEmpty());
    EXPECT_EQ(messages::TestReplyMissing(), "ERROR: Read fail!");
    EXPECT_EQ(messages::Caption(), "提示");
}

TEST_F(DeviceCommands, WaypointCommandsChangeTheInstrumentsPoints) {
    test::HandStore store;
    // Three points in blocks 100, 101 and 105; the gap shows where a new point is put.
    store.Point(0, 100);
    store.Point(1, 101);
    store.Point(2, 105);
    auto sim = Attach(store.bytes);
    // A fixed clock makes the time bytes of the new record predictable. The previous clock is put
    // back once the commands are done.
    const LocalClock previous = SetLocalClock([] { return LocalTime{2024, 5, 6, 7, 8, 9}; });
    testing::internal::CaptureStdout();
    // The longitude comes first in this call, while the stored record has the latitude first.
    EXPECT_EQ(SendAddWaypoint(DefaultGuardWords(), 113980986, 22540691), 0);
    EXPECT_EQ(SendDeleteWaypoint(DefaultGuardWords(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "USB HID Device VID[0416] PID[a316] Open Success.\nUSB HID Device VID[0416] PID[a316] Open Success.\n");
    SetLocalClock(previous);

    const QByteArray after = sim->Store();
    auto u16 = [&](std::size_t at) {
        // Each byte goes through uint8_t first, because a char of 0x80 or more could turn negative
        // and spoil the upper bits.
        return static_cast<int>(static_cast<std::uint8_t>(after[at]) | static_cast<std::uint8_t>(after[at + 1]) << 8);
    };
    const std::size_t dir = test::HandStore::kPointDir;
    // One added and one deleted leaves three. The directory closes the gap of the deleted entry,
    // and the new point took block 106, right after the last one, although 102 was free.
    EXPECT_EQ(u16(dir + 4), 3);
    EXPECT_EQ(u16(dir + 0x0A), 100);
    EXPECT_EQ(u16(dir + 0x0C), 105);
    EXPECT_EQ(u16(dir + 0x0E), 106);
    const std::size_t rec = 106u * 256;
    // The year 2024 is stored as 24, which is 0x18, followed by month, day, hour, minute and
    // second.
    EXPECT_EQ(after.mid(rec, 6), QByteArray("\x18\x05\x06\x07\x08\x09", 6));
    EXPECT_EQ(after.mid(rec + 0x0C, 8), QByteArray("\x93\xF1\x57\x01\x3A\x36\xCB\x06", 8));
}

TEST_F(DeviceCommands, BadFramesAreIgnoredByTheInstrument) {
    auto sim = Attach();
    SimulatedTransport io(sim);
    ASSERT_EQ(io.OpenInstrument(), 1);
    std::uint8_t report[kReportSize]{};
    CommandFrame f = BuildReadFrame(0, 1);
    // One flipped bit in the checksum is enough for the frame to be dropped.
    f[60] ^= 1;  // checksum
    std::memcpy(report + 1, f.data(), 64);
    // Writing succeeds even for a bad frame: the transport delivers it, and it is the instrument
    // that ignores it.
    EXPECT_TRUE(io.WriteReport(report));
    f = BuildReadFrame(0, 1);
    f[56] = 'X';  // signature, with a checksum that fits it
    // The checksum is worked out again so that the signature is the only thing wrong; otherwise
    // this frame would be dropped for the same reason as the first.
    const std::uint32_t sum = FrameChecksum(f);
    for (int i = 0; i < 4; ++i) f[60 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    std::memcpy(report + 1, f.data(), 64);
    EXPECT_TRUE(io.WriteReport(report));
    // Read only after both writes, so a reply to either frame would be found here.
    EXPECT_EQ(io.ReadReport(report), -1);
    EXPECT_TRUE(sim->Frames().empty());
}

}  // namespace
}  // namespace quenth
