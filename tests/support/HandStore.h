#pragma once
// Small record stores made by hand for the device tests: the three
// directories at their blocks, and whatever pages and slots a test names.
#include "simulator/SimulatedInstrument.h"

#include <QByteArray>

#include <cstdint>

namespace quenth::test {

class HandStore {
public:
    static constexpr std::size_t kAreaDir = 0x2540u * 256;
    static constexpr std::size_t kPointDir = 0x2550u * 256;
    static constexpr std::size_t kLineDir = 0x2560u * 256;

    HandStore() : bytes(kSimulatedStoreSize, '\0') {
        Put8(kAreaDir + 0x195, 0x5A);
        Put8(kLineDir + 0x55, 0x5A);
        Put8(kPointDir, 0x5A);
    }

    void Put8(std::size_t at, std::uint8_t v) { bytes[static_cast<qsizetype>(at)] = static_cast<char>(v); }
    void Put16(std::size_t at, std::uint16_t v) {
        Put8(at, static_cast<std::uint8_t>(v));
        Put8(at + 1, static_cast<std::uint8_t>(v >> 8));
    }

    // Area or line record i of its directory.
    void Area(int i, std::uint16_t headerPage, std::uint16_t streamPage, std::uint16_t deltaWords) {
        Put8(kAreaDir + 1, static_cast<std::uint8_t>(i + 1));
        Put16(kAreaDir + 0x004 + 2 * i, headerPage);
        Put16(kAreaDir + 0x0CC + 2 * i, streamPage);
        Put16(kAreaDir + 0x196 + 6 * i + 2, deltaWords);
    }
    void Line(int i, std::uint16_t headerPage, std::uint16_t streamPage, std::uint16_t deltaWords) {
        Put8(kLineDir + 1, static_cast<std::uint8_t>(i + 1));
        Put16(kLineDir + 0x04 + 2 * i, headerPage);
        Put16(kLineDir + 0x2C + 2 * i, streamPage);
        Put16(kLineDir + 0x56 + 6 * i + 2, deltaWords);
    }
    void Point(int i, std::uint16_t slot) {
        Put16(kPointDir + 4, static_cast<std::uint16_t>(i + 1));
        Put16(kPointDir + 0x0A + 2 * i, slot);
    }

    QByteArray bytes;
};

}  // namespace quenth::test
