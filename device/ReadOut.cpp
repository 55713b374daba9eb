/*
 * Fills the store image from the instrument in a fixed order: area directory and its records, line
 * directory and its records, then point directory and its slots. Each directory must be in the
 * image before its count and page numbers can be used, and those are range-checked before they
 * steer a fetch. StoreReader does the work on the calling thread, while the ReadOut it borrows
 * holds the status, progress and stop flag that other threads watch or set. A final status is
 * stored last on each way out of a run.
 */
#include "device/ReadOut.h"

#include "core/WorkingFolder.h"
#include "device/InstrumentCommands.h"
#include "records/StoreImage.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <thread>

namespace quenth {
namespace {

// Block numbers as ReadBlocks takes them. Sixteen blocks make a page, so 0x2540 is the start of
// page 0x254.
constexpr std::uint32_t kAreaDirectoryBlock = 0x2540;
constexpr std::uint32_t kPointDirectoryBlock = 0x2550;
constexpr std::uint32_t kLineDirectoryBlock = 0x2560;
// Progress weights, not block counts: a directory adds 6 whether it took 4, 1 or 8 blocks, and a
// point record adds 2 for its single block.
constexpr std::int32_t kDirectoryProgress = 6;
constexpr std::int32_t kPointRecordProgress = 2;
constexpr int kPointDirectoryRoom = 1019;  // slot numbers the point directory can hold

// Failed ends the run silently; BadData also triggers the reportBadData callback.
enum class Step { Ok, Failed, BadData };

}  // namespace

class StoreReader {
public:
    explicit StoreReader(ReadOut& readOut) : readOut_(readOut), data_(readOut.image_), image_(readOut.image_.Image()) {}

    int Run() {
        readOut_.status_.Store(ReadStatus::kRunning);
        SetProgress(0);
        const Step step = ReadAll();
        if (step == Step::Ok) return Succeed();
        // The callback may block until the user has answered, so the failed status is stored only
        // afterwards and a watcher doesn't see the run as done too early.
        if (step == Step::BadData && !Stopped() && readOut_.reportBadData) readOut_.reportBadData();
        readOut_.status_.Store(ReadStatus::kFailed);
        return -1;
    }

private:
    Step ReadAll() {
        const ImageView view = data_.View();
        // Area directory.
        if (Stopped()) return Step::Failed;
        // Anything short of all 1024 bytes, including a read cut off by a stop, counts as failure.
        if (Fetch(kAreaDirectoryBlock, 4, kAreaDirectoryOffset) != 4 * kBlockSize) {
            SetProgress(kDirectoryProgress);
            return Step::Failed;
        }
        Add(kDirectoryProgress);
        const MeasureDirectory areas{view, kAreaDirectory};
        data_.areaDirectory = image_ + kAreaDirectoryOffset;
        if (Step s = ReadMeasureRecords(areas); s != Step::Ok) return s;
        // Set only once all area records are in the image. A failure in a later section leaves
        // these area fields filled.
        data_.areaCount = static_cast<std::uint8_t>(areas.Count());
        data_.areaEntries = image_ + kAreaDirectory.offset + kAreaDirectory.entries;

        // Line directory.
        if (Stopped()) return Step::Failed;
        if (Fetch(kLineDirectoryBlock, 1, kLineDirectoryOffset) != kBlockSize) return Step::Failed;
        Add(kDirectoryProgress);
        const MeasureDirectory lines{view, kLineDirectory};
        data_.lineDirectory = image_ + kLineDirectoryOffset;
        if (Step s = ReadMeasureRecords(lines); s != Step::Ok) return s;
        data_.lineCount = static_cast<std::uint8_t>(lines.Count());
        data_.lineEntries = image_ + kLineDirectory.offset + kLineDirectory.entries;

        // Point directory and point records.
        if (Stopped()) return Step::Failed;
        if (Fetch(kPointDirectoryBlock, 8, kPointDirectoryOffset) != 8 * kBlockSize) return Step::Failed;
        Add(kDirectoryProgress);
        const PointDirectory points{view};
        data_.pointDirectory = image_ + kPointDirectoryOffset;
        if (!points.Valid()) return Step::BadData;
        const int count = points.Count();
        if (count > kPointDirectoryRoom) return Step::BadData;
        // The published count is capped at kMaxPointRecords, but the loop below still fetches
        // every slot the directory counts.
        data_.pointCount = static_cast<std::uint16_t>(std::min(count, kMaxPointRecords));
        for (int i = 0; i < count; ++i) {
            const std::uint16_t slot = points.Slot(i);
            if (!FitsImage(SlotOffset(slot), 1)) return Step::BadData;
            if (Stopped()) return Step::Failed;
            // A slot number is itself the block number, unlike a page, which is multiplied by 16.
            const std::int32_t got = Fetch(slot, 1, SlotOffset(slot));
            Add(kPointRecordProgress);
            if (got != kBlockSize) return Step::Failed;
        }
        return Step::Ok;
    }

