#pragma once
// A read-out of many large areas as record files in a working folder, each
// area with its own measure time so that every one is a record of its own.
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"

#include <QDir>
#include <QString>

#include <memory>

namespace quenth::test {

// areas × points-per-area into folder/tmp; the number of areas decoded.
inline int WriteLargeReadOut(const QString& folder, int areas, int pointsPerArea, int firstDay = 1) {
    QDir().mkpath(folder + "/tmp");
    QDir().mkpath(folder + "/nmea");
    sim::RecordStoreBuilder b;
    for (int i = 0; i < areas; ++i) {
        sim::MeasureSpec m;
        m.header.mode = 2;
        m.header.time = {21, 6, std::uint8_t(firstDay + i / 600), std::uint8_t(8 + i / 60 % 10), std::uint8_t(i % 60),
                         0};
        m.header.unitCode = 4;
        m.header.area = 10000 + std::uint32_t(i);
        m.header.unitPrice = 50;
        m.header.startLat = 39'916'527;
        m.header.startLon = 116'397'128;
        for (int d = 0; d < pointsPerArea - 2; ++d) m.deltas.push_back(sim::Delta(d % 7 - 3, (d % 11) - 5));
        b.AddArea(m);
    }
    auto image = std::make_unique<StoreImage>();
    if (!b.BuildImage(image->Image(), kImageSize)) return -1;
    return image->DecodeAllRecords(folder, nullptr).areas.count;
}

}  // namespace quenth::test
