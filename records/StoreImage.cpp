/*
 * Hands the image to the decoder of each record kind and gathers their results. Areas and lines
 * share one decoder, told apart by the kind; points have their own.
 */
#include "records/StoreImage.h"

#include "records/AreaLineDecoder.h"
#include "records/PointDecoder.h"

#include <sys/mman.h>

#include <cstdint>

namespace quenth {

void StoreImage::AskForLargePages(void* buffer, std::size_t size) {
    constexpr std::uintptr_t kLargePage = 2u << 20;
    // Rounds the start up and the end down, so the advice covers just the whole 2 MiB pages inside
    // the buffer: 8 MiB starting off a boundary hold three. The result is ignored, as the memory
    // works without large pages too.
    const auto begin = (reinterpret_cast<std::uintptr_t>(buffer) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(buffer) + size) & ~(kLargePage - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

DecodeResult StoreImage::DecodeAreaRecords(const QString& workingFolder, FileSink& sink) {
    return DecodeMeasureRecords(*this, workingFolder, kAreaRecord, sink);
}

DecodeResult StoreImage::DecodeLineRecords(const QString& workingFolder, FileSink& sink) {
    return DecodeMeasureRecords(*this, workingFolder, kLineRecord, sink);
}

DecodeResult StoreImage::DecodePointRecords(const QString& workingFolder, FileSink& sink) {
    // Qualified, since the plain name would find this member.
    return quenth::DecodePointRecords(*this, workingFolder, sink);
}

std::vector<Record> DecodedRecords::AllRecords() const {
    std::vector<Record> all;
    all.reserve(areas.records.size() + lines.records.size() + points.records.size());
    // Ok() is not consulted, so records held by a failed result are included.
    for (const DecodeResult* r : {&areas, &lines, &points}) all.insert(all.end(), r->records.begin(), r->records.end());
    return all;
}

DecodedRecords StoreImage::DecodeAllRecords(const QString& workingFolder,
                                            const std::function<void(const DecodeResult&)>& onFailure, FileSink& sink) {
    DecodedRecords d;
    for (auto [result, decode] :
         {std::pair{&d.areas, &StoreImage::DecodeAreaRecords}, std::pair{&d.lines, &StoreImage::DecodeLineRecords},
          std::pair{&d.points, &StoreImage::DecodePointRecords}}) {
        *result = (this->*decode)(workingFolder, sink);
        // A failure does not stop the kinds after it.
        if (!result->Ok() && onFailure) onFailure(*result);
    }
    return d;
}

}  // namespace quenth
