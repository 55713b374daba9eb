#pragma once
// The number of area, line and point records the last read-out decoded (a
// decoder's negative code when it failed).
#include "records/RecordPaths.h"

#include <cstdint>

namespace quenth {

struct RecordCounts {
    std::int32_t areas = 0;
    std::int32_t lines = 0;
    std::int32_t points = 0;

    std::int32_t Of(RecordKind kind) const {
        return kind == kAreaRecord ? areas : kind == kLineRecord ? lines : points;
    }
};

}  // namespace quenth
