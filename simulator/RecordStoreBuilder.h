#pragma once
// Builds record stores from records described in code: the data image as the
// read-out leaves it, and the raw store as the instrument holds it (byte a at
// address a).  Used by the tests and by the simulated instrument.
//
//   sim::RecordStoreBuilder b;
//   sim::MeasureSpec area;
//   area.header.mode = 2;
//   area.header.startLat = 39'916'527;
//   area.deltas = {sim::Delta(-5, 10), sim::Delta(3, 0)};
//   b.AddArea(area);
//   std::vector<std::uint8_t> image = b.Image();
#include "records/ImageLayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quenth::sim {

// One delta word in stream byte order.
using DeltaWord = std::array<std::uint8_t, 4>;
// Encodes two differences (millionths of a degree, magnitudes up to 32767).
DeltaWord Delta(int dLat, int dLon);

// An area or a line record.
struct MeasureSpec {
    MeasureHeader header;
    std::vector<DeltaWord> deltas;
    // Overrides for fault tests; by default the builder allocates pages and
    // the directory entry counts the deltas.
    std::optional<std::uint16_t> headerPage;
    std::optional<std::uint16_t> streamPage;
    std::optional<std::uint16_t> deltaCount;
};

struct PointSpec {
    PointRecord record;
    std::optional<std::uint16_t> slot;  // allocated when unset
};

// Area slope given in hundredths of a degree (bit 7 of the slope byte set).
void SetSlopeHundredths(MeasureHeader& header, std::uint32_t hundredths);

// Size of the raw store: pages 0 to 2041.
inline constexpr std::size_t kStoreSize = std::size_t(kLastImagePage + 1) * kPageSize;

class RecordStoreBuilder {
public:
    RecordStoreBuilder& AddArea(const MeasureSpec& area);
    RecordStoreBuilder& AddLine(const MeasureSpec& line);
    RecordStoreBuilder& AddPoint(const PointSpec& point);

    // Directory overrides (fault tests): counts other than the number of
    // records added, and broken validity markers.
    std::optional<std::uint8_t> areaCount;
    std::optional<std::uint8_t> lineCount;
    std::optional<std::uint16_t> pointCount;
    bool areaValid = true;
    bool lineValid = true;
    bool pointValid = true;

    // Writes the data image into image[0..size) (cleared first).  Returns
    // false when the records do not fit into pages 596..2041.
    [[nodiscard]] bool BuildImage(std::uint8_t* image, std::size_t size) const;
    // The data image as a kImageSize vector (empty when the records do not fit).
    std::vector<std::uint8_t> Image() const;
    // The raw store: page p at address p * 4096, point slot s at s * 256
    // (empty when the records do not fit).
    std::vector<std::uint8_t> Store() const;

    const std::vector<MeasureSpec>& Areas() const { return areas_; }
    const std::vector<MeasureSpec>& Lines() const { return lines_; }
    const std::vector<PointSpec>& Points() const { return points_; }

private:
    struct Placement {
        std::vector<std::uint16_t> areaHeader, areaStream, lineHeader, lineStream, pointSlot;
    };
    bool Place(Placement& out) const;

    std::vector<MeasureSpec> areas_;
    std::vector<MeasureSpec> lines_;
    std::vector<PointSpec> points_;
};

}  // namespace quenth::sim
