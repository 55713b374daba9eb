#pragma once
// The record list's listing: one item per record file of a kind, read from
// disk every time (the list keeps no model of its own).  The kind buttons and
// the read-out both list through here.
#include "records/RecordNaming.h"

namespace quenth {

class RecordListView;

// Appends items 1..count for the record files folder/tmp/<letter><i>.tmp:
// column 0 the number, column 1 the file's second line (empty when it has
// none), column 2 the kind word.  A file that cannot be opened is reported as
// "<path> 打开失败！" and ends the listing: false, with the items before it
// kept.  A count of 0 or less lists nothing and gives true.
[[nodiscard]] bool ListRecordFiles(RecordListView& list, const QString& folder, RecordKind kind, int count);

}  // namespace quenth
