// Arbitrary bytes as the data image (byte i of the input is byte i of the
// image, the rest zero), decoded by all three decoders.
#include "FuzzSupport.h"
#include "records/StoreImage.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace quenth;

namespace {

// Outlines cost time, not coverage: inputs that ask for more than this many
// delta words in all are skipped so the fuzzer keeps its pace.
constexpr std::uint64_t kMaxDeltaWords = 200'000;

std::uint64_t TotalDeltaWords(const ImageView& v) {
    std::uint64_t total = 0;
    for (const MeasureDirectoryLayout& layout : {kAreaDirectory, kLineDirectory}) {
        const MeasureDirectory dir{v, layout};
        if (!dir.Valid()) continue;
        for (int i = 0, n = std::min(dir.Count(), layout.room); i < n; ++i) total += dir.DeltaCount(i);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto image = std::make_unique<StoreImage>();
    static std::size_t dirty = 0;
    size = std::min(size, kImageBufferSize);
    std::memset(image->Image(), 0, dirty);
    if (size) std::memcpy(image->Image(), data, size);
    dirty = size;
    if (TotalDeltaWords(image->View()) > kMaxDeltaWords) return 0;

    fuzz::QuietPrompts prompts;
    IPrompts* previous = SetPrompts(&prompts);
    const QString& folder = fuzz::ScratchFolder();
    const int areas = image->DecodeAreaRecords(folder).Code();
    const int lines = image->DecodeLineRecords(folder).Code();
    const int points = image->DecodePointRecords(folder).Code();
    SetPrompts(previous);
    // Written records never exceed the room of the tables.
    if (areas > kMaxAreaRecords || lines > kMaxLineRecords || points > kMaxPointRecords) __builtin_trap();
    return 0;
}
