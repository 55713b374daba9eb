#pragma once
// The record on show, as read back from its record file.
#include <QString>

namespace quenth {

enum RecordKind : int { kAreaRecord = 1, kLineRecord = 2, kPointRecord = 3 };

struct PointPair {
    double lat = 0.0;
    double lon = 0.0;
};

inline constexpr int kMaxRecordPoints = 10'000;

struct RecordDetail {
    PointPair points[kMaxRecordPoints]{};
    int cursor = 0;
    int pointCount = 0;
    QString slope;
    QString perimeter;
    QString unitPrice;
    QString areaSquareMetres;
    QString areaMu;
    QString totalPrice;
    QString areaBigMu;
    QString areaHectares;
    QString unitName;
    QString trackLength;
    QString lonOrY;
    QString latOrX;
    QString altitude;
    QString longSide;
    QString shortSide;
    int mode = 2;

    PointPair CurrentPoint() const {
        return cursor >= 0 && cursor < kMaxRecordPoints ? points[cursor] : PointPair{};
    }
};

}  // namespace quenth
