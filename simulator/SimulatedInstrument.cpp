/*
 * Plays the instrument's side of the HID exchange from a store in memory. A transport passes
 * output reports to Receive, which checks and records the frame and lets Answer queue timed input
 * reports or change the point directory; NextReport hands the reports out when they fall due. The
 * private helpers expect the mutex to be held, and those that use the store directly need
 * StoreLocked to have built and padded it first. Store and counters belong to the instrument, so
 * they outlive a transport's open and close.
 */
#include "simulator/SimulatedInstrument.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace quenth {
namespace {

constexpr int kBlock = 256;
constexpr int kReportsPerBlock = kBlock / kReportDataSize;
constexpr std::size_t kHidrawBuffer = 64;          // reports a hidraw handle keeps
constexpr std::uint32_t kMaxAnswerBlocks = 32768;  // the whole 8 MiB address range
// Block 0x2540 is 9536, or 596 * 16, so the three directories start pages 596, 597 and 598, with
// the point directory in the middle.
constexpr std::size_t kAreaDirectory = 0x2540u * kBlock;
constexpr std::size_t kPointDirectory = 0x2550u * kBlock;
constexpr std::size_t kLineDirectory = 0x2560u * kBlock;
constexpr std::uint16_t kPointRoom = 1019;
constexpr std::size_t kBlocksPerPage = 16;
constexpr std::size_t kStoreBlocks = kSimulatedStoreSize / kBlock;
constexpr std::size_t kImageFirstBlock = 596 * kBlocksPerPage;           // where the data image starts
constexpr std::size_t kFirstFreeSlot = 0x3000 / kBlock;                  // past the directories' place in the image
constexpr std::size_t kImageBlocks = (2041 - 596 + 1) * kBlocksPerPage;  // pages 596..2041: what a read-out fetches

// Store addresses are below the store's size, far inside qsizetype.
qsizetype Q(std::size_t at) { return static_cast<qsizetype>(at); }

std::uint16_t GetU16(const QByteArray& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[Q(at)]) | static_cast<std::uint8_t>(s[Q(at + 1)])
                                                                                << 8);
}

void SetU16(QByteArray& s, std::size_t at, std::uint16_t v) {
    s[Q(at)] = static_cast<char>(v & 0xFF);
    s[Q(at + 1)] = static_cast<char>(v >> 8);
}

void SetU32(QByteArray& s, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) s[Q(at + i)] = static_cast<char>(v >> (8 * i));
}

}  // namespace

SimulatedInstrument::SimulatedInstrument(QByteArray store, SimulatorOptions options)
    : store_(std::move(store)), options_(options) {
    StoreLocked();
}

SimulatedInstrument::SimulatedInstrument(std::function<QByteArray()> makeStore, SimulatorOptions options)
    : makeStore_(std::move(makeStore)), options_(options) {}

// makeStore_ is cleared after its run, so the store is built once. It runs with the mutex held and
// must not call back into this instrument.
QByteArray& SimulatedInstrument::StoreLocked() const {
    if (makeStore_) {
        store_ = makeStore_();
        makeStore_ = nullptr;
    }
    // A shorter store reads as zeros beyond its end.
    if (static_cast<std::size_t>(store_.size()) < kSimulatedStoreSize)
        store_.append(Q(kSimulatedStoreSize) - store_.size(), '\0');
    return store_;
}

// QByteArray shares its bytes until one side writes, so the returned copy is a snapshot that later
// waypoint commands don't alter.
QByteArray SimulatedInstrument::Store() const {
    std::lock_guard lock(mutex_);
    return StoreLocked();
}

// The counters are not reset, so fault numbers still count from the instrument's creation: after
// three answered reads, lateRead = 3 hits the next one.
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

// Counts reports handed out, not queued ones. A negative limit turns the fault off, and 0 means
// gone from the start.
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

int SimulatedInstrument::OpenRefusalError() const {
    std::lock_guard lock(mutex_);
    return options_.faults.absent || Vanished() ? 0 : options_.faults.refuseOpen;
}

