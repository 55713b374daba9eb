#pragma once
// The offset datums of Chinese web maps: GCJ-02 (WGS84 shifted by the
// published obfuscation, hundreds of metres) and BD-09 (GCJ-02 shifted
// again), and their inverses back to WGS84.  Positions outside China are
// never shifted, as the maps do not shift them either.
#include "records/Record.h"

namespace quenth {

enum class MapDatum { Wgs84, Gcj02, Bd09 };

// True inside the box the offset maps shift (roughly mainland China).
bool InChinaOffsetArea(double lat, double lon);

// WGS84 to the datum, by the public forward formulas.
PointPair Wgs84ToDatum(MapDatum datum, PointPair wgs84);
// The datum's position back to WGS84: the forward formula inverted by
// fixed-point iteration to well under a centimetre.
PointPair DatumToWgs84(MapDatum datum, PointPair shifted);

}  // namespace quenth
