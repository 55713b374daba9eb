#pragma once
// A working folder decoded from a small record store, for the browsing
// tests, the benchmark and the screenshots.
//
// Areas: 1 auto-track (2 stream points), 2 length/width, 3 with three stream
// points timed 2024-05-01,10:15:30.  Lines: 1 with two stream points.
// Points: 1 WGS84, 2 Beijing 1954, 3 Xi'an 1980.
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"

#include <QString>

namespace quenth::test {

struct DecodedCounts {
    int areas = 0;
    int lines = 0;
    int points = 0;
};

sim::RecordStoreBuilder BrowseStore();
// An area with pointCount - 2 stream points (start point again at the end):
// a walk around a field a few hundred metres across.
sim::MeasureSpec LargeArea(int pointCount);

// Decodes store into folder (tmp/ and nmea/ are created); counts of the
// decoders, and their records in decoded when given.
DecodedCounts DecodeInto(const sim::RecordStoreBuilder& store, const QString& folder,
                         DecodedRecords* decoded = nullptr);

}  // namespace quenth::test
