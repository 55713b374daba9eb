#pragma once
// Record browsing: the kind buttons fill the record list, a click shows the
// record in the value panel, the outline graph and on the map, and the
// details dialog shows its file.  It holds the record on show and what the
// exports need of the selection.
#include "core/Settings.h"
#include "gui/RecordCounts.h"
#include "records/RecordDetail.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace quenth {

class MainWindow;
class MapScriptWatch;

class BrowsingController : public QObject {
    Q_OBJECT
public:
    BrowsingController(MainWindow& window, const Settings& settings, QObject* parent = nullptr);
    ~BrowsingController() override;

    // Which kind the list shows (a RecordKind value; area after start-up).
    int currentKind() const { return currentKind_; }
    const RecordCounts& counts() const { return counts_; }

    // The record last clicked: its record file, the name the exports offer,
    // and the record as read from the file.
    const QString& selectedRecordPath() const { return selectedRecordPath_; }
    const QString& selectedRecordName() const { return selectedRecordName_; }
    RecordDetail& detail() { return *detail_; }

    // The map centre texts, bound to the hidden MapLatitudeEdit and MapLongitudeEdit, and the
    // zoom; "39.915", "116.404" and "11" after start-up.
    QString mapLatitude, mapLongitude, mapZoom;
    // Set once a map call has failed: no further map call is made.
    bool mapCallFailed() const { return mapCallFailed_; }

    // Writes the map page into the map view and calls its RuvoMap_Init once
    // the page has loaded.  When the map service's script does not arrive,
    // the map view says what is missing instead (MapScriptWatch).
    void InitMap();
    // Exchange of MapLatitudeEdit and MapLongitudeEdit with mapLatitude / mapLongitude: true
    // reads the edits into the texts, false writes the texts out.
    void UpdateMapCentre(bool saveAndValidate);

public slots:
    // A kind button: sets the panel and buttons for the kind and lists its
    // records from their files.
    void FillRecordList(int kind);
    // A click on row index (-1: no row hit, nothing happens).
    void ShowSelectedRecord(int index);
    // Shows the record file at recordPath in the value panel, the outline
    // graph and on the map, and makes it the selection (the list click's
    // work once it knows the file).
    void ShowRecord(RecordKind kind, const QString& recordPath, const QString& recordName);
    // The details button and a double click.
    void ShowRecordDetails();
    // The selection without a click: the kind, the record file and its
    // export name (what ShowSelectedRecord leaves behind before it reads).
    void SetSelection(int kind, const QString& recordPath, const QString& recordName) {
        currentKind_ = kind;
        selectedRecordPath_ = recordPath;
        selectedRecordName_ = recordName;
    }
    // From the read-out.
    void SetCounts(const RecordCounts& counts) { counts_ = counts; }
    void SetCurrentKind(int kind) { currentKind_ = kind; }

private:
    void DrawSelectedRecordOnMap();

    MainWindow& window_;
    const Settings settings_;
    int currentKind_ = kAreaRecord;
    RecordCounts counts_;
    std::unique_ptr<RecordDetail> detail_;
    QString selectedRecordPath_;
    QString selectedRecordName_;
    bool mapCallFailed_ = false;
    QPointer<MapScriptWatch> mapWatch_;
};

}  // namespace quenth
