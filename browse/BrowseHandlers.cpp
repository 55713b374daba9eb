// Record list, selection, outline graph and details dialog.
#include "app/Quenth_ProjDlg.h"

#include <QPainter>

namespace quenth {

void CQuenth_ProjDlg::FillRecordList(int kind) { currentKind = kind; }

void CQuenth_ProjDlg::ShowSelectedRecord(int) {}

void CQuenth_ProjDlg::ShowRecordDetails() {}

void CQuenth_ProjDlg::DrawRecordOutline(QPainter&) {}

}  // namespace quenth
