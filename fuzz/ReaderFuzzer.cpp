// Arbitrary bytes as a record file, read back as each kind of record.
#include "FuzzSupport.h"
#include "records/RecordDetail.h"

#include <QFile>

#include <memory>

using namespace quenth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One object serves all inputs and kinds, so each load after the first starts from what the
    // previous one left behind.
    static auto detail = std::make_unique<RecordDetail>();
    static const QString path = fuzz::ScratchFolder() + QStringLiteral("/tmp/fuzz.tmp");
    {
        // The inner block closes the file, which flushes its bytes before LoadRecordFile reads the
        // same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    fuzz::QuietPrompts prompts;
    IPrompts* previous = SetPrompts(&prompts);
    for (RecordKind kind : {kAreaRecord, kLineRecord, kPointRecord}) {
        detail->LoadRecordFile(path, kind);
        if (detail->pointCount < 0 || detail->pointCount > kMaxRecordPoints) __builtin_trap();
        // The volatile target keeps this read from being optimised away.
        volatile double sink = detail->CurrentPoint().lat;
        (void)sink;
    }
    SetPrompts(previous);
    return 0;
}
