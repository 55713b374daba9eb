// A store image built from a structured input (StoreLayout), decoded by all
// three decoders into memory.  Checks: the counts stay within the room of
// the tables, each count equals the record files made, and every record
// file reads back with the record file reader to the points it must hold.
#include "FuzzSupport.h"
#include "StoreLayout.h"
#include "records/FileSink.h"
#include "records/Record.h"
#include "records/RecordPaths.h"
#include "records/StoreImage.h"

#include <algorithm>
#include <memory>

using namespace quenth;

namespace {

int FilesOfKind(const MemoryFileSink& sink, const QString& folder, RecordKind kind) {
    int n = 0;
    while (sink.files.count(RecordFilePath(folder, kind, n + 1))) ++n;
    return n;
}

// A decoded area or line record holds its start point, its deltas and (an
// area) the start point again; a point record one point.
void CheckRecordFiles(const MemoryFileSink& sink, const QString& folder, const StoreImage& image, RecordKind kind,
                      int count) {
    const ImageView view = image.View();
    // The first records and the last: the reader's paths, at a fuzzer's pace.
    for (int r = 1; r <= count; r = (r == 8 && count > 9) ? count : r + 1) {
        const auto it = sink.files.find(RecordFilePath(folder, kind, r));
        if (it == sink.files.end()) __builtin_trap();
        const Record read =
            ReadRecordBytes(QByteArray::fromRawData(it->second.data(), qsizetype(it->second.size())), kind);
        int expected = 1;
        if (kind != kPointRecord) {
            const MeasureDirectory dir{view, kind == kAreaRecord ? kAreaDirectory : kLineDirectory};
            expected = std::min<int>(int(dir.DeltaCount(r - 1)) + (kind == kAreaRecord ? 2 : 1), kMaxRecordPoints);
        }
        if (int(read.vertices.size()) != expected) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto image = std::make_unique<StoreImage>();
    static auto dirty = [] {  // room for every write a 16 KiB input can ask for
        std::vector<std::pair<std::size_t, std::size_t>> v;
        v.reserve(1 << 13);
        return v;
    }();
    static const QString folder = QStringLiteral("/fuzz");

    const fuzz::StoreLayout layout(data, size);
    layout.WriteImage(image->Image(), kImageBufferSize, dirty);
    MemoryFileSink sink;  // fresh files for every input
    const DecodedRecords d = image->DecodeAllRecords(folder, nullptr, sink);

    const struct {
        const DecodeResult& result;
        RecordKind kind;
        int room;
    } kinds[] = {{d.areas, kAreaRecord, kMaxAreaRecords},
                 {d.lines, kLineRecord, kMaxLineRecords},
                 {d.points, kPointRecord, kMaxPointRecords}};
    for (const auto& k : kinds) {
        if (!k.result.Ok()) continue;
        if (k.result.count < 0 || k.result.count > k.room) __builtin_trap();
        if (FilesOfKind(sink, folder, k.kind) != k.result.count) __builtin_trap();
        CheckRecordFiles(sink, folder, *image, k.kind, k.result.count);
    }
    return 0;
}
