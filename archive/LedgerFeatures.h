#pragma once
// The ledger's rows as map features: for every record that passes the
// ledger's filter and has a geometry, what the overview map draws (the
// outline's vertices in degrees) and what it tells about the field.  Read a page
// at a time in the layers' storage order, each page continuing after the
// last feature of the one before, so a page costs the same wherever it is.
#include "archive/Billing.h"
#include "records/RecordPaths.h"

#include <QString>

#include <vector>

namespace quenth {

struct LedgerFeature {
    RecordKind kind = kAreaRecord;
    QString key;
    // Longitude, latitude pairs of every vertex, and the first vertex of
    // each ring or line in them (a point: one line of one vertex).
    std::vector<double> xy;
    std::vector<int> parts;
    QString customer, workType, fieldName, time;
    double areaMu = 0;
    Fen due = 0, paid = 0;
};

// Where a page of features continues: after this feature of this kind's layer.
struct LedgerFeatureCursor {
    int kind = 0;     // 0: from the start
    qint64 fid = -1;  // the layer's feature id
};

struct LedgerFeaturePage {
    std::vector<LedgerFeature> features;
    bool more = false;  // features may follow; ask again from next
    LedgerFeatureCursor next;
};

}  // namespace quenth
