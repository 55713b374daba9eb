#pragma once
// The instrument's values as the archive takes them: a value that is not a
// number (inf, nan) has no place in a field, and one below zero or beyond
// what a field can be (1e20 m², a total of more than 10^8 yuan) is no amount
// a ledger can sum.  Such a record is archived all the same, marked 数值异常.
#include "records/Record.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quenth {

// The largest area, perimeter and price a field can have.
inline constexpr double kMostFieldSquareMetres = 1e7;
inline constexpr double kMostFieldPerimeterMetres = 1e7;
inline constexpr double kMostRecordYuan = 1e8;

// A value as the archive's field holds it: nothing for an empty text and for
// a value no ledger can sum (its text stays in the note and the record's file).
std::optional<double> ArchivedNumber(const Record& r, RecordField value);

// The values of r that a ledger cannot sum, each as "总价 1e20"; empty when all can be.
QStringList AnomalousValues(const Record& r);
// The note kept with such a record: "数值异常：总价 1e20".
QString AnomalyNote(const QStringList& values);
// The import's message on it, naming the record and its values.
QString AnomalyMessage(const Record& r);

}  // namespace quenth
