// The reader's fetch sequence, progress count and failures, against the
// simulated instrument serving hand-made stores.
#include "device/ReadOut.h"
#include "device/ReadOutJob.h"
#include "records/StoreImage.h"
#include "simulator/SimulatedInstrument.h"
#include "support/HandStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace quenth {
namespace {

using Fetch = std::pair<std::uint32_t, std::uint32_t>;  // first block, count

// What one run leaves behind, copied out so that it can be checked after the ReadOut and the
// simulator's scope are gone.
struct Outcome {
    int result = 0;
    std::uint16_t status = 0;
    std::int32_t progress = 0;
    int badDataReports = 0;
    // In the order the simulator got them, including the fetch at which a run failed.
    std::vector<Fetch> fetches;
};

// Each test gets a new fixture, but calls of Read within one test share data_, while sim_ is
// replaced at every call.
class Reader : public ::testing::Test {
protected:
    // Run returns only when the read-out has ended, so the status and progress copied after it are
    // final.
    Outcome Read(const QByteArray& store, SimulatorFaults faults = {}) {
        SimulatorOptions options;
        options.faults = faults;
        sim_ = std::make_shared<SimulatedInstrument>(store, options);
        // Lives until Read returns, so the whole run happens inside the scope.
        ScopedSimulatedInstrument scope(sim_);
        Outcome out;
        ReadOut readOut(*data_);
        readOut.reportBadData = [&out] { ++out.badDataReports; };
        readOut.finalWaitMs = 0;
        readOut.Reset();
        // Keeps the run's output out of the test log. GoogleTest allows one stdout capture at a
        // time, so this one must be ended before the next Read starts another.
        testing::internal::CaptureStdout();
        out.result = readOut.Run();
        testing::internal::GetCapturedStdout();
        out.status = readOut.Status().Load();
        out.progress = readOut.Progress();
        for (const ReceivedFrame& f : sim_->ReadFrames()) out.fetches.emplace_back(f.first, f.count);
        return out;
    }

    std::unique_ptr<StoreImage> data_ = std::make_unique<StoreImage>();
    std::shared_ptr<SimulatedInstrument> sim_;
};

// A page is 16 blocks of 256 bytes, so the directories start at pages 596, 598 and 597. The lines
// are fetched before the points although their directory lies behind.
const Fetch kAreaDir{0x2540, 4}, kLineDir{0x2560, 1}, kPointDir{0x2550, 8};

TEST_F(Reader, EmptyStoreFetchesTheThreeDirectoriesOnly) {
    const Outcome o = Read(test::HandStore().bytes);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.status, ReadStatus::kSucceeded);
    // Only 4 + 1 + 8 = 13 blocks were fetched, yet a run that succeeds ends at kImageBlocks.
    EXPECT_EQ(o.progress, kImageBlocks);
    EXPECT_EQ(o.fetches, (std::vector<Fetch>{kAreaDir, kLineDir, kPointDir}));
    EXPECT_EQ(o.badDataReports, 0);
}

// Within a kind, all headers (two blocks each) come before the first stream, and a kind is
// finished before the next directory is fetched. Points have neither header nor stream: each slot
// is one block.
TEST_F(Reader, FetchesHeadersThenStreamsThenPointSlots) {
    test::HandStore s;
    s.Area(0, 600, 601, 0);    // an empty stream still takes one block
    s.Area(1, 610, 611, 130);  // (130 - 1) / 64 + 1 = 3 blocks
    // The edge of a block: (64 - 1) / 64 + 1 = 1, so 64 entries still fit in one.
    s.Line(0, 620, 621, 64);
    for (int i = 0; i < 5; ++i) s.Point(i, static_cast<std::uint16_t>(9000 + i));
    // Page contents land at (p - 596) * 4096, slot contents at s * 256.
    s.Put8(std::size_t{611} * 4096 + 700, 0xAB);
    s.Put8(std::size_t{9004} * 256 + 5, 0xCD);
    const Outcome o = Read(s.bytes);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.fetches, (std::vector<Fetch>{kAreaDir,
                                             {600 * 16, 2},
                                             {610 * 16, 2},
                                             {601 * 16, 1},
                                             {611 * 16, 3},
                                             kLineDir,
                                             {620 * 16, 2},
                                             {621 * 16, 1},
                                             kPointDir,
                                             {9000, 1},
                                             {9001, 1},
                                             {9002, 1},
                                             {9003, 1},
                                             {9004, 1}}));
    // Byte 700 lies in the stream's third block (512 to 767), so this also shows that the last of
    // the three blocks arrived. The image starts at page 596, hence the shift.
    EXPECT_EQ(data_->Image()[(611 - 596) * 4096 + 700], 0xAB);
    // Slots are not shifted: their place in the image equals their place in the store.
    EXPECT_EQ(data_->Image()[9004 * 256 + 5], 0xCD);
}

