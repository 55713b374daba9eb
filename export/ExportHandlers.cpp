// Exports of the selected record.
#include "app/Prompts.h"
#include "app/Quenth_ProjDlg.h"

namespace quenth {

bool CQuenth_ProjDlg::ChooseExportPath(const QString& defaultExtension, const QString& initialName,
                                       const QString& filter) {
    const std::optional<QString> path = Prompts().SaveFile({defaultExtension, initialName, filter});
    if (!path) return false;
    exportPath = *path;
    return true;
}

void CQuenth_ProjDlg::ExportText() {}
void CQuenth_ProjDlg::ExportBitmap() {}
void CQuenth_ProjDlg::ExportGpx() {}
void CQuenth_ProjDlg::ExportAllPoints() {}
void CQuenth_ProjDlg::ExportDxf() {}

}  // namespace quenth
