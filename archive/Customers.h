#pragma once
// Customers as entries of their own: a name, a phone, a village or address
// and a note, each customer once.  A record points at its customer; its
// customer and phone columns are copies of the customer's name and phone,
// kept equal by every edit here, so that the layers read by other programs
// (QGIS, an export) still say who the field was worked for.
#include "core/Money.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenth {

struct Customer {
    std::int64_t id = 0;
    QString name, phone, place, note;  // place: the village or address
    std::int64_t version = 0;          // raised by every edit of the customer
    int records = 0;                   // the records that point at it
};

// A customer added, or one changed: the fields it sets, each checked
// against the value the user saw (before) like a billing edit.
struct CustomerChange {
    enum class Field { Name, Phone, Place, Note };
    Field field = Field::Name;
    QString before, after;
};
struct CustomerEdit {
    std::int64_t id = 0;  // 0: add a customer named by the Name change
    std::vector<CustomerChange> changes;
};

struct [[nodiscard]] CustomerEditResult {
    enum class Outcome { Saved, ChangedMeanwhile, Gone, Refused, Failed };
    Outcome outcome = Outcome::Saved;
    Customer current;        // the customer as stored now (after a merge: the one kept)
    int recordsChanged = 0;  // records whose customer or phone columns were rewritten
    QString message;         // in the user's words, for every outcome but Saved
};

}  // namespace quenth