void SimulatedInstrument::Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    pending_.clear();  // what the handle had buffered goes with it
}

// Byte 0 must be zero and the frame follows it. False means the write itself failed; an ignored
// frame still returns true. Sound frames are recorded before they are answered, so those sent to a
// silent instrument or with wrong guard words still show up in Frames().
bool SimulatedInstrument::Receive(const std::uint8_t (&report)[kReportSize]) {
    std::lock_guard lock(mutex_);
    StoreLocked();
    if (!open_ || Vanished() || options_.faults.refuseFrames) return false;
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

// The time and the number advance before the drop test, so a lost report leaves a gap of one pace
// and later reports keep their numbers.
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
    // A new answer starts after the last queued report, which also keeps the queue in time order,
    // as NextReport needs. At 1 ms a report, a one-block read sent right after another gets its
    // first report at 5 ms.
    Clock::time_point at = std::max(Clock::now(), pending_.empty() ? Clock::time_point{} : pending_.back().ready);
    switch (FrameU16(frame, 0)) {
    case kReadCode: {
        const int number = readCommands_++;
        if (number == options_.faults.lateRead) at += options_.faults.lateBy;
        const std::uint32_t first = FrameU32(frame, 2);
        const std::uint32_t count = std::min(FrameU32(frame, 6), kMaxAnswerBlocks);
        const std::int64_t limit = number == options_.faults.truncateRead ? options_.faults.truncatedReports
                                                                          : std::int64_t{count} * kReportsPerBlock;
        std::uint8_t data[kReportDataSize];
        for (std::int64_t r = 0; r < limit; ++r) {
            const auto report = static_cast<std::uint64_t>(r);
            // Worked in 64 bits so that a high first block can't wrap round. With first = 2,
            // report 5 lies in block 3 at offset 64, which is address 832.
            const std::uint64_t address = (std::uint64_t{first} + report / kReportsPerBlock) * kBlock +
                                          (report % kReportsPerBlock) * kReportDataSize;
            std::memset(data, 0, sizeof data);
            // Blocks past the end of the store are answered with zeros rather than left out.
            if (address + kReportDataSize <= static_cast<std::uint64_t>(store_.size()))
                std::memcpy(data, store_.constData() + address, kReportDataSize);
            QueueReport(data, at);
        }
        break;
    }
    case kTestCode:
        if (guards == options_.guards) QueueReport(frame.data(), at);
        break;
    case kAddWaypointCode:
        // Waypoint commands queue no report, whether they succeed or not.
        if (guards == options_.guards) AddWaypoint(frame);
        break;
    case kDeleteWaypointCode:
        if (guards == options_.guards) DeleteWaypoint(FrameU16(frame, 10));
        break;
    default: break;
    }
}

// Returns kReportSize with a report, or -1 without one. An unopened or vanished instrument fails
// at once; otherwise the call sleeps with the mutex released, so that other threads can send or
// close meanwhile.
int SimulatedInstrument::NextReport(std::uint8_t (&report)[kReportSize], std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    if (!open_ || Vanished()) return -1;
    const Clock::time_point now = Clock::now();
    // Reports that came while the handle already held a full buffer are lost
    // (only at a real pace: an unpaced answer is a test convenience).
    if (options_.pacePerReport.count() > 0) {
        // The queue is in time order, so the ready reports are at its front. With 100 of them
        // ready, the oldest 64 stay, the next 36 are erased, and those not yet due are untouched.
        std::size_t ready = 0;
        while (ready < pending_.size() && pending_[ready].ready <= now) ++ready;
        if (ready > kHidrawBuffer)
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kHidrawBuffer),
                           pending_.begin() + static_cast<std::ptrdiff_t>(ready));
    }
    if (pending_.empty() || pending_.front().ready > now + wait) {
        lock.unlock();
        std::this_thread::sleep_for(wait);
        return -1;
    }
    const Clock::time_point due = pending_.front().ready;
    lock.unlock();
    std::this_thread::sleep_until(due);
    lock.lock();
    // The handle may have been closed or reopened during the sleep, which empties the queue.
    if (pending_.empty() || !open_) return -1;
    report[0] = 0;
    std::memcpy(report + 1, pending_.front().data.data(), kReportDataSize);
    pending_.pop_front();
    ++reportsSent_;
    return kReportSize;
}

