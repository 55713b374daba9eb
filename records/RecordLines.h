#pragma once
// The lines of the record files the decoders write, as GBK bytes: the fixed
// texts, the heads of area and line record files, the track summaries and a
// point record's whole text.  Every record-file line ends "\r\n" (stored CR
// CR LF); point, track and GPX lines end "\n".
#include "records/ImageLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quenth {

inline constexpr std::string_view kRecordEol = "\r\n";

// Lines 1 to 33 of an area record file with n delta words.
std::string AreaRecordHead(const MeasureHeader& h, std::uint32_t n);
// Lines 1 to 11 of a line record file with n delta words.
std::string LineRecordHead(const MeasureHeader& h, std::uint32_t n);
// The lines that end the track file of an area and of a line.
std::string AreaTrackSummary(const MeasureHeader& h);
std::string LineTrackSummary(const MeasureHeader& h);
// The whole record file of a point record, appended to s.
void PointRecordText(std::string& s, const PointRecord& p);

}  // namespace quenth
