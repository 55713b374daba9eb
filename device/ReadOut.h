#pragma once
// The reader of a read-out: copies the instrument's directories and the pages
// and slots they name into the data image, counting progress.  Shared by the
// main window's reader thread and by quenth-cli.
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace quenth {

class CFomatData;

// Read-out state: a done byte (bits 0-7) and an ok byte (bits 8-15), written
// in one store by the reader and read by the watcher.
class ReadStatus {
public:
    static constexpr std::uint16_t kRunning = 0x0100;
    static constexpr std::uint16_t kSucceeded = 0x0101;
    static constexpr std::uint16_t kFailed = 0x0001;

    void Store(std::uint16_t value) { value_.store(value); }
    std::uint16_t Load() const { return value_.load(); }
    std::uint8_t Done() const { return static_cast<std::uint8_t>(Load() & 0xFF); }
    std::uint8_t Ok() const { return static_cast<std::uint8_t>(Load() >> 8); }

private:
    std::atomic<std::uint16_t> value_{0};
};

inline constexpr std::int32_t kProgressFull = 23136;  // blocks of the data image
inline constexpr int kReaderFinalWaitMs = 1000;       // lets the bar sit full before the end

struct ReaderContext {
    CFomatData* data = nullptr;
    ReadStatus* status = nullptr;
    std::atomic<std::int32_t>* progress = nullptr;
    // Raised by the owner to end the reader between two fetches.
    const std::atomic<bool>* stop = nullptr;
    // Shows "数据校验失败！！！" and returns once the user has closed it (or the
    // owner stopped the read-out).  Runs on the reader's thread.
    std::function<void()> reportBadData;
    int finalWaitMs = kReaderFinalWaitMs;
};

// The reader's whole run: 0 after success, -1 after failure (status then
// says 0x0001).  A directory with a wrong marker, a count beyond its table
// or a page, slot or stream outside the data image is bad data: the reader
// reports it and fails without fetching anything for it.
int ReadRecordStore(const ReaderContext& context);

// What the read button does to the working folder before a read-out: creates
// tmp/ when missing, deletes tmp/*.tmp and tmp/*.poi, creates nmea/ when missing.
void PrepareReadFolders(const QString& folder);

}  // namespace quenth