// A slot is free when nothing else lives in its block of the store, and
// nothing else lands on its place in the data image either: the read-out puts
// slot s at image offset s * 256 but page p at (p - 596) * 4096, so a slot
// can clash with a record page in either of the two.
std::optional<std::uint16_t> SimulatedInstrument::FreeSlot() const {
    std::vector<bool> storeUsed(kStoreBlocks, false);
    std::vector<bool> imageUsed(kImageBlocks, false);
    // Takes store blocks and marks both maps. Page 600 is store blocks 9600 to 9615 and image
    // blocks 64 to 79, so both ranges are closed to new slots.
    auto useBlocks = [&](std::size_t storeBlock, std::size_t count) {
        for (std::size_t b = storeBlock; b < storeBlock + count && b < kStoreBlocks; ++b) {
            storeUsed[b] = true;
            if (b >= kImageFirstBlock && b - kImageFirstBlock < kImageBlocks) imageUsed[b - kImageFirstBlock] = true;
        }
    };
    auto usePages = [&](std::uint16_t page, std::size_t blocks) {
        useBlocks(std::size_t{page} * kBlocksPerPage, (blocks + kBlocksPerPage - 1) / kBlocksPerPage * kBlocksPerPage);
    };
    // The three directory pages.
    useBlocks(kImageFirstBlock, 3 * kBlocksPerPage);
    auto useMeasures = [&](std::size_t dir, std::size_t room, std::size_t headers, std::size_t streams,
                           std::size_t entries) {
        const std::size_t count = std::min<std::size_t>(static_cast<std::uint8_t>(store_[Q(dir + 1)]), room);
        for (std::size_t i = 0; i < count; ++i) {
            usePages(GetU16(store_, dir + headers + 2 * i), kBlocksPerPage);
            const int n = GetU16(store_, dir + entries + 6 * i + 2);
            // A block holds 64 four-byte deltas. The signed division truncates, so 0 deltas still
            // take one block and 65 take two; usePages then rounds up to whole pages.
            usePages(GetU16(store_, dir + streams + 2 * i), static_cast<std::size_t>((n - 1) / 64 + 1));
        }
    };
    useMeasures(kAreaDirectory, 100, 0x004, 0x0CC, 0x196);
    useMeasures(kLineDirectory, 20, 0x04, 0x2C, 0x56);
    const std::uint16_t points = std::min<std::uint16_t>(GetU16(store_, kPointDirectory + 4), kPointRoom);
    std::size_t next = kFirstFreeSlot;
    for (std::uint16_t i = 0; i < points; ++i) {
        const std::uint16_t slot = GetU16(store_, kPointDirectory + 0x0A + 2u * i);
        if (slot < kStoreBlocks) storeUsed[slot] = true;
        if (slot < kImageBlocks) imageUsed[slot] = true;
        next = std::max<std::size_t>(next, std::size_t{slot} + 1);
    }
    // New points go after the newest one, as long as there is room there.
    for (std::size_t n = 0; n < kImageBlocks - kFirstFreeSlot; ++n) {
        std::size_t s = next + n;
        // Past the image's end the search wraps to slot 48, so each of the 23088 slots behind the
        // directories is tried at most once.
        if (s >= kImageBlocks) s = kFirstFreeSlot + (s - kImageBlocks) % (kImageBlocks - kFirstFreeSlot);
        if (!storeUsed[s] && !imageUsed[s]) return static_cast<std::uint16_t>(s);
    }
    return std::nullopt;
}

