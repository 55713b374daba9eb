// The main window's map operation.
#include "app/Quenth_ProjDlg.h"
#include "map/Explorer1.h"
#include "map/MapPage.h"

namespace quenth {

void CQuenth_ProjDlg::WriteMapPage() {
    if (!browser) return;
    browser->WriteDocument(CurrentMapPageText());
}

}  // namespace quenth
