#pragma once
// The form of "批量设置…": the billing fields to set on every selected row
// of the ledger at once.  The customer is chosen from the archive's (or a
// new one named); its phone comes with it.
#include "core/Money.h"

#include <QString>

#include <optional>

class QWidget;

namespace quenth {

class LedgerModel;

// The fields the form "批量设置…" changes on every selected row; unset: left as each row has it.
struct LedgerBatch {
    std::optional<QString> customer, workType;
    std::optional<Fen> pricePerMu, paid;
};

// Asks for the fields to set on rows selected rows, offering the values
// model's rows use; the fields left empty are not changed.  A bad amount is
// told and asked again; nothing when the form is cancelled.
std::optional<LedgerBatch> AskLedgerBatch(QWidget* parent, const LedgerModel& model, int rows);

}  // namespace quenth
