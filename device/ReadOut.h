#pragma once
// The read-out: copies the instrument's directories and the pages and slots
// they name into the store image, counting progress.  Shared by the main
// window's worker and by quenth-cli.
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace quenth {

class StoreImage;

// Read-out state: a done byte (bits 0-7) and an ok byte (bits 8-15), written
// in one store by the reader and read by the watcher.
class ReadStatus {
public:
    static constexpr std::uint16_t kRunning = 0x0100;
    static constexpr std::uint16_t kSucceeded = 0x0101;
    static constexpr std::uint16_t kFailed = 0x0001;

    void Store(std::uint16_t value) { value_.store(value); }
    // Returns the whole status word, its done byte and its ok byte.
    std::uint16_t Load() const { return value_.load(); }
    std::uint8_t Done() const { return static_cast<std::uint8_t>(Load() & 0xFF); }
    std::uint8_t Ok() const { return static_cast<std::uint8_t>(Load() >> 8); }

private:
    std::atomic<std::uint16_t> value_{0};
};

inline constexpr int kReaderFinalWaitMs = 1000;  // lets the bar sit full before the end

// One read-out of the instrument's record store into a store image: the
// fetch sequence with its status, progress count and stop request.  Run()
// does the fetching on the calling thread (a worker thread in the window, the
// main thread in quenth-cli); the other members may be used from any thread
// while it runs.
class ReadOut {
public:
    explicit ReadOut(StoreImage& image) : image_(image) {}
    ReadOut(const ReadOut&) = delete;
    ReadOut& operator=(const ReadOut&) = delete;

    // Shows "数据校验失败！！！" and returns once the user has closed it (or a
    // stop was requested).  Runs on the reader's thread.  Nothing by default.
    std::function<void()> reportBadData;
    // Called on the reader's thread after every change of the progress count.
    std::function<void(std::int32_t)> progressChanged;
    // How long the full bar stays before the end (the window's bar needs it).
    int finalWaitMs = kReaderFinalWaitMs;

    // The whole fetch sequence.  A directory with a wrong marker, a count
    // beyond its table or a page, slot or stream outside the image is bad
    // data: it is reported and the run fails without fetching anything for it.
    // Returns 0 after success, -1 after failure (the status then says 0x0001).
    [[nodiscard]] int Run();

    // Before a new run: status running, progress 0, no stop request.
    void Reset() {
        stop_.store(false);
        status_.Store(ReadStatus::kRunning);
        progress_.store(0);
    }
    // The owner may put the count back (the read button sets it to 0).
    void SetProgress(std::int32_t value) { progress_.store(value); }
    // Ends the run between two fetches (or two reports of one fetch); a stop
    // requested before Run() makes it fail at once.
    void RequestStop() { stop_.store(true); }
    // Returns true once a stop was requested.
    bool StopRequested() const { return stop_.load(); }

    // Return the status, the progress count and the image the run fills.
    const ReadStatus& Status() const { return status_; }
    std::int32_t Progress() const { return progress_.load(); }
    StoreImage& Image() { return image_; }

private:
    friend class StoreReader;
    StoreImage& image_;
    ReadStatus status_;
    std::atomic<std::int32_t> progress_{0};
    std::atomic<bool> stop_{false};
};

// What the read button does to the working folder before a read-out: creates
// tmp/ when missing, deletes tmp/*.tmp and tmp/*.poi, creates nmea/ when missing.
void PrepareReadFolders(const QString& folder);

}  // namespace quenth
