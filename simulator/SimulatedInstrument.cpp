#include "simulator/SimulatedInstrument.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

constexpr int kBlock = 256;
constexpr int kReportsPerBlock = kBlock / kReportDataSize;
constexpr std::size_t kHidrawBuffer = 64;      // reports a hidraw handle keeps
constexpr std::uint32_t kMaxAnswerBlocks = 32768;  // the whole 8 MiB address range
constexpr std::size_t kPointDirectory = 0x2550u * kBlock;
constexpr std::size_t kPointRoom = 1019;
constexpr std::uint16_t kFirstNewSlot = 22000;  // used when the store holds no point yet

std::uint16_t GetU16(const QByteArray& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
}

void SetU16(QByteArray& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

void SetU32(QByteArray& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

SimulatedInstrument::SimulatedInstrument(QByteArray store, SimulatorOptions options)
    : store_(std::move(store)), options_(options) {
    // A shorter store reads as zeros beyond its end.
    if (static_cast<std::size_t>(store_.size()) < kSimulatedStoreSize) store_.append(kSimulatedStoreSize - store_.size(), '\0');
}

QByteArray SimulatedInstrument::Store() const {
    std::lock_guard lock(mutex_);
    return store_;
}

void SimulatedInstrument::SetFaults(const SimulatorFaults& faults) {
    std::lock_guard lock(mutex_);
    options_.faults = faults;
}

void SimulatedInstrument::SetPace(std::chrono::microseconds pace) {
    std::lock_guard lock(mutex_);
    options_.pacePerReport = pace;
}

std::vector<ReceivedFrame> SimulatedInstrument::Frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<ReceivedFrame> SimulatedInstrument::ReadFrames() const {
    std::vector<ReceivedFrame> reads;
    for (const ReceivedFrame& f : Frames())
        if (f.code == kReadCode) reads.push_back(f);
    return reads;
}

int SimulatedInstrument::ReportsSent() const {
    std::lock_guard lock(mutex_);
    return reportsSent_;
}

int SimulatedInstrument::OpenCount() const {
    std::lock_guard lock(mutex_);
    return openCount_;
}

bool SimulatedInstrument::Vanished() const {
    return options_.faults.vanishAfterReports >= 0 && reportsSent_ >= options_.faults.vanishAfterReports;
}

bool SimulatedInstrument::Open() {
    std::lock_guard lock(mutex_);
    if (options_.faults.absent || Vanished()) return false;
    open_ = true;
    ++openCount_;
    pending_.clear();
    return true;
}

void SimulatedInstrument::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    pending_.clear();  // what the handle had buffered goes with it
}

bool SimulatedInstrument::Receive(const std::uint8_t (&report)[kReportSize]) {
    std::lock_guard lock(mutex_);
    if (!open_ || Vanished()) return false;
    CommandFrame frame;
    std::memcpy(frame.data(), report + 1, kFrameSize);
    // A frame that is not sound gets no answer, as the real device does.
    if (report[0] != 0 || !FrameIsSound(frame)) return true;
    ReceivedFrame r;
    r.code = FrameU16(frame, 0);
    r.first = FrameU32(frame, 2);
    r.count = FrameU32(frame, 6);
    r.frame = frame;
    frames_.push_back(r);
    Answer(frame);
    return true;
}

void SimulatedInstrument::QueueReport(const std::uint8_t* data, Clock::time_point& at) {
    at += options_.pacePerReport;
    const int number = reportsQueued_++;
    if (number == options_.faults.dropReport) return;
    Pending p;
    p.ready = at;
    std::memcpy(p.data.data(), data, kReportDataSize);
    pending_.push_back(p);
}

void SimulatedInstrument::Answer(const CommandFrame& frame) {
    if (options_.faults.silent) return;
    const GuardWords guards{FrameU32(frame, 2), FrameU32(frame, 6)};
    Clock::time_point at = std::max(Clock::now(), pending_.empty() ? Clock::time_point{} : pending_.back().ready);
    switch (FrameU16(frame, 0)) {
        case kReadCode: {
            const int number = readCommands_++;
            if (number == options_.faults.lateRead) at += options_.faults.lateBy;
            const std::uint32_t first = FrameU32(frame, 2);
            const std::uint32_t count = std::min(FrameU32(frame, 6), kMaxAnswerBlocks);
            const std::int64_t limit = number == options_.faults.truncateRead
                                           ? options_.faults.truncatedReports
                                           : std::int64_t{count} * kReportsPerBlock;
            std::uint8_t data[kReportDataSize];
            for (std::int64_t r = 0; r < limit; ++r) {
                const std::uint64_t address = (std::uint64_t{first} + r / kReportsPerBlock) * kBlock +
                                              (r % kReportsPerBlock) * kReportDataSize;
                std::memset(data, 0, sizeof data);
                if (address + kReportDataSize <= static_cast<std::uint64_t>(store_.size()))
                    std::memcpy(data, store_.constData() + address, kReportDataSize);
                QueueReport(data, at);
            }
            break;
        }
        case kTestCode:
            if (guards == options_.guards) QueueReport(frame.data(), at);
            break;
        case kAddPoiCode:
            if (guards == options_.guards) AddWaypoint(frame);
            break;
        case kDelPoiCode:
            if (guards == options_.guards) DeleteWaypoint(FrameU16(frame, 10));
            break;
        default:
            break;
    }
}

int SimulatedInstrument::NextReport(std::uint8_t (&report)[kReportSize], std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!open_ || Vanished()) return -1;
    const Clock::time_point now = Clock::now();
    // Reports that came while the handle already held a full buffer are lost
    // (only at a real pace: an unpaced answer is a test convenience).
    std::size_t ready = 0;
    while (ready < pending_.size() && pending_[ready].ready <= now) ++ready;
    if (options_.pacePerReport.count() > 0 && ready > kHidrawBuffer) pending_.erase(pending_.begin() + kHidrawBuffer, pending_.begin() + ready);
    if (pending_.empty() || pending_.front().ready > now + wait) {
        lock.unlock();
        std::this_thread::sleep_for(wait);
        return -1;
    }
    const Clock::time_point due = pending_.front().ready;
    lock.unlock();
    std::this_thread::sleep_until(due);
    lock.lock();
    if (pending_.empty() || !open_) return -1;
    report[0] = 0;
    std::memcpy(report + 1, pending_.front().data.data(), kReportDataSize);
    pending_.pop_front();
    ++reportsSent_;
    return kReportSize;
}