    // Headers first, then the point streams, of the records a directory names.
    Step ReadMeasureRecords(const MeasureDirectory& d) {
        if (!d.Valid()) return Step::BadData;
        const int count = d.Count();
        // Checked before the loops so that no entry beyond the table is read as a page number.
        if (count > d.layout.room) return Step::BadData;
        for (int i = 0; i < count; ++i)
            if (Step s = FetchPage(d.HeaderPage(i), kHeaderBlocks); s != Step::Ok) return s;
        for (int j = 0; j < count; ++j) {
            // n = 0 still fetches one block: (0 - 1) / 64 truncates to 0.
            const std::int32_t n = d.DeltaCount(j);
            // Rounds up to whole blocks of 64 deltas: n = 64 gives 63 / 64 + 1 = 1, n = 65 gives
            // 64 / 64 + 1 = 2.
            const std::uint32_t blocks = static_cast<std::uint16_t>((n - 1) / 64 + 1);
            if (Step s = FetchPage(d.StreamPage(j), blocks); s != Step::Ok) return s;
        }
        return Step::Ok;
    }

    // A header (2 blocks, counted as 2) or a stream (counted by its blocks).
    Step FetchPage(std::uint16_t page, std::uint32_t blocks) {
        if (page < kFirstImagePage || !FitsImage(PageOffset(page), blocks)) return Step::BadData;
        if (Stopped()) return Step::Failed;
        const std::int32_t got = Fetch(std::uint32_t{page} * 16, blocks, PageOffset(page));
        // Added before the result is checked, so a failed fetch moves the progress too.
        Add(static_cast<std::int32_t>(blocks));
        return got == static_cast<std::int32_t>(blocks) * kBlockSize ? Step::Ok : Step::Failed;
    }

    static bool FitsImage(std::uint64_t offset, std::uint32_t blocks) {
        // The first test keeps the subtraction from wrapping. With 256 bytes left, one block fits
        // and two (512) don't.
        return offset <= kImageSize && std::uint64_t{blocks} * kBlockSize <= kImageSize - offset;
    }

    std::int32_t Fetch(std::uint32_t firstBlock, std::uint32_t blocks, std::uint64_t offset) {
        return ReadBlocks(image_ + offset, firstBlock, blocks, &readOut_.stop_);
    }

    int Succeed() {
        // The weights need not add up to the full count, so the bar is set to its end explicitly.
        SetProgress(kImageBlocks);
        // Sleeps in 10 ms slices so a stop is noticed quickly. A stop during this wait turns a
        // complete read into a failure.
        for (int waited = 0; waited < readOut_.finalWaitMs && !Stopped(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (Stopped()) {
            readOut_.status_.Store(ReadStatus::kFailed);
            return -1;
        }
        readOut_.status_.Store(ReadStatus::kSucceeded);
        return 0;
    }

    bool Stopped() const { return readOut_.stop_.load(); }
    void SetProgress(std::int32_t n) {
        readOut_.progress_.store(n);
        if (readOut_.progressChanged) readOut_.progressChanged(n);
    }
    void Add(std::int32_t n) {
        // fetch_add returns the old value, so n is added again to report the count this step
        // reached.
        const std::int32_t now = readOut_.progress_.fetch_add(n) + n;
        if (readOut_.progressChanged) readOut_.progressChanged(now);
    }

    static constexpr std::uint32_t kHeaderBlocks = 2;

    ReadOut& readOut_;
    StoreImage& data_;
    std::uint8_t* image_;
};

// The reader is temporary, and Run() doesn't clear a stop request; call Reset() before running the
// same ReadOut again.
int ReadOut::Run() { return StoreReader(*this).Run(); }

void PrepareReadFolders(const QString& folder) {
    const QString tmp = folder + QStringLiteral("/tmp");
    // mkdir creates a single level, so the working folder itself must already exist.
    if (!FolderExists(tmp)) QDir().mkdir(tmp);
    CleanTempFiles(folder);
    const QString nmea = folder + QStringLiteral("/nmea");
    if (!FolderExists(nmea)) QDir().mkdir(nmea);
}

}  // namespace quenth
