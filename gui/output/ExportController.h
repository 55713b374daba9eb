#pragma once
// Exports of the selected record: text copy, screenshot of the window, GPX
// through the converter, all points, DXF drawing.  None of them reports to
// the user; each asks for its file through the save dialog of the prompts.
#include "core/Settings.h"
#include "export/GisFile.h"

#include <QObject>
#include <QString>

class QAction;

namespace quenth {

class BrowsingController;
class DialogArea;

class ExportController : public QObject {
    Q_OBJECT
public:
    ExportController(DialogArea& window, BrowsingController& browsing, const Settings& settings,
                     QObject* parent = nullptr);

    // The save dialog of every export: true and exportPath() set when the
    // user confirmed, false (nothing changed) when cancelled.
    [[nodiscard]] bool ChooseExportPath(const QString& defaultExtension, const QString& initialName,
                                        const QString& filter);
    // The path chosen in the last export dialog.
    const QString& exportPath() const { return exportPath_; }

public slots:
    void ExportText();
    void ExportBitmap();
    void ExportGpx();
    void ExportAllPoints();
    void ExportDxf();
    // The selected record, or every record the list shows, as a GIS file;
    // a message when it cannot be written.
    void ExportGis(GisFormat format, bool wholeList);

private slots:
    // Before the context menu shows: the GIS items need a selection or a list.
    void UpdateMenuItems();

private:
    DialogArea& window_;
    BrowsingController& browsing_;
    const Settings settings_;
    QString exportPath_;
    QList<QAction*> selectionItems_, listItems_;
    QAction* listMenu_ = nullptr;
};

}  // namespace quenth