TEST_F(Reader, ProgressCountsDirectoriesHeadersStreamsAndPoints) {
    // Stopped by a silent fetch right after the points: 3 x 6 + 2 + 2 + 1 + 3 + 5 x 2.
    test::HandStore s;
    s.Area(0, 600, 601, 0);
    s.Area(1, 610, 611, 130);
    for (int i = 0; i < 5; ++i) s.Point(i, static_cast<std::uint16_t>(9000 + i));
    s.Point(5, 9005);
    SimulatorFaults faults;
    // Fetches count from 0: area directory 0, headers 1 and 2, streams 3 and 4, line and point
    // directories 5 and 6, so the points start at 7.
    faults.truncateRead = 12;  // the sixth point record
    faults.truncatedReports = 0;
    const Outcome o = Read(s.bytes, faults);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.status, ReadStatus::kFailed);
    // Three directories at 6, headers 2 + 2, streams 1 + 3, five points at 2, and 2 more for the
    // sixth point, which is counted although its answer never came: 38 in all.
    EXPECT_EQ(o.progress, 18 + 4 + 4 + 10 + 2);
}

TEST_F(Reader, FailsWithoutMessageOnShortAnswers) {
    test::HandStore s;
    s.Area(0, 600, 601, 200);
    // The report counts are one less than four for each block asked for: 15 for 4 blocks, 7 for 2,
    // 3 for 1. The 200 entries make a stream of (200 - 1) / 64 + 1 = 4 blocks.
    struct Case {
        const char* name;
        int read;
        int reports;
        std::int32_t progress;
        std::size_t fetches;
    } cases[] = {
        {"short area directory", 0, 15, 6, 1},
        {"short header", 1, 7, 6 + 2, 2},
        {"short stream", 2, 15, 6 + 2 + 4, 3},
        {"short line directory", 3, 3, 6 + 2 + 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorFaults faults;
        faults.truncateRead = c.read;
        faults.truncatedReports = c.reports;
        const Outcome o = Read(s.bytes, faults);
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.status, ReadStatus::kFailed);
        // A failed area directory, header or stream is still counted, but a failed line directory
        // is not: that case stays at 6 + 2 + 4.
        EXPECT_EQ(o.progress, c.progress);
        EXPECT_EQ(o.fetches.size(), c.fetches);
        EXPECT_EQ(o.badDataReports, 0);
    }
}

TEST_F(Reader, InstrumentVanishingMidReadFails) {
    test::HandStore s;
    s.Area(0, 600, 601, 500);
    SimulatorFaults faults;
    faults.vanishAfterReports = 20;
    const Outcome o = Read(s.bytes, faults);
    EXPECT_EQ(o.result, -1);
    EXPECT_EQ(o.status, ReadStatus::kFailed);
    // A lost instrument is a failed fetch, not bad data, so the callback stays silent.
    EXPECT_EQ(o.badDataReports, 0);
}

