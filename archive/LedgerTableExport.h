#pragma once
// The ledger's rows as a table file: one layer "ledger" of the ledger's
// columns (archive/LedgerColumns.h), numbers rounded as the table shows them.
#include "archive/ArchiveQueries.h"

#include <QString>

#include <vector>

class GDALDataset;

namespace quenth {

// The most characters an XLSX cell holds (what Excel opens); a longer text
// is cut to this with kXlsxCutNote at its end.
inline constexpr qsizetype kXlsxCellLimit = 32767;
inline constexpr char16_t kXlsxCutNote[] = u"…（超出 32767 字，已截断）";

// A text cell of a CSV file as a spreadsheet should take it: text beginning
// with = + - @, a tab or a CR would run there as a formula, so it gets a
// leading apostrophe (the spreadsheet then shows it as text).  Numbers are
// never passed through this: a negative amount stays a number.
QString SpreadsheetSafeText(const QString& text);

// Adds the layer to out, a new CSV or XLSX dataset; csv writes a UTF-8
// byte-order mark first and guards text cells (SpreadsheetSafeText).  In
// XLSX, a text over kXlsxCellLimit is cut; cutNote (if given) then says
// which rows and columns.  false when GDAL refused (LastGdalError says why).
[[nodiscard]] bool WriteLedgerTable(GDALDataset& out, const std::vector<ArchiveRow>& rows, bool csv,
                                    QString* cutNote = nullptr);

}  // namespace quenth
