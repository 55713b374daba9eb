// The read-out against a simulated instrument whose store is built from a
// structured input (StoreLayout) and whose replies may be faulty: short
// answers, lost reports, an instrument that vanishes, refuses frames or is
// absent.  The real read-out code runs at full speed into a store image that
// has an allocation of its own.  Checks: the read-out ends, it succeeds on a
// sound instrument exactly when the store is consistent, and what it fetched
// equals the store.
#include "FuzzSupport.h"
#include "StoreLayout.h"
#include "core/Log.h"
#include "device/InstrumentCommands.h"
#include "device/ReadOut.h"
#include "records/StoreImage.h"
#include "simulator/SimulatedInstrument.h"

#include <cstring>
#include <memory>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

using namespace quenth;

namespace {

// The image places the fetches of one read-out can reach, zeroed before the
// next one (cheaper than the whole image).
void ZeroFetched(const std::vector<ReceivedFrame>& reads, std::uint8_t* image) {
    auto zero = [image](std::uint64_t offset, std::uint64_t length) {
        if (offset >= kImageSize) return;
        std::memset(image + offset, 0, static_cast<std::size_t>(std::min<std::uint64_t>(length, kImageSize - offset)));
    };
    for (const ReceivedFrame& f : reads) {
        const std::uint64_t length = std::uint64_t{f.count} * 256;
        if (f.first == 0x2540)
            zero(0x0000, length);
        else if (f.first == 0x2550)
            zero(0x1000, length);
        else if (f.first == 0x2560)
            zero(0x2000, length);
        zero(std::uint64_t{f.first} * 256, length);                            // a slot
        zero((std::uint64_t{f.first / 16} - kFirstImagePage) * 4096, length);  // a page
    }
}

bool SameBytes(const std::uint8_t* image, std::uint64_t offset, const QByteArray& store, std::uint64_t address,
               std::size_t length) {
    return std::memcmp(image + offset, store.constData() + address, length) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        SetLogSink([](const std::string&) {});
        SetReadPause(std::chrono::milliseconds(0));
        return true;
    }();
    (void)quiet;
    static QByteArray store(static_cast<qsizetype>(kSimulatedStoreSize), '\0');
    static std::vector<std::pair<std::size_t, std::size_t>> dirty;
    // The read-out fills the first kImageSize bytes of the 8 MiB buffer; the
    // rest is made unreadable and unwritable, so the first byte a fetch
    // writes past the image is caught.
    static auto image = [] {
        auto made = std::make_unique<StoreImage>();
        ASAN_POISON_MEMORY_REGION(made->Image() + kImageSize, kImageBufferSize - kImageSize);
        return made;
    }();
    static std::vector<ReceivedFrame> lastReads;

    if (size < 3) return 0;
    const std::uint8_t faultKind = data[0] % 8, a = data[1], b = data[2];
    const fuzz::StoreLayout layout(data + 3, size - 3);
    layout.WriteStore(store, dirty);
    ZeroFetched(lastReads, image->Image());

    SimulatorOptions options;
    options.missingReportWait = std::chrono::milliseconds(0);
    SimulatorFaults& f = options.faults;
    switch (faultKind) {
    case 1: f.truncateRead = a % 32, f.truncatedReports = b % 64; break;
    case 2: f.dropReport = a * 16 + b % 16; break;
    case 3: f.vanishAfterReports = a * 8 + b % 8; break;
    case 4: f.refuseFrames = true; break;
    case 5: f.absent = true; break;
    case 6: f.lateRead = a % 32; break;
    default: break;  // 0 and 7: a sound instrument
    }
    const bool sound = faultKind == 0 || faultKind == 7;
    auto sim = std::make_shared<SimulatedInstrument>(store, options);
    int badData = 0;
    int result = 0;
    {
        ScopedSimulatedInstrument scope(sim);
        ReadOut readOut(*image);
        readOut.finalWaitMs = 0;
        readOut.reportBadData = [&badData] { ++badData; };
        readOut.Reset();
        result = readOut.Run();
        if (readOut.Status().Done() != 1) __builtin_trap();
        if ((result == 0) != (readOut.Status().Ok() == 1)) __builtin_trap();
    }
    lastReads = sim->ReadFrames();
    if (badData > 1) __builtin_trap();
    // Slots below 33 land on the directories' place in the image (the
    // instrument never uses them); then the image no longer shows them.
    bool directoriesKept = true;
    for (const ReceivedFrame& r : lastReads)
        if (r.count == 1 && r.first < 0x2100 / 256) directoriesKept = false;
    if (result == 0 && directoriesKept) {
        // A success saw three sound directories, fetched as they are stored.
        const ImageView view = image->View();
        if (!MeasureDirectory{view, kAreaDirectory}.Valid() || !MeasureDirectory{view, kLineDirectory}.Valid() ||
            !PointDirectory{view}.Valid())
            __builtin_trap();
        if (!SameBytes(image->Image(), 0x0000, store, 0x254000, 1024) ||
            !SameBytes(image->Image(), 0x1000, store, 0x255000, 2048) ||
            !SameBytes(image->Image(), 0x2000, store, 0x256000, 256))
            __builtin_trap();
    }
    if (sound && layout.Known() && (result == 0) != layout.Consistent()) __builtin_trap();
    if (sound && layout.Known() && result != 0 && badData != 1) __builtin_trap();
    return 0;
}