void SimulatedInstrument::AddWaypoint(const CommandFrame& frame) {
    const std::uint16_t count = GetU16(store_, kPointDirectory + 4);
    if (count >= kPointRoom) return;
    std::uint16_t slot = kFirstNewSlot;
    if (count > 0) {
        std::uint16_t highest = 0;
        for (std::uint16_t i = 0; i < count; ++i)
            highest = std::max(highest, GetU16(store_, kPointDirectory + 0x0A + 2u * i));
        slot = static_cast<std::uint16_t>(highest + 1);
    }
    const std::size_t at = std::size_t{slot} * kBlock;
    if (at + kBlock > static_cast<std::size_t>(store_.size())) return;
    std::memset(store_.data() + at, 0, kBlock);
    for (int i = 0; i < 6; ++i) store_[at + i] = static_cast<char>(frame[12 + i]);  // the frame's local time
    SetU32(store_, at + 0x0C, FrameU32(frame, 20));  // latitude
    SetU32(store_, at + 0x10, FrameU32(frame, 24));  // longitude
    SetU32(store_, at + 0x2C, 1);                    // WGS84
    store_[kPointDirectory] = 0x5A;
    SetU16(store_, kPointDirectory + 0x0A + 2u * count, slot);
    SetU16(store_, kPointDirectory + 4, static_cast<std::uint16_t>(count + 1));
}

void SimulatedInstrument::DeleteWaypoint(std::uint16_t index) {
    const std::uint16_t count = GetU16(store_, kPointDirectory + 4);
    if (index >= count || count > kPointRoom) return;
    const std::size_t table = kPointDirectory + 0x0A;
    std::memmove(store_.data() + table + 2u * index, store_.constData() + table + 2u * (index + 1),
                 2u * (count - index - 1));
    SetU16(store_, table + 2u * (count - 1), 0);
    SetU16(store_, kPointDirectory + 4, static_cast<std::uint16_t>(count - 1));
}

// ---------------------------------------------------------------------------

SimulatedTransport::SimulatedTransport(std::shared_ptr<SimulatedInstrument> instrument)
    : instrument_(std::move(instrument)) {}

SimulatedTransport::~SimulatedTransport() { CloseInstrument(); }

int SimulatedTransport::OpenInstrument() {
    CloseInstrument();
    open_ = instrument_->Open();
    return open_ ? 1 : 0;
}

bool SimulatedTransport::WriteReport(const std::uint8_t (&report)[kReportSize]) {
    return open_ && instrument_->Receive(report);
}

int SimulatedTransport::ReadReport(std::uint8_t (&report)[kReportSize]) {
    if (!open_) return -1;
    return instrument_->NextReport(report, std::chrono::milliseconds(kTransferWaitMs));
}

void SimulatedTransport::CloseInstrument() {
    if (open_) instrument_->Close();
    open_ = false;
}

ScopedSimulatedInstrument::ScopedSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument)
    : previous_(SetHidTransportFactory(
          [instrument] { return std::make_unique<SimulatedTransport>(instrument); })) {}

ScopedSimulatedInstrument::~ScopedSimulatedInstrument() { SetHidTransportFactory(std::move(previous_)); }

void UseSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument) {
    SetHidTransportFactory([instrument] { return std::make_unique<SimulatedTransport>(instrument); });
}

}  // namespace quenth
