#pragma once
// An archive of square fields at chosen places, each with its billing: made
// through the instrument's store image, the decoders and ParcelArchive as a
// read-out would be, so the map reads what a user's archive holds.
#include "archive/ParcelArchive.h"
#include "records/StoreImage.h"
#include "simulator/RecordStoreBuilder.h"

#include <QDir>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace quenth::test {

struct FieldSpec {
    int lat, lon;  // south-west corner, millionths of a degree
    int side;      // millionths of a degree
    QString customer, fieldName, workType;
    Fen pricePerMu = 0, paid = 0;
    bool line = false;  // a line along the south edge instead of an area
    int height = 0;     // north to south, millionths of a degree; 0: side
};

struct ArchivedField {
    RecordKind kind;
    QString key;
};

// Writes the fields into a new archive at location (work: a scratch folder);
// their kinds and keys in the order given, or nothing when a step failed.
inline std::vector<ArchivedField> WriteFieldArchive(const QString& location, const QString& work,
                                                    const std::vector<FieldSpec>& fields) {
    QDir().mkpath(work + "/tmp");
    QDir().mkpath(work + "/nmea");
    sim::RecordStoreBuilder b;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldSpec& f = fields[i];
        sim::MeasureSpec m;
        m.header.mode = 2;
        m.header.time = {24, 5, std::uint8_t(1 + i / 50), std::uint8_t(8 + i / 10 % 10), std::uint8_t(i % 60), 0};
        m.header.unitCode = 4;
        m.header.unitPrice = 50;
        m.header.startLat = std::uint32_t(f.lat);
        m.header.startLon = std::uint32_t(f.lon);
        if (f.line) {
            m.header.trackLength = 1000;
            m.deltas = {sim::Delta(0, f.side / 2), sim::Delta(0, f.side / 2)};
            b.AddLine(m);
        } else {
            // The instrument's figure for a square of that side near 40° north.
            const int height = f.height > 0 ? f.height : f.side;
            m.header.area = std::uint32_t(double(height) * 0.111 * double(f.side) * 0.085);
            m.deltas = {sim::Delta(height, 0), sim::Delta(0, f.side), sim::Delta(-height, 0)};
            b.AddArea(m);
        }
    }
    auto image = std::make_unique<StoreImage>();
    if (!b.BuildImage(image->Image(), kImageSize) || !image->DecodeAllRecords(work, nullptr).Ok()) return {};
    const std::vector<Record> records = ReadWorkingFolderRecords(work);
    ParcelArchive archive;
    if (!archive.Open(location, nullptr) || !archive.Import(records, nullptr)) return {};
    // The decoders number areas and lines each from 1, in the order added.
    std::vector<ArchivedField> archived;
    std::size_t area = 0, line = 0;
    std::vector<const Record*> areas, lines;
    for (const Record& r : records) (r.kind == kAreaRecord ? areas : lines).push_back(&r);
    for (const FieldSpec& f : fields) {
        const Record* r = f.line ? lines.at(line++) : areas.at(area++);
        archived.push_back({r->kind, ArchiveKey(*r)});
        BillingEdit edit{r->kind, archived.back().key, {}};
        edit.changes.push_back({BillingField::Customer, QString(), f.customer});
        edit.changes.push_back({BillingField::FieldName, QString(), f.fieldName});
        edit.changes.push_back({BillingField::WorkType, QString(), f.workType});
        if (f.pricePerMu > 0) edit.changes.push_back({BillingField::PricePerMu, QVariant(), qlonglong(f.pricePerMu)});
        edit.changes.push_back({BillingField::Paid, qlonglong(0), qlonglong(f.paid)});
        if (archive.EditBilling(edit).outcome != BillingEditResult::Outcome::Saved) return {};
    }
    return archived;
}

}  // namespace quenth::test
