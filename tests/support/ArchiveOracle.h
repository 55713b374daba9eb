#pragma once
// The archive's rows and sums read plainly, for tests, benchmarks and
// screenshots to hold the ledger's SQL against: every feature of the three
// layers through GDAL, on a read-only connection of the oracle's own, so
// that what it finds is what is stored and not what the archive's own
// objects say.  Each layer is read in one statement: a layer shows a
// writer's transaction whole or not at all.
#include "archive/ArchiveQueries.h"
#include "core/Settings.h"
#include "records/Record.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace quenth::test {

struct ArchiveFilter {
    std::optional<QDate> from, to;  // measure dates, both ends included
    std::optional<RecordKind> kind;
};

struct ArchiveTotals {
    int records = 0;
    double areaSquareMetres = 0, areaMu = 0, areaHectares = 0, totalPrice = 0;
};

// The rows of the archive at location (a GeoPackage, or a PostgreSQL
// location with settings giving what ParcelArchive::Open would) whose
// measure date and kind pass the filter, by time; none when it cannot be
// opened.  Each call opens a connection of its own.
std::vector<ArchiveRow> ListArchiveRows(const QString& location, const ArchiveFilter& filter = {},
                                        const Settings& settings = Settings());
// The count of the rows, and the sums of their areas' sizes and prices.
ArchiveTotals SumArchiveRows(const std::vector<ArchiveRow>& rows);

}  // namespace quenth::test
