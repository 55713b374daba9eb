#include "simulator/DemoStore.h"

#include "simulator/SimulatedInstrument.h"

namespace quenth {

QByteArray DemoStore() {
    // Three valid, empty directories.
    QByteArray store(kSimulatedStoreSize, '\0');
    store[0x2540 * 256 + 0x195] = 0x5A;
    store[0x2560 * 256 + 0x55] = 0x5A;
    store[0x2550 * 256] = 0x5A;
    return store;
}

}  // namespace quenth
