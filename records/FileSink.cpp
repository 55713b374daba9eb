/*
 * Hands out one shared disk sink, made on the first call.
 */
#include "records/FileSink.h"

namespace quenth {

FileSink& DiskFiles() {
    static DiskFileSink disk;
    return disk;
}

}  // namespace quenth
