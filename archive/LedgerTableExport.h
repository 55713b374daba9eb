#pragma once
// The ledger's rows as a table file: one layer "ledger" of the ledger's
// columns (archive/LedgerColumns.h), numbers rounded as the table shows them.
#include "archive/ArchiveQueries.h"

#include <vector>

class GDALDataset;

namespace quenth {

// Adds the layer to out, a new CSV or XLSX dataset; csv writes a UTF-8
// byte-order mark first.  false when GDAL refused (LastGdalError says why).
[[nodiscard]] bool WriteLedgerTable(GDALDataset& out, const std::vector<ArchiveRow>& rows, bool csv);

}  // namespace quenth
