#include "archive/ParcelArchive.h"
#include "records/AreaUnits.h"
#include "records/RecordLines.h"
#include "support/ArchiveOracle.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>

namespace quenth {
namespace {

// The ledger sums areas in the record files' mu: the totals of one area
// show the mu and hectares its record file says.
TEST(AreaUnitsTest, TotalsOfOneAreaAgreeWithItsRecordFile) {
    for (const std::uint32_t squareMetres : {1u, 334u, 667u, 1234u, 66700u, 1000001u}) {
        SCOPED_TRACE(squareMetres);
        MeasureHeader header;
        header.mode = 2;
        header.area = squareMetres;
        const std::string head = AreaRecordHead(header, 3);
        const QList<QByteArray> lines = QByteArray::fromStdString(head).split('\n');
        ASSERT_GT(lines.size(), 27);
        ArchiveRow row;
        row.areaSquareMetres = squareMetres;
        const test::ArchiveTotals totals = test::SumArchiveRows({row});
        EXPECT_EQ(QString::number(totals.areaMu, 'f', kLedgerAreaDecimals.mu), lines[22].trimmed());
        EXPECT_EQ(QString::number(totals.areaHectares, 'f', kRecordFileAreaDecimals), lines[26].trimmed());
    }
}

}  // namespace
}  // namespace quenth
