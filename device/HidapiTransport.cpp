#include "device/HidapiTransport.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace quenth {
namespace {

// hid_init is not thread-safe; the first exchange may run on any thread.
void InitHidApiOnce() {
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

}  // namespace

HidapiTransport::~HidapiTransport() { CloseInstrument(); }

int HidapiTransport::OpenInstrument() {
    CloseInstrument();
    refusal_.reset();
    InitHidApiOnce();
    hid_device_info* list = hid_enumerate(kInstrumentVendorId, kInstrumentProductId);
    // The first matching interface in enumeration order wins, as with two
    // instruments attached; one that cannot be opened leaves us closed.
    for (hid_device_info* d = list; d; d = d->next) {
        if (d->vendor_id != kInstrumentVendorId || d->product_id != kInstrumentProductId) continue;
        errno = 0;
        device_ = hid_open_path(d->path);
        if (!device_) {
            // hidapi keeps errno of its open(); should it be lost, ask the node.
            int error = errno;
            if (error == 0) error = ::access(d->path, R_OK | W_OK) == 0 ? EIO : errno;
            refusal_ = OpenRefusal{d->path, error};
        }
        hid_free_enumeration(list);
        return 1;
    }
    hid_free_enumeration(list);
    return 0;
}

bool HidapiTransport::WriteReport(const std::uint8_t (&report)[kReportSize]) {
    if (!device_) return false;
    return hid_write(device_, report, kReportSize) >= 0;
}

int HidapiTransport::ReadReport(std::uint8_t (&report)[kReportSize]) {
    if (!device_) return -1;
    const int n = hid_read_timeout(device_, report + 1, kReportDataSize, kTransferWaitMs);
    if (n <= 0) return -1;  // 0 is hidapi's time-out
    report[0] = 0;
    return n + 1;
}

void HidapiTransport::CloseInstrument() {
    if (device_) hid_close(device_);
    device_ = nullptr;
}

// ---------------------------------------------------------------------------

namespace {
HidTransportFactory& Factory() {
    static HidTransportFactory factory;
    return factory;
}
}  // namespace

std::unique_ptr<IHidTransport> MakeHidTransport() {
    if (Factory()) return Factory()();
    return std::make_unique<HidapiTransport>();
}

HidTransportFactory SetHidTransportFactory(HidTransportFactory factory) {
    HidTransportFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

}  // namespace quenth
