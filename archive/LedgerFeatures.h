#pragma once
// The ledger's rows as map features: for every record that passes the
// ledger's filter and has a geometry, what the overview map draws (the
// geometry as GeoJSON text) and what it tells about the field.  Read a page
// at a time in the layers' storage order, each page continuing after the
// last feature of the one before, so a page costs the same wherever it is.
#include "archive/Billing.h"
#include "records/RecordPaths.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace quenth {

struct LedgerFeature {
    RecordKind kind = kAreaRecord;
    QString key;
    QByteArray geometry;  // a GeoJSON geometry object, UTF-8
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