TEST_F(Reader, BadDataIsReportedOnceAndNothingOfItIsFetched) {
    struct Case {
        const char* name;
        void (*make)(test::HandStore&);
        // Counts the fetch that brought the bad data; 0 marks the one case that is sound and must
        // succeed.
        std::size_t fetches;
    } cases[] = {
        {"area marker", [](test::HandStore& s) { s.Put8(test::HandStore::kAreaDir + 0x195, 0x5B); }, 1},
        {"line marker after the areas",
         [](test::HandStore& s) {
             // A sound area first, so that its directory, header and stream are fetched and the
             // bad line directory is the fourth fetch.
             s.Area(0, 600, 601, 1);
             s.Put8(test::HandStore::kLineDir + 0x55, 0);
         },
         4},
        {"point marker", [](test::HandStore& s) { s.Put8(test::HandStore::kPointDir, 0); }, 3},
        {"page below the image", [](test::HandStore& s) { s.Area(0, 595, 600, 1); }, 1},
        {"page beyond the image", [](test::HandStore& s) { s.Area(0, 2042, 600, 1); }, 1},
        {"stream past the image end", [](test::HandStore& s) { s.Area(0, 600, 2041, 1025); }, 2},
        {"last page, stream fits", [](test::HandStore& s) { s.Line(0, 600, 2041, 1024); }, 0},
        {"slot beyond the image", [](test::HandStore& s) { s.Point(0, 23136); }, 3},
        {"area count beyond its table", [](test::HandStore& s) { s.Put8(test::HandStore::kAreaDir + 1, 101); }, 1},
        {"line count beyond its table", [](test::HandStore& s) { s.Put8(test::HandStore::kLineDir + 1, 21); }, 2},
        {"point count beyond its table", [](test::HandStore& s) { s.Put16(test::HandStore::kPointDir + 4, 1020); }, 3},
    };
    // The image covers pages 596 to 2041, which is 1446 * 16 = 23136 blocks, so slot 23135 is the
    // last. From page 2041 a stream of 1024 entries fills the 16 blocks left, while 1025 entries
    // need a 17th and are refused once the header is read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HandStore s;
        c.make(s);
        const Outcome o = Read(s.bytes);
        if (c.fetches == 0) {
            EXPECT_EQ(o.result, 0);
            EXPECT_EQ(o.badDataReports, 0);
            continue;
        }
        EXPECT_EQ(o.result, -1);
        EXPECT_EQ(o.status, ReadStatus::kFailed);
        EXPECT_EQ(o.badDataReports, 1);
        // The run stops at the bad directory or header: nothing it points to is asked for.
        EXPECT_EQ(o.fetches.size(), c.fetches);
    }
}

TEST_F(Reader, StopRequestEndsTheReaderBetweenFetches) {
    test::HandStore s;
    for (int i = 0; i < 20; ++i) s.Point(i, static_cast<std::uint16_t>(9000 + i));
    sim_ = std::make_shared<SimulatedInstrument>(s.bytes);
    ScopedSimulatedInstrument scope(sim_);
    ReadOut readOut(*data_);
    readOut.Reset();
    testing::internal::CaptureStdout();
    // Run blocks until the read-out ends, so it needs its own thread for the stop request to come
    // in the middle.
    std::thread reader([&] { static_cast<void>(readOut.Run()); });
    while (readOut.Progress() < 6) std::this_thread::yield();
    readOut.RequestStop();
    // Joined before the status and the simulator's frames are read, and before the scope ends.
    reader.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readOut.Status().Load(), ReadStatus::kFailed);
    // A full run would make 3 directory and 20 point fetches, so fewer than 23 shows that it ended
    // early. A stop is reported as a failure, like a broken fetch.
    EXPECT_LT(sim_->ReadFrames().size(), 23u);
}

// The job runs the whole sequence: the records it hands on are the files it
// wrote; a cancel ends the worker's fetch as a failure.
TEST_F(Reader, ReadOutJobDecodesOnceAndCanBeCancelled) {
    test::HandStore s;
    for (int i = 0; i < 20; ++i) s.Point(i, static_cast<std::uint16_t>(9000 + i));
    sim_ = std::make_shared<SimulatedInstrument>(s.bytes);
    ScopedSimulatedInstrument scope(sim_);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One capture spans both runs and ends only after Wait, when the worker has finished.
    testing::internal::CaptureStdout();

    ReadOutJob job(*data_, DefaultGuardWords());
    job.readOut().finalWaitMs = 0;
    const ReadOutResult done = job.RunToEnd(dir.path());
    ASSERT_EQ(done.outcome, ReadOutResult::Outcome::Decoded);
    EXPECT_EQ(done.decoded.points.count, 20);
    ASSERT_EQ(done.decoded.AllRecords().size(), 20u);
    // Compares each record in memory with the file read back from the folder, byte for byte.
    for (const Record& r : done.decoded.points.records)
        EXPECT_EQ(RecordFileBytes(r),
                  ReadRecordFile(RecordFilePath(dir.path(), kPointRecord, r.number), kPointRecord)->fileBytes);

    // The order matters: the read-out is reset after the first run, then the cancel is set, and
    // Start must not clear it.
    job.readOut().Reset();
    job.Cancel();  // before the worker's first fetch
    job.Start(dir.path());
    job.Wait();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(job.result().outcome, ReadOutResult::Outcome::FetchFailed);
    // The first run's 20 records must not show through in the result of the cancelled one.
    EXPECT_TRUE(job.result().decoded.AllRecords().empty());
}

}  // namespace
}  // namespace quenth
