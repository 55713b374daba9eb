#pragma once
// The ledger's table (明细): the model's rows, a row selected whole, billing
// cells edited in place (typing or F2; a double click opens the row); a
// header click sorts by the archive, and a column the archive does not sort
// by keeps the order shown; the header's context menu shows and hides
// columns.  The column layout is LedgerColumnLayout's.
class QTableView;
class QWidget;

namespace quenth {

class LedgerModel;

// The table of model's rows, a child of window (whose font sets the row height).
QTableView* NewLedgerTable(LedgerModel* model, QWidget* window);

}  // namespace quenth
