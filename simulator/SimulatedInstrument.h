#pragma once
// A simulated instrument: holds a raw record store (byte a of the store at
// address a) and answers real command frames with real reports, at a chosen
// pace and with chosen faults.  It plugs in under the protocol through
// SimulatedTransport, so every path above the transport runs unchanged.
#include "device/CommandFrame.h"
#include "device/HidTransport.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quenth {

inline constexpr std::size_t kSimulatedStoreSize = 2042u * 4096u;  // pages 0..2041

struct SimulatorFaults {
    bool absent = false;  // not attached: every open fails
    bool silent = false;  // takes frames, never answers
    int dropReport = -1;  // the input report with this number (from 0, over the whole run) is lost
    // The read command with this number (from 0) answers only its first
    // `truncatedReports` reports, as an instrument that stops half-way.
    int truncateRead = -1;
    int truncatedReports = 0;
    int lateRead = -1;                      // the read command with this number answers late ...
    std::chrono::milliseconds lateBy{150};  // ... by this much before its first report
    int vanishAfterReports = -1;            // unplugged once this many input reports have gone out
    bool refuseFrames = false;              // opens, but no output report gets through
    int refuseOpen = 0;                     // found, but its node refuses the open with this errno
};

struct SimulatorOptions {
    std::chrono::microseconds pacePerReport{0};  // 1 ms is full-speed USB
    // How long a read waits for a report that is not there: as long as with
    // the real instrument, or nothing (the fuzzers).
    std::chrono::milliseconds missingReportWait{kTransferWaitMs};
    GuardWords guards = DefaultGuardWords();  // the pair this instrument accepts
    SimulatorFaults faults;
};

// One received frame, as the tests look at it.
struct ReceivedFrame {
    std::uint16_t code = 0;
    std::uint32_t first = 0;  // read: first block
    std::uint32_t count = 0;  // read: block count
    CommandFrame frame{};
};

class SimulatedInstrument {
public:
    explicit SimulatedInstrument(QByteArray store = {}, SimulatorOptions options = {});
    // A store made when it is first read or asked for (the demo store takes
    // a moment to build and need not hold up the program's start).
    SimulatedInstrument(std::function<QByteArray()> makeStore, SimulatorOptions options);

    // The store as it stands (waypoint commands change it).
    QByteArray Store() const;
    void SetFaults(const SimulatorFaults& faults);
    void SetPace(std::chrono::microseconds pace);

    // Every sound frame taken, in order; and the number of input reports sent.
    std::vector<ReceivedFrame> Frames() const;
    std::vector<ReceivedFrame> ReadFrames() const;  // read commands only
    int ReportsSent() const;
    int OpenCount() const;

    // Transport side (SimulatedTransport).
    [[nodiscard]] bool Open();
    int OpenRefusalError() const;  // the refuseOpen fault, 0 when none
    void Close();
    [[nodiscard]] bool Receive(const std::uint8_t (&report)[kReportSize]);
    std::chrono::milliseconds MissingReportWait() const { return options_.missingReportWait; }
    int NextReport(std::uint8_t (&report)[kReportSize], std::chrono::milliseconds wait);

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point ready;
        std::array<std::uint8_t, kReportDataSize> data;
    };

    void Answer(const CommandFrame& frame);
    void QueueReport(const std::uint8_t* data, Clock::time_point& at);
    void AddWaypoint(const CommandFrame& frame);
    std::optional<std::uint16_t> FreeSlot() const;
    void DeleteWaypoint(std::uint16_t index);
    bool Vanished() const;

    // The store, made and padded to its size on first use; with mutex_ held.
    QByteArray& StoreLocked() const;

    mutable std::mutex mutex_;
    mutable QByteArray store_;
    mutable std::function<QByteArray()> makeStore_;
    SimulatorOptions options_;
    bool open_ = false;
    std::deque<Pending> pending_;
    std::vector<ReceivedFrame> frames_;
    int readCommands_ = 0;
    int reportsQueued_ = 0;  // numbering for dropReport
    int reportsSent_ = 0;
    int openCount_ = 0;
};

// The transport that talks to a SimulatedInstrument.
class SimulatedTransport : public IHidTransport {
public:
    explicit SimulatedTransport(std::shared_ptr<SimulatedInstrument> instrument);
    ~SimulatedTransport() override;
    int OpenInstrument() override;
    [[nodiscard]] bool WriteReport(const std::uint8_t (&report)[kReportSize]) override;
    int ReadReport(std::uint8_t (&report)[kReportSize]) override;
    void CloseInstrument() override;
    std::optional<OpenRefusal> Refusal() const override { return refusal_; }

private:
    std::shared_ptr<SimulatedInstrument> instrument_;
    bool open_ = false;
    std::optional<OpenRefusal> refusal_;
};

// Makes every later exchange talk to instrument; the returned guard puts the
// previous transport back when it goes.
class ScopedSimulatedInstrument {
public:
    explicit ScopedSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument);
    ~ScopedSimulatedInstrument();
    ScopedSimulatedInstrument(const ScopedSimulatedInstrument&) = delete;
    ScopedSimulatedInstrument& operator=(const ScopedSimulatedInstrument&) = delete;

private:
    HidTransportFactory previous_;
};

// Installs instrument for the rest of the run (the programs' --simulator).
void UseSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument);

}  // namespace quenth
