#pragma once
// The record store the golden files in tests/records/golden/decode were
// written for (see its README.md), and the record helpers the decoder tests
// build with.
#include "simulator/RecordStoreBuilder.h"

namespace quenth::test {

inline constexpr std::uint32_t kLat = 39'916'527;
inline constexpr std::uint32_t kLon = 116'397'128;

sim::MeasureSpec Area(std::uint8_t mode, RecordTime time, std::uint32_t unit, std::vector<sim::DeltaWord> deltas);
sim::MeasureSpec Line(std::uint8_t mode, RecordTime time, std::uint8_t slope, std::vector<sim::DeltaWord> deltas);
sim::PointSpec Point(std::uint32_t system, RecordTime time);
sim::RecordStoreBuilder FixtureStore();

}  // namespace quenth::test
