#pragma once
// Which of the main window's controls are enabled and shown, in every state
// the window passes through: after start-up, after a read-out, while a kind's
// list fills, with a record on show.  Nothing else changes these states
// (the archived record's step follows ShowRecord).
#include "records/RecordPaths.h"

namespace quenth {

class DialogArea;
struct Record;

// After start-up: no record, the area panel without its point and line fields.
void SetStartUpStates(DialogArea& window);
// After a read-out has listed the area records: the kind buttons on, the
// record and waypoint buttons off.
void SetReadOutStates(DialogArea& window);
// A kind button, before its list is filled: the panel for the kind.
void SetListFillingStates(DialogArea& window, RecordKind kind);
// The kind's list has items.
void SetListFilledStates(DialogArea& window, RecordKind kind);
// A record is on show: the panel rows its mode needs (the sides of a
// length-width area, degree or plane labels of a point); the waypoint buttons
// for a point.
void SetRecordShownStates(DialogArea& window, const Record& record);
// A record has been drawn: its buttons (details, exports) on.
void SetRecordButtonsEnabled(DialogArea& window);
// A record opened from the archive is on show: an archived waypoint is no
// longer a slot of the instrument, so it cannot be deleted there.
void SetArchivedRecordStates(DialogArea& window);

}  // namespace quenth
