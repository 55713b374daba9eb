#pragma once
// The area list shown after a successful read-out.
namespace quenth {

class CQuenth_ProjDlg;

// Inserts items 1..n from the area record files of the working folder
// (number, time line, "面"); false, after a " 打开失败！" box, when a record
// file cannot be opened (the items before it stay).  The record list's own
// fill replaces this once it exists.
bool ListAreaRecords(CQuenth_ProjDlg& window, int n);

}  // namespace quenth
