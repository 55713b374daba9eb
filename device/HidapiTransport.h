#pragma once
// The instrument over hidapi (hidraw on Linux).  hidapi gives one handle for
// both directions and strips the report id from reads; ReadReport puts it back
// so the protocol sees the same 65-byte reports on every platform.
#include "device/HidTransport.h"

struct hid_device_;

namespace quenth {

class HidapiTransport : public IHidTransport {
public:
    HidapiTransport() = default;
    ~HidapiTransport() override;
    HidapiTransport(const HidapiTransport&) = delete;
    HidapiTransport& operator=(const HidapiTransport&) = delete;

    // Each returns as IHidTransport's does.
    [[nodiscard]] int OpenInstrument() override;
    [[nodiscard]] bool WriteReport(const std::uint8_t (&report)[kReportSize]) override;
    [[nodiscard]] int ReadReport(std::uint8_t (&report)[kReportSize]) override;
    void CloseInstrument() override;
    std::optional<OpenRefusal> Refusal() const override { return refusal_; }

private:
    hid_device_* device_ = nullptr;
    std::optional<OpenRefusal> refusal_;
};

}  // namespace quenth