// Writes a WGS84 point record with the frame's time and position into a free
// slot and appends it to the point directory.
void SimulatedInstrument::AddWaypoint(const CommandFrame& frame) {
    const std::uint16_t count = GetU16(store_, kPointDirectory + 4);
    if (count >= kPointRoom) return;
    const std::optional<std::uint16_t> slot = FreeSlot();
    if (!slot) return;
    const std::size_t at = std::size_t{*slot} * kBlock;
    // The block may still hold a deleted point's bytes, so it is cleared first.
    std::memset(store_.data() + at, 0, kBlock);
    for (std::size_t i = 0; i < 6; ++i) store_[Q(at + i)] = static_cast<char>(frame[12 + i]);  // the frame's local time
    SetU32(store_, at + 0x0C, FrameU32(frame, 20));                                            // latitude
    SetU32(store_, at + 0x10, FrameU32(frame, 24));                                            // longitude
    SetU32(store_, at + 0x2C, 1);                                                              // WGS84
    store_[kPointDirectory] = 0x5A;
    SetU16(store_, kPointDirectory + 0x0A + 2u * count, *slot);
    SetU16(store_, kPointDirectory + 4, static_cast<std::uint16_t>(count + 1));
}

// index is the place in the directory, from 0, so later points move down by one. With 5 points and
// index 1, entries 2 to 4 move to 1 to 3, entry 4 is zeroed and the count becomes 4. The record
// stays in its block, which FreeSlot may hand out again.
void SimulatedInstrument::DeleteWaypoint(std::uint16_t index) {
    const std::uint16_t count = GetU16(store_, kPointDirectory + 4);
    if (index >= count || count > kPointRoom) return;
    const std::size_t table = kPointDirectory + 0x0A;
    std::memmove(store_.data() + table + 2u * index, store_.constData() + table + 2u * (index + 1),
                 2u * static_cast<unsigned>(count - index - 1));
    SetU16(store_, table + 2u * (count - 1), 0);
    SetU16(store_, kPointDirectory + 4, static_cast<std::uint16_t>(count - 1));
}

// ---------------------------------------------------------------------------

SimulatedTransport::SimulatedTransport(std::shared_ptr<SimulatedInstrument> instrument)
    : instrument_(std::move(instrument)) {}

SimulatedTransport::~SimulatedTransport() { CloseInstrument(); }

// Gives 1 for a refused open too, since the instrument was found; open_ then stays false and
// refusal_ tells the cases apart.
int SimulatedTransport::OpenInstrument() {
    CloseInstrument();
    refusal_.reset();
    if (const int error = instrument_->OpenRefusalError()) {
        // Found on the bus, but its node cannot be opened.
        refusal_ = OpenRefusal{"/dev/hidraw-simulated", error};
        return 1;
    }
    open_ = instrument_->Open();
    return open_ ? 1 : 0;
}

bool SimulatedTransport::WriteReport(const std::uint8_t (&report)[kReportSize]) {
    return open_ && instrument_->Receive(report);
}

int SimulatedTransport::ReadReport(std::uint8_t (&report)[kReportSize]) {
    if (!open_) return -1;
    return instrument_->NextReport(report, instrument_->MissingReportWait());
}

void SimulatedTransport::CloseInstrument() {
    // The instrument has a single open flag for all its transports, so a transport closes it only
    // if it opened it itself.
    if (open_) instrument_->Close();
    open_ = false;
}

// Transports made here share the one instrument, so store and counters carry over between
// exchanges. Nested guards must end in reverse order, because each puts back the factory it found.
ScopedSimulatedInstrument::ScopedSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument)
    : previous_(SetHidTransportFactory([instrument] { return std::make_unique<SimulatedTransport>(instrument); })) {}

ScopedSimulatedInstrument::~ScopedSimulatedInstrument() { SetHidTransportFactory(std::move(previous_)); }

void UseSimulatedInstrument(std::shared_ptr<SimulatedInstrument> instrument) {
    SetHidTransportFactory([instrument] { return std::make_unique<SimulatedTransport>(instrument); });
}

}  // namespace quenth
