#include "device/ReadOut.h"

#include "app/WorkingFolder.h"
#include "device/DeviceCommands.h"
#include "records/FomatData.h"

#include <QDir>

#include <chrono>
#include <thread>

namespace quenth {
namespace {

constexpr std::uint32_t kAreaDirectoryBlock = 0x2540;
constexpr std::uint32_t kPointDirectoryBlock = 0x2550;
constexpr std::uint32_t kLineDirectoryBlock = 0x2560;
constexpr std::size_t kAreaDirAt = 0x0000;
constexpr std::size_t kPointDirAt = 0x1000;
constexpr std::size_t kLineDirAt = 0x2000;
constexpr std::uint8_t kMarker = 0x5A;
constexpr std::int32_t kDirectoryProgress = 6;
constexpr std::int32_t kHeaderProgress = 2;
constexpr std::int32_t kPointRecordProgress = 2;
constexpr std::uint32_t kImageFirstPage = 596;
constexpr int kBytesPerPage = 4096;

// Where the tables of an area or line directory sit.
struct DirectoryLayout {
    std::size_t offset;        // in the data image
    int room;                  // records the tables can name
    std::size_t countAt;
    std::size_t markerAt;
    std::size_t headerPagesAt;
    std::size_t streamPagesAt;
    std::size_t entriesAt;     // 6-byte entries, delta-word count in bytes 2-3
};

constexpr DirectoryLayout kAreaLayout{kAreaDirAt, 100, 0x001, 0x195, 0x004, 0x0CC, 0x196};
constexpr DirectoryLayout kLineLayout{kLineDirAt, 20, 0x01, 0x55, 0x04, 0x2C, 0x56};
constexpr int kPointRoom = 1019;  // slot numbers that fit in the point directory

enum class Step { Ok, Failed, BadData };

class Reader {
public:
    explicit Reader(const ReaderContext& c) : c_(c), image_(c.data->Image()) {}

    int Run() {
        c_.status->Store(ReadStatus::kRunning);
        c_.progress->store(0);
        const Step step = ReadAll();
        if (step == Step::Ok) return Succeed();
        if (step == Step::BadData && !Stopped() && c_.reportBadData) c_.reportBadData();
        c_.status->Store(ReadStatus::kFailed);
        return -1;
    }

private:
    Step ReadAll() {
        // Area directory.
        if (Stopped()) return Step::Failed;
        if (Fetch(kAreaDirectoryBlock, 4, kAreaDirAt) != 4 * kBlockSize) {
            c_.progress->store(kDirectoryProgress);
            return Step::Failed;
        }
        Add(kDirectoryProgress);
        if (Step s = ReadMeasureRecords(kAreaLayout); s != Step::Ok) return s;

        // Line directory.
        if (Stopped()) return Step::Failed;
        if (Fetch(kLineDirectoryBlock, 1, kLineDirAt) != kBlockSize) return Step::Failed;
        Add(kDirectoryProgress);
        if (Step s = ReadMeasureRecords(kLineLayout); s != Step::Ok) return s;

        // Point directory and point records.
        if (Stopped()) return Step::Failed;
        if (Fetch(kPointDirectoryBlock, 8, kPointDirAt) != 8 * kBlockSize) return Step::Failed;
        Add(kDirectoryProgress);
        if (image_[kPointDirAt] != kMarker) return Step::BadData;
        const int count = U16(kPointDirAt + 0x004);
        if (count > kPointRoom) return Step::BadData;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t slot = U16(kPointDirAt + 0x00A + 2 * i);
            if (!FitsImage(std::size_t{slot} * kBlockSize, 1)) return Step::BadData;
            if (Stopped()) return Step::Failed;
            const std::int32_t got = Fetch(slot, 1, std::size_t{slot} * kBlockSize);
            Add(kPointRecordProgress);
            if (got != kBlockSize) return Step::Failed;
        }
        return Step::Ok;
    }

    // Headers first, then the point streams, of the records a directory names.
    Step ReadMeasureRecords(const DirectoryLayout& d) {
        if (image_[d.offset + d.markerAt] != kMarker) return Step::BadData;
        const int count = image_[d.offset + d.countAt];
        if (count > d.room) return Step::BadData;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t page = U16(d.offset + d.headerPagesAt + 2 * i);
            if (Step s = FetchPage(page, 2); s != Step::Ok) return s;
        }
        for (int j = 0; j < count; ++j) {
            const std::int32_t deltaWords = U16(d.offset + d.entriesAt + 6 * j + 2);
            // n = 0 still fetches one block: (0 - 1) / 64 truncates to 0.
            const std::uint32_t blocks = static_cast<std::uint16_t>((deltaWords - 1) / 64 + 1);
            const std::uint32_t page = U16(d.offset + d.streamPagesAt + 2 * j);
            if (Step s = FetchPage(page, blocks); s != Step::Ok) return s;
        }
        return Step::Ok;
    }

    Step FetchPage(std::uint32_t page, std::uint32_t blocks) {
        if (page < kImageFirstPage) return Step::BadData;
        const std::size_t offset = std::size_t{page - kImageFirstPage} * kBytesPerPage;
        if (!FitsImage(offset, blocks)) return Step::BadData;
        if (Stopped()) return Step::Failed;
        const std::int32_t got = Fetch(page * 16, blocks, offset);
        Add(static_cast<std::int32_t>(blocks));
        return got == static_cast<std::int32_t>(blocks) * kBlockSize ? Step::Ok : Step::Failed;
    }

    static bool FitsImage(std::size_t offset, std::uint32_t blocks) {
        return offset <= kImageSize && std::size_t{blocks} * kBlockSize <= kImageSize - offset;
    }

    std::int32_t Fetch(std::uint32_t firstBlock, std::uint32_t blocks, std::size_t offset) {
        return ReadBlocks(image_ + offset, firstBlock, blocks, c_.stop);
    }

    int Succeed() {
        c_.progress->store(kProgressFull);
        for (int waited = 0; waited < c_.finalWaitMs && !Stopped(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Stopped()) {
            c_.status->Store(ReadStatus::kFailed);
            return -1;
        }
        c_.status->Store(ReadStatus::kSucceeded);
        return 0;
    }

    bool Stopped() const { return c_.stop && c_.stop->load(); }
    void Add(std::int32_t n) { c_.progress->fetch_add(n); }
    std::uint16_t U16(std::size_t offset) const {
        return static_cast<std::uint16_t>(image_[offset] | image_[offset + 1] << 8);
    }

    const ReaderContext& c_;
    std::uint8_t* image_;
};

}  // namespace

int ReadRecordStore(const ReaderContext& context) { return Reader(context).Run(); }

void PrepareReadFolders(const QString& folder) {
    const QString tmp = folder + QStringLiteral("/tmp");
    if (!FolderExists(tmp)) QDir().mkdir(tmp);
    CleanTempFiles(folder);
    const QString nmea = folder + QStringLiteral("/nmea");
    if (!FolderExists(nmea)) QDir().mkdir(nmea);
}

}  // namespace quenth
