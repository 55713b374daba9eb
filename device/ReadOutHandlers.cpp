// The read button and the read-out.
#include "app/Quenth_ProjDlg.h"

namespace quenth {

void CQuenth_ProjDlg::OnReadButton() {}

int CQuenth_ProjDlg::RunReadOut() { return -1; }

}  // namespace quenth
