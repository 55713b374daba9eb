/*
 * Fills the record list from disk, one file after another, stopping with a message at the first
 * that does not open.
 */
#include "gui/browsing/RecordListFill.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "gui/browsing/RecordListView.h"
#include "records/GbkTextFile.h"

namespace quenth {

bool ListRecordFiles(RecordListView& list, const QString& folder, RecordKind kind, int count) {
    const QString word = KindWord(kind);
    for (int i = 1; i <= count; ++i) {
        const QString path = RecordFilePath(folder, kind, i);
        GbkTextFile file;
        if (!file.OpenRead(path)) {
            ShowMessage(messages::OpenFailed(path));
            return false;
        }
        // File 3 goes to row 2, which is the end of the list only if it held nothing before the
        // first insert.
        const int row = list.InsertItem(i - 1, QString::number(i));
        list.SetItemText(row, 2, word);
        QString line;
        file.ReadString(line);
        file.ReadString(line);  // the time line; empty past the end
        list.SetItemText(row, 1, line);
        file.Close();
    }
    return true;
}

}  // namespace quenth
