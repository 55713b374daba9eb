// New and delete waypoint on the instrument.
#include "app/Quenth_ProjDlg.h"

namespace quenth {

void CQuenth_ProjDlg::NewWaypoint() {}
void CQuenth_ProjDlg::DeleteWaypoint() {}

}  // namespace quenth
