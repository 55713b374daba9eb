#pragma once
// The objects that carry one exchange with the instrument: a report buffer and
// the transport they own.  CSpi is the main window's idle twin; its transport
// is never opened.
#include "device/HidTransport.h"

#include <cstdint>
#include <memory>

namespace quenth {

class CHidCmd {
public:
    CHidCmd() : io(MakeHidTransport()) {}
    virtual ~CHidCmd() { io->CloseInstrument(); }
    CHidCmd(const CHidCmd&) = delete;
    CHidCmd& operator=(const CHidCmd&) = delete;

    std::uint8_t report[kReportSize]{};
    std::unique_ptr<IHidTransport> io;
};

class CSpi {
public:
    CSpi() = default;
    virtual ~CSpi() = default;
    CSpi(const CSpi&) = delete;
    CSpi& operator=(const CSpi&) = delete;

    std::uint8_t report[kReportSize]{};
    // Made only when asked for, so the idle object never touches a device.
    std::unique_ptr<IHidTransport> io;
};

}  // namespace quenth
