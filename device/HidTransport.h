#pragma once
// The link under the command protocol: 65-byte reports to and from the
// instrument.  HidapiTransport talks to a real instrument through hidapi; the simulated
// instrument plugs in behind the same interface.  Nothing above it knows which.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenth {

inline constexpr int kReportSize = 65;  // report id 0, then 64 data bytes
inline constexpr int kReportDataSize = 64;
inline constexpr std::uint16_t kInstrumentVendorId = 0x0416;
inline constexpr std::uint16_t kInstrumentProductId = 0xA316;
inline constexpr int kTransferWaitMs = 100;  // bound of every report transfer

// An instrument that was found but could not be opened: its device node and
// the errno of the failed open (EACCES when read/write permission is missing).
struct OpenRefusal {
    std::string deviceNode;
    int error = 0;
};

class IHidTransport {
public:
    virtual ~IHidTransport() = default;
    // Returns 1 when the instrument was found and opened, 0 when not.
    [[nodiscard]] virtual int OpenInstrument() = 0;
    // Returns true when the 65 bytes were sent within the wait, false otherwise.
    [[nodiscard]] virtual bool WriteReport(const std::uint8_t (&report)[kReportSize]) = 0;
    // Returns the bytes received (report id included, normally 65), -1 when none came within the wait.
    // On -1 the buffer holds nothing usable.
    [[nodiscard]] virtual int ReadReport(std::uint8_t (&report)[kReportSize]) = 0;
    // Drops pending transfers and closes; nothing when already closed.
    virtual void CloseInstrument() = 0;
    // After OpenInstrument returned 1.
    // Returns why the instrument is nevertheless not open, nothing when it is.
    virtual std::optional<OpenRefusal> Refusal() const { return std::nullopt; }
};

// Where every exchange gets its transport.  Defaults to HidapiTransport (hidapi).
using HidTransportFactory = std::function<std::unique_ptr<IHidTransport>()>;
// Returns a new transport from the installed factory, a HidapiTransport when none is installed.
std::unique_ptr<IHidTransport> MakeHidTransport();
// Installs a factory for all later exchanges; an empty one restores hidapi.
// Returns the previous factory.  Not to be called while an exchange runs.
HidTransportFactory SetHidTransportFactory(HidTransportFactory factory);

}  // namespace quenth
