#pragma once
// What a click on the record list derives from the item's texts: the record
// file's path and the name the exports offer for it.
#include "records/RecordPaths.h"

#include <QString>

namespace quenth {

// The kind word of the list's third column: "面", "线" or "点".
QString KindWord(RecordKind kind);

// The kind's name in messages and on paper: "面记录", "线记录" or "点记录",
// in the user's language (KindWord stays as it is: it names files).
QString KindRecordName(RecordKind kind);

// folder/tmp/<letter><numberText>.tmp, by plain concatenation.
QString SelectedRecordPath(const QString& folder, RecordKind kind, const QString& numberText);

// "面_", "线_" or "点_" followed by the time text with "," turned into "_"
// and every ":", "-", CR and LF removed: "2024-05-01,10:15:30\r" gives
// "面_20240501_101530" for an area.
QString SelectedRecordName(RecordKind kind, const QString& timeText);

}  // namespace quenth
